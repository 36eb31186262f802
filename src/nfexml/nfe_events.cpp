#include "nfexml/nfe_events.h"

#include <QDateTime>

#include <algorithm>

namespace danfe {
namespace {

const QString kCancellationType = QStringLiteral("110111");
const QString kRegisteredStates[] = {QStringLiteral("135"), QStringLiteral("155")};

// The authority's answer holds what counts: the key, the type, the status and the protocol.
const XmlElement* registration(const XmlElement& event) {
  if (event.name == QLatin1String("procEventoNFe"))
    return event.find(QStringLiteral("retEvento/infEvento"));
  if (event.name == QLatin1String("retEvento")) return event.find(QStringLiteral("infEvento"));
  return nullptr;
}

QDateTime registeredAt(const XmlElement& info) {
  const QString text = info.textAt(QStringLiteral("dhRegEvento"));
  return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString typeName(const QString& type) {
  if (type == kCancellationType) return QStringLiteral("cancelamento");
  if (type == QLatin1String("110110")) return QStringLiteral("carta de correção");
  return QStringLiteral("tipo ") + type;
}

}  // namespace

QString applyNfeEvent(const XmlElement& event, Invoice& invoice, QStringList& warnings) {
  const XmlElement* info = registration(event);
  const QString key = info ? info->textAt(QStringLiteral("chNFe")) : QString();
  if (key.isEmpty())
    return QStringLiteral(
               "o elemento %1 não é um evento registrado de NF-e (falta retEvento com "
               "chNFe).")
        .arg(event.name);
  // The request and the authority's answer must both be of this note: either alone could
  // carry another note's cancellation onto it.
  const QString requested = event.name == QLatin1String("procEventoNFe")
                                ? event.textAt(QStringLiteral("evento/infEvento/chNFe"))
                                : key;
  if (requested.isEmpty())
    return QStringLiteral("o elemento %1 não traz o pedido do evento (falta evento com chNFe).")
        .arg(event.name);
  for (const QString& named : {requested, key})
    if (named != invoice.accessKey)
      return QStringLiteral("o evento é da chave %1, não da chave desta NF-e (%2).")
          .arg(named, invoice.accessKey);
  const QString type = info->textAt(QStringLiteral("tpEvento"));
  const QString status = info->textAt(QStringLiteral("cStat"));
  const bool registered = std::find(std::begin(kRegisteredStates), std::end(kRegisteredStates),
                                    status) != std::end(kRegisteredStates);
  if (type == kCancellationType && registered) {
    invoice.stated.cancellation =
        Cancellation{info->textAt(QStringLiteral("nProt")), registeredAt(*info)};
    return {};
  }
  warnings << QStringLiteral(
                  "Aviso: evento de %1 (tpEvento %2, cStat %3 - %4) não é impresso na "
                  "DANFE.")
                  .arg(typeName(type), type, status, info->textAt(QStringLiteral("xMotivo")));
  return {};
}

void addNfeEventDocument(NfeXmlReading& reading, const QByteArray& document) {
  const auto refuse = [&](const QString& why) {
    reading.refusal = QStringLiteral("Evento recusado: ") + why;
  };
  if (document.size() > kNfeXmlMaximumBytes)
    return refuse(QStringLiteral("o arquivo é grande demais."));
  const XmlParse parsed = parseXml(document, QLatin1String(kNfeNamespace));
  if (!parsed.root()) return refuse(parsed.error);
  const QString refusal = applyNfeEvent(*parsed.root(), reading.invoice, reading.warnings);
  if (!refusal.isEmpty()) refuse(refusal);
}

}  // namespace danfe
