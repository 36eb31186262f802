#pragma once

#include "demodata/erp_builder.h"
#include "invoice/database.h"
#include "session/invoice_session.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace danfe::test {

// A fresh ERP database with the standard rows and the test's invoices, open in `database_` for
// the test's own reads; sessions on it are made as the main window makes its own.
class ErpDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageRecorder::current().clear();
    database_ = base_.file("erp.db");
    ErpBuilder erp(database_);
    erp.addStandardRows();
    addInvoices(erp);
    erp.close();
    connection_.open(database_, {false, erpConnectString()});
  }
  void TearDown() override { connection_.close(); }

  // The invoice `link` as the main window holds it once loaded.
  std::unique_ptr<InvoiceSession> loadedSession(int32_t link) {
    auto session = std::make_unique<InvoiceSession>(
        PrintRequest{.source = database_, .link = link, .erpVersion = "5.20.001", .options = {}},
        InvoiceSession::Access::ReadWrite);
    EXPECT_EQ(session->load(), InvoiceSession::Load::Loaded);
    return session;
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
  Database connection_;
};

}  // namespace danfe::test
