#pragma once

#include <QString>

namespace danfe {

// "7.01.029" for version 7.1 revision 29: major, minor with two digits at least, revision with
// three at least.
QString composeVersion(int major, int minor, int revision);

// This program's own version, composed as above.
QString programVersion();

}  // namespace danfe
