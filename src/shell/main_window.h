#pragma once

#include "session/invoice_session.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace danfe {

class ColumnComboBox;
class NumericEdit;
class FormStyling;

// What one of the two buttons runs once it is pressed: the window is the parent of the
// dialogs it opens, the session is the window's invoice (printing also marks it printed), and
// writeEntriesToInvoice is the write-back to run before drawing; nothing is drawn when it
// answers false.
using WindowCommand = std::function<void(QWidget* window, InvoiceSession& session,
                                         const std::function<bool()>& writeEntriesToInvoice)>;

// The main window: shows the invoice named on the command line, lets the operator complete the
// transport data and the access key, and offers preview and print.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Styles the controls, reads the command line into the window's session and arms the first
  // activation.  False when the line is empty: the message is shown and the window must not
  // be shown at all.
  bool readCommandLine(const QString& commandLine);
  bool firstActivationArmed() const { return firstActivationArmed_; }

  // Keeps the whole window, its frame included, inside `available` (the screen's available
  // area): as large as designed where it fits, smaller with the controls scrolling where it
  // does not.  The window is centred, its title bar and left edge never off the area.
  void fitInto(const QRect& available);

  // The first activation after an armed load: opens the database and loads the invoice,
  // refuses one that is not found or not electronic (closing the window) and fills the fields.
  // Later calls do nothing.
  void loadInvoice();

  // True when the access key is well formed and holds the loaded invoice's number; a key of
  // another invoice is refused with a message.
  bool releasePrinting(const QString& key);

  // Keeps the vehicle and volume marks and the departure flag for the document, writes the
  // values the operator changed to the invoice's row and marks the fields saved.  False, with
  // the failure reported and the fields still marked unsaved, when nothing could be written.
  bool writeEntriesToInvoice();

  void setPreviewCommand(WindowCommand command) { previewCommand_ = std::move(command); }
  void setPrintCommand(WindowCommand command) { printCommand_ = std::move(command); }

  // The window's invoice; there is one once the command line was read.
  const InvoiceSession& session() const { return *session_; }
  InvoiceSession& session() { return *session_; }

 signals:
  // The window was closed and released what it held; the program ends here.
  void unloaded();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildSheet();
  void buildControls();
  void buildInvoiceGroups();
  void buildTransportGroups();
  void setReadingTabOrder();
  void fillFields(const Invoice& invoice);
  void selectCarrier(const Invoice& invoice);
  void fillKey(const Invoice& invoice);
  OperatorValues operatorValues();
  OperatorEntries operatorEntries() const;
  void rememberShownValues(const Invoice& invoice);
  void keyEdited();
  void markFieldsSaved();
  void previewPressed();
  void printPressed();
  void release();

  QScrollArea* scroller_ = nullptr;
  QWidget* sheet_ = nullptr;
  QLabel* erpVersionLabel_ = nullptr;
  QLabel* programVersionLabel_ = nullptr;
  QLabel* numberLabel_ = nullptr;
  QLabel* cfopLabel_ = nullptr;
  QLabel* invoiceKindLabel_ = nullptr;
  QLineEdit* keyEdit_ = nullptr;
  QLineEdit* protocolEdit_ = nullptr;
  ColumnComboBox* carrierList_ = nullptr;
  QLineEdit* plateEdit_ = nullptr;
  QLineEdit* vehicleStateEdit_ = nullptr;
  QPlainTextEdit* notesEdit_ = nullptr;
  QLineEdit* quantityEdit_ = nullptr;
  QLineEdit* volumeKindEdit_ = nullptr;
  QLineEdit* marksEdit_ = nullptr;
  QLineEdit* numberingEdit_ = nullptr;
  NumericEdit* grossWeightEdit_ = nullptr;
  NumericEdit* netWeightEdit_ = nullptr;
  QCheckBox* freightByRecipientBox_ = nullptr;
  QLabel* freightLabel_ = nullptr;
  QCheckBox* exitTimeBox_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QPushButton* printButton_ = nullptr;

  std::unique_ptr<FormStyling> formStyling_;
  bool firstActivationArmed_ = false;
  std::optional<InvoiceSession> session_;
  WindowCommand previewCommand_;
  WindowCommand printCommand_;
};

}  // namespace danfe
