#include "diagnostics/program_version.h"

namespace danfe {

QString composeVersion(int major, int minor, int revision) {
  return QStringLiteral("%1.%2.%3")
      .arg(major)
      .arg(minor, 2, 10, QLatin1Char('0'))
      .arg(revision, 3, 10, QLatin1Char('0'));
}

QString programVersion() {
  return composeVersion(DANFE_VERSION_MAJOR, DANFE_VERSION_MINOR, DANFE_VERSION_PATCH);
}

QString packageVersion() {
  return QStringLiteral("%1.%2.%3")
      .arg(DANFE_VERSION_MAJOR)
      .arg(DANFE_VERSION_MINOR)
      .arg(DANFE_VERSION_PATCH);
}

QString versionLine(const QString& program) {
  return program + QLatin1Char(' ') + packageVersion();
}

}  // namespace danfe
