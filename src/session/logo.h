#pragma once

#include "render/danfe_inputs.h"

#include <QString>

namespace danfe {

inline constexpr const char* kLogoFileName = "LogoDanfe.jpg";

// Loads a JPEG or PNG file into a logo; any other or an unreadable file gives the empty logo.
Logo loadLogo(const QString& path);

// The emitter's logo: Dlls/ under the working folder first, then Fundos/ under the log's base
// folder (the working folder while that base is empty).  A missing or unreadable file gives
// the empty logo.
Logo findDanfeLogo(const QString& logBase);

}  // namespace danfe
