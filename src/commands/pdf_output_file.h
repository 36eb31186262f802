#pragma once

#include "commands/pdf_command.h"
#include "commands/print_queue.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "render/danfe_document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <optional>

namespace danfe {

// Checked before anything is opened for writing, and again just before the finished PDF takes
// the output's place: no output is ever a file the run reads (the ERP's database, the NF-e's
// XML, an event file, a batch's list), the municipality file or anything that is not a plain
// file (a device such as /dev/full would be replaced by the finished PDF).  Files are told by
// device and inode, so that no spelling, symbolic or hard link gets past.  Says why not.
class OutputGuard {
 public:
  // A single run follows an output that is a symbolic link to a file it does not read; a
  // batch, whose names are made up rather than given, refuses any.
  enum class Links { Follow, Refuse };

  // `inputs` as the messages name them, "-" for standard input; one that does not exist is not
  // read either.
  explicit OutputGuard(const QStringList& inputs, Links links = Links::Follow);
  // Standard input (an NF-e, an event or a batch's list), when that is a file.
  void addStandardInput();

  bool allows(const QString& output) const;

 private:
  struct Input {
    dev_t device;
    ino_t inode;
    QString name;
  };
  QList<Input> inputs_;
  Links links_;
};

// Where the PDF of one document goes: a file ("-": standard output; empty: none), and a CUPS
// queue when one is asked for (an empty name: the default queue).
struct PdfDestination {
  QString file;
  std::optional<QString> printQueue;
};

// What became of one document: how it ended, the first failure the error path reported on its
// way (which was logged there) and, once its PDF was made, the note's access key, the PDF's
// sheets and the job the queue accepted.
struct DocumentOutcome {
  DocumentOutcome(PdfExitStatus status = kPdfWritten) : status(status) {}  // NOLINT: the early ends
  PdfExitStatus status;
  std::optional<Failure> failure;
  QString accessKey;
  int sheets = 0;  // 0 until the PDF was made
  std::optional<PrintJob> printJob;
};

// The outcome of the document `print` prints, with the first failure the error path reported
// while it ran; `print` is handed the watch that sees them.
DocumentOutcome watchedDocument(const std::function<DocumentOutcome(const FailureWatch&)>& print);

// Makes the PDF of the document `build` makes and takes it to `destination`.  The file is
// written through a temporary file beside it that takes its place only when the whole run
// succeeded: a failure or a kill leaves an earlier file as it was; "-" writes the PDF to
// standard output once it is whole.  Only a PDF that reached its file goes to the queue, and a
// queue that does not take it ends the document with kQueueRefused (through the error path),
// the file kept.  Any failure `failures` was handed, before or while the PDF is made, means no
// PDF.
DocumentOutcome deliverPdf(const PdfDestination& destination, const OutputGuard& guard,
                           const FailureWatch& failures,
                           const std::function<std::optional<DanfeDocument>()>& build);

}  // namespace danfe
