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

// Device and inode tell one file under any spelling of its path, a symlink or a hard link.
bool sameFile(const QString& a, const QString& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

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

bool outputAllowed(const QString& output, const QString& input) {
  if (isStandardStream(output)) return true;
  const QFileInfo info(output);
  if (!info.exists()) return true;
  const QString municipalities = QDir::current().filePath(QStringLiteral("Ceps.mdb"));
  for (const QString& kept : {input, municipalities}) {
    if (!sameFile(output, kept)) continue;
    sayError(QStringLiteral("O arquivo de saída ") + output +
             QStringLiteral(" é o próprio arquivo ") + kept +
             QStringLiteral(": nada foi gravado."));
    return false;
  }
  if (info.isFile()) return true;
  sayError(QStringLiteral("O arquivo de saída ") + output +
           QStringLiteral(" não é um arquivo comum: nada foi gravado."));
  return false;
}

PdfExitStatus writePdfFile(const QString& output, int64_t failuresBefore,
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
  if (writeWhole(file, pdf) && file.commit()) return kPdfWritten;
  sayNotWritten(file);
  return kOutputRefused;
}

}  // namespace danfe
