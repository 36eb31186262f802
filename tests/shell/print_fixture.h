#pragma once

#include "demodata/erp_builder.h"
#include "diagnostics/process_values.h"
#include "invoice/connections.h"
#include "invoice/database.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"
#include "windows/printers.h"

#include <gtest/gtest.h>

namespace danfe::test {

// A fresh ERP database with the standard rows and the test's invoices, named by the process
// values and open as dbSistema, as the main window leaves it after its first activation.
class ErpDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageRecorder::current().clear();
    database_ = base_.file("erp.db");
    ErpBuilder erp(database_);
    erp.addStandardRows();
    addInvoices(erp);
    erp.close();
    ProcessValues& process = processValues();
    process.sPathNameDB = database_;
    process.sVersaoArvel = "5.20.001";
    process.vOrientacao = 0;
    setCurrentPrinterName({});
    dbSistema().open(database_, {false, erpConnectString()});
  }
  void TearDown() override {
    dbSistema().close();
    setCurrentPrinterName({});
    processValues().vOrientacao = 0;
  }

  virtual void addInvoices(ErpBuilder& erp) = 0;

  static void addInvoice(ErpBuilder& erp, int32_t link, int items,
                         const ErpBuilder::Columns& columns = {}) {
    erp.addInvoice(link, columns);
    erp.addItems(link, items);
    erp.updateTotals(link);
  }

  TempBase base_;
  QString database_;
};

}  // namespace danfe::test
