// Prints the DANFE of one invoice to a PDF file, without a window: every page, then the
// packing list when there is one.  Nothing is written to the database; messages go to stderr
// and failures also to the log.  The PDF appears whole or not at all.
// Usage: danfe-pdf [--paisagem] [--saida] [--] "<database>;<link>;<version>" OUT.pdf
//        danfe-pdf [--paisagem] [--saida] --xml NOTA.xml [--] OUT.pdf   (no database is opened)
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "diagnostics/process_values.h"
#include "invoice/connections.h"
#include "invoice/printable_invoice.h"
#include "nfexml/nfe_xml_reader.h"
#include "render/danfe_document.h"
#include "render/pdf_output.h"
#include "session/command_line.h"
#include "session/invoice_session.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <sys/stat.h>

#include <cstdio>
#include <optional>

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

const QString kUso = QStringLiteral(
    "Uso: danfe-pdf [--paisagem] [--saida] [--] \"<banco de dados>;<link>;<versão>\" SAIDA.pdf\n"
    "     danfe-pdf [--paisagem] [--saida] --xml NOTA.xml [--] SAIDA.pdf");

struct Opcoes {
  QString arquivoXml;  // empty: the invoice comes from the database
  QString linhaDeComando;
  QString arquivoPdf;
  bool paisagem = false;
  bool imprimirSaida = false;
};

void erro(const QString& texto) { showMessage(MessageIcon::Error, texto); }

// Parsed by hand rather than by process(), which would end the program with its own status.
// Returns the exit status when the run ends here.
std::optional<int> lerOpcoes(const QStringList& argumentos, Opcoes& opcoes) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Imprime a DANFE de uma nota em um arquivo PDF.\n"
      "Quando o caminho do banco de dados começa com \"-\", escreva -- antes dele."));
  const QCommandLineOption ajuda = parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("nota"),
                               QStringLiteral("\"<banco de dados>;<link>;<versão>\""));
  parser.addPositionalArgument(QStringLiteral("saida"), QStringLiteral("arquivo PDF a gravar"));
  parser.addOption(
      {QStringLiteral("paisagem"), QStringLiteral("Folha A4 deitada (padrão: em pé).")});
  parser.addOption({QStringLiteral("saida"), QStringLiteral("Imprime a data e a hora da saída.")});
  parser.addOption(
      {QStringLiteral("xml"),
       QStringLiteral("Imprime a NF-e autorizada deste arquivo XML, sem banco de dados."),
       QStringLiteral("NOTA.xml")});
  if (!parser.parse(argumentos)) {
    erro(QStringLiteral("Opção desconhecida ou incompleta (") + parser.errorText() +
         QStringLiteral(
             "). Quando o caminho do banco de dados começa com \"-\", escreva -- antes dele.\n") +
         kUso);
    return kUsoIncorreto;
  }
  if (parser.isSet(ajuda)) {
    std::fputs(qUtf8Printable(parser.helpText()), stdout);
    return kSucesso;
  }
  const QStringList posicionais = parser.positionalArguments();
  const bool xml = parser.isSet(QStringLiteral("xml"));
  if (posicionais.size() != (xml ? 1 : 2)) {
    erro(kUso);
    return kUsoIncorreto;
  }
  opcoes = {parser.value(QStringLiteral("xml")), xml ? QString() : posicionais[0],
            posicionais.last(), parser.isSet(QStringLiteral("paisagem")),
            parser.isSet(QStringLiteral("saida"))};
  return std::nullopt;
}

bool atribuirLinhaDeComando(const QString& linha) {
  try {
    assignCommandLine(linha);
    return true;
  } catch (const Failure& failure) {
    erro(QStringLiteral("Linha de comando inválida (") + failure.message() + QStringLiteral("): ") +
         linha);
    return false;
  }
}

// Device and inode tell one file under any spelling of its path, a symlink or a hard link.
bool mesmoArquivo(const QString& a, const QString& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Checked before anything is opened for writing: the output never replaces the input (the
// ERP's database or the NF-e's XML), the municipality file or anything that is not a plain
// file (a device such as /dev/full would be replaced by the finished PDF).
bool saidaPermitida(const QString& saida, const QString& entrada) {
  const QFileInfo info(saida);
  if (!info.exists()) return true;
  const QString ceps = QDir::current().filePath(QStringLiteral("Ceps.mdb"));
  for (const QString& protegido : {entrada, ceps}) {
    if (!mesmoArquivo(saida, protegido)) continue;
    erro(QStringLiteral("O arquivo de saída ") + saida + QStringLiteral(" é o próprio arquivo ") +
         protegido + QStringLiteral(": nada foi gravado."));
    return false;
  }
  if (info.isFile()) return true;
  erro(QStringLiteral("O arquivo de saída ") + saida +
       QStringLiteral(" não é um arquivo comum: nada foi gravado."));
  return false;
}

// Refuses what the main window refuses, and takes the stored values as if the main window had
// been confirmed unchanged.
bool prepararNota(InvoiceSession& session, bool imprimirSaida) {
  const ProcessValues& process = processValues();
  if (session.load(process.sPathNameDB, process.vLink) != InvoiceSession::Load::Loaded)
    return false;
  if (!session.storedKeyAccepted()) return false;
  session.keepEntries(storedEntries(session.invoice(), imprimirSaida));
  return true;
}

// The inputs of the run: the paper lies as asked.
DanfeInputs entradas(PrintableInvoice nota, const Opcoes& opcoes) {
  ProcessValues& process = processValues();
  process.vOrientacao = opcoes.paisagem ? DrawingTarget::kLandscape : DrawingTarget::kPortrait;
  return danfeInputs(std::move(nota), process, logBaseFolder());
}

// The PDF of the document `documento` builds, empty when it could not be built or a page did
// not come out whole.
template <class Documento>
QByteArray imprimir(Documento&& documento) {
  const std::optional<DanfeDocument> pronto = documento();
  if (!pronto) return {};
  PdfRendering pdf =
      renderPdf(*pronto, QStringLiteral("danfe ") + processValues().sVersaoDanfe);
  return pdf.result.printed() ? std::move(pdf.pdf) : QByteArray();
}

// A write the disk cuts short (a full disk, a size limit) answers the bytes it took without an
// error, and the file does not remember it: the rest is written again until the disk says why.
bool gravarTudo(QSaveFile& arquivo, const QByteArray& bytes) {
  for (qsizetype gravados = 0; gravados < bytes.size();) {
    const qint64 agora = arquivo.write(bytes.constData() + gravados, bytes.size() - gravados);
    if (agora <= 0) return false;
    gravados += agora;
  }
  return true;
}

void naoGravado(const QSaveFile& arquivo) {
  erro(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo.fileName() +
       QStringLiteral(": ") + arquivo.errorString());
}

// The PDF is written to a temporary file beside the output and put in its place only when the
// whole run succeeded: a failure or a kill leaves the earlier file as it was.
template <class Documento>
int gravarPdf(const Opcoes& opcoes, int64_t falhasAntes, Documento&& documento) {
  QSaveFile arquivo(opcoes.arquivoPdf);
  if (!arquivo.open(QIODevice::WriteOnly)) {
    naoGravado(arquivo);
    return kArquivoNaoGravavel;
  }
  const QByteArray pdf = imprimir(std::forward<Documento>(documento));
  if (pdf.isEmpty() || failuresReported() != falhasAntes) {
    arquivo.cancelWriting();
    erro(QStringLiteral("A impressão falhou: nenhum PDF foi gravado."));
    return kFalhaNaImpressao;
  }
  if (gravarTudo(arquivo, pdf) && arquivo.commit()) return kSucesso;
  naoGravado(arquivo);
  return kArquivoNaoGravavel;
}

// The NF-e of an XML file: nothing of the ERP is opened.  The file is read only up to just
// beyond the size an NF-e can have, so that a huge file is refused without filling memory.
int executarXml(const Opcoes& opcoes) {
  QFile arquivo(opcoes.arquivoXml);
  if (!arquivo.open(QIODevice::ReadOnly)) {
    erro(QStringLiteral("Arquivo XML não encontrado ou ilegível: ") + opcoes.arquivoXml);
    return kBancoNaoEncontrado;
  }
  if (!saidaPermitida(opcoes.arquivoPdf, opcoes.arquivoXml)) return kArquivoNaoGravavel;
  const int64_t falhasAntes = failuresReported();
  NfeXmlReading leitura = readNfeXml(arquivo.read(kNfeXmlMaximumBytes + 1));
  if (!leitura.accepted()) {
    erro(leitura.refusal + QStringLiteral(" (") + opcoes.arquivoXml + QLatin1Char(')'));
    return kNotaRecusada;
  }
  for (const QString& aviso : leitura.warnings) showMessage(MessageIcon::Warning, aviso);
  handToPrintRun(storedEntries(leitura.nota, opcoes.imprimirSaida));
  return gravarPdf(opcoes, falhasAntes, [&]() -> std::optional<DanfeDocument> {
    DanfeInputs inputs =
        entradas({std::move(leitura.nota), Emitter(std::move(leitura.emitente))}, opcoes);
    // The record read from XML has no colour/size lines of its own to list.
    inputs.packingListAllowed = false;
    return DanfeDocument(std::move(inputs));
  });
}

int executar(const QStringList& argumentos) {
  Opcoes opcoes;
  if (const auto fim = lerOpcoes(argumentos, opcoes)) return *fim;
  ProcessValues& process = processValues();
  process.sVersaoDanfe = programVersion();
  if (!opcoes.arquivoXml.isEmpty()) return executarXml(opcoes);
  if (!atribuirLinhaDeComando(opcoes.linhaDeComando)) return kUsoIncorreto;
  if (!isServerUri(process.sPathNameDB) && !fileExists(process.sPathNameDB)) {
    erro(QStringLiteral("Banco de dados não encontrado: ") + process.sPathNameDB);
    return kBancoNaoEncontrado;
  }
  if (!saidaPermitida(opcoes.arquivoPdf, process.sPathNameDB)) return kArquivoNaoGravavel;
  const int64_t falhasAntes = failuresReported();
  // Read-only (a server session in read-only transactions): printing to a file must leave
  // the ERP's data exactly as it was.
  const bool aberto = guarded(routine::kDanfePdfOpenDatabase, [&] {
    dbSistema().open(process.sPathNameDB,
                     OpenOptions{.readOnly = true, .connect = erpConnectString()});
  });
  if (!aberto) return kBancoNaoEncontrado;
  InvoiceSession session(dbSistema());
  if (!prepararNota(session, opcoes.imprimirSaida)) return kNotaRecusada;
  // Loaded again for the print, as the main window's print does.
  return gravarPdf(opcoes, falhasAntes, [&]() -> std::optional<DanfeDocument> {
    std::optional<PrintableInvoice> nota = session.printable();
    if (!nota) return std::nullopt;
    return DanfeDocument(entradas(std::move(*nota), opcoes));
  });
}

QStringList argumentosDoPrograma(int argc, char** argv) {
  QStringList argumentos;
  for (int i = 0; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
  return argumentos;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Always offscreen: an inherited platform without its display would abort the run.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QStringList argumentos = argumentosDoPrograma(argc, argv);
  // The toolkit sees only the program's name: every argument is this program's own.
  int argcDoToolkit = 1;
  QGuiApplication app(argcDoToolkit, argv);
  QCoreApplication::setApplicationName(QStringLiteral("danfe-pdf"));
  const int status = executar(argumentos);
  danfe::dbSistema().close();
  danfe::releaseIdleServerSessions();
  return status;
}
