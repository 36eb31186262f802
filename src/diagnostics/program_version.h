#pragma once

#include <QString>

namespace danfe {

// "7.01.029" for version 7.1 revision 29: major, minor with two digits at least, revision with
// three at least.
QString composeVersion(int major, int minor, int revision);

// This program's own version, composed as above: what the main window's caption and the
// DANFE's footer show.
QString programVersion();

// The version of the package the programs come in ("7.1.29", the build's project version): what
// --version, the manual pages and the PDF's producer show.
QString packageVersion();

// The line --version prints: the program's name and the package's version.
QString versionLine(const QString& program);

}  // namespace danfe
