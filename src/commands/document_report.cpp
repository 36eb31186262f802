#include "commands/document_report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace danfe {
namespace {

QString nameOf(const ReportedDocument& document) {
  return document.link ? QStringLiteral("link %1").arg(*document.link) : document.source;
}

// The file that holds the PDF: a queue that refused it leaves the file written before.
bool fileWritten(const ReportedDocument& document) {
  const PdfExitStatus status = document.outcome.status;
  return !document.destination.file.isEmpty() && (status == kPdfWritten || status == kQueueRefused);
}

QString reasonOf(const ReportedDocument& document) {
  return document.reason.isEmpty() ? QStringLiteral("falha na impressão")
                                   : document.reason.simplified();
}

QJsonValue valueOrNull(bool present, const QJsonValue& value) {
  return present ? value : QJsonValue(QJsonValue::Null);
}

}  // namespace

QString reportText(const ReportedDocument& document) {
  const DocumentOutcome& outcome = document.outcome;
  if (outcome.status != kPdfWritten) {
    QString text = nameOf(document) +
                   QStringLiteral(": não impresso (saída %1): ").arg(outcome.status) +
                   reasonOf(document);
    if (fileWritten(document))
      text += QStringLiteral(" (o PDF ficou em %1)").arg(document.destination.file);
    return text.simplified();
  }
  QStringList places;
  if (isStandardStream(document.destination.file))
    places << QStringLiteral("na saída padrão");
  else if (!document.destination.file.isEmpty())
    places << QStringLiteral("em ") + document.destination.file;
  if (outcome.printJob)
    places << QStringLiteral("na fila %1 (trabalho %2)")
                  .arg(outcome.printJob->queue)
                  .arg(outcome.printJob->id);
  return (nameOf(document) + QStringLiteral(": impresso ") + places.join(QStringLiteral(" e ")))
      .simplified();
}

QByteArray reportJson(const ReportedDocument& document) {
  const DocumentOutcome& outcome = document.outcome;
  QJsonObject object{
      {QStringLiteral("arquivo"), document.source},
      {QStringLiteral("pdf"), valueOrNull(fileWritten(document), document.destination.file)},
      {QStringLiteral("status"), outcome.status},
      {QStringLiteral("mensagem"), valueOrNull(outcome.status != kPdfWritten, reasonOf(document))},
  };
  if (document.link) object.insert(QStringLiteral("link"), *document.link);
  if (outcome.sheets > 0) {
    object.insert(QStringLiteral("chave"), outcome.accessKey);
    object.insert(QStringLiteral("folhas"), outcome.sheets);
  }
  if (const std::optional<QString>& queue = document.destination.printQueue) {
    const std::optional<PrintJob>& job = outcome.printJob;
    object.insert(QStringLiteral("impressora"),
                  job ? QJsonValue(job->queue) : valueOrNull(!queue->isEmpty(), *queue));
    object.insert(QStringLiteral("trabalho"), valueOrNull(job.has_value(), job ? job->id : 0));
  }
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void writeReportLine(std::FILE* stream, const QByteArray& line) {
  std::fprintf(stream, "%s\n", line.constData());
  std::fflush(stream);
}

}  // namespace danfe
