#include "commands/pdf_output_file.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "render/pdf_output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace danfe {
namespace {

void sayError(const QString& text) { showMessage(MessageIcon::Error, text); }

// The municipality file of the working folder, which every run may read.
QString municipalityFile() { return QDir::current().filePath(QStringLiteral("Ceps.mdb")); }

// A document's PDF as the run made it; no bytes when it did not.
struct MadePdf {
  QByteArray bytes;
  QString accessKey;
  int sheets = 0;
};

// The PDF of the document `build` makes, without bytes when it could not be built, a page did
// not come out whole, or `failures` was handed one (said).
MadePdf madePdf(const std::function<std::optional<DanfeDocument>()>& build,
                const FailureWatch& failures) {
  MadePdf made;
  if (const std::optional<DanfeDocument> document = build()) {
    PdfRendering pdf = renderPdf(*document, QStringLiteral("danfe ") + packageVersion());
    if (pdf.result.printed() && !failures.firstFailure())
      made = {std::move(pdf.pdf), document->inputs().invoice.accessKey, pdf.sheets};
  }
  if (made.bytes.isEmpty()) sayError(QStringLiteral("A impressão falhou: nenhum PDF foi gravado."));
  return made;
}

// A write the disk cuts short (a full disk, a size limit) answers the bytes it took without an
// error, and the file does not remember it: the rest is written again until the disk says why.
bool writeWhole(QSaveFile& file, const QByteArray& bytes) {
  for (qsizetype written = 0; written < bytes.size();) {
    const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
    if (now <= 0) return false;
    written += now;
  }
  return true;
}

void sayNotWritten(const QSaveFile& file) {
  sayError(QStringLiteral("Não foi possível gravar o arquivo ") + file.fileName() +
           QStringLiteral(": ") + file.errorString());
}

// Standard output gets the PDF only once it is whole, so that a failed run writes nothing
// there.
PdfExitStatus writeToStandardOutput(const QByteArray& pdf) {
  for (qsizetype written = 0; written < pdf.size();) {
    const ssize_t now = ::write(STDOUT_FILENO, pdf.constData() + written, pdf.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) {
      sayError(QStringLiteral("Não foi possível gravar o PDF na saída padrão: ") +
               QString::fromLocal8Bit(std::strerror(errno)));
      return kOutputRefused;
    }
    written += now;
  }
  return kPdfWritten;
}

// The file opened before the PDF is made, so that an output that cannot be written costs no
// run; its place taken once the PDF is whole.
PdfExitStatus writeToFile(QSaveFile& file, const OutputGuard& guard, const QByteArray& pdf) {
  // What took the output's place while the PDF was drawn is looked at again: the rename that
  // puts the PDF there must not replace an input either.
  if (!guard.allows(file.fileName())) {
    file.cancelWriting();
    return kOutputRefused;
  }
  if (writeWhole(file, pdf) && file.commit()) return kPdfWritten;
  sayNotWritten(file);
  return kOutputRefused;
}

// The PDF sent to the print queue through the error path.
void sendToQueue(const QString& queue, const MadePdf& pdf, DocumentOutcome& outcome) {
  const bool sent = guarded(routine::kDanfePdfSendToQueue, [&] {
    outcome.printJob = sendToPrintQueue(queue, QStringLiteral("DANFE ") + pdf.accessKey, pdf.bytes);
  });
  if (!sent) outcome.status = kQueueRefused;
}

}  // namespace

OutputGuard::OutputGuard(const QStringList& inputs, Links links) : links_(links) {
  for (const QString& input : inputs + QStringList{municipalityFile()}) {
    if (isStandardStream(input)) {
      addStandardInput();
      continue;
    }
    struct stat file {};
    if (::stat(QFile::encodeName(input).constData(), &file) == 0)
      inputs_.append({file.st_dev, file.st_ino, input});
  }
}

void OutputGuard::addStandardInput() {
  struct stat file {};
  if (::fstat(STDIN_FILENO, &file) == 0 && S_ISREG(file.st_mode))
    inputs_.append({file.st_dev, file.st_ino, QStringLiteral("da entrada padrão")});
}

bool OutputGuard::allows(const QString& output) const {
  if (isStandardStream(output)) return true;
  if (links_ == Links::Refuse && QFileInfo(output).isSymLink()) {
    sayError(QStringLiteral("O arquivo de saída ") + output +
             QStringLiteral(" é um link simbólico, que um lote não segue: nada foi gravado."));
    return false;
  }
  struct stat file {};
  if (::stat(QFile::encodeName(output).constData(), &file) != 0) return true;
  for (const Input& input : inputs_) {
    if (input.device != file.st_dev || input.inode != file.st_ino) continue;
    sayError(QStringLiteral("O arquivo de saída ") + output +
             QStringLiteral(" é o próprio arquivo ") + input.name +
             QStringLiteral(": nada foi gravado."));
    return false;
  }
  if (S_ISREG(file.st_mode)) return true;
  sayError(QStringLiteral("O arquivo de saída ") + output +
           QStringLiteral(" não é um arquivo comum: nada foi gravado."));
  return false;
}

DocumentOutcome watchedDocument(
    const std::function<DocumentOutcome(const FailureWatch&)>& print) {
  const FailureWatch failures;
  DocumentOutcome outcome = print(failures);
  outcome.failure = failures.firstFailure();
  return outcome;
}

DocumentOutcome deliverPdf(const PdfDestination& destination, const OutputGuard& guard,
                           const FailureWatch& failures,
                           const std::function<std::optional<DanfeDocument>()>& build) {
  const bool toFile = !destination.file.isEmpty() && !isStandardStream(destination.file);
  QSaveFile file(destination.file);
  if (toFile && !file.open(QIODevice::WriteOnly)) {
    sayNotWritten(file);
    return kOutputRefused;
  }
  const MadePdf pdf = madePdf(build, failures);
  if (pdf.bytes.isEmpty()) {
    if (toFile) file.cancelWriting();
    return kPrintFailed;
  }
  DocumentOutcome outcome;
  outcome.accessKey = pdf.accessKey;
  outcome.sheets = pdf.sheets;
  if (toFile) outcome.status = writeToFile(file, guard, pdf.bytes);
  if (isStandardStream(destination.file)) outcome.status = writeToStandardOutput(pdf.bytes);
  if (outcome.status == kPdfWritten && destination.printQueue)
    sendToQueue(*destination.printQueue, pdf, outcome);
  return outcome;
}

}  // namespace danfe
