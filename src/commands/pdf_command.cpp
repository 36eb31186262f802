#include "commands/pdf_command.h"

#include "commands/batch_command.h"
#include "commands/document_print.h"
#include "commands/pdf_help.h"
#include "commands/refusal_log.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "session/command_line.h"
#include "session/invoice_session.h"
#include "session/logo.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

namespace danfe {
namespace {

void sayError(const QString& text) { showMessage(MessageIcon::Error, text); }

void sayWrongUsage(const QString& text) {
  sayError(text + QLatin1Char('\n') + pdfUsage().trimmed());
}

// The options are described by pdfHelp(), not by the parser, whose own texts are English.
void addOptions(QCommandLineParser& parser) {
  parser.addOptions({
      {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
      {QStringLiteral("version"), QString()},
      {QStringLiteral("paisagem"), QString()},
      {QStringLiteral("retrato"), QString()},
      {QStringLiteral("saida"), QString()},
      {QStringLiteral("layout"), QString(), QStringLiteral("nacional|erp")},
      {QStringLiteral("xml"), QString(), QStringLiteral("NOTA.xml")},
      {QStringLiteral("evento"), QString(), QStringLiteral("EVENTO.xml")},
      {QStringLiteral("lote"), QString(), QStringLiteral("PASTA")},
  });
}

// Why the parser refused the line, in the program's language: the parser names the option it
// stopped at between quotes in a text of its own.
QString parseErrorText(const QCommandLineParser& parser, const QStringList& arguments) {
  if (!parser.unknownOptionNames().isEmpty()) {
    const QString name = parser.unknownOptionNames().first();
    return QStringLiteral("Opção desconhecida: ") +
           (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name +
           QStringLiteral(
               ". Quando o caminho do banco de dados começa com \"-\", escreva -- "
               "antes dele.");
  }
  const QString text = parser.errorText();
  const qsizetype open = text.indexOf(QLatin1Char('\''));
  const QString option = text.mid(open + 1, text.lastIndexOf(QLatin1Char('\'')) - open - 1);
  const bool valueGiven = std::any_of(arguments.begin(), arguments.end(), [&](const QString& a) {
    return a.startsWith(option + QLatin1Char('='));
  });
  return valueGiven ? QStringLiteral("A opção %1 não leva valor.").arg(option)
                    : QStringLiteral("A opção %1 pede um valor.").arg(option);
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
    sayWrongUsage(parseErrorText(parser, arguments));
    return {std::nullopt, kWrongUsage};
  }
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
    const QString text = parser.isSet(QStringLiteral("help"))
                             ? pdfHelp()
                             : versionLine(QStringLiteral("danfe-pdf")) + QLatin1Char('\n');
    std::fputs(qUtf8Printable(text), stdout);
    return {std::nullopt, kPdfWritten};
  }
  for (const char* option : {"xml", "lote"}) {
    if (parser.isSet(QLatin1String(option)) && parser.value(QLatin1String(option)).isEmpty()) {
      sayWrongUsage(
          QStringLiteral("A opção --%1 pede um caminho, e veio vazia.").arg(QLatin1String(option)));
      return {std::nullopt, kWrongUsage};
    }
  }
  const QStringList readers =
      parser.values(QStringLiteral("xml")) + parser.values(QStringLiteral("evento"));
  if (readers.count(QStringLiteral("-")) > 1) {
    sayWrongUsage(QStringLiteral("A entrada padrão dá um arquivo só: --xml - ou um --evento -."));
    return {std::nullopt, kWrongUsage};
  }
  const QString layout = parser.value(QStringLiteral("layout"));
  if (parser.isSet(QStringLiteral("layout")) && !danfeLayoutNamed(layout)) {
    sayWrongUsage(
        QStringLiteral("Leiaute desconhecido: \"%1\" (use --layout nacional|erp).").arg(layout));
    return {std::nullopt, kWrongUsage};
  }
  std::optional<PdfCommandOptions> options = commandOptions(parser);
  if (!options) sayError(pdfUsage().trimmed());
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
