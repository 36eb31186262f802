#include "windows/printer_dialog.h"

#include "styling/form_metrics.h"
#include "windows/icon_store.h"
#include "windows/modal.h"
#include "windows/printers.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace danfe {
PrinterDialog::PrinterDialog(bool orientationLocked, Orientation offered, QString currentPrinter,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      chosenPrinter_(std::move(currentPrinter)) {
  setObjectName(QStringLiteral("Impressao"));
  setWindowTitle(QStringLiteral("Imprimir"));
  setFixedSize(twipsToPixels(8115, this), twipsToPixels(4020, this));
  buildControls();
  fillPrinters();
  offerOrientation(orientationLocked, offered);
}

void PrinterDialog::buildControls() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  setGeometryInTwips(tabs_, 105, 90, 7920, 3435);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabControlPage1"));
  tabs_->addTab(page, QStringLiteral("Geral"));
  buildPrinterFrame(page);
  buildOrientationFrame(page);

  printButton_ = new QPushButton(QStringLiteral("Im&primir"), this);
  printButton_->setObjectName(QStringLiteral("botImprimir"));
  setGeometryInTwips(printButton_, 5100, 3600, 1410, 315);
  connect(printButton_, &QPushButton::clicked, this, &PrinterDialog::confirmChoice);
  cancelButton_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  cancelButton_->setObjectName(QStringLiteral("botCancelar"));
  setGeometryInTwips(cancelButton_, 6585, 3600, 1410, 315);
  // Cancelling only hides the dialog: the marker keeps "CANCELADO".
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void PrinterDialog::buildPrinterFrame(QWidget* page) {
  auto* frame = new QGroupBox(QStringLiteral("Selecionar Impressora"), page);
  frame->setObjectName(QStringLiteral("fraImpressoras"));
  setGeometryInTwips(frame, 135, 90, 7575, 1770);
  listView_ = new QListWidget(frame);
  listView_->setObjectName(QStringLiteral("ListView"));
  listView_->setIconSize(QSize(16, 16));
  listView_->setSelectionMode(QAbstractItemView::SingleSelection);
  setGeometryInTwips(listView_, 135, 270, 7305, 1350);
}

void PrinterDialog::buildOrientationFrame(QWidget* page) {
  orientationFrame_ = new QGroupBox(QStringLiteral("Orientação"), page);
  orientationFrame_->setObjectName(QStringLiteral("fraOrientacao"));
  setGeometryInTwips(orientationFrame_, 135, 1935, 1455, 960);
  portraitButton_ = new QRadioButton(QStringLiteral("Retrato"), orientationFrame_);
  portraitButton_->setObjectName(QStringLiteral("OptOrientacao1"));
  setGeometryInTwips(portraitButton_, 135, 270, 870, 240);
  landscapeButton_ = new QRadioButton(QStringLiteral("Paisagem"), orientationFrame_);
  landscapeButton_->setObjectName(QStringLiteral("OptOrientacao2"));
  setGeometryInTwips(landscapeButton_, 135, 585, 1050, 240);
}

QRadioButton* PrinterDialog::orientationButton(Orientation orientation) const {
  return orientation == Orientation::Portrait ? portraitButton_ : landscapeButton_;
}

void PrinterDialog::fillPrinters() {
  const QString current = printerOrDefault(chosenPrinter_);
  for (const QString& deviceName : installedPrinters()) {
    const bool isCurrent = deviceName == current;
    const int iconId = isCurrent ? kIconCurrentPrinter : kIconPrinter;
    auto* row = new QListWidgetItem(storedIcon(iconId), deviceName, listView_);
    row->setData(kIconIdRole, iconId);
    if (isCurrent) listView_->setCurrentItem(row);
  }
}

void PrinterDialog::offerOrientation(bool orientationLocked, Orientation offered) {
  const bool enabled = !orientationLocked;
  orientationFrame_->setEnabled(enabled);
  portraitButton_->setEnabled(enabled);
  landscapeButton_->setEnabled(enabled);
  if (enabled) orientationButton(offered)->setChecked(true);
}

Orientation PrinterDialog::chosenOrientation() const {
  return landscapeButton_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
}

void PrinterDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  listView_->setFocus();
  tag_ = kTagCancelled;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void PrinterDialog::confirmChoice() {
  const QListWidgetItem* selected = listView_->currentItem();
  // With no row to take (no printer installed) confirming is a cancel: nothing to print on.
  if (!selected || !selected->isSelected()) {
    reject();
    return;
  }
  if (installedPrinters().contains(selected->text())) chosenPrinter_ = selected->text();
  tag_ = kTagOk;
  accept();
}

std::optional<PrinterChoice> choosePrinter(const PrinterChoice& offered) {
  // The print command always lets the operator choose the orientation.
  PrinterDialog dialog(false, offered.orientation, offered.printer);
  showModal(dialog);
  if (dialog.tag() != PrinterDialog::kTagOk) return std::nullopt;
  return PrinterChoice{dialog.chosenPrinter(), dialog.chosenOrientation()};
}

}  // namespace danfe
