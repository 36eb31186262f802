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
inline constexpr int kIconCurrentPrinter = 88;
inline constexpr int kIconPrinter = 74;

// What the operator confirmed in the printer dialog: the printer, by its device name (empty:
// the system's default printer), and the sheet's orientation.
struct PrinterChoice {
  QString printer;
  Orientation orientation = Orientation::Portrait;
  friend bool operator==(const PrinterChoice&, const PrinterChoice&) = default;
};

// The printer dialog: the installed printers, the run's current printer marked, and the page
// orientation.  The printer and orientation confirmed go back to the caller.
class PrinterDialog final : public QDialog {
  Q_OBJECT

 public:
  static inline const QString kTagCancelled = QStringLiteral("CANCELADO");
  static inline const QString kTagOk = QStringLiteral("OK");
  // Row data role holding the id of the row's icon.
  static constexpr int kIconIdRole = Qt::UserRole + 1;

  // `offered` is ticked when the dialog opens: the choice made earlier in the run, else
  // portrait.  `currentPrinter` is the run's printer (empty: the system's default printer).
  explicit PrinterDialog(bool orientationLocked, Orientation offered = Orientation::Portrait,
                         QString currentPrinter = {}, QWidget* parent = nullptr);

  // The result marker: "CANCELADO" while open, "OK" once confirmed.
  const QString& tag() const { return tag_; }
  // Landscape when "Paisagem" is ticked, else portrait.
  Orientation chosenOrientation() const;
  // The printer of the row taken at confirming; the current printer until then, and when
  // the row's printer was removed meanwhile.
  const QString& chosenPrinter() const { return chosenPrinter_; }

  QListWidget* listView() const { return listView_; }
  QGroupBox* orientationFrame() const { return orientationFrame_; }
  QRadioButton* orientationButton(Orientation orientation) const;
  QPushButton* printButton() const { return printButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void buildPrinterFrame(QWidget* page);
  void buildOrientationFrame(QWidget* page);
  void fillPrinters();
  void offerOrientation(bool orientationLocked, Orientation offered);
  void confirmChoice();

  QString tag_ = kTagCancelled;
  QString chosenPrinter_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* listView_ = nullptr;
  QGroupBox* orientationFrame_ = nullptr;
  QRadioButton* portraitButton_ = nullptr;
  QRadioButton* landscapeButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// Shows the printer dialog modally (a fresh one each time) offering `offered`: its printer
// marked, its orientation ticked.  The choice the operator confirmed, nothing when the dialog
// was left without confirming.
std::optional<PrinterChoice> choosePrinter(const PrinterChoice& offered);

}  // namespace danfe
