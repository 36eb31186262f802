#pragma once

#include "session/print_request.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace danfe {

// What danfe-pdf answers the shell.
enum PdfExitStatus : int {
  kPdfWritten = 0,
  kPrintFailed = 1,
  kWrongUsage = 2,
  kSourceUnreadable = 3,  // the database or the XML file is missing or cannot be opened
  kInvoiceRefused = 4,
  kOutputRefused = 5,  // the output is an input, not a plain file, or cannot be written
  kQueueRefused = 6,   // the CUPS queue did not take the PDF (unknown, no default, no scheduler)
};

// How the end of each document is told: in sentences, or as one JSON object a line on standard
// output with the sentences on standard error.
enum class ReportFormat { Text, Json };

// "-" in place of a file: the NF-e or an event read from standard input, the PDF written to
// standard output.
inline bool isStandardStream(const QString& path) { return path == QLatin1String("-"); }

// One danfe-pdf command line as a value.
struct PdfCommandOptions {
  QString xmlFile;         // the NF-e's XML file; empty when the invoice comes from the ERP
  QString commandLine;     // "<database>;<link>;<version>", for the ERP database
  QStringList eventFiles;  // events of the XML's note kept in files of their own
  QString outputFile;      // empty when the PDF only goes to a print queue
  // --impressora: the CUPS queue every PDF is sent to, empty for the default one.
  std::optional<QString> printQueue;
  ReportFormat report = ReportFormat::Text;
  PrintOptions print;
  // Many documents at once: the folder their PDFs go to, and the XML files, "-" (their list on
  // standard input) or one "<database>;<links>;<version>".
  QString batchFolder;
  QStringList batchSources;
};

// A command line read: the options to run, or the status the program ends with at once (help
// shown, wrong usage said).
struct ParsedPdfCommandLine {
  std::optional<PdfCommandOptions> options;
  PdfExitStatus exitStatus = kPdfWritten;
};

// `arguments` start with the program's name.
ParsedPdfCommandLine parsePdfCommandLine(const QStringList& arguments);

struct ReportedDocument;  // commands/document_report.h

// Prints one DANFE to a PDF file, a print queue or both: from the ERP database (read-only) or
// from an NF-e's XML file.  Messages go through the message presenter, failures also to the
// log; the PDF appears whole or not at all.
class PdfCommand {
 public:
  explicit PdfCommand(PdfCommandOptions options) : options_(std::move(options)) {}
  // The document as the report tells it, but for the reason it was not printed.
  ReportedDocument execute();

 private:
  ReportedDocument printFromDatabase();
  ReportedDocument printFromXml();
  // The document of `source` as the report names it, with this run's destination.
  ReportedDocument reported(const QString& source) const;

  PdfCommandOptions options_;
};

// The whole program: the command line read, then run.
PdfExitStatus runPdfCommand(const QStringList& arguments);

}  // namespace danfe
