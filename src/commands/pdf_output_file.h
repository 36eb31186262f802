#pragma once

#include "commands/pdf_command.h"
#include "render/danfe_document.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace danfe {

// Checked before anything is opened for writing: the output never replaces the input (the
// ERP's database or the NF-e's XML), the municipality file or anything that is not a plain
// file (a device such as /dev/full would be replaced by the finished PDF).  Says why not.
bool outputAllowed(const QString& output, const QString& input);

// Writes the PDF of the document `build` makes to `output`, through a temporary file beside
// it that takes the output's place only when the whole run succeeded: a failure or a kill
// leaves an earlier file as it was.  "-" writes it to standard output once it is whole.  Any
// failure reported since `failuresBefore` (the error path's count) means no PDF.
PdfExitStatus writePdfFile(const QString& output, int64_t failuresBefore,
                           const std::function<std::optional<DanfeDocument>()>& build);

}  // namespace danfe
