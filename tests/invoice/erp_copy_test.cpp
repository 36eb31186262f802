#include "demodata/erp_copy.h"
#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "support/erp_fixture.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ErpFixture;
using test::ServerDatabase;

int rowsOn(const QString& database, const QString& table) {
  Database db;
  db.open(database, OpenOptions{.readOnly = true, .connect = {}});
  return db.openRecordset(QStringLiteral("SELECT count(*) FROM ") + table).field(0).toInt32();
}

class ErpCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    DANFE_SKIP_WITHOUT_SERVER();
    source.addInvoice(1, 3, {{"Tipo", 2}, {"Abatimento", 1234567.8912}});
    source.builder().addInstallments(1, 2);
  }
  ErpFixture source;
};

TEST_F(ErpCopy, EveryTableArrivesWithItsRowsAndExactMoney) {
  ServerDatabase server;
  const QList<CopiedTable> copied = copyErpDatabase(source.path(), server.uri());
  ASSERT_EQ(copied.size(), 15);
  for (const CopiedTable& table : copied)
    EXPECT_EQ(table.rows, rowsOn(source.path(), table.table)) << table.table.toStdString();
  for (const CopiedTable& table : copied)
    EXPECT_EQ(rowsOn(server.uri(), table.table), table.rows) << table.table.toStdString();
  Database db;
  db.open(server.uri(), OpenOptions{.readOnly = true, .connect = {}});
  EXPECT_EQ(
      db.openRecordset("SELECT Abatimento FROM Tabela_Nota1 WHERE Link = 1").field(0).toMoney(),
      Money::fromText("1234567.8912"));
}

// A file whose shape the server does not have stops before any row, naming what differs;
// a server database that already holds tables is not written into.
TEST_F(ErpCopy, AMismatchOrAFilledTargetStopsWithNothingCopied) {
  ServerDatabase server;
  source.builder().execute("ALTER TABLE Tabela_Nota1 ADD COLUMN Campo_Local TEXT");
  try {
    copyErpDatabase(source.path(), server.uri());
    FAIL() << "a file with an extra column was copied";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), errnum::kDbItemNotFound);
    EXPECT_TRUE(failure.message().contains("Tabela_Nota1.Campo_Local"))
        << failure.message().toStdString();
  }
  EXPECT_EQ(rowsOn(server.uri(), "Tabela_Nota1"), 0);
  try {
    copyErpDatabase(source.path(), server.uri());
    FAIL() << "a database with tables was written into";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), errnum::kFileAlreadyExists);
  }
}

}  // namespace
}  // namespace danfe
