#include "diagnostics/message_box.h"
#include "invoice/database.h"
#include "session/command_line.h"
#include "shell/display_guard.h"
#include "shell/image_manager.h"
#include "shell/main_window.h"
#include "shell/message_box_presenter.h"
#include "shell/preview_command.h"
#include "shell/print_command.h"
#include "windows/icon_store.h"

#include <QApplication>
#include <QStringList>

#include <optional>

namespace {

// Taken before QApplication strips the options it knows from argv: the command line is the
// ERP's, not the toolkit's.
QStringList argumentsAfterProgramName(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const QString commandLine = danfe::joinArguments(argumentsAfterProgramName(argc, argv));
  std::optional<danfe::DisplayGuard> withoutDisplay(std::in_place);
  QApplication app(argc, argv);
  withoutDisplay.reset();
  danfe::MessageBoxPresenter presenter;
  danfe::setMessagePresenter(&presenter);
  danfe::setIconLookup(&danfe::ImageManager::icon);

  danfe::MainWindow window;
  window.setPreviewCommand(&danfe::previewCommand);
  window.setPrintCommand(&danfe::printCommand);
  if (!window.readCommandLine(commandLine)) return 0;
  QObject::connect(&window, &danfe::MainWindow::unloaded, &app, [] { QApplication::exit(0); });
  window.show();
  const int exitCode = app.exec();
  danfe::setMessagePresenter(nullptr);
  danfe::releaseIdleServerSessions();
  return exitCode;
}
