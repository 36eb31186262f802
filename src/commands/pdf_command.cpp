#include "commands/pdf_command.h"

#include "commands/pdf_output_file.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "invoice/database.h"
#include "nfexml/nfe_xml_reader.h"
#include "session/command_line.h"
#include "session/invoice_session.h"
#include "session/logo.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace danfe {
namespace {

const QString kUsage = QStringLiteral(
    "Uso: danfe-pdf [--paisagem] [--saida] [--] \"<banco de dados>;<link>;<versão>\" SAIDA.pdf\n"
    "     danfe-pdf [--paisagem] [--saida] --xml NOTA.xml [--] SAIDA.pdf");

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
      {QStringLiteral("paisagem"), QStringLiteral("Folha A4 deitada (padrão: em pé).")},
      {QStringLiteral("saida"), QStringLiteral("Imprime a data e a hora da saída.")},
      {QStringLiteral("xml"),
       QStringLiteral("Imprime a NF-e autorizada deste arquivo XML, sem banco de dados."),
       QStringLiteral("NOTA.xml")},
  });
}

PrintOptions printOptions(const QCommandLineParser& parser) {
  PrintOptions print;
  if (parser.isSet(QStringLiteral("paisagem"))) print.orientation = Orientation::Landscape;
  print.printExitTime = parser.isSet(QStringLiteral("saida"));
  return print;
}

// The options of a parsed line, or nothing when its positional arguments do not fit.
std::optional<PdfCommandOptions> commandOptions(const QCommandLineParser& parser) {
  const QStringList positional = parser.positionalArguments();
  const bool xml = parser.isSet(QStringLiteral("xml"));
  if (positional.size() != (xml ? 1 : 2)) return std::nullopt;
  PdfCommandOptions options;
  options.xmlFile = parser.value(QStringLiteral("xml"));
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
             QStringLiteral("): ") + commandLine);
    return std::nullopt;
  }
}

// The inputs of the DANFE of an NF-e read from XML: the stored values as the entries, no ERP
// version, and no packing list (the record has no colour/size lines of its own to list).
DanfeInputs xmlDanfeInputs(NfeXmlReading reading, const PrintOptions& print) {
  DanfeInputs inputs;
  inputs.entries = storedEntries(reading.nota, print.printExitTime);
  inputs.invoice = std::move(reading.nota);
  inputs.emitter = Emitter(std::move(reading.emitente));
  inputs.programVersion = programVersion();
  inputs.logo = findDanfeLogo(logBaseFolder());
  inputs.orientation = print.orientation;
  inputs.packingListAllowed = false;
  return inputs;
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
  std::optional<PdfCommandOptions> options = commandOptions(parser);
  if (!options) sayError(kUsage);
  return {std::move(options), options ? kPdfWritten : kWrongUsage};
}

PdfExitStatus PdfCommand::execute() {
  return options_.xmlFile.isEmpty() ? printFromDatabase() : printFromXml();
}

// Refuses what the main window refuses, and takes the stored values as if the main window had
// been confirmed unchanged.  The invoice is loaded once: the key checked is the key printed.
PdfExitStatus PdfCommand::printFromDatabase() {
  const std::optional<PrintRequest> request = printRequest(options_.commandLine, options_.print);
  if (!request) return kWrongUsage;
  if (!isServerUri(request->source) && !fileExists(request->source)) {
    sayError(QStringLiteral("Banco de dados não encontrado: ") + request->source);
    return kSourceUnreadable;
  }
  if (!outputAllowed(options_.outputFile, request->source)) return kOutputRefused;
  const int64_t failuresBefore = failuresReported();
  InvoiceSession session(*request, InvoiceSession::Access::ReadOnly);
  if (!session.openDatabase(routine::kDanfePdfOpenDatabase)) return kSourceUnreadable;
  if (session.load() != InvoiceSession::Load::Loaded || !session.storedKeyAccepted())
    return kInvoiceRefused;
  session.keepEntries(storedEntries(session.invoice(), request->options.printExitTime));
  return writePdfFile(options_.outputFile, failuresBefore, [&]() -> std::optional<DanfeDocument> {
    return DanfeDocument(session.danfeInputs(request->options.orientation));
  });
}

// The NF-e of an XML file: nothing of the ERP is opened.  The file is read only up to just
// beyond the size an NF-e can have, so that a huge file is refused without filling memory.
PdfExitStatus PdfCommand::printFromXml() {
  QFile file(options_.xmlFile);
  if (!file.open(QIODevice::ReadOnly)) {
    sayError(QStringLiteral("Arquivo XML não encontrado ou ilegível: ") + options_.xmlFile);
    return kSourceUnreadable;
  }
  if (!outputAllowed(options_.outputFile, options_.xmlFile)) return kOutputRefused;
  const int64_t failuresBefore = failuresReported();
  NfeXmlReading reading = readNfeXml(file.read(kNfeXmlMaximumBytes + 1));
  if (!reading.accepted()) {
    sayError(reading.refusal + QStringLiteral(" (") + options_.xmlFile + QLatin1Char(')'));
    return kInvoiceRefused;
  }
  for (const QString& warning : reading.warnings) showMessage(MessageIcon::Warning, warning);
  return writePdfFile(options_.outputFile, failuresBefore, [&]() -> std::optional<DanfeDocument> {
    return DanfeDocument(xmlDanfeInputs(std::move(reading), options_.print));
  });
}

int runPdfCommand(const QStringList& arguments) {
  ParsedPdfCommandLine parsed = parsePdfCommandLine(arguments);
  if (!parsed.options) return parsed.exitStatus;
  return PdfCommand(std::move(*parsed.options)).execute();
}

}  // namespace danfe
