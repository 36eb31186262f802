#include "diagnostics/message_box.h"
#include "invoice/database.h"
#include "session/command_line.h"
#include "shell/display_guard.h"
#include "shell/image_manager.h"
#include "shell/main_window.h"
#include "shell/message_box_presenter.h"
#include "shell/preview_command.h"
#include "shell/print_command.h"
#include "shell/start_arguments.h"
#include "shell/xml_preview.h"
#include "windows/icon_store.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

constexpr int kWrongUsage = 2;

// Taken before QApplication strips the options it knows from argv: the command line is the
// ERP's, not the toolkit's.
QStringList argumentsAfterProgramName(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The window the ERP starts on one of its invoices; the program ends when it is closed.
int runMainWindow(QApplication& app, const QString& commandLine) {
  danfe::MainWindow window;
  window.setPreviewCommand(&danfe::previewCommand);
  window.setPrintCommand(&danfe::printCommand);
  if (!window.readCommandLine(commandLine)) return 0;
  QObject::connect(&window, &danfe::MainWindow::unloaded, &app, [] { QApplication::exit(0); });
  window.show();
  return app.exec();
}

// The DANFE of an NF-e's XML file, asked for when none was named; leaving the file dialog
// ends the program quietly.
int runXmlPreview(QString xmlFile) {
  if (xmlFile.isEmpty()) xmlFile = danfe::chooseXmlFile();
  if (xmlFile.isEmpty()) return 0;
  return danfe::previewXmlFile(xmlFile);
}

// What needs no window: the help, the version and a command line that is wrong.
std::optional<int> answerWithoutWindow(const danfe::StartRequest& request) {
  using Kind = danfe::StartRequest::Kind;
  switch (request.kind) {
    case Kind::Help: std::fputs(qUtf8Printable(danfe::helpText()), stdout); return 0;
    case Kind::Version: std::fputs(qUtf8Printable(danfe::versionText()), stdout); return 0;
    case Kind::WrongUsage:
      std::fprintf(stderr, "danfe: %s\nUse danfe --help para ver como usar.\n",
                   qUtf8Printable(request.value));
      return kWrongUsage;
    default: return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const danfe::StartRequest request =
      danfe::readStartArguments(argumentsAfterProgramName(argc, argv));
  if (const std::optional<int> answered = answerWithoutWindow(request)) return *answered;
  std::optional<danfe::DisplayGuard> withoutDisplay(std::in_place);
  QApplication app(argc, argv);
  withoutDisplay.reset();
  danfe::MessageBoxPresenter presenter;
  danfe::setMessagePresenter(&presenter);
  danfe::setIconLookup(&danfe::ImageManager::icon);

  const int exitCode = request.kind == danfe::StartRequest::Kind::ErpInvoice
                           ? runMainWindow(app, request.value)
                           : runXmlPreview(request.value);
  danfe::setMessagePresenter(nullptr);
  danfe::releaseIdleServerSessions();
  return exitCode;
}
