#pragma once

#include "commands/pdf_command.h"

#include <cstdio>

namespace danfe {

// Prints many DANFEs in one process, each to <folder>/<name>.pdf: the NF-e of XML files (named
// on the command line, or one a line on standard input for "-"), or the invoices of one ERP
// database ("<database>;1,2,7-9;<version>", read through one connection).  The program and
// its fonts start once for all of them; each PDF is written whole or not at all, and a
// document that fails never stops the others.  `report` gets one line per document as it
// ends, printed or why not with its exit status; a terminal on standard error shows the
// progress of a run that takes longer than a second.
class BatchCommand {
 public:
  explicit BatchCommand(PdfCommandOptions options, std::FILE* report = stdout)
      : options_(std::move(options)), report_(report) {}

  // 0 when every document was printed; 1 when one was not (the others are printed all the
  // same); 2 for a batch line that does not parse; 3 for a database that cannot be opened;
  // 5 for a folder that cannot be made.
  int execute();

 private:
  PdfCommandOptions options_;
  std::FILE* report_;
};

}  // namespace danfe
