#include "shell/image_manager.h"

#include "shell/shell_resources.h"

#include <QFile>

namespace danfe {

QList<int> ImageManager::ids() {
  return {icon_id::kFirstPage, icon_id::kPreviousPage, icon_id::kNextPage,
          icon_id::kLastPage,  icon_id::kPrinter,      icon_id::kCurrentPrinter};
}

QIcon ImageManager::icon(int id) {
  registerShellResources();
  const QString path = QStringLiteral(":/shell/icons/icon_%1.png").arg(id);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace danfe
