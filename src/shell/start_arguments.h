#pragma once

#include <QString>
#include <QStringList>

namespace danfe {

// What the main program's command line asks for.
struct StartRequest {
  enum class Kind {
    Help,        // -h, --help
    Version,     // --version
    ChooseXml,   // no argument: the operator picks an NF-e's XML file
    OpenXml,     // NOTA.xml or --xml NOTA.xml
    ErpInvoice,  // the ERP's "<database>;<link>;<version>"
    WrongUsage,  // an unknown option or --xml without its file
  };
  Kind kind = Kind::ChooseXml;
  // The XML file, the ERP's line, or what is wrong with the command line.
  QString value;
};

// The ERP always passes one line holding semicolons (split at blanks by a shell, joined again
// here); any other single name is an NF-e's XML file, as a file manager hands it over.
StartRequest readStartArguments(const QStringList& argumentsAfterProgramName);

// What --help and --version print, in Portuguese.
QString helpText();
QString versionText();

}  // namespace danfe
