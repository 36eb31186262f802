// Prints the DANFE of one invoice to a PDF file, without a window: every page, then the
// packing list when there is one.  Nothing is written to the database; messages go to stderr
// and failures also to the log.
// Usage: danfe-pdf "<database>;<link>;<version>" OUT.pdf [--paisagem] [--saida]
#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "diagnostics/process_values.h"
#include "diagnostics/rotinas_erros.h"
#include "invoice/class_nota.h"
#include "invoice/connections.h"
#include "render/formats.h"
#include "render/impressao_danfe.h"
#include "render/painter_target.h"
#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>

namespace {

using namespace danfe;

enum Saida : int {
  kSucesso = 0,
  kFalhaNaImpressao = 1,
  kUsoIncorreto = 2,
  kBancoNaoEncontrado = 3,
  kNotaRecusada = 4,
  kArquivoNaoGravavel = 5,
};

constexpr int16_t kTipoNFe = 4;
constexpr int kResolucao = 600;
constexpr double kMargemMm = 5;

struct Opcoes {
  QString linhaDeComando;
  QString arquivoPdf;
  bool paisagem = false;
  bool imprimirSaida = false;
};

void erro(const QString& texto) { showMessage(MessageIcon::Error, texto); }

bool lerOpcoes(const QCoreApplication& app, Opcoes& opcoes) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Imprime a DANFE de uma nota em um arquivo PDF."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("nota"), QStringLiteral("\"<banco de dados>;<link>;<versão>\""));
  parser.addPositionalArgument(QStringLiteral("saida"), QStringLiteral("arquivo PDF a gravar"));
  parser.addOption({QStringLiteral("paisagem"), QStringLiteral("Folha A4 deitada (padrão: em pé).")});
  parser.addOption({QStringLiteral("saida"), QStringLiteral("Imprime a data e a hora da saída.")});
  parser.process(app);
  const QStringList posicionais = parser.positionalArguments();
  if (posicionais.size() != 2) {
    erro(QStringLiteral("Uso: danfe-pdf \"<banco de dados>;<link>;<versão>\" SAIDA.pdf [--paisagem] [--saida]"));
    return false;
  }
  opcoes = {posicionais[0], posicionais[1], parser.isSet(QStringLiteral("paisagem")),
            parser.isSet(QStringLiteral("saida"))};
  return true;
}

bool atribuirLinhaDeComando(const QString& linha) {
  try {
    assignCommandLine(linha);
    return true;
  } catch (const Failure& failure) {
    erro(QStringLiteral("Linha de comando inválida (") + failure.message() + QStringLiteral("): ") + linha);
    return false;
  }
}

// The values the operator's write-back would keep, as if the main window had been confirmed
// unchanged; refuses what the main window refuses.
bool prepararNota(bool imprimirSaida) {
  ProcessValues& process = processValues();
  ClassNota nota;
  if (!nota.Caregar_Nota(process.sPathNameDB, process.vLink, false, QStringLiteral("Item"))) return false;
  if (nota.Tipo_Impressao != kTipoNFe) {
    erro(QStringLiteral("A nota número ") + formatNumber(double(nota.Numero), QStringLiteral("000000")) +
         QStringLiteral(" não é uma nota fiscal eletrônica."));
    return false;
  }
  process.sTxPlaca = nota.PlacaVeiculo.toUpper();
  process.sTxUFVeiculo = nota.UFVeiculo.toUpper();
  process.sTxMarca = nota.MarcaVolumes.toUpper();
  process.sTxNumero = nota.NumeracaoVolumes.toUpper();
  process.vImprimirSaida = imprimirSaida;
  return true;
}

bool podeGravar(const QString& arquivo) {
  QFile file(arquivo);
  if (file.open(QIODevice::WriteOnly)) return true;
  erro(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + file.errorString());
  return false;
}

bool imprimir(const Opcoes& opcoes) {
  QPdfWriter writer(opcoes.arquivoPdf);
  writer.setResolution(kResolucao);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm), QPageLayout::Millimeter);
  writer.setCreator(QStringLiteral("danfe ") + processValues().sVersaoDanfe);
  const auto papel = PainterTarget::forPaper(writer);
  processValues().vOrientacao = opcoes.paisagem ? 2 : 1;
  setCurrentPaper(papel.get());
  const bool impresso = sub_Imprimir_Danfe(false, nullptr);
  setCurrentPaper(nullptr);
  return impresso;
}

int executar(const QCoreApplication& app) {
  Opcoes opcoes;
  if (!lerOpcoes(app, opcoes) || !atribuirLinhaDeComando(opcoes.linhaDeComando)) return kUsoIncorreto;
  ProcessValues& process = processValues();
  process.sVersaoDanfe = programVersion();
  if (!Func_Existe_Arquivo(process.sPathNameDB)) {
    erro(QStringLiteral("Banco de dados não encontrado: ") + process.sPathNameDB);
    return kBancoNaoEncontrado;
  }
  // Read-only: printing to a file must leave the ERP's data exactly as it was.
  const bool aberto = guarded(QStringLiteral("danfe-pdf.dbSistema"), [&] {
    dbSistema().open(process.sPathNameDB, OpenOptions{.readOnly = true, .connect = erpConnectString()});
  });
  if (!aberto) return kBancoNaoEncontrado;
  if (!prepararNota(opcoes.imprimirSaida)) return kNotaRecusada;
  if (!podeGravar(opcoes.arquivoPdf)) return kArquivoNaoGravavel;
  if (imprimir(opcoes)) return kSucesso;
  QFile::remove(opcoes.arquivoPdf);
  return kFalhaNaImpressao;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("danfe-pdf"));
  const int status = executar(app);
  danfe::dbSistema().close();
  return status;
}
