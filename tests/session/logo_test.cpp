#include "demodata/nfe_xml_sample.h"
#include "diagnostics/error_path.h"
#include "session/logo.h"
#include "support/message_recorder.h"
#include "support/print_inputs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <utility>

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
  const QString savedLogBase = std::exchange(logBaseFolder(), base.path());
  test::MessageRecorder::current().clear();
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
  // A file that is there but no picture is said, on the screen and in the error log.
  const QString said = test::MessageRecorder::current().texts().join(QLatin1Char('\n'));
  EXPECT_TRUE(said.contains(QStringLiteral("não é uma imagem JPEG ou PNG legível")))
      << said.toStdString();
  QFile log(base.file(QStringLiteral("LOGs/Log_Err.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll())
                  .contains(QStringLiteral("LogoDanfe.jpg foi deixado de fora")));
  logBaseFolder() = savedLogBase;
}

// The file is known by its contents, not its name: a PNG under the JPEG's name is read, and a
// bitmap, which the PDF could only hold decoded, leaves the header without a logo.
TEST_F(LogoLookup, ReadsJpegAndPngWhateverTheNameSays) {
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20), "PNG");
  EXPECT_EQ(pixels(findDanfeLogo(logBaseFolder())), QSize(40, 20));
  writeLogo(QStringLiteral("Fundos"), QSize(40, 20), "BMP");
  EXPECT_FALSE(findDanfeLogo(logBaseFolder()).hasPicture());
}

// A JPEG that claims more than a logo can be, or does not decode whole, is left out: danfe-pdf
// says so on stderr and in the error log, and prints the DANFE without it into a sound PDF,
// where the damaged bytes once went in as they were.
TEST_F(LogoLookup, ADamagedOrHugeJpegIsLeftOutWithAWarning) {
  QImage image(120, 80, QImage::Format_RGB32);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
  const QByteArray jpeg = test::imageFile(image, "JPG");
  const qsizetype frame = jpeg.indexOf("\xff\xc0");
  const qsizetype scan = jpeg.indexOf("\xff\xda");
  ASSERT_GT(frame, 0);
  ASSERT_GT(scan, frame);
  QByteArray huge = jpeg;
  huge.replace(frame + 5, 4, QByteArray("\xfd\xe8\xfd\xe8", 4));  // 65000 x 65000
  QByteArray corrupt = jpeg;
  const qsizetype middle = (scan + jpeg.size()) / 2;
  corrupt.replace(middle, 8, QByteArray("\xff\xd3\x00\xff\xd5\x12\x34\x56", 8));
  const struct {
    const char* what;
    QByteArray file;
    const char* warning;  // empty: the logo is printed
  } cases[] = {
      {"whole", jpeg, ""},
      {"cut short", jpeg.left(jpeg.size() * 2 / 3), "o JPEG está incompleto ou danificado"},
      {"corrupt scan data", corrupt, "o JPEG está incompleto ou danificado"},
      {"65000 pixels a side", huge, "o JPEG diz ter 65000 x 65000 pixels"},
  };
  NfeSample sample;
  QFile xml(base.file(QStringLiteral("nota.xml")));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(sample.xml());
  xml.close();
  QDir(base.path()).mkpath(QStringLiteral("Dlls"));
  for (const auto& c : cases) {
    QFile logo(base.file(QStringLiteral("Dlls/LogoDanfe.jpg")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    logo.write(c.file);
    logo.close();
    const QString pdf = base.file(QStringLiteral("nota.pdf"));
    test::ProgramSetting setting;
    setting.workingDirectory = base.path();
    setting.environment.insert(QStringLiteral("XDG_STATE_HOME"),
                               base.file(QStringLiteral("estado")));
    const test::ProgramRun run =
        test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                         {QStringLiteral("--xml"), xml.fileName(), pdf}, setting);
    ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.err.toStdString();
    const QString warning = QString::fromUtf8(c.warning);
    EXPECT_EQ(run.err.contains(QStringLiteral("logotipo")), !warning.isEmpty()) << c.what;
    EXPECT_TRUE(run.err.contains(warning)) << c.what << "\n" << run.err.toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().contains("/DCTDecode"), warning.isEmpty()) << c.what;
    EXPECT_EQ(test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode,
              0)
        << c.what;
  }
}

}  // namespace
}  // namespace danfe
