#pragma once

#include <QString>

namespace danfe {

// The forms of danfe-pdf's command line, said again after a wrong one.
QString pdfUsage();

// The whole help of --help: the forms, what the program does, every option once and the exit
// codes, in the language of the program's messages.
QString pdfHelp();

}  // namespace danfe
