#include "session/logo.h"

#include "diagnostics/error_path.h"
#include "diagnostics/message_box.h"

#include <QDir>
#include <QFile>

namespace danfe {
namespace {

constexpr double kTwipsPerScreenPixel = 1440.0 / 96.0;

// The logo looks under the log's base folder once it is known, else under the working folder;
// it never sets that base, so that the log stays where it is.
QString logoUnderBase(const QString& logBase) {
  const QString base = logBase.trimmed().isEmpty() ? QDir::currentPath() : logBase;
  const QString folder = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
  return folder + QStringLiteral("Fundos/") + QLatin1String(kLogoFileName);
}

}  // namespace

Logo loadLogo(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString problem;
  const std::optional<Picture> picture = readPicture(file.readAll(), &problem);
  if (!picture) {
    // The DANFE prints without it; the operator learns why the logo is missing.
    const QString warning =
        QStringLiteral("Aviso: o logotipo %1 foi deixado de fora: %2.").arg(path, problem);
    showMessage(MessageIcon::Warning, warning);
    appendToLog(QStringLiteral("Err"), warning, true);
    return {};
  }
  Logo logo;
  logo.picture = *picture;
  logo.width = picture->width * kTwipsPerScreenPixel;
  logo.height = picture->height * kTwipsPerScreenPixel;
  return logo;
}

Logo findDanfeLogo(const QString& logBase) {
  const QString inDlls =
      QDir::current().filePath(QStringLiteral("Dlls/") + QLatin1String(kLogoFileName));
  if (fileExists(inDlls)) return loadLogo(inDlls);
  const QString underLogBase = logoUnderBase(logBase);
  return fileExists(underLogBase) ? loadLogo(underLogBase) : Logo{};
}

}  // namespace danfe
