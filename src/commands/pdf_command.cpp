#include "commands/pdf_command.h"

#include "commands/batch_command.h"
#include "commands/document_print.h"
#include "commands/document_report.h"
#include "commands/pdf_help.h"
#include "commands/refusal_log.h"
#include "diagnostics/error_path.h"
#include "diagnostics/failure.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "invoice/engine.h"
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
const QList<QCommandLineOption>& pdfOptions() {
  static const QList<QCommandLineOption> options = {
      {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
      {QStringLiteral("version"), QString()},
      {QStringLiteral("paisagem"), QString()},
      {QStringLiteral("retrato"), QString()},
      {QStringLiteral("saida"), QString()},
      {QStringLiteral("layout"), QString(), QStringLiteral("nacional|erp")},
      {QStringLiteral("xml"), QString(), QStringLiteral("NOTA.xml")},
      {QStringLiteral("evento"), QString(), QStringLiteral("EVENTO.xml")},
      {QStringLiteral("lote"), QString(), QStringLiteral("PASTA")},
      {QStringLiteral("relatorio"), QString(), QStringLiteral("json")},
      {QStringLiteral("impressora"), QString(), QStringLiteral("FILA")},
  };
  return options;
}

// Whether `argument` is an option that takes the next argument as its value.
bool takesNextValue(const QString& argument) {
  return std::any_of(pdfOptions().begin(), pdfOptions().end(), [&](const QCommandLineOption& o) {
    return !o.valueName().isEmpty() && argument == QLatin1String("--") + o.names().first();
  });
}

// --impressora names its queue in the next argument, unless nothing follows or the next is an
// option, "-" or "--": then it asks for the default queue, as "--impressora=" does.  The
// parser knows only values that must be given, so the bare form is given the empty one.
QStringList withQueueGiven(const QStringList& arguments) {
  QStringList given = arguments.mid(0, 1);  // the program's name
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--")) return given + arguments.mid(i);
    const bool last = i + 1 == arguments.size();
    if (argument == QLatin1String("--impressora") &&
        (last || arguments[i + 1].startsWith(QLatin1Char('-')))) {
      given << QStringLiteral("--impressora=");
      continue;
    }
    given << argument;
    if (!last && takesNextValue(argument)) given << arguments[++i];
  }
  return given;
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
  const bool printing = parser.isSet(QStringLiteral("impressora"));
  if (parser.isSet(QStringLiteral("paisagem")) && parser.isSet(QStringLiteral("retrato")))
    return std::nullopt;
  if (!xml && parser.isSet(QStringLiteral("evento"))) return std::nullopt;
  PdfCommandOptions options;
  options.print = printOptions(parser);
  if (printing) options.printQueue = parser.value(QStringLiteral("impressora"));
  if (parser.isSet(QStringLiteral("relatorio"))) options.report = ReportFormat::Json;
  if (parser.isSet(QStringLiteral("lote"))) {
    if (xml || positional.isEmpty()) return std::nullopt;
    options.batchFolder = parser.value(QStringLiteral("lote"));
    options.batchSources = positional;
    return options;
  }
  // The output may be left out when the PDF goes to a print queue.
  const qsizetype inputs = xml ? 0 : 1;
  if (positional.size() != inputs + 1 && !(printing && positional.size() == inputs))
    return std::nullopt;
  options.xmlFile = parser.value(QStringLiteral("xml"));
  options.eventFiles = parser.values(QStringLiteral("evento"));
  if (!xml) options.commandLine = positional.first();
  options.outputFile = positional.value(inputs);
  return options;
}

// Why the values given cannot be used, in the program's language; empty when they can.
QString wrongValue(const QCommandLineParser& parser) {
  for (const char* option : {"xml", "lote"}) {
    if (parser.isSet(QLatin1String(option)) && parser.value(QLatin1String(option)).isEmpty())
      return QStringLiteral("A opção --%1 pede um caminho, e veio vazia.")
          .arg(QLatin1String(option));
  }
  const QStringList readers =
      parser.values(QStringLiteral("xml")) + parser.values(QStringLiteral("evento"));
  if (readers.count(QStringLiteral("-")) > 1)
    return QStringLiteral("A entrada padrão dá um arquivo só: --xml - ou um --evento -.");
  const QString layout = parser.value(QStringLiteral("layout"));
  if (parser.isSet(QStringLiteral("layout")) && !danfeLayoutNamed(layout))
    return QStringLiteral("Leiaute desconhecido: \"%1\" (use --layout nacional|erp).").arg(layout);
  const QString report = parser.value(QStringLiteral("relatorio"));
  if (parser.isSet(QStringLiteral("relatorio")) && report != QLatin1String("json"))
    return QStringLiteral("Relatório desconhecido: \"%1\" (use --relatorio json).").arg(report);
  return {};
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

// A single run tells its document's end in JSON when asked to, and in a sentence only when it
// has news besides the exit status: the print job's number.  The sentence goes to standard
// error when standard output carries the JSON report or the PDF.
void reportSingleRun(const PdfCommandOptions& options, const ReportedDocument& document) {
  const bool json = options.report == ReportFormat::Json;
  if (json) writeReportLine(stdout, reportJson(document));
  if (document.outcome.printJob)
    writeReportLine(json || isStandardStream(options.outputFile) ? stderr : stdout,
                    reportText(document).toUtf8());
}

}  // namespace

// Parsed by hand rather than by process(), which would end the program with its own status.
ParsedPdfCommandLine parsePdfCommandLine(const QStringList& arguments) {
  const QStringList given = withQueueGiven(arguments);
  QCommandLineParser parser;
  parser.addOptions(pdfOptions());
  if (!parser.parse(given)) {
    sayWrongUsage(parseErrorText(parser, given));
    return {std::nullopt, kWrongUsage};
  }
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
    const QString text = parser.isSet(QStringLiteral("help"))
                             ? pdfHelp()
                             : versionLine(QStringLiteral("danfe-pdf")) + QLatin1Char('\n');
    std::fputs(qUtf8Printable(text), stdout);
    return {std::nullopt, kPdfWritten};
  }
  if (const QString wrong = wrongValue(parser); !wrong.isEmpty()) {
    sayWrongUsage(wrong);
    return {std::nullopt, kWrongUsage};
  }
  std::optional<PdfCommandOptions> options = commandOptions(parser);
  if (!options) {
    sayError(pdfUsage().trimmed());
    return {std::nullopt, kWrongUsage};
  }
  // Standard output cannot carry both: a reader of the JSON lines would get the PDF's bytes.
  if (options->report == ReportFormat::Json && isStandardStream(options->outputFile)) {
    sayWrongUsage(QStringLiteral(
        "Com --relatorio json, a saída padrão leva o relatório: grave o PDF em um arquivo."));
    return {std::nullopt, kWrongUsage};
  }
  return {std::move(options), kPdfWritten};
}

ReportedDocument PdfCommand::execute() {
  return options_.xmlFile.isEmpty() ? printFromDatabase() : printFromXml();
}

ReportedDocument PdfCommand::printFromDatabase() {
  const std::optional<PrintRequest> request = printRequest(options_.commandLine, options_.print);
  ReportedDocument document = reported(shownUri(request ? request->source : options_.commandLine));
  if (!request) {
    document.outcome = kWrongUsage;
    return document;
  }
  document.link = request->link;
  InvoiceSession session(*request, InvoiceSession::Access::ReadOnly);
  document.outcome = watchedDocument([&](const FailureWatch&) {
    const PdfExitStatus opened = openForPrint(session);
    return opened == kPdfWritten ? printInvoiceToPdf(session, document.destination)
                                 : DocumentOutcome(opened);
  });
  return document;
}

ReportedDocument PdfCommand::printFromXml() {
  ReportedDocument document = reported(options_.xmlFile);
  document.outcome = printXmlToPdf(options_.xmlFile, options_.eventFiles, document.destination,
                                   options_.print, findDanfeLogo(logBaseFolder()));
  return document;
}

ReportedDocument PdfCommand::reported(const QString& source) const {
  ReportedDocument document;
  document.source = source;
  document.destination = {options_.outputFile, options_.printQueue};
  return document;
}

PdfExitStatus runPdfCommand(const QStringList& arguments) {
  ParsedPdfCommandLine parsed = parsePdfCommandLine(arguments);
  if (!parsed.options) return parsed.exitStatus;
  if (!parsed.options->batchFolder.isEmpty())
    return BatchCommand(std::move(*parsed.options)).execute();
  RefusalLog refusals;
  ReportedDocument document = PdfCommand(*parsed.options).execute();
  document.reason = refusals.documentEnded(document.outcome);
  reportSingleRun(*parsed.options, document);
  return document.outcome.status;
}

}  // namespace danfe
