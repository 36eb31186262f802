#include "commands/document_print.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/message_box.h"
#include "diagnostics/program_version.h"
#include "invoice/database.h"
#include "nfexml/nfe_events.h"

#include <QFile>
#include <QFileInfo>

namespace danfe {
namespace {

void sayError(const QString& text) { showMessage(MessageIcon::Error, text); }

// Only a regular file is read: a FIFO would hold the run in open() until someone wrote to it.
// `what` names it in the messages ("Arquivo XML", "Banco de dados").
bool regularFile(const QString& what, const QString& path) {
  const QFileInfo file(path);
  if (!file.exists())
    sayError(QStringLiteral("%1 não encontrado: %2").arg(what, path));
  else if (!file.isFile())
    sayError(QStringLiteral("%1 %2 não é um arquivo comum.").arg(what, path));
  else if (!file.isReadable())
    sayError(QStringLiteral("Sem permissão para ler o arquivo %1").arg(path));
  else
    return true;
  return false;
}

// The bytes up to just beyond the size an NF-e or event can have, read on to the end: a pipe
// hands them over in pieces.
QByteArray readUpToLimit(QFile& file) {
  QByteArray bytes;
  while (bytes.size() <= kNfeXmlMaximumBytes) {
    const QByteArray piece = file.read(kNfeXmlMaximumBytes + 1 - bytes.size());
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  return bytes;
}

// The bytes of a source file, or of standard input for "-", read only up to just beyond the
// size an NF-e or event can have, so that a huge one is refused without filling memory;
// nothing when it cannot be read (said).
std::optional<QByteArray> readSourceFile(const QString& what, const QString& path) {
  const bool standardInput = isStandardStream(path);
  if (!standardInput && !regularFile(what, path)) return std::nullopt;
  QFile file(path);
  if (standardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly)) {
    QByteArray bytes = readUpToLimit(file);
    if (file.error() == QFileDevice::NoError) return bytes;
  }
  sayError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
  return std::nullopt;
}

Orientation xmlOrientation(const Invoice& invoice, const PrintOptions& print) {
  if (print.orientationGiven || !invoice.stated.landscapeRequested) return print.orientation;
  return Orientation::Landscape;
}

// Each event file read as the note's file is; the status to end with when one cannot be read
// or is refused.
std::optional<PdfExitStatus> applyEventFiles(const QStringList& eventFiles,
                                             NfeXmlReading& reading) {
  for (const QString& eventFile : eventFiles) {
    const std::optional<QByteArray> event =
        readSourceFile(QStringLiteral("Arquivo de evento"), eventFile);
    if (!event) return kSourceUnreadable;
    addNfeEventDocument(reading, *event);
    if (!reading.accepted()) {
      sayError(reading.refusal + QStringLiteral(" (") + eventFile + QLatin1Char(')'));
      return kInvoiceRefused;
    }
  }
  return std::nullopt;
}

}  // namespace

DanfeInputs xmlDanfeInputs(NfeXmlReading reading, const PrintOptions& print, Logo logo) {
  DanfeInputs inputs;
  inputs.orientation = xmlOrientation(reading.invoice, print);
  inputs.entries = writtenEntries(reading.invoice, print.printExitTime);
  inputs.invoice = std::move(reading.invoice);
  inputs.emitter = Emitter(std::move(reading.emitter));
  inputs.programVersion = programVersion();
  inputs.logo = std::move(logo);
  inputs.packingListAllowed = false;
  inputs.layout = print.layout.value_or(DanfeLayout::National);
  return inputs;
}

std::optional<QByteArray> readXmlFile(const QString& xml) {
  return readSourceFile(QStringLiteral("Arquivo XML"), xml);
}

std::optional<PdfExitStatus> readXmlNote(const QByteArray& document, const QString& xml,
                                         const QStringList& eventFiles, NfeXmlReading& reading) {
  reading = readNfeXml(document, QFileInfo(xml).size());
  if (!reading.accepted()) {
    sayError(reading.refusal + QStringLiteral(" (") + xml + QLatin1Char(')'));
    return kInvoiceRefused;
  }
  if (const std::optional<PdfExitStatus> refused = applyEventFiles(eventFiles, reading))
    return refused;
  for (const QString& warning : reading.warnings) showMessage(MessageIcon::Warning, warning);
  return std::nullopt;
}

DocumentOutcome printXmlToPdf(const QString& xml, const QStringList& eventFiles,
                              const PdfDestination& destination, const PrintOptions& print,
                              const Logo& logo) {
  return printXmlToPdf(xml, eventFiles, destination, print, logo,
                       OutputGuard(QStringList{xml} + eventFiles));
}

DocumentOutcome printXmlToPdf(const QString& xml, const QStringList& eventFiles,
                              const PdfDestination& destination, const PrintOptions& print,
                              const Logo& logo, const OutputGuard& guard) {
  const std::optional<QByteArray> document = readXmlFile(xml);
  if (!document) return kSourceUnreadable;
  if (!guard.allows(destination.file)) return kOutputRefused;
  return watchedDocument([&](const FailureWatch& failures) -> DocumentOutcome {
    NfeXmlReading reading;
    if (const std::optional<PdfExitStatus> refused =
            readXmlNote(*document, xml, eventFiles, reading))
      return *refused;
    return deliverPdf(destination, guard, failures, [&]() -> std::optional<DanfeDocument> {
      return DanfeDocument(xmlDanfeInputs(std::move(reading), print, logo));
    });
  });
}

PdfExitStatus openForPrint(InvoiceSession& session) {
  const QString& source = session.request().source;
  if (!isServerUri(source) && !regularFile(QStringLiteral("Banco de dados"), source))
    return kSourceUnreadable;
  return session.openDatabase(routine::kDanfePdfOpenDatabase) ? kPdfWritten : kSourceUnreadable;
}

namespace {

DocumentOutcome printLoadedInvoice(InvoiceSession& session, const PdfDestination& destination,
                                   const OutputGuard& guard, const FailureWatch& failures) {
  if (session.load() != InvoiceSession::Load::Loaded || !session.storedKeyAccepted())
    return kInvoiceRefused;
  const PrintOptions& print = session.request().options;
  session.keepEntries(storedEntries(session.invoice(), print.printExitTime));
  return deliverPdf(destination, guard, failures, [&]() -> std::optional<DanfeDocument> {
    return DanfeDocument(session.danfeInputs(print.orientation));
  });
}

}  // namespace

// A server that went away or fell silent on the way is one that cannot be reached, whatever
// step it stopped.
DocumentOutcome printInvoiceToPdf(InvoiceSession& session, const PdfDestination& destination) {
  return printInvoiceToPdf(session, destination, OutputGuard({session.request().source}));
}

DocumentOutcome printInvoiceToPdf(InvoiceSession& session, const PdfDestination& destination,
                                  const OutputGuard& guard) {
  if (!guard.allows(destination.file)) return kOutputRefused;
  return watchedDocument([&](const FailureWatch& failures) {
    DocumentOutcome outcome = printLoadedInvoice(session, destination, guard, failures);
    if (outcome.status != kPdfWritten && failures.serverLost()) outcome.status = kSourceUnreadable;
    return outcome;
  });
}

}  // namespace danfe
