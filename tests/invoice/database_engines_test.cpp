#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "support/engines.h"
#include "support/erp_fixture.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ErpFixture;

// What the data layer makes the same on both engines.
class DatabaseOnEngine : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    erp.addInvoice(1, 1,
                   {{"Abatimento", 123456789012.3456},
                    {"PDOFechado", -1},
                    {"Atacado", 0},
                    {"DataTxNfe", "2026-12-10 14:32:05"}});
    db.open(erp.path(), OpenOptions{.readOnly = true, .connect = erpConnectString()});
  }
  void TearDown() override { db.close(); }

  ErpFixture erp{GetParam()};
  Database db;
};

TEST_P(DatabaseOnEngine, ReadsMoneyFlagsDatesAndNamesAlike) {
  Recordset rs = db.openRecordset(
      "SELECT TOP 1 Abatimento, PDOFechado, Atacado, Dia, DataTxNfe AS Momento FROM Tabela_Nota1 "
      "WHERE Link = ?",
      {1});
  EXPECT_EQ(rs.field("abatimento").toMoney(), Money::fromText("123456789012.3456"));
  EXPECT_TRUE(rs.field("PDOFECHADO").toBool());
  EXPECT_FALSE(rs.field("Atacado").toBool());
  EXPECT_EQ(rs.field("Dia").toText(), "2026-12-10");
  EXPECT_EQ(rs.field("Momento").toText(), "2026-12-10 14:32:05");
  rs.close();
}

TEST_P(DatabaseOnEngine, AReadOnlyConnectionRefusesEveryWrite) {
  EXPECT_THROW(db.execute("UPDATE Tabela_Nota1 SET StatusNFe = 7 WHERE Link = ?", {1}), Failure);
  Database writer;
  writer.open(erp.path(), OpenOptions{.readOnly = false, .connect = erpConnectString()});
  EXPECT_EQ(
      writer.execute("UPDATE Tabela_Nota1 SET FreteDestinatario = ? WHERE Link = ?", {true, 1}), 1);
  EXPECT_TRUE(writer.openRecordset("SELECT FreteDestinatario FROM Tabela_Nota1").field(0).toBool());
  writer.close();
}

DANFE_INSTANTIATE_FOR_ENGINES(DatabaseOnEngine);

// A server session leaves no statement waiting without end: the server cancels it past the
// limit (a peer that stops answering at all is the process tests' concern).
TEST(ServerSession, LimitsEveryStatement) {
  DANFE_SKIP_WITHOUT_SERVER();
  Database db;
  db.open(test::serverUri(), OpenOptions{.readOnly = true, .connect = {}});
  EXPECT_EQ(db.openRecordset("SHOW statement_timeout").field(0).toText(), "10s");
  db.close();
}

// What messages show of a server URI: every password and any option of an unusual name hidden,
// the rest as written.  A command line is masked whole: a ';' in a password ends nothing, and
// a password option hides the rest of its item, link and version included.
TEST(ServerUri, ShownWithoutItsSecrets) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://erp@db:5432/erp?sslmode=require",
       "postgresql://erp@db:5432/erp?sslmode=require"},
      {"postgresql://erp:segredo@db/erp", "postgresql://erp:***@db/erp"},
      {"postgres://erp:seg@r/edo@db/erp", "postgres://erp:***@db/erp"},
      {"postgresql://erp@db/erp?sslmode=disable&password=segredo",
       "postgresql://erp@db/erp?sslmode=disable&password=***"},
      {"postgresql://erp@db/erp?password%3D%27segredo%27=x&port=5",
       "postgresql://erp@db/erp?***&port=5"},
      {"postgresql://erp:segredo@db/erp;um;5.20", "postgresql://erp:***@db/erp;um;5.20"},
      {"postgresql://erp:se;gre;do@db/erp;1;5.20", "postgresql://erp:***@db/erp;1;5.20"},
      {"postgresql://erp@db/erp?password=se;gredo;1;5.20", "postgresql://erp@db/erp?password=***"},
      {"postgresql://erp@db/erp?sslmode=require;1;5.20",
       "postgresql://erp@db/erp?sslmode=require;1;5.20"},
      {"/srv/erp/Dados.db", "/srv/erp/Dados.db"},
  };
  for (const auto& [uri, shown] : cases)
    EXPECT_EQ(shownUri(QString::fromUtf8(uri)), QString::fromUtf8(shown)) << uri;
}

}  // namespace
}  // namespace danfe
