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
PrinterDialog::PrinterDialog(bool vNaoMostrarOrientacao, Orientation offered, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("Impressao"));
  setWindowTitle(QStringLiteral("Imprimir"));
  setFixedSize(twipsToPixels(8115, this), twipsToPixels(4020, this));
  buildControls();
  fillPrinters();
  offerOrientation(vNaoMostrarOrientacao, offered);
}

void PrinterDialog::buildControls() {
  sstab1_ = new QTabWidget(this);
  sstab1_->setObjectName(QStringLiteral("SSTab1"));
  setGeometryInTwips(sstab1_, 105, 90, 7920, 3435);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabControlPage1"));
  sstab1_->addTab(page, QStringLiteral("Geral"));
  buildPrinterFrame(page);
  buildOrientationFrame(page);

  botImprimir_ = new QPushButton(QStringLiteral("Im&primir"), this);
  botImprimir_->setObjectName(QStringLiteral("botImprimir"));
  setGeometryInTwips(botImprimir_, 5100, 3600, 1410, 315);
  connect(botImprimir_, &QPushButton::clicked, this, &PrinterDialog::botImprimir_Click);
  botCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  botCancelar_->setObjectName(QStringLiteral("botCancelar"));
  setGeometryInTwips(botCancelar_, 6585, 3600, 1410, 315);
  // Cancelling only hides the dialog: the marker keeps "CANCELADO".
  connect(botCancelar_, &QPushButton::clicked, this, &QDialog::reject);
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
  fraOrientacao_ = new QGroupBox(QStringLiteral("Orientação"), page);
  fraOrientacao_->setObjectName(QStringLiteral("fraOrientacao"));
  setGeometryInTwips(fraOrientacao_, 135, 1935, 1455, 960);
  optRetrato_ = new QRadioButton(QStringLiteral("Retrato"), fraOrientacao_);
  optRetrato_->setObjectName(QStringLiteral("OptOrientacao1"));
  setGeometryInTwips(optRetrato_, 135, 270, 870, 240);
  optPaisagem_ = new QRadioButton(QStringLiteral("Paisagem"), fraOrientacao_);
  optPaisagem_->setObjectName(QStringLiteral("OptOrientacao2"));
  setGeometryInTwips(optPaisagem_, 135, 585, 1050, 240);
}

QRadioButton* PrinterDialog::optOrientacao(int index) const {
  return index == 1 ? optRetrato_ : optPaisagem_;
}

void PrinterDialog::fillPrinters() {
  const QString atual = currentPrinterName();
  for (const QString& deviceName : installedPrinters()) {
    const bool isCurrent = deviceName == atual;
    const int iconId = isCurrent ? kIconImpressoraAtual : kIconImpressora;
    auto* row = new QListWidgetItem(storedIcon(iconId), deviceName, listView_);
    row->setData(kIconIdRole, iconId);
    if (isCurrent) listView_->setCurrentItem(row);
  }
}

void PrinterDialog::offerOrientation(bool vNaoMostrarOrientacao, Orientation offered) {
  const bool enabled = !vNaoMostrarOrientacao;
  fraOrientacao_->setEnabled(enabled);
  optRetrato_->setEnabled(enabled);
  optPaisagem_->setEnabled(enabled);
  if (enabled) optOrientacao(offered == Orientation::Landscape ? 2 : 1)->setChecked(true);
}

Orientation PrinterDialog::chosenOrientation() const {
  return optPaisagem_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
}

void PrinterDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  listView_->setFocus();
  tag_ = kTagCancelado;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void PrinterDialog::botImprimir_Click() {
  const QListWidgetItem* selected = listView_->currentItem();
  // With no row to take (no printer installed) confirming is a cancel: nothing to print on.
  if (!selected || !selected->isSelected()) {
    reject();
    return;
  }
  if (installedPrinters().contains(selected->text())) setCurrentPrinterName(selected->text());
  tag_ = kTagOk;
  accept();
}

std::optional<Orientation> choosePrinter(Orientation offered) {
  // The print command always lets the operator choose the orientation.
  PrinterDialog dialog(false, offered);
  showModal(dialog);
  if (dialog.tag() != PrinterDialog::kTagOk) return std::nullopt;
  return dialog.chosenOrientation();
}

}  // namespace danfe
