#include "support/temp_folder.h"

#include "diagnostics/error_path.h"

#include <QFile>

namespace danfe::test {

TempBase::TempBase() : previousBase_(logBaseFolder()) { logBaseFolder() = dir_.path(); }

TempBase::~TempBase() { logBaseFolder() = previousBase_; }

QStringList TempBase::logLines() const {
  QFile file(dir_.filePath(QStringLiteral("LOGs/Log_Err.txt")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace danfe::test
