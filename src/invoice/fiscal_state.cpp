#include "invoice/fiscal_state.h"

#include "invoice/invoice.h"

namespace danfe {
namespace {

const QString kDateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");

QString contingencySentence(Contingency::Kind kind) {
  switch (kind) {
    case Contingency::Kind::SecurityForm:
      return QStringLiteral("DANFE em contingência, impresso em decorrência de problemas técnicos");
    case Contingency::Kind::Epec:
      return QStringLiteral(
          "DANFE impresso em contingência - EPEC regularmente recebida pela Receita Federal do "
          "Brasil");
    case Contingency::Kind::Other: break;
  }
  return {};
}

QString contingencyEntry(const Contingency& contingency) {
  QStringList parts;
  if (contingency.entered.isValid())
    parts << QStringLiteral("Entrada em contingência: ") + contingency.entered.toString(kDateTime);
  if (!contingency.reason.isEmpty())
    parts << QStringLiteral("Justificativa: ") + contingency.reason;
  return parts.join(QStringLiteral(" - "));
}

}  // namespace

QStringList sheetMarks(const Invoice& invoice) {
  QStringList marks;
  if (invoice.stated.testEnvironment) marks << QStringLiteral("SEM VALOR FISCAL");
  if (invoice.stated.cancellation) marks << QStringLiteral("NF-e CANCELADA");
  return marks;
}

QStringList fiscalNotices(const Invoice& invoice) {
  QStringList notices;
  if (const auto& cancellation = invoice.stated.cancellation) {
    QString line =
        QStringLiteral("NF-e CANCELADA - Protocolo de cancelamento: ") + cancellation->protocol;
    if (cancellation->registered.isValid())
      line += QLatin1Char(' ') + cancellation->registered.toString(kDateTime);
    notices << line;
  }
  if (const auto& contingency = invoice.stated.contingency) {
    for (const QString& line :
         {contingencySentence(contingency->kind), contingencyEntry(*contingency)})
      if (!line.isEmpty()) notices << line;
  }
  return notices;
}

}  // namespace danfe
