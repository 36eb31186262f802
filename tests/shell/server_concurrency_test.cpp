#include "diagnostics/failure.h"
#include "invoice/print_status.h"
#include "loaded_window.h"
#include "session/invoice_session.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace danfe {
namespace {

using namespace test;

QVariant statusOf(Database& db, int32_t link) {
  Recordset row = db.openRecordset("SELECT StatusNFe FROM Tabela_Nota1 WHERE Link = ?", {link});
  return row.field(0).variant();
}

// The print status on both engines: raised to 7, never lowered.
class PrintStatus : public ::testing::TestWithParam<Engine> {
 protected:
  ErpFixture erp{GetParam()};
};

TEST_P(PrintStatus, RisesToSevenAndNeverGoesDown) {
  const std::pair<QVariant, int> cases[] = {{QVariant(), 7}, {3, 7}, {7, 7}, {9, 9}};
  int32_t link = 0;
  for (const auto& [before, after] : cases) erp.addInvoice(++link, 1, {{"StatusNFe", before}});
  Database database;
  erp.open(database);
  for (int32_t l = 1; l <= link; ++l) markInvoicePrinted(database, l);
  link = 0;
  for (const auto& [before, after] : cases)
    EXPECT_EQ(statusOf(database, ++link).toInt(), after) << before.toString().toStdString();
}

DANFE_INSTANTIATE_FOR_ENGINES(PrintStatus);

// Two workstations at one server: the main window of this test and other connections, each
// in a thread of its own as a second program would be.
class TwoWorkstations : public LoadedWindow, public ::testing::WithParamInterface<Engine> {
 protected:
  TwoWorkstations() : LoadedWindow(GetParam()) {}

  void SetUp() override {
    LoadedWindow::SetUp();
    erp.addInvoice(1, 1, {{"StatusNFe", 3}});
    erp.addInvoice(2, 1, {{"StatusNFe", 9}});
    open(1);
    MessageRecorder::current().clear();
  }

  // Runs `work` on a connection of its own in another thread; failures are counted.
  std::thread workstation(std::function<void(Database&)> work) {
    return std::thread([this, work = std::move(work)] {
      Database db;
      try {
        db.open(erp.path(), OpenOptions{.readOnly = false, .connect = erpConnectString()});
        work(db);
      } catch (const Failure& failure) {
        ++failures;
        lastFailure = failure.message().toStdString();
      }
    });
  }

  // Another connection changes ErroNFe in a transaction and keeps the row locked `holdMs`.
  std::thread otherWriter(int holdMs) {
    return workstation([this, holdMs](Database& db) {
      db.beginWrite();
      db.execute("UPDATE Tabela_Nota1 SET ErroNFe = 'OUTRA ESTACAO' WHERE Link = 1");
      locked = true;
      QThread::msleep(holdMs);
      db.commit();
    });
  }

  void waitUntilLocked() {
    while (!locked) QThread::msleep(5);
  }

  QVariant column(const char* name) {
    Recordset row = windowDatabase().openRecordset(QStringLiteral("SELECT ") + name +
                                                   " FROM Tabela_Nota1 WHERE Link = 1");
    return row.field(0).variant();
  }

  std::atomic<int> failures{0};
  std::atomic<bool> locked{false};
  std::string lastFailure;
};

TEST_P(TwoWorkstations, TheSameInvoicePrintedAtOnceEndsAtSevenAndNeverGoesDown) {
  auto printer = [](Database& db) {
    for (int i = 0; i < 25; ++i) {
      markInvoicePrinted(db, 1);
      markInvoicePrinted(db, 2);
    }
  };
  std::thread first = workstation(printer);
  std::thread second = workstation(printer);
  bool seenSeven = false;
  for (int i = 0; i < 40; ++i) {
    const int status = statusOf(windowDatabase(), 1).toInt();
    EXPECT_TRUE(status == 7 || (status == 3 && !seenSeven)) << status;
    seenSeven = seenSeven || status == 7;
    EXPECT_EQ(statusOf(windowDatabase(), 2).toInt(), 9);
    QThread::msleep(2);
  }
  first.join();
  second.join();
  EXPECT_EQ(failures, 0) << lastFailure;
  EXPECT_EQ(statusOf(windowDatabase(), 1).toInt(), 7);
  EXPECT_EQ(statusOf(windowDatabase(), 2).toInt(), 9);
}

// A short lock of the other workstation is waited for: both changes are kept.
TEST_P(TwoWorkstations, AWriteBackBesideAnotherWriterKeepsBothChanges) {
  std::thread other = otherWriter(50);
  waitUntilLocked();
  edit("TxPlaca")->setText("XYZ9A87");
  window->writeEntriesToInvoice();
  other.join();
  EXPECT_EQ(failures, 0) << lastFailure;
  EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("\n").toStdString();
  EXPECT_EQ(column("PlacaVeiculo").toString(), "XYZ9A87");
  EXPECT_EQ(column("ErroNFe").toString(), "OUTRA ESTACAO");
}

DANFE_INSTANTIATE_ON_SERVER(TwoWorkstations);

}  // namespace
}  // namespace danfe
