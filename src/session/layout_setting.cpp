#include "session/layout_setting.h"

#include "diagnostics/message_box.h"

#include <QSettings>

namespace danfe {
namespace {

const QString kLayoutKey = QStringLiteral("DANFE/layout");

QSettings settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("danfe"),
                   QStringLiteral("danfe"));
}

}  // namespace

QString layoutSettingsFile() { return settings().fileName(); }

DanfeLayout databaseLayout() {
  const QString value = settings().value(kLayoutKey).toString().trimmed();
  if (value.isEmpty()) return DanfeLayout::Erp;
  if (const std::optional<DanfeLayout> layout = danfeLayoutNamed(value)) return *layout;
  showMessage(MessageIcon::Warning,
              QStringLiteral("O leiaute \"%1\" de %2 não existe (use nacional ou erp): a DANFE "
                             "sai no leiaute do ERP.")
                  .arg(value, layoutSettingsFile()));
  return DanfeLayout::Erp;
}

}  // namespace danfe
