#pragma once

#include "render/danfe_inputs.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace danfe::test {

// The versions the tests' footers print.
inline const QString kTestErpVersion = QStringLiteral("5.20.001");
inline const QString kTestProgramVersion = QStringLiteral("7.01.029");

// The file `image` makes when saved as `format` ("PNG", "JPG", "BMP").
QByteArray imageFile(const QImage& image, const char* format);
// That file read as a logo is.
Picture savedPicture(const QImage& image, const char* format = "PNG");

// The inputs of the DANFE of the invoice `link` of the ERP database `path`, read as the print
// command reads them (a read-only connection; the logo looked up under the log's base folder),
// with the test versions, `entries` and `orientation`.  An invoice that could not be loaded
// fails the test and gives empty inputs.
DanfeInputs databaseInputs(const QString& path, int32_t link,
                           Orientation orientation = Orientation::Portrait,
                           const OperatorEntries& entries = {});

}  // namespace danfe::test
