// Prints the DANFE of one invoice, or of many with --lote, to PDF files without a window:
// every page, then the packing list when there is one.  Nothing is written to the database;
// messages go to stderr and failures also to the log.  A PDF appears whole or not at all.
// Usage: danfe-pdf [OPTIONS] [--] "<database>;<link>;<version>" OUT.pdf
//        danfe-pdf [OPTIONS] --xml NOTE.xml [--evento EVENT.xml]... [--] OUT.pdf
//        danfe-pdf [OPTIONS] --lote FOLDER NOTE.xml... | - | "<database>;<links>;<version>"
//        danfe-pdf --help | --version
// Options: --paisagem or --retrato (the sheet lying or standing; an XML's tpImp otherwise),
//          --saida (the time of departure printed), --layout nacional|erp, --xml (no database
//          is opened), --evento (an event applied to the XML's NF-e, once per file),
//          --lote (each document to FOLDER/<name>.pdf; "-" reads the list of XMLs from stdin),
//          --relatorio json (one JSON object per document on stdout, the human report on
//          stderr), --impressora [QUEUE] (each finished PDF sent to that CUPS queue, the
//          default queue without a name).
// A "-" for OUT.pdf writes the PDF to stdout; for NOTE.xml or EVENT.xml, reads it from stdin.
// Exit codes and the details: danfe-pdf --help, man danfe-pdf.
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
  const danfe::PdfExitStatus status = danfe::runPdfCommand(arguments);
  danfe::releaseIdleServerSessions();
  return status;
}
