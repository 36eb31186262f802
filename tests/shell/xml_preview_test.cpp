#include "demodata/nfe_xml_sample.h"
#include "shell/xml_preview.h"
#include "support/message_recorder.h"
#include "support/modal_answer.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "windows/preview_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;
using test::ModalAnswer;

class XmlPreview : public ::testing::Test {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }

  QString write(const NfeSample& sample, const QString& name = "NOTA.xml") {
    const QString path = base.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sample.xml());
    return path;
  }
  // As the operator types it into the dialog's name field.
  static void typeFileName(QFileDialog& dialog, const QString& path) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
  }
  static QAction* command(PreviewWindow& preview, const QString& text) {
    for (QAction* action : preview.findChild<QToolBar*>("Comandos")->actions())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no command " << text.toStdString();
    return nullptr;
  }
  // The pages danfe-pdf --xml prints of the same file.
  int danfePdfPages(const QString& xml) {
    const QString pdf = base.file("danfe-pdf.pdf");
    EXPECT_EQ(test::runProgram(test::builtProgram("danfe-pdf"), {"--xml", xml, pdf}).exitCode, 0);
    return pdfPages(pdf);
  }
  static int pdfPages(const QString& pdf) {
    const test::ProgramRun info = test::runProgram("pdfinfo", {pdf});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info.out);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
  }
  QStringList folder() {
    return QDir(base.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  }

  test::TempBase base;
};

TEST_F(XmlPreview, ShowsTheNotesDanfeWithAsManyPagesAsDanfePdfPrintsAndWritesNothing) {
  NfeSample sample;
  sample.goods = 60;
  const QString xml = write(sample);
  int16_t pages = 0;
  ModalAnswer modal([&](QDialog& window) {
    auto& preview = dynamic_cast<PreviewWindow&>(window);
    EXPECT_EQ(preview.windowTitle(), "Visualização da Danfe - NOTA.xml");
    pages = preview.pageCount();
    preview.pageButton(PreviewWindow::kLastPage)->trigger();
    EXPECT_EQ(preview.currentPage(), pages);
  });
  EXPECT_EQ(previewXmlFile(xml), 0);
  EXPECT_EQ(modal.shown(), 1);
  EXPECT_TRUE(MessageRecorder::current().texts().isEmpty())
      << MessageRecorder::current().texts().join('\n').toStdString();
  EXPECT_EQ(folder(), QStringList{"NOTA.xml"});
  EXPECT_GT(pages, 1);
  EXPECT_EQ(pages, danfePdfPages(xml));
}

// "Salvar PDF" asks where and writes there the PDF danfe-pdf --xml writes.
TEST_F(XmlPreview, SavesThePdfWhereTheOperatorChooses) {
  NfeSample sample;
  sample.goods = 30;
  const QString xml = write(sample);
  const QString chosen = base.file("salva.pdf");
  QString proposed;
  ModalAnswer modal([&](QDialog& window) {
    if (auto* dialog = qobject_cast<QFileDialog*>(&window)) {
      proposed = dialog->selectedFiles().value(0);
      EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Salvar");
      typeFileName(*dialog, chosen);
      window.accept();
      return;
    }
    command(dynamic_cast<PreviewWindow&>(window), "Salvar PDF")->trigger();
  });
  EXPECT_EQ(previewXmlFile(xml), 0);
  EXPECT_EQ(modal.shown(), 2);
  EXPECT_EQ(proposed, base.file("NOTA.pdf"));
  ASSERT_TRUE(QFile::exists(chosen));
  EXPECT_EQ(pdfPages(chosen), danfePdfPages(xml));
}

// What danfe-pdf --xml refuses is refused with its message and status, and no window opens.
TEST_F(XmlPreview, RefusesWhatDanfePdfRefuses) {
  NfeSample wrongModel;
  wrongModel.model = "65";
  NfeSample notAuthorized;
  notAuthorized.cStat = "110";
  const struct {
    const char* name;
    QString xml;
    int status;
    const char* message;
  } cases[] = {
      {"missing file", base.file("falta.xml"), 3, "Arquivo XML não encontrado"},
      {"a folder", base.path(), 3, "não é um arquivo comum"},
      {"model 65", write(wrongModel, "65.xml"), 4, "NF-e recusada"},
      {"not authorized", write(notAuthorized, "110.xml"), 4, "NF-e recusada"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder::current().clear();
    ModalAnswer modal([](QDialog&) {});
    EXPECT_EQ(previewXmlFile(c.xml), c.status);
    EXPECT_EQ(modal.shown(), 0);
    EXPECT_TRUE(MessageRecorder::current().texts().join('\n').contains(c.message))
        << MessageRecorder::current().texts().join('\n').toStdString();
  }
}

TEST_F(XmlPreview, TheFileDialogAnswersTheChosenFileOrNothing) {
  const QString xml = write(NfeSample());
  const struct {
    bool accept;
    QString expected;
  } cases[] = {{true, xml}, {false, ""}};
  for (const auto& c : cases) {
    ModalAnswer modal([&](QDialog& window) {
      auto& dialog = dynamic_cast<QFileDialog&>(window);
      EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Abrir");
      EXPECT_EQ(dialog.labelText(QFileDialog::Reject), "Cancelar");
      typeFileName(dialog, xml);
      c.accept ? window.accept() : window.reject();
    });
    EXPECT_EQ(chooseXmlFile(), c.expected);
    EXPECT_EQ(modal.shown(), 1);
  }
}

}  // namespace
}  // namespace danfe
