#include "diagnostics/error_path.h"
#include "diagnostics/message_box.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::TempBase;

class ErrorPath : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageRecorder::current().clear();
    setLogClock([] { return QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)); });
  }
  void TearDown() override { setLogClock(nullptr); }
  const QList<MessageRequest>& shown() { return MessageRecorder::current().messages(); }
};

TEST_F(ErrorPath, ShowsTheFailureAndCreatesThenAppendsTheLog) {
  TempBase base;
  showAndLogError("Ocorreu o erro 13 - Tipos incompatíveis", "Principal.Form_Load");
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].icon, MessageIcon::Error);
  EXPECT_EQ(shown()[0].text, "Ocorreu o erro 13 - Tipos incompatíveis!\r\n(Principal.Form_Load)");
  const QString expected = "2024/03/15 14:05:09 Ocorreu o erro 13 - Tipos incompatíveis! (" +
                           executableBaseName() + ":Principal.Form_Load)";
  EXPECT_EQ(base.logLines(), QStringList{expected});

  showAndLogError("Ocorreu o erro 6 - Estouro", "Rotinas_NFe.Func_Calcula_DV_Modulo11");
  ASSERT_EQ(base.logLines().size(), 2);
  EXPECT_TRUE(base.logLines()[1].endsWith(":Rotinas_NFe.Func_Calcula_DV_Modulo11)"));
}

TEST_F(ErrorPath, GuardedRoutineReportsUnderItsNameAndStops) {
  TempBase base;
  bool reachedEnd = false;
  const bool ok = guarded("ClassNota.Caregar_Nota", [&] {
    raiseFailure(errnum::kInvalidNull);
    reachedEnd = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(reachedEnd);
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text,
            "Ocorreu o erro 94 - Uso inválido de Null!\r\n(ClassNota.Caregar_Nota)");
  EXPECT_TRUE(guarded("X.Y", [] {}));
  EXPECT_EQ(shown().size(), 1);
}

TEST_F(ErrorPath, WritesATextWithALineBreakAsItIs) {
  TempBase base;
  appendToLog("Err", "linha um\r\nlinha dois", true);
  EXPECT_EQ(base.logLines(), (QStringList{"2024/03/15 14:05:09 linha um", "linha dois"}));
  appendToLog("Err", "sem data", false);
  EXPECT_EQ(base.logLines().last(), "sem data");
}

TEST_F(ErrorPath, BaseWithTrailingSeparatorGetsNoSecondOne) {
  TempBase base;
  logBaseFolder() = base.path() + "/";
  appendToLog("Err", "x", false);
  EXPECT_TRUE(QFile::exists(base.path() + "/LOGs/Log_Err.txt"));
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ErrorPath, EmptyBaseFallsBackToTheExecutableFolder) {
  TempBase base;
  logBaseFolder() = "   ";
  appendToLog("Probe", "x", false);
  EXPECT_EQ(logBaseFolder(), executableFolder());
  const QString log = executableFolder() + "/LOGs/Log_Probe.txt";
  EXPECT_TRUE(QFile::exists(log));
  QFile::remove(log);
}

// Root can write anywhere, so only the layout tells an installed program from a build.
TEST(LogBase, AnInstalledProgramsFolderNeverTakesTheLogABuildsDoes) {
  TempBase base;
  const QString build = base.file("build/bin");
  const QString installed = base.file("usr/bin");
  QDir().mkpath(build);
  QDir().mkpath(installed);
  QDir().mkpath(base.file("usr/share/danfe"));
  EXPECT_TRUE(programFolderTakesLog(build));
  EXPECT_FALSE(programFolderTakesLog(installed));
  EXPECT_FALSE(programFolderTakesLog(base.file("missing/bin")));
}

TEST(LogBase, ProgramFolderUnlessItCannotTakeTheLogThenTheUserStateFolder) {
  const QByteArray savedState = qgetenv("XDG_STATE_HOME");
  const QString home = QDir::homePath();
  const struct {
    const char* name;
    bool writable;
    const char* state;  // nullptr: unset
    QString expected;
  } cases[] = {
      {"writable program folder", true, "/srv/state", "/opt/danfe/bin"},
      {"state folder set", false, "/srv/state", "/srv/state/danfe"},
      {"state folder with separator", false, "/srv/state/", "/srv/state/danfe"},
      {"state folder unset", false, nullptr, home + "/.local/state/danfe"},
      {"relative state folder ignored", false, "state", home + "/.local/state/danfe"},
  };
  for (const auto& c : cases) {
    if (c.state) {
      qputenv("XDG_STATE_HOME", c.state);
    } else {
      qunsetenv("XDG_STATE_HOME");
    }
    EXPECT_EQ(defaultLogBase("/opt/danfe/bin", c.writable), c.expected) << c.name;
  }
  qputenv("XDG_STATE_HOME", savedState);
}

// Watches nest: the inner one sees what its run reported, the outer one that and the rest.
TEST_F(ErrorPath, EveryLiveWatchIsHandedEachReportedFailureAndNothingElse) {
  TempBase base;
  const FailureWatch outer;
  showMessage(MessageIcon::Error, "uma recusa não é uma falha");
  appendToLog("Err", "uma linha não é uma falha", false);
  EXPECT_FALSE(outer.firstFailure());
  {
    const FailureWatch inner;
    guarded("A.B", [] { raiseFailure(errnum::kOverflow); });
    EXPECT_FALSE(inner.serverLost());
    guarded("A.C", [] { throw Failure::serverLostFailure("x"); });
    ASSERT_TRUE(inner.firstFailure());
    EXPECT_EQ(inner.firstFailure()->number(), errnum::kOverflow);
    EXPECT_TRUE(inner.serverLost());
  }
  ASSERT_TRUE(outer.firstFailure());
  EXPECT_EQ(outer.firstFailure()->number(), errnum::kOverflow);
  EXPECT_TRUE(outer.serverLost());
  const FailureWatch later;
  EXPECT_FALSE(later.firstFailure());
}

// A regular file where the log folder goes: no user, root included, can make the folder there.
TEST_F(ErrorPath, UnwritableBaseReportsTheLogWritersOwnMessageAndGoesOn) {
  TempBase base;
  QFile blocker(base.file("LOGs"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  showAndLogError("Ocorreu o erro 5 - x", "A.B");
  ASSERT_EQ(shown().size(), 2);
  EXPECT_EQ(shown()[1].text, "Ocorreu o erro 70 - Permissão negada! (Rotinas_Erros.sub_Grava_Log)");
  EXPECT_TRUE(QFileInfo(base.file("LOGs")).isFile());
  EXPECT_EQ(QFileInfo(base.file("LOGs")).size(), 0);
}

TEST_F(ErrorPath, BaseThatIsAFileReportsTheLogWritersOwnMessage) {
  TempBase base;
  QFile file(base.file("arquivo"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  logBaseFolder() = file.fileName();
  showAndLogError("Ocorreu o erro 5 - x", "A.B");
  ASSERT_EQ(shown().size(), 2);
  EXPECT_EQ(shown()[1].text,
            "Ocorreu o erro 76 - Caminho não encontrado! (Rotinas_Erros.sub_Grava_Log)");
}

TEST_F(ErrorPath, MissingParentFolderReportsPathNotFound) {
  TempBase base;
  logBaseFolder() = base.path() + "/nao/existe";
  appendToLog("Err", "x", true);
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text,
            "Ocorreu o erro 76 - Caminho não encontrado! (Rotinas_Erros.sub_Grava_Log)");
}

TEST_F(ErrorPath, LogFileThatCannotBeOpenedIsReported) {
  TempBase base;
  QDir(base.path()).mkpath("LOGs/Log_Err.txt");  // a folder where the file should be
  appendToLog("Err", "x", true);
  ASSERT_EQ(shown().size(), 1);
  EXPECT_TRUE(shown()[0].text.endsWith("! (Rotinas_Erros.sub_Grava_Log)"));
}

TEST(FileChecks, TellFilesFromFolders) {
  TempBase base;
  QFile file(base.file("a.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(fileExists(base.file("a.txt")));
  EXPECT_FALSE(fileExists(base.path()));
  EXPECT_FALSE(fileExists(base.file("b.txt")));
  EXPECT_FALSE(fileExists(""));
  // A FIFO is no file to read: answered at once, never waiting for a writer.
  ASSERT_EQ(mkfifo(QFile::encodeName(base.file("fila")).constData(), 0600), 0);
  EXPECT_FALSE(fileExists(base.file("fila")));
  EXPECT_TRUE(folderExists(base.path()));
  EXPECT_FALSE(folderExists(base.file("a.txt")));
  createFolder(base.file("nova"));
  EXPECT_TRUE(folderExists(base.file("nova")));
  createFolder(base.file("x/y"));  // one level only: the parent must exist
  EXPECT_FALSE(folderExists(base.file("x/y")));
}

}  // namespace
}  // namespace danfe
