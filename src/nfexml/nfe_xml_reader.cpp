#include "nfexml/nfe_xml_reader.h"

#include "diagnostics/failure.h"
#include "invoice/access_key.h"
#include "invoice/stated_notes.h"
#include "nfexml/access_key_parts.h"
#include "nfexml/nfe_events.h"
#include "nfexml/xml_tree.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVarLengthArray>
#include <QRegularExpression>

#include <initializer_list>
#include <optional>
#include <set>

namespace danfe {
namespace {

// Why a document is not printed; caught once, in readNfeXml.
struct Refused {
  QString message;
};

[[noreturn]] void refuse(const QString& message) { throw Refused{message}; }

const QString kAuthorizedStates[] = {QStringLiteral("100"), QStringLiteral("150")};
// Contingency emission types of model 55: the DANFE may go out before the authorization.
const QString kContingencyTypes[] = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
// The most items an NF-e may have.
constexpr std::size_t kMaximumItems = 990;
// Authorized online by a virtual authority: without its protocol such a note is no document.
const QString kVirtualAuthorityTypes[] = {QStringLiteral("6"), QStringLiteral("7")};
// Printed on security paper before any authorization.
const QString kSecurityFormTypes[] = {QStringLiteral("2"), QStringLiteral("5")};
// The layouts of authorized notes that are still reprinted.
const QString kLayoutVersions[] = {QStringLiteral("4.00"), QStringLiteral("3.10")};

template <class List>
bool among(const QString& value, const List& list) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

const XmlElement& requiredElement(const XmlElement& parent, const QString& path) {
  const XmlElement* element = parent.find(path);
  if (!element) refuse(QStringLiteral("falta o grupo %1 em %2.").arg(path, parent.name));
  return *element;
}

QString requiredText(const XmlElement& parent, const QString& path) {
  const XmlElement* element = parent.find(path);
  if (!element || element->text.isEmpty())
    refuse(QStringLiteral("falta o campo %1 em %2.").arg(path, parent.name));
  return element->text;
}

// How often the layout lets each child of the groups the reader reads appear: once, unless
// the group's row names it as one that repeats.  A second one would leave the printed value to
// whichever came first.  ICMS holds one tax situation, whichever it is.
struct Occurrences {
  std::initializer_list<const char*> groups;
  std::initializer_list<const char*> repeating;
  bool oneChild = false;
};
const Occurrences kOccurrences[] = {
    // Events travel beside the note, as many as the authority registered.
    {{"nfeProc", "NFe"}, {"procEventoNFe", "retEvento"}},
    {{"infNFe"}, {"autXML", "det"}},
    {{"ide"}, {"NFref"}},
    {{"prod"}, {"NVE", "gCred", "DI", "detExport", "rastro", "med", "arma"}},
    {{"transp"}, {"reboque", "vol"}},
    {{"vol"}, {"lacres"}},
    {{"cobr"}, {"dup"}},
    {{"infAdic"}, {"obsCont", "obsFisco", "procRef"}},
    {{"ICMS"}, {}, true},
    {{"protNFe", "infProt", "emit", "enderEmit", "dest", "enderDest", "retirada", "entrega",
      "det", "imposto", "ICMS00", "ICMS02", "ICMS10", "ICMS15", "ICMS20", "ICMS30", "ICMS40",
      "ICMS51", "ICMS53", "ICMS60", "ICMS61", "ICMS70", "ICMS90", "ICMSPart", "ICMSST",
      "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "IPI",
      "IPITrib", "ISSQN", "total", "ICMSTot", "ISSQNtot", "IBSCBSTot", "gIBS", "gIBSUF",
      "gIBSMun", "gCBS", "ISTot", "transporta", "veicTransp", "fat", "dup"},
     {}},
};

const Occurrences* occurrencesIn(const QString& group) {
  static const QHash<QString, const Occurrences*> byGroup = [] {
    QHash<QString, const Occurrences*> table;
    for (const Occurrences& row : kOccurrences)
      for (const char* name : row.groups) table.insert(QString::fromLatin1(name), &row);
    return table;
  }();
  return byGroup.value(group);
}

bool repeats(const Occurrences& row, const QString& name) {
  for (const char* repeating : row.repeating)
    if (name == QLatin1String(repeating)) return true;
  return false;
}

// The line of an element's start tag, counted only when a refusal names it.
qsizetype lineOf(const XmlElement& element, QByteArrayView document) {
  return document.first(std::min<qsizetype>(element.offset, document.size())).count('\n') + 1;
}

// The walk goes down only through the groups of the table, past the elements the reader never
// looks at.  Names are compared by their shared data: a 990-item note has some 7 000 groups.
void refuseRepeatedBelow(const XmlElement& group, QByteArrayView document) {
  const Occurrences* row = occurrencesIn(group.name);
  if (row == nullptr) return;
  QVarLengthArray<const QChar*, 64> once;
  for (const XmlElement& child : group.children()) {
    if (row->oneChild && !once.empty())
      refuse(QStringLiteral("o grupo %1 tem mais de um elemento (%2, linha %3); o leiaute "
                            "permite um.")
                 .arg(group.name, child.name)
                 .arg(lineOf(child, document)));
    if (std::find(once.begin(), once.end(), child.name.constData()) == once.end())
      once.append(child.name.constData());
    else if (!repeats(*row, child.name))
      refuse(QStringLiteral("o elemento %1 aparece mais de uma vez em %2 (linha %3); o leiaute "
                            "permite um.")
                 .arg(child.name, group.name)
                 .arg(lineOf(child, document)));
  }
  for (const XmlElement& child : group.children())
    if (child.descendants > 0) refuseRepeatedBelow(child, document);
}

// A decimal of the layout ("1234.56", never negative): read as text into money, never
// through a double.
// How many ASCII digits the text begins with.
qsizetype leadingDigits(QStringView text) {
  qsizetype n = 0;
  while (n < text.size() && text[n] >= QLatin1Char('0') && text[n] <= QLatin1Char('9')) ++n;
  return n;
}

// 1 to 13 digits, then optionally a point and 1 to 10 digits: checked by hand, as a 990-item
// NF-e holds some 15 000 of them.
bool isDecimalText(QStringView text) {
  const qsizetype integer = leadingDigits(text);
  if (integer < 1 || integer > 13) return false;
  if (integer == text.size()) return true;
  const QStringView fraction = text.mid(integer + 1);
  const qsizetype digits = leadingDigits(fraction);
  return text[integer] == QLatin1Char('.') && digits >= 1 && digits <= 10 &&
         digits == fraction.size();
}

Money decimal(const XmlElement& parent, const QString& path) {
  const XmlElement* element = parent.find(path);
  if (!element) return {};
  if (!isDecimalText(element->text))
    refuse(QStringLiteral("o campo %1 de %2 não é um número decimal: \"%3\".")
               .arg(path, parent.name, element->text));
  return Money::fromText(element->text);
}

Money requiredDecimal(const XmlElement& parent, const QString& path) {
  requiredText(parent, path);
  return decimal(parent, path);
}

int32_t wholeNumber(const XmlElement& parent, const QString& path, bool required) {
  const QString text = required ? requiredText(parent, path) : parent.textAt(path);
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int32_t value = text.toInt(&ok);
  if (!ok || value < 0 || text.size() > 9)
    refuse(QStringLiteral("o campo %1 de %2 não é um número inteiro: \"%3\".")
               .arg(path, parent.name, text));
  return value;
}

// The layout's date and time always say their zone: without it the moment is not known.
bool endsWithZone(const QString& text) {
  static const QRegularExpression zone(QStringLiteral("(Z|[+-][0-9]{2}:[0-9]{2})$"));
  return text.size() > 19 && zone.match(text).hasMatch();
}

// "2026-07-15T10:30:00-03:00": the date and time as the emitter wrote them, in its own zone.
QDateTime wallTime(const XmlElement& parent, const QString& path) {
  const QString text = parent.textAt(path);
  if (text.isEmpty()) return {};
  const QDateTime withZone = QDateTime::fromString(text, Qt::ISODate);
  // Date and time read apart: the toolkit's parser of a whole local date and time asks the
  // system's time zone hundreds of times over.
  const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!withZone.isValid() || !day.isValid() || !time.isValid() || !endsWithZone(text) ||
      text.at(10) != QLatin1Char('T'))
    refuse(QStringLiteral("o campo %1 de %2 não é uma data e hora: \"%3\".")
               .arg(path, parent.name, text));
  return QDateTime(day, time);
}

// A date of the layout ("2026-08-15"), kept as written once it is a day of the calendar.
QString dateText(const XmlElement& parent, const QString& path) {
  const QString text = parent.textAt(path);
  if (!text.isEmpty() &&
      (text.size() != 10 || !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid()))
    refuse(QStringLiteral("o campo %1 de %2 não é uma data: \"%3\".").arg(path, parent.name, text));
  return text;
}

QString cnpjMask(const QString& cnpj) {
  if (cnpj.size() != 14) return cnpj;
  return cnpj.left(2) + QLatin1Char('.') + cnpj.mid(2, 3) + QLatin1Char('.') + cnpj.mid(5, 3) +
         QLatin1Char('/') + cnpj.mid(8, 4) + QLatin1Char('-') + cnpj.mid(12, 2);
}

QString cpfMask(const QString& cpf) {
  if (cpf.size() != 11) return cpf;
  return cpf.left(3) + QLatin1Char('.') + cpf.mid(3, 3) + QLatin1Char('.') + cpf.mid(6, 3) +
         QLatin1Char('-') + cpf.mid(9, 2);
}

// The party's CNPJ, else its CPF, with its mask.
QString maskedDocument(const XmlElement& party) {
  const QString cnpj = party.textAt(QStringLiteral("CNPJ"));
  return cnpj.isEmpty() ? cpfMask(party.textAt(QStringLiteral("CPF"))) : cnpjMask(cnpj);
}

QString formatPostalCode(const QString& code) {
  return code.size() == 8 ? code.left(5) + QLatin1Char('-') + code.mid(5) : code;
}

// Weights with three decimals and the Brazilian decimal comma, as the ERP stores them.
QString weightText(Money kilograms) {
  const int64_t grams = kilograms.raw() / 10;
  return QStringLiteral("%1,%2").arg(grams / 1000).arg(grams % 1000, 3, 10, QLatin1Char('0'));
}

QString moneyText(Money value) {
  return value.toPlainText().replace(QLatin1Char('.'), QLatin1Char(','));
}

class Reader {
 public:
  Reader(const XmlElement& root, QByteArrayView document) : root_(root), document_(document) {}

  NfeXmlReading read() {
    refuseRepeatedBelow(root_, document_);
    locateDocument();
    readIdentification();
    checkKey();
    checkProtocol();
    readEmitter();
    readRecipient();
    readGoodsPlaces();
    readItems();
    readTotals();
    readReformTotals();
    readCarrier();
    readInstallments();
    readAdditionalData();
    readContingency();
    readEvents();
    return std::move(reading_);
  }

 private:
  void locateDocument() {
    if (root_.name == QLatin1String("nfeProc")) {
      nfe_ = &requiredElement(root_, QStringLiteral("NFe"));
      protocol_ = &requiredElement(root_, QStringLiteral("protNFe/infProt"));
    } else if (root_.name == QLatin1String("NFe")) {
      nfe_ = &root_;
    } else {
      refuse(QStringLiteral("o arquivo não é uma NF-e: o elemento raiz é %1.").arg(root_.name));
    }
    infNFe_ = &requiredElement(*nfe_, QStringLiteral("infNFe"));
    ide_ = &requiredElement(*infNFe_, QStringLiteral("ide"));
    const QString model = requiredText(*ide_, QStringLiteral("mod"));
    if (model == QLatin1String("65"))
      refuse(QStringLiteral("o modelo 65 é uma NFC-e, que não se imprime como DANFE da NF-e."));
    if (model != QLatin1String("55"))
      refuse(QStringLiteral("o modelo %1 não é de NF-e (modelo 55).").arg(model));
    const QString version = infNFe_->attribute(QStringLiteral("versao"));
    if (!among(version, kLayoutVersions))
      refuse(
          QStringLiteral("a versão do leiaute é \"%1\"; só as versões 4.00 e 3.10 são impressas.")
              .arg(version));
  }

  void readIdentification() {
    Invoice& invoice = reading_.invoice;
    invoice.printType = 4;
    invoice.operationNature = requiredText(*ide_, QStringLiteral("natOp"));
    invoice.series = requiredText(*ide_, QStringLiteral("serie"));
    invoice.number = wholeNumber(*ide_, QStringLiteral("nNF"), true);
    const QDateTime emitted = wallTime(*ide_, QStringLiteral("dhEmi"));
    if (!emitted.isValid()) requiredText(*ide_, QStringLiteral("dhEmi"));
    invoice.issueDate = emitted.toString(QStringLiteral("yyyy-MM-dd"));
    invoice.stated.departure = wallTime(*ide_, QStringLiteral("dhSaiEnt"));
    const QString direction = requiredText(*ide_, QStringLiteral("tpNF"));
    if (direction != QLatin1String("0") && direction != QLatin1String("1"))
      refuse(QStringLiteral("tpNF \"%1\" não é entrada (0) nem saída (1).").arg(direction));
    invoice.isEntry = direction == QLatin1String("0");
    environment_ = requiredText(*ide_, QStringLiteral("tpAmb"));
    if (environment_ != QLatin1String("1") && environment_ != QLatin1String("2"))
      refuse(
          QStringLiteral("tpAmb \"%1\" não é produção (1) nem homologação (2).").arg(environment_));
    invoice.stated.testEnvironment = environment_ == QLatin1String("2");
    emissionType_ = requiredText(*ide_, QStringLiteral("tpEmis"));
    if (emissionType_ != QLatin1String("1") && !among(emissionType_, kContingencyTypes))
      refuse(QStringLiteral("tpEmis \"%1\" não é um tipo de emissão da NF-e (1 a 7).")
                 .arg(emissionType_));
    invoice.stated.landscapeRequested = ide_->textAt(QStringLiteral("tpImp")) == QLatin1String("2");
  }

  void checkKey() {
    const QString id = infNFe_->attribute(QStringLiteral("Id"));
    if (!id.startsWith(QLatin1String("NFe")))
      refuse(QStringLiteral(
                 "o atributo Id de infNFe (\"%1\") não é \"NFe\" seguido da chave de acesso.")
                 .arg(id));
    const XmlElement& emitter = requiredElement(*infNFe_, QStringLiteral("emit"));
    const AccessKeyFacts facts{
        ide_->textAt(QStringLiteral("cUF")),
        QDateTime::fromString(reading_.invoice.issueDate, QStringLiteral("yyyy-MM-dd")).date(),
        emitter.textAt(QStringLiteral("CNPJ")),
        emitter.textAt(QStringLiteral("CPF")),
        ide_->textAt(QStringLiteral("mod")),
        reading_.invoice.series,
        reading_.invoice.number,
        emissionType_,
        ide_->textAt(QStringLiteral("cNF")),
        ide_->textAt(QStringLiteral("cDV"))};
    const QString disagreement = accessKeyDisagreement(id.mid(3), facts);
    if (!disagreement.isEmpty()) refuse(disagreement);
    reading_.invoice.accessKey = id.mid(3);
  }

  void checkProtocol() {
    if (!protocol_) {
      checkPrintableWithoutProtocol();
      return;
    }
    const QString key = requiredText(*protocol_, QStringLiteral("chNFe"));
    if (key != reading_.invoice.accessKey)
      refuse(
          QStringLiteral("o protocolo de autorização é da chave %1, não da chave desta NF-e (%2).")
              .arg(key, reading_.invoice.accessKey));
    const QString status = requiredText(*protocol_, QStringLiteral("cStat"));
    if (!among(status, kAuthorizedStates))
      refuse(QStringLiteral("a NF-e não está autorizada: cStat %1 - %2.")
                 .arg(status, protocol_->textAt(QStringLiteral("xMotivo"))));
    const QDateTime received = wallTime(*protocol_, QStringLiteral("dhRecbto"));
    reading_.invoice.authorizationProtocol = requiredText(*protocol_, QStringLiteral("nProt"));
    if (received.isValid())
      reading_.invoice.authorizationProtocol +=
          QLatin1Char(' ') + received.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  }

  // Without its protocol an NF-e of production is no document yet, unless it was issued in
  // contingency; a test-environment one prints with its mark.
  void checkPrintableWithoutProtocol() {
    if (environment_ != QLatin1String("1")) return;
    if (among(emissionType_, kVirtualAuthorityTypes))
      refuse(
          QStringLiteral("NF-e de produção emitida em contingência SVC (tpEmis %1) sem protocolo "
                         "de autorização: a SVC autoriza on-line, e sem o protocolo a nota não "
                         "está autorizada; use o XML autorizado (nfeProc).")
              .arg(emissionType_));
    if (!among(emissionType_, kContingencyTypes))
      refuse(QStringLiteral("NF-e de produção (tpAmb 1) sem protocolo de autorização e sem emissão "
                            "em contingência (tpEmis %1): use o XML autorizado (nfeProc).")
                 .arg(emissionType_));
  }

  void readEmitter() {
    const XmlElement& emitter = requiredElement(*infNFe_, QStringLiteral("emit"));
    const XmlElement& address = requiredElement(emitter, QStringLiteral("enderEmit"));
    Emitter::Details& e = reading_.emitter;
    e.legalName = requiredText(emitter, QStringLiteral("xNome"));
    e.tradeName = emitter.textAt(QStringLiteral("xFant"));
    e.stateRegistration = emitter.textAt(QStringLiteral("IE"));
    e.substituteStateRegistration = emitter.textAt(QStringLiteral("IEST"));
    e.municipalRegistration = emitter.textAt(QStringLiteral("IM"));
    e.cnpj = maskedDocument(emitter);
    e.street = address.textAt(QStringLiteral("xLgr"));
    e.number = address.textAt(QStringLiteral("nro"));
    e.complement = address.textAt(QStringLiteral("xCpl"));
    e.district = address.textAt(QStringLiteral("xBairro"));
    e.municipalityCode = address.textAt(QStringLiteral("cMun"));
    e.municipality = address.textAt(QStringLiteral("xMun"));
    e.state = address.textAt(QStringLiteral("UF"));
    e.postalCode = formatPostalCode(address.textAt(QStringLiteral("CEP")));
    e.phone = address.textAt(QStringLiteral("fone"));
    reading_.invoice.stated.taxRegime = emitter.textAt(QStringLiteral("CRT")).toInt();
  }

  void readRecipient() {
    const XmlElement* dest = infNFe_->find(QStringLiteral("dest"));
    if (!dest) return;
    Invoice& n = reading_.invoice;
    n.recipient.name = dest->textAt(QStringLiteral("xNome"));
    n.recipient.cnpj = dest->textAt(QStringLiteral("CNPJ"));
    n.recipient.cpf = dest->textAt(QStringLiteral("CPF"));
    n.recipient.foreignId = dest->textAt(QStringLiteral("idEstrangeiro"));
    n.recipient.stateRegistration = dest->textAt(QStringLiteral("IE"));
    const XmlElement* address = dest->find(QStringLiteral("enderDest"));
    if (!address) return;
    n.recipient.street = address->textAt(QStringLiteral("xLgr"));
    n.recipient.number = address->textAt(QStringLiteral("nro"));
    n.recipient.complement = address->textAt(QStringLiteral("xCpl"));
    n.recipient.district = address->textAt(QStringLiteral("xBairro"));
    n.recipient.municipalityCode = address->textAt(QStringLiteral("cMun"));
    n.recipient.municipality = address->textAt(QStringLiteral("xMun"));
    n.recipient.state = address->textAt(QStringLiteral("UF"));
    n.recipient.postalCode = formatPostalCode(address->textAt(QStringLiteral("CEP")));
    n.recipient.phone = address->textAt(QStringLiteral("fone"));
  }

  void readGoodsPlaces() {
    readGoodsPlace(QStringLiteral("retirada"), reading_.invoice.stated.pickup);
    readGoodsPlace(QStringLiteral("entrega"), reading_.invoice.stated.delivery);
  }

  void readGoodsPlace(const QString& group, Invoice::GoodsPlace& place) const {
    const XmlElement* element = infNFe_->find(group);
    if (!element) return;
    place.name = element->textAt(QStringLiteral("xNome"));
    place.document = maskedDocument(*element);
    place.stateRegistration = element->textAt(QStringLiteral("IE"));
    place.street = element->textAt(QStringLiteral("xLgr"));
    place.number = element->textAt(QStringLiteral("nro"));
    place.complement = element->textAt(QStringLiteral("xCpl"));
    place.district = element->textAt(QStringLiteral("xBairro"));
    place.municipality = element->textAt(QStringLiteral("xMun"));
    place.state = element->textAt(QStringLiteral("UF"));
    place.postalCode = formatPostalCode(element->textAt(QStringLiteral("CEP")));
    place.phone = element->textAt(QStringLiteral("fone"));
  }

  void readItems() {
    const auto details = infNFe_->all(QStringLiteral("det"));
    if (details.empty()) refuse(QStringLiteral("a NF-e não tem itens (det)."));
    if (details.size() > kMaximumItems)
      refuse(QStringLiteral("a NF-e tem %1 itens (det); o leiaute permite no máximo %2.")
                 .arg(details.size())
                 .arg(kMaximumItems));
    for (const XmlElement* detail : details) reading_.invoice.items.append(readItem(*detail));
  }

  InvoiceItem readItem(const XmlElement& detail) {
    const XmlElement& product = requiredElement(detail, QStringLiteral("prod"));
    InvoiceItem item;
    item.lineNumber = static_cast<int16_t>(reading_.invoice.itemCount + 1);
    item.code = requiredText(product, QStringLiteral("cProd"));
    item.description = requiredText(product, QStringLiteral("xProd"));
    addInformation(detail, item);
    item.ncm = product.textAt(QStringLiteral("NCM"));
    item.cfop = product.textAt(QStringLiteral("CFOP"));
    item.unit = product.textAt(QStringLiteral("uCom"));
    // The record keeps quantities as floating point; four decimals survive that exactly.
    item.quantity = requiredDecimal(product, QStringLiteral("qCom")).toDouble();
    item.grossUnitValue = requiredDecimal(product, QStringLiteral("vUnCom"));
    item.stated.quantity = product.textAt(QStringLiteral("qCom"));
    item.stated.unitValue = product.textAt(QStringLiteral("vUnCom"));
    item.grossValue = requiredDecimal(product, QStringLiteral("vProd"));
    item.discount = decimal(product, QStringLiteral("vDesc"));
    refuseDiscountAboveValue(product, item);
    item.stated.discountAsAmount = product.find(QStringLiteral("vDesc")) != nullptr;
    item.netValue = item.grossValue - item.discount;
    readItemTaxes(detail, item);
    countItem(product, item);
    return item;
  }

  // A discount is a part of the item's value: more than all of it (or any of a value of zero)
  // is no price at all, and its percentage would divide by zero.
  static void refuseDiscountAboveValue(const XmlElement& product, const InvoiceItem& item) {
    if (item.discount <= item.grossValue) return;
    refuse(QStringLiteral("o desconto (vDesc %1) do item %2 é maior que o seu valor (vProd %3).")
               .arg(product.textAt(QStringLiteral("vDesc")))
               .arg(item.lineNumber)
               .arg(product.textAt(QStringLiteral("vProd"))));
  }

  // The item's additional information goes under its description, on the rows that a long
  // description continues on; the item keeps where it starts.
  static void addInformation(const XmlElement& detail, InvoiceItem& item) {
    const QString info = detail.textAt(QStringLiteral("infAdProd"));
    if (info.isEmpty()) return;
    item.description += QStringLiteral("\r\n");
    item.stated.informationFrom = item.description.size();
    item.description += info;
  }

  void readItemTaxes(const XmlElement& detail, InvoiceItem& item) {
    const XmlElement* taxes = detail.find(QStringLiteral("imposto"));
    if (!taxes) return;
    const XmlElement* icmsGroup = taxes->find(QStringLiteral("ICMS"));
    if (icmsGroup && !icmsGroup->children().empty()) {
      const XmlElement& icms = icmsGroup->children().front();
      item.origin = wholeNumber(icms, QStringLiteral("orig"), false);
      const QString cst =
          icms.find(QStringLiteral("CST")) ? QStringLiteral("CST") : QStringLiteral("CSOSN");
      item.icmsTaxSituation = wholeNumber(icms, cst, false);
      item.icmsBase = decimal(icms, QStringLiteral("vBC"));
      item.icmsRate = decimal(icms, QStringLiteral("pICMS"));
      item.icms = decimal(icms, QStringLiteral("vICMS"));
    }
    if (const XmlElement* ipi = taxes->find(QStringLiteral("IPI/IPITrib"))) {
      item.ipiRate = decimal(*ipi, QStringLiteral("pIPI"));
      item.ipi = decimal(*ipi, QStringLiteral("vIPI"));
    }
    if (const XmlElement* issqn = taxes->find(QStringLiteral("ISSQN"))) {
      item.productType = 1;
      item.stated.withoutIcms = !icmsGroup;
      item.issqnBase = decimal(*issqn, QStringLiteral("vBC"));
      item.issqn = decimal(*issqn, QStringLiteral("vISSQN"));
    }
  }

  // Goods and services add up to different totals; an item outside the total (indTot 0)
  // adds up to none.
  void countItem(const XmlElement& product, const InvoiceItem& item) {
    Invoice& n = reading_.invoice;
    ++n.itemCount;
    const bool service = item.productType == 1;
    if (service) ++n.serviceCount;
    if (product.textAt(QStringLiteral("indTot")) == QLatin1String("0")) return;
    (service ? servicesSum_ : goodsSum_) += item.grossValue;
  }

  void readTotals() {
    const XmlElement& icms = requiredElement(*infNFe_, QStringLiteral("total/ICMSTot"));
    Invoice& n = reading_.invoice;
    n.totals.icmsBase = requiredDecimal(icms, QStringLiteral("vBC"));
    n.totals.icms = requiredDecimal(icms, QStringLiteral("vICMS"));
    n.totals.icmsStBase = decimal(icms, QStringLiteral("vBCST"));
    n.totals.icmsSt = decimal(icms, QStringLiteral("vST"));
    n.stated.goodsTotal = requiredDecimal(icms, QStringLiteral("vProd"));
    n.totals.freight = decimal(icms, QStringLiteral("vFrete"));
    n.totals.insurance = decimal(icms, QStringLiteral("vSeg"));
    n.totals.discount = decimal(icms, QStringLiteral("vDesc"));
    n.totals.ipi = decimal(icms, QStringLiteral("vIPI"));
    n.totals.otherExpenses = decimal(icms, QStringLiteral("vOutro"));
    n.totals.invoiceTotal = requiredDecimal(icms, QStringLiteral("vNF"));
    readOtherIcmsTotals(icms);
    warnWhenItemsDisagree(QStringLiteral("ICMSTot/vProd"), goodsSum_, *n.stated.goodsTotal);
    if (const XmlElement* issqn = infNFe_->find(QStringLiteral("total/ISSQNtot"))) {
      n.stated.servicesTotal = decimal(*issqn, QStringLiteral("vServ"));
      n.totals.issqnBase = decimal(*issqn, QStringLiteral("vBC"));
      n.totals.issqn = decimal(*issqn, QStringLiteral("vISS"));
      warnWhenItemsDisagree(QStringLiteral("ISSQNtot/vServ"), servicesSum_,
                            *n.stated.servicesTotal);
    }
  }

  // The totals the tax block has no box for; they print in the additional data.
  void readOtherIcmsTotals(const XmlElement& icms) {
    Invoice::StatedByDocument& s = reading_.invoice.stated;
    s.approximateTaxes = decimal(icms, QStringLiteral("vTotTrib"));
    s.exemptedIcms = decimal(icms, QStringLiteral("vICMSDeson"));
    s.importTax = decimal(icms, QStringLiteral("vII"));
    s.povertyFund = decimal(icms, QStringLiteral("vFCP"));
    s.povertyFundSt = decimal(icms, QStringLiteral("vFCPST"));
    s.destinationStateIcms = decimal(icms, QStringLiteral("vICMSUFDest"));
    s.originStateIcms = decimal(icms, QStringLiteral("vICMSUFRemet"));
    s.destinationStatePovertyFund = decimal(icms, QStringLiteral("vFCPUFDest"));
    s.returnedIpi = decimal(icms, QStringLiteral("vIPIDevol"));
    s.pis = decimal(icms, QStringLiteral("vPIS"));
    s.cofins = decimal(icms, QStringLiteral("vCOFINS"));
  }

  static std::optional<Money> statedDecimal(const XmlElement* parent, const QString& path) {
    if (!parent || !parent->find(path)) return std::nullopt;
    return decimal(*parent, path);
  }

  void readReformTotals() {
    const XmlElement* reform = infNFe_->find(QStringLiteral("total/IBSCBSTot"));
    if (!reform) return;
    Invoice::StatedByDocument& s = reading_.invoice.stated;
    const XmlElement* total = infNFe_->find(QStringLiteral("total"));
    s.hasReformTotals = true;
    s.reformBase = statedDecimal(reform, QStringLiteral("vBCIBSCBS"));
    s.stateIbs = statedDecimal(reform, QStringLiteral("gIBS/gIBSUF/vIBSUF"));
    s.municipalIbs = statedDecimal(reform, QStringLiteral("gIBS/gIBSMun/vIBSMun"));
    s.ibs = statedDecimal(reform, QStringLiteral("gIBS/vIBS"));
    s.cbs = statedDecimal(reform, QStringLiteral("gCBS/vCBS"));
    s.selectiveTax = statedDecimal(total, QStringLiteral("ISTot/vIS"));
    s.totalWithReformTaxes = statedDecimal(total, QStringLiteral("vNFTot"));
  }

  void warnWhenItemsDisagree(const QString& total, Money sum, Money stated) {
    if (sum == stated) return;
    reading_.warnings << QStringLiteral(
                             "Aviso: a soma dos vProd dos itens (%1) difere de %2 (%3); "
                             "a DANFE imprime o total do XML.")
                             .arg(moneyText(sum), total, moneyText(stated));
  }

  void readCarrier() {
    const XmlElement& transport = requiredElement(*infNFe_, QStringLiteral("transp"));
    Invoice& n = reading_.invoice;
    const QString mode = requiredText(transport, QStringLiteral("modFrete"));
    n.stated.freightPayer = freightModeText(mode);
    n.freightByRecipient = mode == QLatin1String("1") || mode == QLatin1String("4");
    if (const XmlElement* carrier = transport.find(QStringLiteral("transporta"))) {
      n.carrier.code = 1;
      n.carrier.name = carrier->textAt(QStringLiteral("xNome"));
      const QString cnpj = carrier->textAt(QStringLiteral("CNPJ"));
      n.carrier.document = cnpj.isEmpty() ? carrier->textAt(QStringLiteral("CPF")) : cnpj;
      n.carrier.stateRegistration = carrier->textAt(QStringLiteral("IE"));
      n.carrier.street = carrier->textAt(QStringLiteral("xEnder"));
      n.carrier.municipality = carrier->textAt(QStringLiteral("xMun"));
      n.carrier.state = carrier->textAt(QStringLiteral("UF"));
    }
    if (const XmlElement* vehicle = transport.find(QStringLiteral("veicTransp"))) {
      n.carrier.vehiclePlate = vehicle->textAt(QStringLiteral("placa"));
      n.carrier.vehicleState = vehicle->textAt(QStringLiteral("UF"));
      n.carrier.anttCode = vehicle->textAt(QStringLiteral("RNTC"));
    }
    readVolumes(transport);
  }

  // The modes of layout 4.00 name the sender and the recipient, not the emitter: on an entry
  // note the sender is the other party.
  static QString freightModeText(const QString& mode) {
    static const std::pair<const char*, const char*> kModes[] = {
        {"0", "REMETENTE"},         {"1", "DESTINATÁRIO"},         {"2", "TERCEIROS"},
        {"3", "PRÓPRIO REMETENTE"}, {"4", "PRÓPRIO DESTINATÁRIO"}, {"9", "SEM FRETE"}};
    for (const auto& [code, meaning] : kModes)
      if (mode == QLatin1String(code))
        return mode + QStringLiteral(" - ") + QString::fromUtf8(meaning);
    refuse(QStringLiteral("modFrete \"%1\" não é uma modalidade de frete do leiaute.").arg(mode));
  }

  // The carrier block has one line of volumes: counts and weights add up, the texts of
  // different volumes are listed once each.
  void readVolumes(const XmlElement& transport) {
    const auto volumes = transport.all(QStringLiteral("vol"));
    if (volumes.empty()) return;
    int64_t count = 0;
    Money gross;
    Money net;
    QStringList kinds, marks, numbers;
    const auto listOnce = [](QStringList& list, const QString& text) {
      if (!text.isEmpty() && !list.contains(text)) list << text;
    };
    for (const XmlElement* volume : volumes) {
      count += wholeNumber(*volume, QStringLiteral("qVol"), false);
      gross += decimal(*volume, QStringLiteral("pesoB"));
      net += decimal(*volume, QStringLiteral("pesoL"));
      listOnce(kinds, volume->textAt(QStringLiteral("esp")));
      listOnce(marks, volume->textAt(QStringLiteral("marca")));
      listOnce(numbers, volume->textAt(QStringLiteral("nVol")));
    }
    Invoice& n = reading_.invoice;
    n.volumes.quantity = QString::number(count);
    n.volumes.kind = kinds.join(QStringLiteral(" / "));
    n.volumes.marks = marks.join(QStringLiteral(" / "));
    n.volumes.numbering = numbers.join(QStringLiteral(" / "));
    n.volumes.grossWeight = weightText(gross);
    n.volumes.netWeight = weightText(net);
  }

  void readInstallments() {
    const XmlElement* billing = infNFe_->find(QStringLiteral("cobr"));
    if (!billing) return;
    if (const XmlElement* bill = billing->find(QStringLiteral("fat"))) {
      reading_.invoice.stated.bill = Invoice::StatedByDocument::Bill{
          bill->textAt(QStringLiteral("nFat")), decimal(*bill, QStringLiteral("vOrig")),
          decimal(*bill, QStringLiteral("vDesc")), decimal(*bill, QStringLiteral("vLiq"))};
    }
    QList<Installment>& installments = reading_.invoice.installments;
    for (const XmlElement* dup : billing->all(QStringLiteral("dup"))) {
      Installment installment;
      installment.number = dup->textAt(QStringLiteral("nDup"));
      installment.dueDate = dateText(*dup, QStringLiteral("dVenc"));
      installment.onCredit = requiredDecimal(*dup, QStringLiteral("vDup")).toDouble();
      installments.append(installment);
    }
    // Installments print only on an invoice of the kind that has them.
    if (!installments.isEmpty()) reading_.invoice.saleKind = Invoice::kSoldOnCredit;
  }

  // The fisco's information opens with its label, so that the taxpayer's that follows it is
  // not read as the fisco's.
  void readAdditionalData() {
    QStringList parts;
    parts << statedNotes(reading_.invoice);
    if (const XmlElement* additional = infNFe_->find(QStringLiteral("infAdic"))) {
      const QString fisco = additional->textAt(QStringLiteral("infAdFisco"));
      if (!fisco.isEmpty())
        parts << QStringLiteral("INFORMAÇÕES ADICIONAIS DE INTERESSE DO FISCO: ") + fisco;
      const QString taxpayer = additional->textAt(QStringLiteral("infCpl"));
      if (!taxpayer.isEmpty()) parts << taxpayer;
    }
    reading_.invoice.additionalData = parts.join(QStringLiteral("\r\n"));
  }

  // How the note was issued outside the normal authorization, and for security paper the
  // second barcode's data.
  void readContingency() {
    if (!among(emissionType_, kContingencyTypes)) return;
    Contingency contingency;
    contingency.entered = wallTime(*ide_, QStringLiteral("dhCont"));
    contingency.reason = ide_->textAt(QStringLiteral("xJust"));
    if (emissionType_ == QLatin1String("4")) contingency.kind = Contingency::Kind::Epec;
    if (among(emissionType_, kSecurityFormTypes)) {
      contingency.kind = Contingency::Kind::SecurityForm;
      contingency.dataCode = contingencyDataCode();
    }
    reading_.invoice.stated.contingency = std::move(contingency);
  }

  // cUF and CNPJ/CPF of the other party (99 and zeros abroad), vNF in cents, whether own ICMS
  // and ICMS ST are charged, the day of issue, and the key's check digit over all of it.
  QString contingencyDataCode() const {
    const Invoice& n = reading_.invoice;
    const bool abroad =
        n.recipient.state == QLatin1String("EX") || !n.recipient.foreignId.isEmpty();
    const QString state = abroad ? QStringLiteral("99") : n.recipient.municipalityCode.left(2);
    const QString party = abroad                       ? QString()
                          : n.recipient.cnpj.isEmpty() ? n.recipient.cpf
                                                       : n.recipient.cnpj;
    const auto charged = [](Money value) {
      return value.raw() > 0 ? QLatin1Char('1') : QLatin1Char('2');
    };
    const QString body =
        state.rightJustified(2, QLatin1Char('0')) + emissionType_ +
        party.rightJustified(14, QLatin1Char('0')) +
        QString::number(n.totals.invoiceTotal.raw() / 100).rightJustified(14, QLatin1Char('0')) +
        charged(n.totals.icms) + charged(n.totals.icmsSt) + n.issueDate.right(2);
    return body + modulo11CheckDigit(body);
  }

  // Events the authority registered, kept beside the protocol.
  void readEvents() {
    for (const QString& form : {QStringLiteral("procEventoNFe"), QStringLiteral("retEvento")})
      for (const XmlElement* event : root_.all(form)) {
        const QString refusal = applyNfeEvent(*event, reading_.invoice, reading_.warnings);
        if (!refusal.isEmpty()) refuse(refusal);
      }
  }

  const XmlElement& root_;
  QByteArrayView document_;
  const XmlElement* nfe_ = nullptr;
  const XmlElement* infNFe_ = nullptr;
  const XmlElement* ide_ = nullptr;
  const XmlElement* protocol_ = nullptr;
  QString environment_;
  QString emissionType_;
  Money goodsSum_;
  Money servicesSum_;
  NfeXmlReading reading_;
};

}  // namespace

NfeXmlReading readNfeXml(const QByteArray& document, qint64 fileSize) {
  NfeXmlReading refused;
  if (document.size() > kNfeXmlMaximumBytes) {
    refused.refusal =
        QStringLiteral(
            "NF-e recusada: o arquivo tem %1 bytes, mais do que os %2 que uma NF-e pode ter.")
            .arg(std::max<qint64>(fileSize, document.size()))
            .arg(kNfeXmlMaximumBytes);
    return refused;
  }
  const XmlParse parsed = parseXml(document, QLatin1String(kNfeNamespace));
  if (!parsed.root()) {
    refused.refusal = QStringLiteral("NF-e recusada: ") + parsed.error;
    return refused;
  }
  try {
    return Reader(*parsed.root(), document).read();
  } catch (const Refused& refusal) {
    refused.refusal = QStringLiteral("NF-e recusada: ") + refusal.message;
  } catch (const Failure& failure) {
    // Sums of values each within the layout can still leave the money range.
    refused.refusal = QStringLiteral("NF-e recusada: ") + failure.message();
  }
  return refused;
}

}  // namespace danfe
