#pragma once

#include "invoice/printable_invoice.h"

#include <QDialog>
#include <QString>

#include <optional>

class QListWidget;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace danfe {

// Icon ids of the main window's icon store that mark the rows of the printer list.
inline constexpr int kIconImpressoraAtual = 88;
inline constexpr int kIconImpressora = 74;

// The printer dialog: the installed printers and the page orientation.  Confirming makes the
// chosen printer the program's current printer; the orientation goes back to the caller.
class PrinterDialog final : public QDialog {
  Q_OBJECT

 public:
  static inline const QString kTagCancelado = QStringLiteral("CANCELADO");
  static inline const QString kTagOk = QStringLiteral("OK");
  // Row data role holding the id of the row's icon.
  static constexpr int kIconIdRole = Qt::UserRole + 1;

  // `offered` is ticked when the dialog opens: the choice made earlier in the run, else portrait.
  explicit PrinterDialog(bool vNaoMostrarOrientacao, Orientation offered = Orientation::Portrait,
                         QWidget* parent = nullptr);

  // The result marker: "CANCELADO" while open, "OK" once confirmed.
  const QString& tag() const { return tag_; }
  // Landscape when "Paisagem" is ticked, else portrait.
  Orientation chosenOrientation() const;

  QListWidget* listView() const { return listView_; }
  QGroupBox* fraOrientacao() const { return fraOrientacao_; }
  QRadioButton* optOrientacao(int index) const;  // 1 Retrato, 2 Paisagem
  QPushButton* botImprimir() const { return botImprimir_; }
  QPushButton* botCancelar() const { return botCancelar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void buildPrinterFrame(QWidget* page);
  void buildOrientationFrame(QWidget* page);
  void fillPrinters();
  void offerOrientation(bool vNaoMostrarOrientacao, Orientation offered);
  void botImprimir_Click();

  QString tag_ = kTagCancelado;
  QTabWidget* sstab1_ = nullptr;
  QListWidget* listView_ = nullptr;
  QGroupBox* fraOrientacao_ = nullptr;
  QRadioButton* optRetrato_ = nullptr;
  QRadioButton* optPaisagem_ = nullptr;
  QPushButton* botImprimir_ = nullptr;
  QPushButton* botCancelar_ = nullptr;
};

// Shows the printer dialog modally (a fresh one each time) offering `offered`; the orientation
// the operator confirmed, nothing when the dialog was left without confirming.
std::optional<Orientation> choosePrinter(Orientation offered);

}  // namespace danfe
