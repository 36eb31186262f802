#include "picture/picture.h"
#include "support/print_inputs.h"

#include <QImage>

#include <gtest/gtest.h>

namespace danfe {
namespace {

QImage filled(QSize size, QImage::Format format, QColor colour) {
  QImage image(size, format);
  image.fill(colour);
  return image;
}

// A JPEG is only looked into: its bytes stay as they are, with the size and the components
// its frame header gives, whatever segments come before it.
TEST(PictureFile, JpegKeepsItsBytesWithItsSizeAndComponents) {
  struct Case {
    QImage image;
    int components;
  };
  const Case cases[] = {
      {filled(QSize(37, 19), QImage::Format_RGB32, Qt::red), 3},
      {filled(QSize(5, 300), QImage::Format_Grayscale8, Qt::gray), 1},
  };
  for (const Case& c : cases) {
    const QByteArray file = test::imageFile(c.image, "JPG");
    const std::optional<Picture> picture = readPicture(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->format, Picture::Format::Jpeg);
    EXPECT_EQ(picture->file, file);
    EXPECT_EQ(QSize(picture->width, picture->height), c.image.size());
    EXPECT_EQ(picture->components, c.components);
    EXPECT_FALSE(picture->invertedCmyk);
    EXPECT_TRUE(picture->rgb.isEmpty()) << "never decoded";
  }
}

// A PNG gives its pixels as RGB rows, and its opacity only when it has any.
TEST(PictureFile, PngGivesItsPixelsAndItsOpacityWhenItHasAny) {
  QImage transparent = filled(QSize(3, 2), QImage::Format_ARGB32, QColor(10, 20, 30, 255));
  transparent.setPixelColor(2, 1, QColor(200, 100, 50, 0));
  const std::optional<Picture> picture = readPicture(test::imageFile(transparent, "PNG"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->format, Picture::Format::Png);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(3, 2));
  EXPECT_EQ(picture->rgb, QByteArray("\x0a\x14\x1e").repeated(5) + QByteArray("\xc8\x64\x32"));
  EXPECT_EQ(picture->alpha, QByteArray(5, '\xff') + QByteArray(1, '\0'));

  const std::optional<Picture> opaque =
      readPicture(test::imageFile(filled(QSize(4, 4), QImage::Format_RGB32, Qt::blue), "PNG"));
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->rgb, QByteArray("\0\0\xff", 3).repeated(16));
  EXPECT_TRUE(opaque->alpha.isEmpty());
}

// Neither a JPEG nor a PNG, or one cut short or damaged: no picture, never a crash.
TEST(PictureFile, RefusesOtherAndDamagedFiles) {
  const QImage image = filled(QSize(30, 20), QImage::Format_RGB32, Qt::green);
  const QByteArray jpeg = test::imageFile(image, "JPG");
  const QByteArray png = test::imageFile(image, "PNG");
  QByteArray damagedPng = png;
  damagedPng[damagedPng.size() / 2] = static_cast<char>(~damagedPng[damagedPng.size() / 2]);
  QByteArray zeroHeightJpeg = jpeg;
  const qsizetype frame = zeroHeightJpeg.indexOf("\xff\xc0");
  ASSERT_GT(frame, 0);
  zeroHeightJpeg[frame + 5] = 0;
  zeroHeightJpeg[frame + 6] = 0;
  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"empty", {}},
      {"text", "not a picture"},
      {"bitmap", test::imageFile(image, "BMP")},
      {"JPEG start only", jpeg.left(2)},
      {"JPEG cut before its frame", jpeg.left(frame + 4)},
      {"JPEG of no height", zeroHeightJpeg},
      {"PNG cut short", png.left(png.size() / 2)},
      {"PNG damaged", damagedPng},
  };
  for (const auto& c : cases) EXPECT_FALSE(readPicture(c.file)) << c.what;
}

}  // namespace
}  // namespace danfe
