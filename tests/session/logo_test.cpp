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
  void writeLogo(const QString& folder, QSize size) {
    QDir(base.path()).mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(base.file(folder + QStringLiteral("/LogoDanfe.jpg")), "JPG"));
  }

  test::TempBase base;

 private:
  QString savedCurrent_;
};

TEST_F(LogoLookup, DllsUnderTheWorkingFolderComesBeforeFundosUnderTheBase) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  const Logo underBase = findDanfeLogo(logBaseFolder());
  EXPECT_EQ(underBase.picture.size(), QSize(40, 20));
  EXPECT_EQ(underBase.Width, 600);
  EXPECT_EQ(underBase.Height, 300);
  writeLogo(QStringLiteral("Dlls"), QSize(10, 30));
  EXPECT_EQ(findDanfeLogo(logBaseFolder()).picture.size(), QSize(10, 30));
}

TEST_F(LogoLookup, LooksUnderTheWorkingFolderWithoutMovingTheLog) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20));
  logBaseFolder().clear();
  const Logo logo = findDanfeLogo(logBaseFolder());
  EXPECT_TRUE(logBaseFolder().isEmpty()) << "the log's base folder is not the logo's to choose";
  EXPECT_EQ(logo.picture.size(), QSize(40, 20));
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

}  // namespace
}  // namespace danfe
