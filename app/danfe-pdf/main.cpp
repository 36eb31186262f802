// Prints the DANFE of one invoice to a PDF file, without a window: every page, then the
// packing list when there is one.  Nothing is written to the database; messages go to stderr
// and failures also to the log.  The PDF appears whole or not at all.
// Usage: danfe-pdf [--paisagem] [--saida] [--] "<database>;<link>;<version>" OUT.pdf
//        danfe-pdf [--paisagem] [--saida] --xml NOTA.xml [--] OUT.pdf   (no database is opened)
#include "commands/pdf_command.h"
#include "invoice/database.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QStringList programArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  const QStringList arguments = programArguments(argc, argv);
  // The toolkit sees only the program's name: every argument is this program's own.  No window
  // system, font database or platform plugin: the PDF is drawn with fonts of its own.
  int toolkitArgc = 1;
  QCoreApplication app(toolkitArgc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("danfe-pdf"));
  const int status = danfe::runPdfCommand(arguments);
  danfe::releaseIdleServerSessions();
  return status;
}
