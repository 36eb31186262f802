#pragma once

#include "commands/pdf_command.h"

#include <cstdio>

namespace danfe {

// Prints many DANFEs in one process, each to <folder>/<name>.pdf: the NF-e of XML files (named
// on the command line, or one a line on standard input for "-"), or the invoices of one ERP
// database ("<database>;1,2,7-9;<version>", read through one connection).  The program and
// its fonts start once for all of them; each PDF is written whole or not at all (and sent to
// the print queue, when one is asked for), and a document that fails never stops the others.
// The text report gets one line per document as it ends, printed or why not with its exit
// status, and a summary at the end: on `out`, or on `err` when the JSON report takes `out`
// with one object a line per document.  A terminal on standard error shows the progress of a
// run that takes longer than a second.
class BatchCommand {
 public:
  explicit BatchCommand(PdfCommandOptions options, std::FILE* out = stdout,
                        std::FILE* err = stderr)
      : options_(std::move(options)), out_(out), err_(err) {}

  // 0 when every document was printed; 1 when one was not (the others are printed all the
  // same); 2 for a batch line that does not parse; 3 for a database that cannot be opened;
  // 5 for a folder that cannot be made.
  PdfExitStatus execute();

 private:
  PdfCommandOptions options_;
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace danfe
