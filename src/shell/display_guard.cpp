#include "shell/display_guard.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace danfe {
namespace {

constexpr int kNoDisplayStatus = 1;

QtMessageHandler& previousHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

void onStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(
        "Impressão da Danfe: não há uma tela onde abrir a janela (confira a variável "
        "DISPLAY). Para gerar o PDF sem janela, use danfe-pdf.\n"
        "Como iniciar o programa: danfe --help\n",
        stderr);
    std::_Exit(kNoDisplayStatus);
  }
  if (previousHandler()) previousHandler()(type, context, message);
}

}  // namespace

DisplayGuard::DisplayGuard() { previousHandler() = qInstallMessageHandler(&onStartMessage); }

DisplayGuard::~DisplayGuard() { qInstallMessageHandler(previousHandler()); }

}  // namespace danfe
