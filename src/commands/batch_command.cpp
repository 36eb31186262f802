#include "commands/batch_command.h"

#include "commands/document_print.h"
#include "commands/document_report.h"
#include "commands/refusal_log.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "invoice/engine.h"
#include "session/command_line.h"
#include "session/invoice_session.h"
#include "session/logo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <unistd.h>

#include <optional>
#include <utility>

namespace danfe {
namespace {

// One line per document on the text report as it ends (and its object on the JSON report,
// when asked for), a summary line at the end and, on a terminal, a progress line on standard
// error once the run has taken a second.  Every message of the run passes through it on its
// way to the presenter in force: the last error says why a document was not printed (and goes
// to the log), and the progress line is cleared first, so that a message never runs on from
// it.
class BatchReport final : public MessagePresenter {
 public:
  BatchReport(std::FILE* text, std::FILE* json, qsizetype total)
      : text_(text), json_(json), total_(total), terminal_(::isatty(STDERR_FILENO) == 1),
        shown_(setMessagePresenter(this)) {
    clock_.start();
  }
  ~BatchReport() override {
    clearProgress();
    setMessagePresenter(shown_);
  }
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  void show(const MessageRequest& request) override {
    clearProgress();
    shown_->show(request);
  }

  // The document ended, as a single run would have ended; `why` says why when no error was
  // said on the way.  Answers the reason given.
  QString add(ReportedDocument document, const QString& why = {}) {
    document.reason = refusals_.documentEnded(document.outcome);
    if (document.reason.isEmpty()) document.reason = why;
    clearProgress();
    ++done_;
    if (document.outcome.status != kPdfWritten) ++failed_;
    writeReportLine(text_, reportText(document).toUtf8());
    if (json_) writeReportLine(json_, reportJson(document));
    showProgress();
    return document.reason;
  }

  // Says how the batch went: 0 when every document was printed, else 1.
  PdfExitStatus finish() {
    clearProgress();
    writeReportLine(text_, QStringLiteral("Notas: %1; impressas: %2; não impressas: %3")
                               .arg(done_)
                               .arg(done_ - failed_)
                               .arg(failed_)
                               .toUtf8());
    return failed_ == 0 ? kPdfWritten : kPrintFailed;
  }

 private:
  void showProgress() {
    if (!terminal_ || clock_.elapsed() < 1000) return;
    std::fprintf(stderr, "\rImpressas %lld de %lld notas (%lld com falha)",
                 static_cast<long long>(done_), static_cast<long long>(total_),
                 static_cast<long long>(failed_));
    std::fflush(stderr);
    progressShown_ = true;
  }
  void clearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", stderr);
    progressShown_ = false;
  }

  RefusalLog refusals_;  // before the report takes the messages, so that it passes them on
  std::FILE* text_;
  std::FILE* json_;  // nullptr: no JSON report
  qsizetype total_;
  qsizetype done_ = 0;
  qsizetype failed_ = 0;
  bool terminal_;
  bool progressShown_ = false;
  QElapsedTimer clock_;
  MessagePresenter* shown_;
};

// "NOTA.xml" prints to NOTA.pdf.
QString pdfNameOf(const QString& source) {
  QString name = QFileInfo(source).fileName();
  if (name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) name.chop(4);
  return name + QStringLiteral(".pdf");
}

// The XML files named, those of standard input (one a line) in the place of "-".
QStringList xmlFiles(const QStringList& sources) {
  QStringList files;
  for (const QString& source : sources) {
    if (source != QStringLiteral("-")) {
      files << source;
      continue;
    }
    QTextStream input(stdin);
    for (QString line; input.readLineInto(&line);)
      if (!line.trimmed().isEmpty()) files << line.trimmed();
  }
  return files;
}

// A database batch is one argument that reads as "<database>;<links>;<version>".
bool isDatabaseBatch(const QStringList& sources) {
  return sources.size() == 1 && sources.first().count(QLatin1Char(';')) >= 2 &&
         !QFileInfo(sources.first()).isFile();
}

class BatchRun {
 public:
  BatchRun(const PdfCommandOptions& options, std::FILE* out, std::FILE* err)
      : options_(options),
        json_(options.report == ReportFormat::Json ? out : nullptr),
        text_(json_ ? err : out) {}

  PdfExitStatus printXmlFiles(const QStringList& files) {
    BatchReport report(text_, json_, files.size());
    const Logo logo = findDanfeLogo(logBaseFolder());
    // Every file of the batch is an input of every document: a PDF never replaces one of them.
    OutputGuard guard(files, OutputGuard::Links::Refuse);
    if (options_.batchSources.contains(QStringLiteral("-"))) guard.addStandardInput();
    QSet<QString> outputs;
    for (const QString& xml : files) {
      ReportedDocument document = reported(xml, pdfNameOf(xml));
      document.outcome =
          claimOutput(outputs, document.destination.file)
              ? printXmlToPdf(xml, {}, document.destination, options_.print, logo, guard)
              : kOutputRefused;
      report.add(std::move(document));
    }
    return report.finish();
  }

  // The invoices one after the other through one connection.  Once the server is lost, the
  // connection is of no more use: each invoice left ends as the one that lost it, with no
  // call to the server.
  PdfExitStatus printInvoices(const QList<PrintRequest>& requests) {
    InvoiceSession session(requests.first(), InvoiceSession::Access::ReadOnly);
    if (const PdfExitStatus opened = openForPrint(session); opened != kPdfWritten) return opened;
    BatchReport report(text_, json_, requests.size());
    const OutputGuard guard({requests.first().source}, OutputGuard::Links::Refuse);
    const QString database = shownUri(requests.first().source);
    std::optional<QString> serverLost;  // why, once it was
    for (const PrintRequest& request : requests) {
      ReportedDocument document = reported(database, QStringLiteral("%1.pdf").arg(request.link));
      document.link = request.link;
      if (serverLost) {
        document.outcome = kSourceUnreadable;
        report.add(std::move(document), *serverLost);
        continue;
      }
      session.moveTo(request.link);
      document.outcome = printInvoiceToPdf(session, document.destination, guard);
      const QString reason = report.add(document);
      if (document.outcome.status == kSourceUnreadable) serverLost = reason;
    }
    return report.finish();
  }

 private:
  // The document of `source` as the report names it, printed to `pdfName` in the folder.
  ReportedDocument reported(const QString& source, const QString& pdfName) const {
    ReportedDocument document;
    document.source = source;
    document.destination = {QDir(options_.batchFolder).filePath(pdfName), options_.printQueue};
    return document;
  }

  // Two files of one name would print to one PDF: the second is refused.
  static bool claimOutput(QSet<QString>& outputs, const QString& output) {
    if (!outputs.contains(output)) {
      outputs.insert(output);
      return true;
    }
    showMessage(MessageIcon::Error,
                QStringLiteral("Outro arquivo deste lote já é impresso em ") + output);
    return false;
  }

  const PdfCommandOptions& options_;
  std::FILE* json_;  // nullptr: no JSON report
  std::FILE* text_;
};

}  // namespace

PdfExitStatus BatchCommand::execute() {
  if (!QDir().mkpath(options_.batchFolder)) {
    showMessage(MessageIcon::Error,
                QStringLiteral("Não foi possível criar a pasta ") + options_.batchFolder);
    return kOutputRefused;
  }
  BatchRun run(options_, out_, err_);
  if (!isDatabaseBatch(options_.batchSources))
    return run.printXmlFiles(xmlFiles(options_.batchSources));
  QList<PrintRequest> requests;
  try {
    requests = parseBatchLine(options_.batchSources.first(), options_.print);
  } catch (const Failure& failure) {
    showMessage(MessageIcon::Error, QStringLiteral("Lote inválido (") + failure.message() +
                                        QStringLiteral("): ") +
                                        shownUri(options_.batchSources.first()));
    return kWrongUsage;
  }
  return run.printInvoices(requests);
}

}  // namespace danfe
