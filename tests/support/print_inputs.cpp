#include "support/print_inputs.h"

#include "diagnostics/error_path.h"
#include "invoice/database.h"
#include "session/logo.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace danfe::test {

QByteArray imageFile(const QImage& image, const char* format) {
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return file;
}

Picture savedPicture(const QImage& image, const char* format) {
  const std::optional<Picture> picture = readPicture(imageFile(image, format));
  EXPECT_TRUE(picture) << format;
  return picture.value_or(Picture{});
}

DanfeInputs databaseInputs(const QString& path, int32_t link, Orientation orientation,
                           const OperatorEntries& entries) {
  Database erp;
  erp.open(path, OpenOptions{.readOnly = true, .connect = erpConnectString()});
  std::optional<PrintableInvoice> printable = loadPrintableInvoice(erp, link);
  EXPECT_TRUE(printable) << link;
  DanfeInputs inputs;
  if (printable) {
    inputs.invoice = std::move(printable->invoice);
    inputs.emitter = std::move(printable->emitter);
  }
  inputs.entries = entries;
  inputs.erpVersion = kTestErpVersion;
  inputs.programVersion = kTestProgramVersion;
  inputs.logo = findDanfeLogo(logBaseFolder());
  inputs.orientation = orientation;
  return inputs;
}

}  // namespace danfe::test
