#include "commands/pdf_output_file.h"

#include "diagnostics/error_path.h"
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

// The PDF of the document `build` makes, empty when it could not be built or a page did not
// come out whole.
QByteArray renderedPdf(const std::function<std::optional<DanfeDocument>()>& build) {
  const std::optional<DanfeDocument> document = build();
  if (!document) return {};
  PdfRendering pdf = renderPdf(*document, QStringLiteral("danfe ") + packageVersion());
  return pdf.result.printed() ? std::move(pdf.pdf) : QByteArray();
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

// Whether the run failed: no PDF, or a failure reported since `failuresBefore` (said).
bool printFailed(const QByteArray& pdf, int64_t failuresBefore) {
  if (!pdf.isEmpty() && failuresReported() == failuresBefore) return false;
  sayError(QStringLiteral("A impressão falhou: nenhum PDF foi gravado."));
  return true;
}

// Standard output gets the PDF only once it is whole, so that a failed run writes nothing
// there.
PdfExitStatus writePdfToStandardOutput(int64_t failuresBefore,
                                       const std::function<std::optional<DanfeDocument>()>& build) {
  const QByteArray pdf = renderedPdf(build);
  if (printFailed(pdf, failuresBefore)) return kPrintFailed;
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

PdfExitStatus writePdfFile(const QString& output, const OutputGuard& guard, int64_t failuresBefore,
                           const std::function<std::optional<DanfeDocument>()>& build) {
  if (isStandardStream(output)) return writePdfToStandardOutput(failuresBefore, build);
  QSaveFile file(output);
  if (!file.open(QIODevice::WriteOnly)) {
    sayNotWritten(file);
    return kOutputRefused;
  }
  const QByteArray pdf = renderedPdf(build);
  if (printFailed(pdf, failuresBefore)) {
    file.cancelWriting();
    return kPrintFailed;
  }
  // What took the output's place while the PDF was drawn is looked at again: the rename that
  // puts the PDF there must not replace an input either.
  if (!guard.allows(output)) {
    file.cancelWriting();
    return kOutputRefused;
  }
  if (writeWhole(file, pdf) && file.commit()) return kPdfWritten;
  sayNotWritten(file);
  return kOutputRefused;
}

}  // namespace danfe
