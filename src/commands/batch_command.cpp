#include "commands/batch_command.h"

#include "commands/document_print.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "session/command_line.h"
#include "session/invoice_session.h"
#include "session/logo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <unistd.h>

#include <utility>

namespace danfe {
namespace {

// What became of one document of the batch.
struct BatchLine {
  QString name;    // as the caller named it: the XML file, or "link N"
  QString output;  // the PDF
  int status = kPdfWritten;
  QString reason;  // why it was not printed
};

// One line per document on the report as it ends and, on a terminal, a progress line on
// standard error once the run has taken a second.
class BatchReport {
 public:
  BatchReport(std::FILE* report, qsizetype total)
      : report_(report), total_(total), terminal_(::isatty(STDERR_FILENO) == 1) {
    clock_.start();
  }
  ~BatchReport() { clearProgress(); }
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  void add(const BatchLine& line) {
    clearProgress();
    ++done_;
    if (line.status != kPdfWritten) ++failed_;
    const QString text =
        line.status == kPdfWritten
            ? line.name + QStringLiteral(": impresso em ") + line.output
            : line.name + QStringLiteral(": não impresso (saída %1): ").arg(line.status) +
                  (line.reason.isEmpty() ? QStringLiteral("falha na impressão") : line.reason);
    std::fprintf(report_, "%s\n", qUtf8Printable(text.simplified()));
    std::fflush(report_);
    showProgress();
  }
  // 0 when every document was printed, else 1.
  int exitStatus() const { return failed_ == 0 ? kPdfWritten : kPrintFailed; }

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

  std::FILE* report_;
  qsizetype total_;
  qsizetype done_ = 0;
  qsizetype failed_ = 0;
  bool terminal_;
  bool progressShown_ = false;
  QElapsedTimer clock_;
};

// Passes every message on to the presenter in force and keeps the last error: it says why a
// document was not printed.
class ReasonKept final : public MessagePresenter {
 public:
  ReasonKept() : shown_(setMessagePresenter(this)) {}
  ~ReasonKept() override { setMessagePresenter(shown_); }
  ReasonKept(const ReasonKept&) = delete;
  ReasonKept& operator=(const ReasonKept&) = delete;

  void show(const MessageRequest& request) override {
    if (request.icon == MessageIcon::Error) last_ = request.text;
    shown_->show(request);
  }
  QString take() { return std::exchange(last_, QString()); }

 private:
  MessagePresenter* shown_;
  QString last_;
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
  BatchRun(const PdfCommandOptions& options, std::FILE* report)
      : options_(options), report_(report) {}

  int printXmlFiles(const QStringList& files) {
    BatchReport report(report_, files.size());
    const Logo logo = findDanfeLogo(logBaseFolder());
    QSet<QString> outputs;
    for (const QString& xml : files) {
      const QString output = outputOf(pdfNameOf(xml));
      const int status = claimOutput(outputs, output)
                             ? printXmlToPdf(xml, output, options_.print, logo)
                             : kOutputRefused;
      report.add(lineOf(xml, output, status));
    }
    return report.exitStatus();
  }

  // The invoices one after the other through one connection.
  int printInvoices(const QList<PrintRequest>& requests) {
    InvoiceSession session(requests.first(), InvoiceSession::Access::ReadOnly);
    if (const PdfExitStatus opened = openForPrint(session); opened != kPdfWritten) return opened;
    BatchReport report(report_, requests.size());
    for (const PrintRequest& request : requests) {
      const QString output = outputOf(QStringLiteral("%1.pdf").arg(request.link));
      session.moveTo(request.link);
      report.add(lineOf(QStringLiteral("link %1").arg(request.link), output,
                        printInvoiceToPdf(session, output)));
    }
    return report.exitStatus();
  }

 private:
  QString outputOf(const QString& pdfName) const {
    return QDir(options_.batchFolder).filePath(pdfName);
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

  BatchLine lineOf(const QString& name, const QString& output, int status) {
    const QString reason = reasons_.take();
    return {name, output, status, status == kPdfWritten ? QString() : reason};
  }

  const PdfCommandOptions& options_;
  std::FILE* report_;
  ReasonKept reasons_;
};

}  // namespace

int BatchCommand::execute() {
  if (!QDir().mkpath(options_.batchFolder)) {
    showMessage(MessageIcon::Error,
                QStringLiteral("Não foi possível criar a pasta ") + options_.batchFolder);
    return kOutputRefused;
  }
  BatchRun run(options_, report_);
  if (!isDatabaseBatch(options_.batchSources))
    return run.printXmlFiles(xmlFiles(options_.batchSources));
  QList<PrintRequest> requests;
  try {
    requests = parseBatchLine(options_.batchSources.first(), options_.print);
  } catch (const Failure& failure) {
    showMessage(MessageIcon::Error, QStringLiteral("Lote inválido (") + failure.message() +
                                        QStringLiteral("): ") + options_.batchSources.first());
    return kWrongUsage;
  }
  return run.printInvoices(requests);
}

}  // namespace danfe
