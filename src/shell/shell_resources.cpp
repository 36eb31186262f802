#include "shell/shell_resources.h"

#include <QtGlobal>

void registerShellResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(shell_resources);
    return true;
  }();
  Q_UNUSED(registered);
}
