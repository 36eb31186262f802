#include "commands/pdf_command.h"

#include "commands/batch_command.h"
#include "commands/document_print.h"
#include "commands/refusal_log.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "session/command_line.h"
#include "session/invoice_session.h"
#include "session/logo.h"

#include <QCommandLineParser>

#include <cstdio>

namespace danfe {
namespace {

const QString kUsage = QStringLiteral(
    "Uso: danfe-pdf [--paisagem|--retrato] [--saida] [--layout nacional|erp] [--] "
    "\"<banco de dados>;<link>;<versão>\" SAIDA.pdf\n"
    "     danfe-pdf [--paisagem|--retrato] [--saida] [--layout nacional|erp] --xml NOTA.xml "
    "[--evento EVENTO.xml ...] [--] SAIDA.pdf\n"
    "     danfe-pdf [--paisagem|--retrato] [--saida] [--layout nacional|erp] --lote PASTA "
    "NOTA.xml... | - | \"<banco de dados>;<links>;<versão>\"");

void sayError(const QString& text) { showMessage(MessageIcon::Error, text); }

void addOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Imprime a DANFE de uma nota em um arquivo PDF.\n"
      "Quando o caminho do banco de dados começa com \"-\", escreva -- antes dele."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("nota"),
                               QStringLiteral("\"<banco de dados>;<link>;<versão>\""));
  parser.addPositionalArgument(QStringLiteral("saida"), QStringLiteral("arquivo PDF a gravar"));
  parser.addOptions({
      {QStringLiteral("paisagem"),
       QStringLiteral("Folha A4 deitada (padrão: em pé; na NF-e em XML, a do seu tpImp).")},
      {QStringLiteral("retrato"), QStringLiteral("Folha A4 em pé, mesmo que a NF-e peça deitada.")},
      {QStringLiteral("saida"), QStringLiteral("Imprime a data e a hora da saída.")},
      {QStringLiteral("layout"),
       QStringLiteral("Leiaute da DANFE: nacional (o do Manual de Orientação do Contribuinte; "
                      "padrão com --xml) ou erp (o do ERP; padrão com o banco de dados, salvo "
                      "o arquivo de configuração)."),
       QStringLiteral("nacional|erp")},
      {QStringLiteral("xml"),
       QStringLiteral("Imprime a NF-e autorizada deste arquivo XML, sem banco de dados."),
       QStringLiteral("NOTA.xml")},
      {QStringLiteral("evento"),
       QStringLiteral("Aplica à NF-e de --xml o evento deste arquivo XML (pode repetir)."),
       QStringLiteral("EVENTO.xml")},
      {QStringLiteral("lote"),
       QStringLiteral("Imprime muitas notas de uma vez, cada uma em PASTA/<nome>.pdf: arquivos "
                      "XML, - (a lista na entrada padrão) ou \"<banco de dados>;1,2,7-9;"
                      "<versão>\"."),
       QStringLiteral("PASTA")},
  });
}

PrintOptions printOptions(const QCommandLineParser& parser) {
  PrintOptions print;
  if (parser.isSet(QStringLiteral("paisagem"))) print.orientation = Orientation::Landscape;
  print.orientationGiven =
      parser.isSet(QStringLiteral("paisagem")) || parser.isSet(QStringLiteral("retrato"));
  print.printExitTime = parser.isSet(QStringLiteral("saida"));
  if (parser.isSet(QStringLiteral("layout")))
    print.layout = danfeLayoutNamed(parser.value(QStringLiteral("layout")));
  return print;
}

// The options of a parsed line, or nothing when they do not fit together.
std::optional<PdfCommandOptions> commandOptions(const QCommandLineParser& parser) {
  const QStringList positional = parser.positionalArguments();
  const bool xml = parser.isSet(QStringLiteral("xml"));
  if (parser.isSet(QStringLiteral("paisagem")) && parser.isSet(QStringLiteral("retrato")))
    return std::nullopt;
  if (parser.isSet(QStringLiteral("layout")) &&
      !danfeLayoutNamed(parser.value(QStringLiteral("layout"))))
    return std::nullopt;
  if (!xml && parser.isSet(QStringLiteral("evento"))) return std::nullopt;
  if (parser.isSet(QStringLiteral("lote"))) {
    if (xml || positional.isEmpty()) return std::nullopt;
    PdfCommandOptions options;
    options.batchFolder = parser.value(QStringLiteral("lote"));
    options.batchSources = positional;
    options.print = printOptions(parser);
    return options;
  }
  if (positional.size() != (xml ? 1 : 2)) return std::nullopt;
  PdfCommandOptions options;
  options.xmlFile = parser.value(QStringLiteral("xml"));
  options.eventFiles = parser.values(QStringLiteral("evento"));
  if (!xml) options.commandLine = positional.first();
  options.outputFile = positional.last();
  options.print = printOptions(parser);
  return options;
}

std::optional<PrintRequest> printRequest(const QString& commandLine, const PrintOptions& print) {
  try {
    return parseCommandLine(commandLine, print);
  } catch (const Failure& failure) {
    sayError(QStringLiteral("Linha de comando inválida (") + failure.message() +
             QStringLiteral("): ") + shownUri(commandLine));
    return std::nullopt;
  }
}

}  // namespace

// Parsed by hand rather than by process(), which would end the program with its own status.
ParsedPdfCommandLine parsePdfCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  addOptions(parser);
  if (!parser.parse(arguments)) {
    sayError(QStringLiteral("Opção desconhecida ou incompleta (") + parser.errorText() +
             QStringLiteral("). Quando o caminho do banco de dados começa com \"-\", escreva "
                            "-- antes dele.\n") +
             kUsage);
    return {std::nullopt, kWrongUsage};
  }
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qUtf8Printable(parser.helpText()), stdout);
    return {std::nullopt, kPdfWritten};
  }
  for (const char* option : {"xml", "lote"}) {
    if (parser.isSet(QLatin1String(option)) && parser.value(QLatin1String(option)).isEmpty()) {
      sayError(QStringLiteral("A opção --%1 pede um caminho, e veio vazia.\n")
                   .arg(QLatin1String(option)) +
               kUsage);
      return {std::nullopt, kWrongUsage};
    }
  }
  std::optional<PdfCommandOptions> options = commandOptions(parser);
  if (!options) sayError(kUsage);
  return {std::move(options), options ? kPdfWritten : kWrongUsage};
}

PdfExitStatus PdfCommand::execute() {
  return options_.xmlFile.isEmpty() ? printFromDatabase() : printFromXml();
}

PdfExitStatus PdfCommand::printFromDatabase() {
  const std::optional<PrintRequest> request = printRequest(options_.commandLine, options_.print);
  if (!request) return kWrongUsage;
  InvoiceSession session(*request, InvoiceSession::Access::ReadOnly);
  const PdfExitStatus opened = openForPrint(session);
  return opened == kPdfWritten ? printInvoiceToPdf(session, options_.outputFile) : opened;
}

PdfExitStatus PdfCommand::printFromXml() {
  return printXmlToPdf(options_.xmlFile, options_.eventFiles, options_.outputFile, options_.print,
                       findDanfeLogo(logBaseFolder()));
}

int runPdfCommand(const QStringList& arguments) {
  ParsedPdfCommandLine parsed = parsePdfCommandLine(arguments);
  if (!parsed.options) return parsed.exitStatus;
  if (!parsed.options->batchFolder.isEmpty())
    return BatchCommand(std::move(*parsed.options)).execute();
  RefusalLog refusals;
  const PdfExitStatus status = PdfCommand(std::move(*parsed.options)).execute();
  refusals.documentEnded(status);
  return status;
}

}  // namespace danfe
