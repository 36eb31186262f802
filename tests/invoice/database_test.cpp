#include "diagnostics/failure.h"
#include "invoice/database.h"
#include "invoice/invoice.h"
#include "support/erp_fixture.h"
#include "support/message_recorder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace danfe {
namespace {

using test::ErpFixture;
using test::MessageRecorder;

// Runs `body` and answers the number of the Failure it raised (0 when none).
int32_t failureNumberOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return failure.number();
  }
  return 0;
}

QByteArray fingerprint(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    erp.builder().execute("CREATE TABLE t (Codigo INTEGER, Nome TEXT, Valor REAL)");
    erp.builder().insert("t", {{"Codigo", 1}, {"Nome", "UM"}, {"Valor", 1.5}});
    erp.builder().insert("t", {{"Codigo", 2}, {"Nome", QVariant()}, {"Valor", QVariant()}});
    db.open(erp.path());
  }
  ErpFixture erp{ErpFixture::Rows::SchemaOnly};
  Database db;
};

TEST_F(DatabaseTest, RecordsetWalksRowsAndReadsFieldsByNameOrPosition) {
  Recordset rs = db.openRecordset("SELECT Codigo, Nome AS Apelido, Valor FROM t ORDER BY Codigo");
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field("codigo").toInt32(), 1);
  EXPECT_EQ(rs.field("APELIDO").toText(), "UM");
  EXPECT_EQ(rs.field(2).toDouble(), 1.5);
  rs.moveNext();
  ASSERT_FALSE(rs.eof());
  EXPECT_TRUE(rs.field("Apelido").isNull());
  EXPECT_EQ(failureNumberOf([&] { rs.field("Valor").toMoney(); }), errnum::kInvalidNull);
  EXPECT_EQ(failureNumberOf([&] { rs.field("Nome"); }), errnum::kDbItemNotFound);
  EXPECT_EQ(failureNumberOf([&] { rs.field(3); }), errnum::kDbItemNotFound);
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  EXPECT_EQ(failureNumberOf([&] { rs.field(0); }), errnum::kDbNoCurrentRecord);
  EXPECT_EQ(failureNumberOf([&] { rs.moveNext(); }), errnum::kDbNoCurrentRecord);
  rs.close();
  EXPECT_EQ(failureNumberOf([&] { rs.eof(); }), errnum::kObjectNotSet);
}

TEST_F(DatabaseTest, ClosedDatabaseAndMissingResultSetAreMissingObjects) {
  Recordset unopened;
  EXPECT_EQ(failureNumberOf([&] { unopened.eof(); }), errnum::kObjectNotSet);
  EXPECT_EQ(failureNumberOf([&] { unopened.field("x"); }), errnum::kObjectNotSet);
  db.close();
  EXPECT_EQ(failureNumberOf([&] { db.openRecordset("SELECT 1"); }), errnum::kObjectNotSet);
  EXPECT_EQ(failureNumberOf([&] { db.execute("DELETE FROM t"); }), errnum::kObjectNotSet);
}

TEST_F(DatabaseTest, EngineFailuresCarryTheirNumbers) {
  EXPECT_EQ(failureNumberOf([&] { db.openRecordset("SELECT * FROM Tabela_Ausente"); }),
            errnum::kDbObjectNotFound);
  EXPECT_EQ(failureNumberOf([&] { db.openRecordset("SELECT Ausente FROM t"); }),
            errnum::kDbTooFewParameters);
  EXPECT_EQ(failureNumberOf([&] { db.openRecordset("SELEC 1"); }), errnum::kDbSyntax);
  try {
    db.openRecordset("SELECT * FROM Tabela_Ausente");
  } catch (const Failure& failure) {
    EXPECT_TRUE(failure.description().contains("'Tabela_Ausente'"));
  }
}

TEST_F(DatabaseTest, ParametersAreBoundAsValues) {
  db.execute("INSERT INTO t (Codigo, Nome) VALUES (?, ?)", {3, "Aparecida d'Oeste"});
  Recordset rs = db.openRecordset("SELECT Codigo FROM t WHERE Nome = ?", {"Aparecida d'Oeste"});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(0).toInt32(), 3);
  EXPECT_EQ(db.execute("UPDATE t SET Valor = 0 WHERE Codigo >= ?", {2}), 2);
}

TEST(AdaptDialect, TopBecomesLimit) {
  EXPECT_EQ(adaptDialect(" SELECT top 1 Cod_Uf FROM T WHERE UF = 'SP'"),
            "SELECT Cod_Uf FROM T WHERE UF = 'SP' LIMIT 1");
  EXPECT_EQ(adaptDialect("SELECT TOP 25 * FROM T"), "SELECT * FROM T LIMIT 25");
  EXPECT_EQ(adaptDialect("SELECT Topo FROM T"), "SELECT Topo FROM T");
}

TEST(ErpPassword, ComesFromTheEnvironment) {
  qputenv(kErpPasswordVariable, "segredoz");
  EXPECT_EQ(erpConnectString(), ";pwd=segredoz");
  qunsetenv(kErpPasswordVariable);
  EXPECT_EQ(erpConnectString(), ";pwd=");
}

TEST_F(DatabaseTest, KeyedTableSeeksAddsAndEdits) {
  KeyedTable table = db.openTable("tabela_habilita");
  table.setIndex("id_habilita");
  table.seek("=", {9105, 3});
  EXPECT_TRUE(table.noMatch());
  table.addNew();
  table.setField("Codigo", 9105);
  table.setField("Funcionario", 3);
  table.setField("Habilitado", false);
  table.update();
  table.seek("=", {9105, 3});
  ASSERT_FALSE(table.noMatch());
  EXPECT_FALSE(table.field("Habilitado").toBool());
  table.edit();
  table.setField("Habilitado", true);
  table.update();
  table.seek("=", {9105, 3});
  EXPECT_TRUE(table.field("habilitado").toBool());
  table.seek("=", {9105, 4});
  EXPECT_TRUE(table.noMatch());
  EXPECT_EQ(failureNumberOf([&] { table.edit(); }), errnum::kDbNoCurrentRecord);
  EXPECT_EQ(failureNumberOf([&] { table.setIndex("ix_nada"); }), errnum::kDbIndexNotFound);
  EXPECT_EQ(failureNumberOf([&] { db.openTable("Tabela_Nada"); }), errnum::kDbObjectNotFound);
}

TEST(DatabaseOpen, MissingFileIsAFailureAndIsNotCreated) {
  ErpFixture erp{ErpFixture::Rows::SchemaOnly};
  const QString missing = erp.base().file("ausente.db");
  Database db;
  for (bool readOnly : {true, false}) {
    EXPECT_EQ(failureNumberOf(
                  [&] { db.open(missing, OpenOptions{.readOnly = readOnly, .connect = {}}); }),
              errnum::kDbFileNotFound);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(QFileInfo::exists(missing));
  }
}

TEST(DatabaseOpen, PathsWithBlanksAndUriCharactersOpenTheRightFile) {
  test::TempBase folder;
  for (const QString& name : {QStringLiteral("Dados ERP.db"), QStringLiteral("dados#1?x=y.db"),
                              QStringLiteral("ação 100%.db")}) {
    const QString path = folder.file(name);
    ErpBuilder(path).close();
    Database db;
    db.open(path, OpenOptions{.readOnly = true, .connect = {}});
    EXPECT_TRUE(db.openRecordset("SELECT * FROM Tabela_Nota1").eof()) << name.toStdString();
    db.close();
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

TEST(DatabaseOpen, ReadOnlyConnectionRefusesWrites) {
  ErpFixture erp;
  const QByteArray before = fingerprint(erp.path());
  Database db;
  db.open(erp.path(), OpenOptions{.readOnly = true, .connect = {}});
  EXPECT_NE(failureNumberOf([&] { db.execute("DELETE FROM Tabela_Cli"); }), 0);
  db.close();
  EXPECT_EQ(fingerprint(erp.path()), before);
}

// A file that cannot serve as the ERP database is reported through the error path, the load
// answers false and the file is left exactly as it was.
struct BadFileCase {
  const char* name;
  std::function<void(const QString& path)> spoil;
  int32_t number;
};

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BadDatabaseFile, IsReportedAndLeftUnchanged) {
  const BadFileCase cases[] = {
      {"text file", [](const QString& p) { writeFile(p, QByteArray(8192, 'x')); },
       errnum::kDbUnrecognizedFormat},
      {"truncated", [](const QString& p) { writeFile(p, contentsOf(p).left(6000)); },
       errnum::kDbCorrupt},
      {"without Tabela_Nota1",
       [](const QString& p) {
         QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "estraga");
         db.setDatabaseName(p);
         db.open();
         QSqlQuery(db).exec("DROP TABLE Tabela_Nota1");
         db.close();
         db = QSqlDatabase();
         QSqlDatabase::removeDatabase("estraga");
       },
       errnum::kDbObjectNotFound},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ErpFixture erp;
    erp.addInvoice(1, 30);
    erp.builder().close();
    c.spoil(erp.path());
    const QByteArray before = fingerprint(erp.path());
    MessageRecorder recorder;
    bool ok = true;
    erp.load(1, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(
        recorder.texts()[0].startsWith(QStringLiteral("Ocorreu o erro %1 - ").arg(c.number)))
        << recorder.texts()[0].toStdString();
    EXPECT_TRUE(recorder.texts()[0].contains("(ClassNota.Caregar_Nota)"));
    EXPECT_EQ(fingerprint(erp.path()), before);
    EXPECT_FALSE(QFileInfo::exists(erp.path() + "-journal"));
  }
}

TEST(BadDatabaseFile, LockedByAnotherWriterIsReportedAndLeftUnchanged) {
  ErpFixture erp;
  erp.addInvoice(1, 3);
  erp.builder().execute("BEGIN EXCLUSIVE");
  erp.builder().execute("UPDATE Tabela_Nota1 SET Valor = 1");
  MessageRecorder recorder;
  bool ok = true;
  erp.load(1, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(recorder.texts().size(), 1);
  EXPECT_TRUE(recorder.texts()[0].startsWith("Ocorreu o erro 3218 - "))
      << recorder.texts()[0].toStdString();
  erp.builder().execute("ROLLBACK");
  EXPECT_NE(erp.load(1).totals.invoiceTotal, Money::fromInteger(1));
}

}  // namespace
}  // namespace danfe
