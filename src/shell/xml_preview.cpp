#include "shell/xml_preview.h"

#include "commands/document_print.h"
#include "commands/pdf_output_file.h"
#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "session/logo.h"
#include "shell/print_command.h"
#include "windows/modal.h"
#include "windows/preview_window.h"
#include "windows/printer_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace danfe {
namespace {

// A file dialog of the toolkit's own (a platform's dialog would not go through the modal seam
// the tests answer); the chosen file, empty when the dialog was left.
QString chooseFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& filter, const QString& proposed) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setObjectName(QStringLiteral("EscolhaArquivo"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // The toolkit's own captions are English: the operator reads Portuguese.
  const bool open = mode == QFileDialog::AcceptOpen;
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
  dialog.setLabelText(QFileDialog::Accept,
                      open ? QStringLiteral("Abrir") : QStringLiteral("Salvar"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  showModal(dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// The note read once; each drawing, print and PDF builds its document from it.
class XmlNotePreview {
 public:
  XmlNotePreview(QString xml, NfeXmlReading reading)
      : xml_(std::move(xml)), reading_(std::move(reading)),
        logo_(findDanfeLogo(logBaseFolder())), printed_{QString(), noteSheet()} {}

  void show() {
    PreviewWindow preview(
        nullptr, [this] { return document(std::nullopt); }, noteSheet(), printed_.printer);
    preview.setWindowTitle(QStringLiteral("Visualização da Danfe - ") + QFileInfo(xml_).fileName());
    preview.addCommand(QStringLiteral("Imprimir"), QKeySequence::Print,
                       [this, &preview] { print(preview); });
    preview.addCommand(QStringLiteral("Salvar PDF"), QKeySequence::Save,
                       [this, &preview] { savePdf(preview); });
    preview.drawPage();
    showModal(preview);
  }

 private:
  // The DANFE on the sheet given, or on the one the note asks for in tpImp.
  std::optional<DanfeDocument> document(std::optional<Orientation> sheet) const {
    PrintOptions print;
    print.orientation = sheet.value_or(Orientation::Portrait);
    print.orientationGiven = sheet.has_value();
    return DanfeDocument(xmlDanfeInputs(reading_, print, logo_));
  }
  Orientation noteSheet() const { return xmlDanfeInputs(reading_, {}, {}).orientation; }

  // The printer dialog offers the note's sheet, later the operator's last choice.
  void print(PreviewWindow& preview) {
    guarded(routine::kPreviewWindowPrintClick, [&] {
      const std::optional<PrinterChoice> choice = choosePrinter(printed_);
      if (!choice) return;
      printed_ = *choice;
      printOnPrinter(choice->printer, QStringLiteral("Danfe ") + reading_.invoice.accessKey,
                     [&] { return document(choice->orientation); });
    });
    preview.activateWindow();
  }

  void savePdf(PreviewWindow& preview) {
    const QFileInfo source(xml_);
    const QString output = chooseFile(
        &preview, QFileDialog::AcceptSave, QStringLiteral("Salvar a DANFE em PDF"),
        QStringLiteral("PDF (*.pdf)"), source.dir().filePath(source.completeBaseName() + ".pdf"));
    if (output.isEmpty()) return;
    const OutputGuard guard({xml_});
    if (!guard.allows(output)) return;
    const FailureWatch failures;
    deliverPdf({output, std::nullopt}, guard, failures, [this] { return document(std::nullopt); });
  }

  QString xml_;
  NfeXmlReading reading_;
  Logo logo_;
  // The default printer and the note's sheet until the operator chooses.
  PrinterChoice printed_;
};

}  // namespace

int previewXmlFile(const QString& xml) {
  const std::optional<QByteArray> document = readXmlFile(xml);
  if (!document) return kSourceUnreadable;
  NfeXmlReading reading;
  if (const std::optional<PdfExitStatus> refused = readXmlNote(*document, xml, {}, reading))
    return *refused;
  XmlNotePreview(xml, std::move(reading)).show();
  return 0;
}

QString chooseXmlFile(QWidget* parent) {
  return chooseFile(parent, QFileDialog::AcceptOpen, QStringLiteral("Abrir o XML de uma NF-e"),
                    QStringLiteral("NF-e (*.xml *.XML);;Todos os arquivos (*)"), QString());
}

}  // namespace danfe
