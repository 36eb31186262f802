#pragma once

#include "commands/pdf_command.h"
#include "commands/pdf_output_file.h"
#include "nfexml/nfe_xml_reader.h"
#include "render/danfe_inputs.h"
#include "session/invoice_session.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace danfe {

// One DANFE printed to one PDF, taken to its file, a print queue or both: the steps a single
// run and a batch share.  Each says why when it does not print, and the PDF appears whole or
// not at all.

// The inputs of the DANFE of an NF-e read from XML: the stored values as the entries, no ERP
// version, no packing list (the record has no colour/size lines of its own to list), and the
// sheet the emitter asked for in tpImp unless the command line chose one.
DanfeInputs xmlDanfeInputs(NfeXmlReading reading, const PrintOptions& print, Logo logo);

// The bytes of the NF-e's XML file `xml`, read only up to just beyond the size an NF-e can
// have, so that a huge file is refused without filling memory; nothing when it cannot be read
// (said).
std::optional<QByteArray> readXmlFile(const QString& xml);

// Reads the NF-e of `document` (the bytes of the file `xml`) into `reading`, applies the events
// kept in files of their own (`eventFiles`) and says its warnings: nothing when it may be
// printed, else the status to end with (said): refused, or an event file that cannot be read.
std::optional<PdfExitStatus> readXmlNote(const QByteArray& document, const QString& xml,
                                         const QStringList& eventFiles, NfeXmlReading& reading);

// Prints the NF-e of the XML file `xml` to `destination`, read and checked as above: nothing
// of the ERP is opened.
// Events of the note kept in files of their own (`eventFiles`) are applied to it first.  The
// output is never the XML, an event file or another file `guard` knows.
DocumentOutcome printXmlToPdf(const QString& xml, const QStringList& eventFiles,
                              const PdfDestination& destination, const PrintOptions& print,
                              const Logo& logo);
DocumentOutcome printXmlToPdf(const QString& xml, const QStringList& eventFiles,
                              const PdfDestination& destination, const PrintOptions& print,
                              const Logo& logo, const OutputGuard& guard);

// Opens the session's database read-only: kPdfWritten when it is open, else kSourceUnreadable.
PdfExitStatus openForPrint(InvoiceSession& session);

// Prints the session's invoice to `destination`, refusing what the main window refuses and
// taking the stored values as if the main window had been confirmed unchanged.  The invoice is
// loaded once: the key checked is the key printed.  The output is never the database file or
// another file `guard` knows.
DocumentOutcome printInvoiceToPdf(InvoiceSession& session, const PdfDestination& destination);
DocumentOutcome printInvoiceToPdf(InvoiceSession& session, const PdfDestination& destination,
                                  const OutputGuard& guard);

}  // namespace danfe
