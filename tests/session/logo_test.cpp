#include "diagnostics/error_path.h"
#include "session/logo.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace danfe {
namespace {

class LogoLookup : public ::testing::Test {
 protected:
  LogoLookup() : savedCurrent_(QDir::currentPath()) { QDir::setCurrent(base.path()); }
  ~LogoLookup() override { QDir::setCurrent(savedCurrent_); }
  void writeLogo(const QString& folder, QSize size, const char* format = "JPG") {
    QDir(base.path()).mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(base.file(folder + QStringLiteral("/LogoDanfe.jpg")), format));
  }
  static QSize pixels(const Logo& logo) { return {logo.picture.width, logo.picture.height}; }

  test::TempBase base;

 private:
  QString savedCurrent_;
};

TEST_F(LogoLookup, DllsUnderTheWorkingFolderComesBeforeFundosUnderTheBase) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  const Logo underBase = findDanfeLogo(logBaseFolder());
  EXPECT_EQ(pixels(underBase), QSize(40, 20));
  EXPECT_EQ(underBase.width, 600);
  EXPECT_EQ(underBase.height, 300);
  writeLogo(QStringLiteral("Dlls"), QSize(10, 30));
  EXPECT_EQ(pixels(findDanfeLogo(logBaseFolder())), QSize(10, 30));
}

TEST_F(LogoLookup, LooksUnderTheWorkingFolderWithoutMovingTheLog) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  logBaseFolder().clear();
  const Logo logo = findDanfeLogo(logBaseFolder());
  EXPECT_TRUE(logBaseFolder().isEmpty()) << "the log's base folder is not the logo's to choose";
  EXPECT_EQ(pixels(logo), QSize(40, 20));
}

TEST_F(LogoLookup, MissingOrUnreadableLogoLeavesTheHeaderWithout) {
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
  QDir(base.path()).mkpath(QStringLiteral("Fundos"));
  QFile broken(base.file(QStringLiteral("Fundos/LogoDanfe.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
}

// The file is known by its contents, not its name: a PNG under the JPEG's name is read, and a
// bitmap, which the PDF could only hold decoded, leaves the header without a logo.
TEST_F(LogoLookup, ReadsJpegAndPngWhateverTheNameSays) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20), "PNG");
  EXPECT_EQ(pixels(findDanfeLogo(logBaseFolder())), QSize(40, 20));
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20), "BMP");
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
}

}  // namespace
}  // namespace danfe
