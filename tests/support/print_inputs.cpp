#include "support/print_inputs.h"

#include "diagnostics/error_path.h"
#include "invoice/database.h"
#include "session/logo.h"

#include <gtest/gtest.h>

namespace danfe::test {

DanfeInputs databaseInputs(const QString& path, int32_t link, Orientation orientation,
                           const OperatorEntries& entries) {
  Database erp;
  erp.open(path, OpenOptions{.readOnly = true, .connect = erpConnectString()});
  std::optional<PrintableInvoice> printable = loadPrintableInvoice(erp, link);
  EXPECT_TRUE(printable) << link;
  DanfeInputs inputs;
  if (printable) {
    inputs.invoice = std::move(printable->invoice);
    inputs.emitter = std::move(printable->emitter);
  }
  inputs.entries = entries;
  inputs.erpVersion = kTestErpVersion;
  inputs.programVersion = kTestProgramVersion;
  inputs.logo = findDanfeLogo(logBaseFolder());
  inputs.orientation = orientation;
  return inputs;
}

}  // namespace danfe::test
