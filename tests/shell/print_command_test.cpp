#include "diagnostics/error_path.h"
#include "invoice/print_status.h"
#include "paint/painter_target.h"
#include "print_fixture.h"
#include "render/danfe_document.h"
#include "session/invoice_session.h"
#include "shell/print_command.h"
#include "support/message_recorder.h"
#include "support/modal_answer.h"
#include "support/pdf_queue.h"
#include "support/program_run.h"
#include "windows/printer_dialog.h"
#include "windows/printers.h"

#include <QFile>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::kPdfQueue;
using test::ModalAnswer;

// Invoice links of this process: the job titles, and so the PDF names, carry the link, and
// other test programs may print at the same time.
int32_t linkOf(int32_t invoice) { return static_cast<int32_t>(getpid() % 1000000) * 10 + invoice; }

int pdfPages(const QString& path) {
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                            .match(test::runProgram("pdfinfo", {path}).out);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The PDF of the new job titled after the invoice: cups-pdf turns the title's blank into "_"
// and may add a suffix before "-job_N".
QString waitForJobPdf(int32_t link, const QStringList& before) {
  return test::waitForQueuedPdf(QRegularExpression(QStringLiteral("^Danfe_%1[-_]").arg(link)),
                                before);
}

class PrintCommand : public test::ErpDatabaseTest {
 protected:
  void addInvoices(ErpBuilder& erp) override {
    const std::pair<int32_t, QVariant> statuses[] = {{1, QVariant()}, {2, 3}, {3, 9}, {4, 7}};
    for (const auto& [invoice, status] : statuses)
      addInvoice(erp, linkOf(invoice), 3, {{"StatusNFe", status}});
    addInvoice(erp, linkOf(5), 30, {{"StatusNFe", 5}});
  }

  QVariant status(int32_t invoice) {
    Recordset row = connection_.openRecordset(
        QStringLiteral("SELECT StatusNFe FROM Tabela_Nota1 WHERE Link = ?"), {linkOf(invoice)});
    return row.field(QStringLiteral("StatusNFe")).variant();
  }

  // The invoice as the main window holds it once loaded.
  InvoiceSession& loaded(int32_t invoice) {
    auto& session = sessions_[invoice];
    if (!session) session = loadedSession(linkOf(invoice));
    return *session;
  }

  // Presses "Imprimir" for the invoice with the dialog answered by `answer`; answers how many
  // times the write-back ran.
  int print(int32_t invoice, const std::function<void(PrinterDialog&)>& answer) {
    InvoiceSession& session = loaded(invoice);
    int writeBacks = 0;
    ModalAnswer modal([&](QDialog& window) { answer(dynamic_cast<PrinterDialog&>(window)); });
    printCommand(nullptr, session, [&] {
      ++writeBacks;
      return true;
    });
    return writeBacks;
  }

  void expectStatusKeptAfterFailedRun(const QString& printer, const QString& message);

  // Chooses the printer and confirms, ticking portrait unless told to leave the orientation as
  // offered (portrait on the first print of a run).
  static std::function<void(PrinterDialog&)> confirmOn(const QString& printer,
                                                       bool portrait = true) {
    return [printer, portrait](PrinterDialog& dialog) {
      const auto rows = dialog.listView()->findItems(printer, Qt::MatchExactly);
      ASSERT_EQ(rows.size(), 1) << printer.toStdString();
      dialog.listView()->setCurrentItem(rows[0]);
      if (portrait) dialog.orientationButton(Orientation::Portrait)->setChecked(true);
      dialog.printButton()->click();
    };
  }

  std::map<int32_t, std::unique_ptr<InvoiceSession>> sessions_;
};

TEST(StatusStatement, IsTheErpsOwnText) {
  EXPECT_STREQ(kMarkPrintedStatement,
               "Update Tabela_Nota1 set StatusNFe = 7 Where link = ? and  (StatusNFe is Null OR "
               "StatusNFe < 7 )");
}

TEST_F(PrintCommand, CancellingWritesAndPrintsNothing) {
  const PrinterListSource previous = setPrinterListSource([] { return QStringList{"Laser"}; });
  const int writeBacks = print(1, [](PrinterDialog& dialog) { dialog.cancelButton()->click(); });
  setPrinterListSource(previous);
  EXPECT_EQ(writeBacks, 0);
  EXPECT_TRUE(status(1).isNull());
  EXPECT_TRUE(MessageRecorder::current().messages().isEmpty());
}

// The session keeps the printer and orientation confirmed: its next print offers them, even
// when the first run failed on that printer.
TEST_F(PrintCommand, TheNextPrintOffersTheChoiceTheSessionKept) {
  const PrinterListSource previous = setPrinterListSource([] {
    return QStringList{"Laser", "Matricial"};
  });
  print(1, [](PrinterDialog& dialog) {
    dialog.listView()->setCurrentItem(dialog.listView()->item(1));
    dialog.orientationButton(Orientation::Landscape)->setChecked(true);
    dialog.printButton()->click();
  });
  QString marked;
  bool landscape = false;
  print(1, [&](PrinterDialog& dialog) {
    marked = dialog.listView()->currentItem() ? dialog.listView()->currentItem()->text() : "";
    landscape = dialog.orientationButton(Orientation::Landscape)->isChecked();
    dialog.cancelButton()->click();
  });
  setPrinterListSource(previous);
  EXPECT_EQ(marked, "Matricial");
  EXPECT_TRUE(landscape);
  EXPECT_EQ(loaded(1).chosenPrinter(), "Matricial");
  EXPECT_EQ(loaded(2).chosenPrinter(), "") << "another invoice's session chose nothing";
}

// A run that does not reach the end of its job must not mark the DANFE as printed: the
// command confirms on `printer` (a listed name), the run fails with `message`.
void PrintCommand::expectStatusKeptAfterFailedRun(const QString& printer, const QString& message) {
  const PrinterListSource previous = setPrinterListSource([&] { return QStringList{printer}; });
  EXPECT_EQ(print(2, confirmOn(printer)), 1);
  setPrinterListSource(previous);
  EXPECT_EQ(status(2), 3);
  const QStringList shown = MessageRecorder::current().texts();
  ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
  EXPECT_TRUE(shown[0].startsWith(message)) << shown[0].toStdString();
}

TEST_F(PrintCommand, DatabaseRemovedAfterTheWindowLoadedLeavesTheStatus) {
  REQUIRE_PDF_QUEUE();
  loaded(2);
  QFile::remove(database_);
  expectStatusKeptAfterFailedRun(kPdfQueue, "O Banco de Dados não foi localizado :" + database_);
}

// A printer gone after the dialog: nothing goes to another printer instead.
TEST_F(PrintCommand, PrinterNoLongerThereLeavesTheStatus) {
  expectStatusKeptAfterFailedRun(
      "Impressora desligada",
      "Ocorreu o erro 482 - A impressora \"Impressora desligada\" não está disponível!\r\n"
      "(Principal.bt_Imprimir_Click)");
}

// The first print of a run, confirmed as offered (portrait).
TEST_F(PrintCommand, PrintsOnThePdfQueueAndMarksTheInvoicePrinted) {
  REQUIRE_PDF_QUEUE();
  const QString systemDefault = QPrinterInfo::defaultPrinterName();
  const QStringList before = test::queuedPdfs();
  EXPECT_EQ(print(1, confirmOn(kPdfQueue, false)), 1);
  EXPECT_TRUE(MessageRecorder::current().texts().isEmpty())
      << MessageRecorder::current().texts().join('\n').toStdString();
  EXPECT_EQ(status(1), 7);
  const QString pdf = waitForJobPdf(linkOf(1), before);
  ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the job";
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_EQ(loaded(1).chosenPrinter(), kPdfQueue);
  EXPECT_EQ(QPrinterInfo::defaultPrinterName(), systemDefault);
}

// The job holds every DANFE page and the packing list, as the same run writes them to a file.
TEST_F(PrintCommand, TheJobHoldsEveryPageOfTheRun) {
  REQUIRE_PDF_QUEUE();
  const QStringList before = test::queuedPdfs();
  print(5, confirmOn(kPdfQueue));
  const QString pdf = waitForJobPdf(linkOf(5), before);
  ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the job";

  QPdfWriter writer(base_.file("mesma-execucao.pdf"));
  writer.setPageSize(QPageSize(QPageSize::A4));
  std::optional<DanfeInputs> inputs = loaded(5).reloadForPrint(Orientation::Portrait);
  ASSERT_TRUE(inputs);
  const std::optional<DanfeDocument> document(std::move(*inputs));
  {
    const std::unique_ptr<PainterTarget> paper = PainterTarget::forPaper(writer);
    const PrintResult result = document->printAll(*paper);
    ASSERT_TRUE(result.printed());
    EXPECT_EQ(result.pages, 2);
    EXPECT_TRUE(result.packingList);
  }
  EXPECT_GE(pdfPages(base_.file("mesma-execucao.pdf")), 3);
  EXPECT_EQ(pdfPages(pdf), pdfPages(base_.file("mesma-execucao.pdf")));
}

// A key the ERP changed after the window loaded the invoice is checked again before the job:
// the key of another invoice is not printed, and the status stays.
TEST_F(PrintCommand, AKeyChangedSinceTheLoadIsCheckedAgainAndNotPrinted) {
  REQUIRE_PDF_QUEUE();
  loaded(2);
  connection_.execute(QStringLiteral("UPDATE Tabela_Nota1 SET ChaveNFe = "
                                     "(SELECT ChaveNFe FROM Tabela_Nota1 WHERE Link = ?) "
                                     "WHERE Link = ?"),
                      {linkOf(1), linkOf(2)});
  EXPECT_EQ(print(2, confirmOn(kPdfQueue)), 1);
  EXPECT_EQ(status(2), 3);
  EXPECT_EQ(MessageRecorder::current().texts(),
            QStringList{"A chave da NFe não pertence a esta nota."});
}

// The status only rises to 7; printing again changes nothing.
TEST_F(PrintCommand, StatusOnlyEverRisesToSeven) {
  REQUIRE_PDF_QUEUE();
  const std::pair<int32_t, int> cases[] = {{1, 7}, {2, 7}, {3, 9}, {4, 7}, {2, 7}};
  for (const auto& [invoice, expected] : cases) {
    print(invoice, confirmOn(kPdfQueue));
    EXPECT_EQ(status(invoice), expected) << "invoice " << invoice;
  }
  EXPECT_TRUE(MessageRecorder::current().texts().isEmpty());
}

}  // namespace
}  // namespace danfe
