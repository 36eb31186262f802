#include "shell/main_window.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "invoice/text_filters.h"
#include "render/formats.h"
#include "session/command_line.h"
#include "shell/combo_filling.h"
#include "shell/form_controls.h"
#include "shell/notes_edit.h"
#include "shell/shell_resources.h"
#include "styling/column_combo_box.h"
#include "styling/form_metrics.h"
#include "styling/form_styling.h"
#include "styling/numeric_edit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace danfe {
namespace {

constexpr int kWindowWidth = 11025;
constexpr int kWindowHeight = 5865;
constexpr double kWindowFontPoints = 8.25;
constexpr double kNumberFontPoints = 9.75;
const QColor kValidKeyColour(0, 0, 0);
const QColor kInvalidKeyColour(255, 0, 0);

QLabel* addPicture(QWidget* container, const QString& name, const QString& resource, int left,
                   int top, int width, int height) {
  auto* picture = new QLabel(container);
  picture->setObjectName(name);
  picture->setPixmap(QPixmap(resource));
  picture->setScaledContents(true);
  setGeometryInTwips(picture, left, top, width, height);
  return picture;
}

NumericEdit* addNumericEdit(QWidget* container, const QString& name, int left, int top) {
  auto* edit = new NumericEdit(container);
  edit->setObjectName(name);
  edit->setText(QStringLiteral(" 0,00"));
  setFieldBackground(edit, kSavedColour);
  setGeometryInTwips(edit, left, top, 1500, 315);
  return edit;
}

// An empty field is stored as an empty text, never as Null (a null QString would bind as Null).
QVariant textOf(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QVariant textOf(const QLineEdit* box) { return textOf(box->text()); }

// Line breaks are stored as the ERP's own text boxes store them, CR LF.
QVariant textOf(const QPlainTextEdit* box) {
  QString text = box->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return textOf(text);
}

// A weight of 0 is stored as Null, any other as the text the box shows.
QVariant weightOf(NumericEdit* box) {
  box->commitInput();
  return box->value() != 0.0 ? textOf(box->text()) : QVariant();
}

// No selection or the entry "none" (index 0) store Null, a carrier its code.
QVariant carrierOf(const ColumnComboBox* list) {
  if (list->listIndex() <= 0) return QVariant();
  return Value(list->keyValue()).toInt32();
}

// The unload goes on whatever one of its steps meets.
template <class Step>
void ignoringFailure(Step&& step) {
  try {
    step();
  } catch (const Failure&) {
  }
}

// The designed length limits hold the operator's typing only: a longer stored text is shown
// whole, so that writing it back does not cut it.  The field shows the text's beginning.
void fillText(QLineEdit* box, const QString& text) {
  if (text.size() > box->maxLength()) box->setMaxLength(int(text.size()));
  box->setText(text);
  box->setCursorPosition(0);
}

void setTextColour(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, colour);
  box->setPalette(palette);
}

// Room the window manager's title bar and borders take around a window's inner area.
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 600;

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  registerShellResources();
  setObjectName(QStringLiteral("Principal"));
  setWindowTitle(QStringLiteral("Impressão da Danfe"));
  setWindowIcon(QIcon(QStringLiteral(":/shell/pictures/danfe.png")));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(formFont(kWindowFontPoints));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  buildSheet();
  buildControls();
  if (const QScreen* shown = screen()) fitInto(shown->availableGeometry());
}

// The controls lie on a sheet of the designed size, placed in twips as designed, inside a
// scroll area that fills the window: where the screen is smaller than the sheet the window
// shrinks to the screen and the sheet scrolls.
void MainWindow::buildSheet() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroller_ = new QScrollArea(this);
  scroller_->setObjectName(QStringLiteral("Rolagem"));
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setBackgroundRole(QPalette::Window);
  // Tab walks the fields only; the area scrolls to the field that takes the focus.
  scroller_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(scroller_);
  sheet_ = new QWidget;
  // The sheet stands for the window the controls were designed on, under its name.
  sheet_->setObjectName(QStringLiteral("Principal"));
  sheet_->setFixedSize(twipsToPixels(kWindowWidth, this), twipsToPixels(kWindowHeight, this));
  scroller_->setWidget(sheet_);
}

void MainWindow::fitInto(const QRect& available) {
  const QSize frame(twipsToPixels(kFrameWidthTwips, this), twipsToPixels(kFrameHeightTwips, this));
  const QSize size = sheet_->size().boundedTo(available.size() - frame);
  setFixedSize(size);
  // A window's position is its frame's: the frame's room is counted in.
  const QSize outer = size + frame;
  move(available.topLeft() +
       QPoint((available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
  addPicture(sheet_, QStringLiteral("Image1"), QStringLiteral(":/shell/pictures/image1.png"), 45,
             135, 2400, 2115);
  addLabel(sheet_, QStringLiteral("Label1(13)"), QStringLiteral("Arvel versão:"), 135, 2520);
  erpVersionLabel_ =
      addLabel(sheet_, QStringLiteral("lb_Arvel_versao"), QStringLiteral("#"), 135, 2745);
  erpVersionLabel_->setFont(formFont(kWindowFontPoints, true));
  addLabel(sheet_, QStringLiteral("Label1(15)"), QStringLiteral("Dll Tavira versão:"), 135, 3240);
  programVersionLabel_ =
      addLabel(sheet_, QStringLiteral("lb_Danfe_versao"), QStringLiteral("#"), 135, 3465);
  programVersionLabel_->setFont(formFont(kWindowFontPoints, true));
  numberLabel_ = addLabel(sheet_, QStringLiteral("lb_Numero"),
                          QStringLiteral("Carregando a nota ..."), 2475, 90);
  numberLabel_->setFont(formFont(kNumberFontPoints, true));
  setCaption(numberLabel_, numberLabel_->text());
  setCaption(erpVersionLabel_, erpVersionLabel_->text());
  setCaption(programVersionLabel_, programVersionLabel_->text());
  cfopLabel_ = addLabel(sheet_, QStringLiteral("lb_Cfop"), QStringLiteral("#"), 2475, 375);
  cfopLabel_->hide();
  invoiceKindLabel_ =
      addLabel(sheet_, QStringLiteral("lb_Tipo_Nota"), QStringLiteral("#"), 2475, 630);
  invoiceKindLabel_->hide();
  buildInvoiceGroups();
  buildTransportGroups();
  previewButton_ = addButton(sheet_, QStringLiteral("bt_Visualizar"),
                             QStringLiteral("&Visualizar na tela"), 9045, 4950, 1815, 375);
  previewButton_->setEnabled(false);
  // Enter on a focused button presses it, as in a dialog.
  previewButton_->setAutoDefault(true);
  connect(previewButton_, &QPushButton::clicked, this, &MainWindow::previewPressed);
  printButton_ = addButton(sheet_, QStringLiteral("bt_Imprimir"), QStringLiteral("&Imprimir"), 9045,
                           5355, 1815, 375);
  printButton_->setEnabled(false);
  printButton_->setAutoDefault(true);
  connect(printButton_, &QPushButton::clicked, this, &MainWindow::printPressed);
  setReadingTabOrder();
}

void MainWindow::buildInvoiceGroups() {
  QGroupBox* nfe = addGroupBox(sheet_, QStringLiteral("GroupBox5"), QStringLiteral("Dados da &NFe"),
                               2475, 945, 5370, 1140);
  addLabel(nfe, QStringLiteral("Label1(0)"), QStringLiteral("Chave"), 360, 360, true);
  keyEdit_ = addTextBox(nfe, QStringLiteral("TxChave"), 945, 315, 4290, 315, kAccessKeyLength);
  connect(keyEdit_, &QLineEdit::textChanged, this, &MainWindow::keyEdited);
  addLabel(nfe, QStringLiteral("Label1(1)"), QStringLiteral("Protocolo"), 135, 720, true);
  // As wide as the key: a protocol is stored with its date and time ("135260001234567
  // 10/12/2025 14:32:10"), and the field shows it whole.
  protocolEdit_ = addTextBox(nfe, QStringLiteral("TxProtocolo"), 945, 675, 4290, 315, 20);

  QGroupBox* carrier = addGroupBox(sheet_, QStringLiteral("GroupBox1"),
                                   QStringLiteral("&Transportador"), 2475, 2115, 5370, 1140);
  carrierList_ = new ColumnComboBox(carrier);
  carrierList_->setObjectName(QStringLiteral("CbTransportadora"));
  setFieldBackground(carrierList_, kSavedColour);
  setGeometryInTwips(carrierList_, 225, 315, 4980, 315);
  addLabel(carrier, QStringLiteral("Label1(3)"), QStringLiteral("Placa do Veículo"), 225, 735);
  plateEdit_ = addTextBox(carrier, QStringLiteral("TxPlaca"), 1605, 675, 1635, 315, 10);
  addLabel(carrier, QStringLiteral("Label1(11)"), QStringLiteral("UF do veículo"), 3555, 735, true);
  vehicleStateEdit_ = addTextBox(carrier, QStringLiteral("TxUFVeiculo"), 4680, 675, 510, 315, 2);

  QGroupBox* notes = addGroupBox(sheet_, QStringLiteral("GroupBox2"),
                                 QStringLiteral("Dados &Adicionais"), 2475, 3285, 5370, 2445);
  notesEdit_ = new NotesEdit(notes);
  notesEdit_->setObjectName(QStringLiteral("Txcomentario"));
  // Long lines wrap at the field's edge on the screen only: the text is stored as typed.
  notesEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  notesEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  notesEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFieldBackground(notesEdit_, kSavedColour);
  setGeometryInTwips(notesEdit_, 180, 270, 5010, 2025);
}

void MainWindow::buildTransportGroups() {
  QGroupBox* volumes = addGroupBox(sheet_, QStringLiteral("GroupBox3"),
                                   QStringLiteral("V&olumes Transportados"), 7965, 945, 2895, 2310);
  addLabel(volumes, QStringLiteral("Label1(4)"), QStringLiteral("Quantidade"), 225, 330, true);
  quantityEdit_ = addTextBox(volumes, QStringLiteral("TxQuantidade"), 1215, 270, 1500, 315, 10);
  addLabel(volumes, QStringLiteral("Label1(5)"), QStringLiteral("Espécie"), 480, 645, true);
  volumeKindEdit_ = addTextBox(volumes, QStringLiteral("TxEspecie"), 1215, 585, 1500, 315, 10);
  addLabel(volumes, QStringLiteral("Label1(9)"), QStringLiteral("Marca"), 600, 960, true);
  marksEdit_ = addTextBox(volumes, QStringLiteral("TxMarca"), 1215, 900, 1500, 315, 15);
  addLabel(volumes, QStringLiteral("Label1(10)"), QStringLiteral("Número"), 495, 1275, true);
  numberingEdit_ = addTextBox(volumes, QStringLiteral("TxNumero"), 1215, 1215, 1500, 315, 15);
  addLabel(volumes, QStringLiteral("Label1(6)"), QStringLiteral("Peso Bruto"), 255, 1605, true);
  grossWeightEdit_ = addNumericEdit(volumes, QStringLiteral("TxPesoBruto"), 1215, 1530);
  addLabel(volumes, QStringLiteral("Label1(7)"), QStringLiteral("Peso Líquido"), 90, 1920, true);
  netWeightEdit_ = addNumericEdit(volumes, QStringLiteral("TxPesoLiquido"), 1215, 1845);

  QGroupBox* freight = addGroupBox(sheet_, QStringLiteral("GroupBox4"), QStringLiteral("&Frete"),
                                   7965, 3285, 2895, 960);
  freightByRecipientBox_ =
      addCheckBox(freight, QStringLiteral("TxTipoFrete"),
                  QStringLiteral("Frete por conta do destinatário"), 180, 315, 2520, 270);
  freightLabel_ =
      addLabel(freight, QStringLiteral("Valor_frete"), QStringLiteral("R$ 0,00"), 180, 630);

  QGroupBox* exit =
      addGroupBox(sheet_, QStringLiteral("GroupBox6"), QString(), 7965, 4275, 2895, 465);
  exitTimeBox_ = addCheckBox(exit, QStringLiteral("ckSaida"),
                             QStringLiteral("Imprimir &Data/Hora da Saída"), 180, 135, 2520, 300);
}

// Tab and Shift+Tab walk the fields as they are read: the invoice's column from the top, then
// the volumes' column, then the buttons.
void MainWindow::setReadingTabOrder() {
  QWidget* const order[] = {
      keyEdit_,         protocolEdit_,  carrierList_,           plateEdit_,   vehicleStateEdit_,
      notesEdit_,       quantityEdit_,  volumeKindEdit_,        marksEdit_,   numberingEdit_,
      grossWeightEdit_, netWeightEdit_, freightByRecipientBox_, exitTimeBox_, previewButton_,
      printButton_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    QWidget::setTabOrder(order[i], order[i + 1]);
}

bool MainWindow::readCommandLine(const QString& commandLine) {
  bool refused = false;
  guarded(routine::kMainWindowFormLoad, [&] {
    formStyling_ = std::make_unique<FormStyling>();
    formStyling_->style(formControls(this), true);
    if (isEmptyCommandLine(commandLine)) {
      showMessage(MessageIcon::Error, QStringLiteral("Não é possível realizar a impressão da "
                                                     "Danfe. Informações inválidas."));
      refused = true;
      return;
    }
    session_.emplace(parseCommandLine(commandLine), InvoiceSession::Access::ReadWrite);
    setCaption(erpVersionLabel_, session_->request().erpVersion);
    setCaption(programVersionLabel_, programVersion());
    firstActivationArmed_ = true;
  });
  return !refused;
}

void MainWindow::loadInvoice() {
  if (!firstActivationArmed_) return;
  firstActivationArmed_ = false;
  // The window shows "Carregando a nota ..." before the load holds the event loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  guarded(routine::kMainWindowFormActivate, [this] {
    switch (session_->load()) {
      case InvoiceSession::Load::Failed: return;
      case InvoiceSession::Load::Refused: close(); return;
      case InvoiceSession::Load::Loaded: break;
    }
    session_->startWriteBack();
    const Invoice& invoice = session_->invoice();
    fillFields(invoice);
    fillCarrierList(session_->database(), *carrierList_);
    selectCarrier(invoice);
    fillKey(invoice);
    fillText(protocolEdit_, invoice.authorizationProtocol);
    rememberShownValues(invoice);
    markFieldsSaved();
  });
}

void MainWindow::fillFields(const Invoice& invoice) {
  fillText(quantityEdit_, invoice.volumes.quantity);
  fillText(volumeKindEdit_, invoice.volumes.kind);
  grossWeightEdit_->setValue(leadingNumber(invoice.volumes.grossWeight));
  netWeightEdit_->setValue(leadingNumber(invoice.volumes.netWeight));
  fillText(marksEdit_, invoice.volumes.marks);
  fillText(numberingEdit_, invoice.volumes.numbering);
  fillText(plateEdit_, invoice.carrier.vehiclePlate);
  fillText(vehicleStateEdit_, invoice.carrier.vehicleState);
  freightByRecipientBox_->setChecked(invoice.freightByRecipient);
  setCaption(freightLabel_,
             invoice.totals.freight > Money()
                 ? QStringLiteral("Valor do Frete: ") +
                       formatNumber(invoice.totals.freight, QStringLiteral("###,###,##0.00"))
                 : QString());
  notesEdit_->setPlainText(invoice.additionalData);
  setCaption(cfopLabel_, invoice.cfops + QStringLiteral(" - ") + invoice.operationNature);
  cfopLabel_->show();
  setCaption(numberLabel_, QStringLiteral("Número da Nota: ") +
                               formatNumber(double(invoice.number), QStringLiteral("000,000")));
  setCaption(invoiceKindLabel_, QStringLiteral("Tipo da Nota: ") + invoice.invoiceTypeDescription);
  invoiceKindLabel_->show();
}

void MainWindow::selectCarrier(const Invoice& invoice) {
  if (invoice.carrier.code <= 0)
    carrierList_->setListIndex(0);
  else
    carrierList_->setKeyValue(QString::number(invoice.carrier.code));
}

void MainWindow::fillKey(const Invoice& invoice) {
  if (!invoice.accessKey.isEmpty()) {
    fillText(keyEdit_, invoice.accessKey);
    return;
  }
  const QString copied = QGuiApplication::clipboard()->text();
  // A key may hold capital letters (an alphanumeric CNPJ): its letters and digits are taken
  // when they make a whole key, else only the digits, so that a caption such as "Chave:" in
  // the copied text does not spoil an all-digit key.
  const QString alphanumeric = digitsAndLettersOnly(copied).toUpper();
  const QString key = alphanumeric.size() == kAccessKeyLength ? alphanumeric : digitsOnly(copied);
  if (releasePrinting(key)) keyEdit_->setText(key);
}

bool MainWindow::releasePrinting(const QString& key) {
  return session_->checkKey(key) == AccessKeyCheck::Valid;
}

void MainWindow::keyEdited() {
  printButton_->setEnabled(releasePrinting(keyEdit_->text()));
  previewButton_->setEnabled(printButton_->isEnabled());
  setTextColour(keyEdit_, previewButton_->isEnabled() ? kValidKeyColour : kInvalidKeyColour);
}

// The values the write-back stores, in the order of kOperatorColumns.  Whatever is typed is
// stored as typed: the values go to the statement as parameters.
OperatorValues MainWindow::operatorValues() {
  return {carrierOf(carrierList_),
          textOf(quantityEdit_),
          textOf(volumeKindEdit_),
          textOf(marksEdit_),
          textOf(numberingEdit_),
          weightOf(grossWeightEdit_),
          weightOf(netWeightEdit_),
          textOf(plateEdit_),
          textOf(vehicleStateEdit_),
          textOf(notesEdit_),
          textOf(keyEdit_),
          textOf(protocolEdit_),
          freightByRecipientBox_->isChecked()};
}

// What the fields show of the stored row.  A key taken from the clipboard is the operator's
// value, not a stored one, so the write-back stores it.
void MainWindow::rememberShownValues(const Invoice& invoice) {
  constexpr std::size_t kKeyIndex = operatorColumnIndex("ChaveNFe");
  static_assert(kKeyIndex < kOperatorColumns.size());
  OperatorValues shown = operatorValues();
  shown[kKeyIndex] = textOf(invoice.accessKey);
  session_->setShown(shown);
}

OperatorEntries MainWindow::operatorEntries() const {
  return confirmedEntries(plateEdit_->text(), vehicleStateEdit_->text(), marksEdit_->text(),
                          numberingEdit_->text(), exitTimeBox_->isChecked());
}

bool MainWindow::writeEntriesToInvoice() {
  return guarded(routine::kWriteEntriesToInvoice, [this] {
    session_->writeBack(operatorEntries(), operatorValues());
    markFieldsSaved();
  });
}

// The fields show what the invoice's row holds: the edited ones turn white again.  A window
// already released has no styling left to reset.
void MainWindow::markFieldsSaved() {
  if (formStyling_) formStyling_->markSaved();
}

void MainWindow::previewPressed() {
  if (previewCommand_) previewCommand_(this, *session_, [this] { return writeEntriesToInvoice(); });
}

void MainWindow::printPressed() {
  if (printCommand_) printCommand_(this, *session_, [this] { return writeEntriesToInvoice(); });
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) loadInvoice();
  return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a window manager a window may never be activated: its first show stands in.
  QTimer::singleShot(0, this, &MainWindow::loadInvoice);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  release();
  event->accept();
  emit unloaded();
}

void MainWindow::release() {
  formStyling_.reset();
  if (session_) ignoringFailure([this] { session_->database().close(); });
}

}  // namespace danfe
