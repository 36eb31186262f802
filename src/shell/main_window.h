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

namespace danfe {

class Change;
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
  bool Form_Load(const QString& commandLine);
  bool primeiraAtivacaoArmada() const { return bPrimeiraAtivacao_; }

  // The first activation after an armed load: opens the database and loads the invoice,
  // refuses one that is not found or not electronic (closing the window) and fills the fields.
  // Later calls do nothing.
  void Form_Activate();

  // True when the access key is well formed and holds the loaded invoice's number; a key of
  // another invoice is refused with a message.
  bool releasePrinting(const QString& vChave);

  // Keeps the vehicle and volume marks and the departure flag for the document, writes the
  // values the operator changed to the invoice's row and marks the fields saved.  False, with
  // the failure reported and the fields still marked unsaved, when nothing could be written.
  bool writeEntriesToInvoice();

  void setVisualizarCommand(WindowCommand command) { visualizar_ = std::move(command); }
  void setImprimirCommand(WindowCommand command) { imprimir_ = std::move(command); }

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
  void buildControls();
  void buildInvoiceGroups();
  void buildTransportGroups();
  void preencherCampos(const Invoice& nota);
  void selecionarTransportadora(const Invoice& nota);
  void preencherChave(const Invoice& nota);
  OperatorValues operatorValues();
  OperatorEntries operatorEntries() const;
  void rememberShownValues(const Invoice& nota);
  void TxChave_Change();
  void bt_Visualizar_Click();
  void bt_Imprimir_Click();
  void Form_Unload();

  QLabel* lb_Arvel_versao_ = nullptr;
  QLabel* lb_Danfe_versao_ = nullptr;
  QLabel* lb_Numero_ = nullptr;
  QLabel* lb_Cfop_ = nullptr;
  QLabel* lb_Tipo_Nota_ = nullptr;
  QLineEdit* TxChave_ = nullptr;
  QLineEdit* TxProtocolo_ = nullptr;
  ColumnComboBox* CbTransportadora_ = nullptr;
  QLineEdit* TxPlaca_ = nullptr;
  QLineEdit* TxUFVeiculo_ = nullptr;
  QPlainTextEdit* Txcomentario_ = nullptr;
  QLineEdit* TxQuantidade_ = nullptr;
  QLineEdit* TxEspecie_ = nullptr;
  QLineEdit* TxMarca_ = nullptr;
  QLineEdit* TxNumero_ = nullptr;
  NumericEdit* TxPesoBruto_ = nullptr;
  NumericEdit* TxPesoLiquido_ = nullptr;
  QCheckBox* TxTipoFrete_ = nullptr;
  QLabel* Valor_frete_ = nullptr;
  QCheckBox* ckSaida_ = nullptr;
  QPushButton* bt_Visualizar_ = nullptr;
  QPushButton* bt_Imprimir_ = nullptr;
  Change* Change1_ = nullptr;

  std::unique_ptr<FormStyling> objInicializar_;
  bool bPrimeiraAtivacao_ = false;
  std::optional<InvoiceSession> session_;
  WindowCommand visualizar_;
  WindowCommand imprimir_;
};

}  // namespace danfe
