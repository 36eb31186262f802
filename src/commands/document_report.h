#pragma once

#include "commands/pdf_output_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace danfe {

// One document as the reports tell its end.
struct ReportedDocument {
  QString source;               // the XML file as named ("-": standard input), or the database
  std::optional<int32_t> link;  // the invoice, when it comes from the ERP database
  PdfDestination destination;   // as asked
  DocumentOutcome outcome;
  QString reason;  // why it was not printed, as said on the way
};

// Its line of the text report: "NOTA.xml: impresso em PASTA/NOTA.pdf e na fila PDF (trabalho
// 12)", or "NOTA.xml: não impresso (saída 4): <reason>".
QString reportText(const ReportedDocument& document);

// Its object in the JSON report, on one line: arquivo, link (only for the ERP database), pdf
// (the file written, else null), status, mensagem (null when printed), chave and folhas (once
// the PDF was made), and with --impressora, impressora and trabalho (the job, else null).
QByteArray reportJson(const ReportedDocument& document);

// Writes one line of a report and flushes it, so that a reader of the pipe gets it at once.
void writeReportLine(std::FILE* stream, const QByteArray& line);

}  // namespace danfe
