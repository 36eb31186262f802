#include "demodata/nfe_xml_sample.h"

#include "invoice/access_key.h"
#include "nfexml/nfe_xml_reader.h"

#include <QDate>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <utility>

namespace danfe {
namespace {

using Fields = std::initializer_list<std::pair<const char*, QString>>;

QString decimalText(Money value, int decimals) {
  QString text = value.toPlainText();
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  const qsizetype have = dot < 0 ? 0 : text.size() - dot - 1;
  if (dot < 0) text += QLatin1Char('.');
  return text + QString(decimals - have, QLatin1Char('0'));
}

QString twoDecimals(Money value) { return decimalText(value, 2); }

// Words "Z<tag>01 Z<tag>02 ..." filling the length: found on the sheet word by word.
QString longText(const char* tag, int length) {
  QString text;
  for (int n = 1;; ++n) {
    const QString word =
        QStringLiteral("Z%1%2").arg(QLatin1String(tag)).arg(n, 2, 10, QLatin1Char('0'));
    const QString longer = text.isEmpty() ? word : text + QLatin1Char(' ') + word;
    if (longer.size() > length) return text;
    text = longer;
  }
}

// Rounded to whole cents, as the layout's values are.
Money percentOf(Money base, int64_t percent) {
  const Money exact = base * Money::fromInteger(percent) / Money::fromInteger(100);
  return Money::fromRaw((exact.raw() + 50) / 100 * 100);
}

class SampleWriter {
 public:
  explicit SampleWriter(const NfeSample& sample) : s_(sample), w_(&out_) {}

  QByteArray write() {
    w_.writeStartDocument();
    w_.writeDefaultNamespace(QLatin1String(kNfeNamespace));
    if (s_.protocol) {
      w_.writeStartElement(QStringLiteral("nfeProc"));
      w_.writeAttribute(QStringLiteral("versao"), s_.version);
    }
    writeNfe();
    if (s_.protocol) {
      writeProtocol();
      for (const NfeSampleEvent& event : s_.events) writeEvent(event);
      w_.writeEndElement();
    }
    w_.writeEndDocument();
    return out_;
  }

  QByteArray writeEventDocument(const NfeSampleEvent& event) {
    w_.writeStartDocument();
    w_.writeDefaultNamespace(QLatin1String(kNfeNamespace));
    writeEvent(event);
    w_.writeEndDocument();
    return out_;
  }

 private:
  void fields(Fields list) {
    for (const auto& [name, value] : list)
      if (!value.isEmpty()) w_.writeTextElement(QLatin1String(name), value);
  }

  void group(const char* name, Fields list) {
    w_.writeStartElement(QLatin1String(name));
    fields(list);
    w_.writeEndElement();
  }

  void writeNfe() {
    w_.writeStartElement(QStringLiteral("NFe"));
    w_.writeStartElement(QStringLiteral("infNFe"));
    w_.writeAttribute(QStringLiteral("versao"), s_.version);
    w_.writeAttribute(QStringLiteral("Id"), QStringLiteral("NFe") + s_.accessKey());
    writeIdentification();
    writeEmitter();
    writeRecipient();
    writeGoodsPlace("retirada", s_.pickup, "R");
    writeGoodsPlace("entrega", s_.delivery, "G");
    for (int n = 1; n <= s_.goods + s_.services; ++n) writeItem(n);
    writeTotals();
    writeCarrier();
    writeInstallments();
    group("infAdic", {{"infAdFisco", QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP.")},
                      {"infCpl", s_.infCpl}});
    w_.writeEndElement();
    w_.writeEndElement();
  }

  // The field's usual text, or words filling its largest length.
  QString text(const QString& usual, const char* tag, int length = 60) const {
    return s_.longTexts ? longText(tag, length) : usual;
  }

  // The text the sample gives, else the field's own.
  static QString given(const QString& text, const QString& otherwise) {
    return text.isEmpty() ? otherwise : text;
  }

  void writeIdentification() {
    group("ide", {{"cUF", s_.cUF},
                  {"cNF", s_.cNF},
                  {"natOp", QStringLiteral("VENDA DE MERCADORIA")},
                  {"mod", s_.model},
                  {"serie", QString::number(s_.series)},
                  {"nNF", QString::number(s_.number)},
                  {"dhEmi", s_.dhEmi},
                  {"dhSaiEnt", s_.dhSaiEnt},
                  {"tpNF", QString::number(s_.tpNF)},
                  {"idDest", QStringLiteral("1")},
                  {"cMunFG", QStringLiteral("3550308")},
                  {"tpImp", QString::number(s_.tpImp)},
                  {"tpEmis", QString::number(s_.tpEmis)},
                  {"cDV", s_.accessKey().right(1)},
                  {"tpAmb", QString::number(s_.tpAmb)},
                  {"finNFe", QStringLiteral("1")},
                  {"dhCont", s_.dhCont},
                  {"xJust", s_.xJust}});
  }

  void writeEmitter() {
    w_.writeStartElement(QStringLiteral("emit"));
    fields({{"CNPJ", s_.emitterCnpj},
            {"CPF", s_.emitterCnpj.isEmpty() ? s_.emitterCpf : QString()},
            {"xNome", text(QStringLiteral("MALHARIA EXEMPLO & FILHOS LTDA"), "EN")},
            {"xFant", QStringLiteral("MALHAS EXEMPLO")}});
    group("enderEmit", {{"xLgr", text(QStringLiteral("RUA DAS TECELAGENS"), "EL")},
                        {"nro", text(QStringLiteral("120"), "EO")},
                        {"xCpl", text(QString(), "EC")},
                        {"xBairro", text(QStringLiteral("BRAS"), "EB")},
                        {"cMun", QStringLiteral("3550308")},
                        {"xMun", text(QStringLiteral("SAO PAULO"), "EM")},
                        {"UF", QStringLiteral("SP")},
                        {"CEP", QStringLiteral("03012000")},
                        {"fone", QStringLiteral("1133334444")}});
    fields({{"IE", QStringLiteral("110042490114")},
            {"IEST", QStringLiteral("0480012345")},
            {"IM", QStringLiteral("12345678")},
            {"CRT", QString::number(s_.taxRegime)}});
    w_.writeEndElement();
  }

  void writeRecipient() {
    w_.writeStartElement(QStringLiteral("dest"));
    switch (s_.recipient) {
      case NfeSample::Recipient::Cnpj:
        fields({{"CNPJ", QStringLiteral("45723174000110")},
                {"xNome", given(s_.recipientName,
                                text(QStringLiteral("LOJA DESTINO COMERCIO LTDA"), "DN"))}});
        break;
      case NfeSample::Recipient::Cpf:
        fields(
            {{"CPF", QStringLiteral("12345678909")},
             {"xNome", given(s_.recipientName, QStringLiteral("MARIA DA SILVA"))}});
        break;
      case NfeSample::Recipient::Foreign:
        fields({{"idEstrangeiro", QStringLiteral("AR20123456789")},
                {"xNome", given(s_.recipientName, QStringLiteral("TIENDA BUENOS AIRES SA"))}});
        break;
    }
    const bool foreign = s_.recipient == NfeSample::Recipient::Foreign;
    group("enderDest",
          {{"xLgr", text(QStringLiteral("AVENIDA DO COMERCIO"), "DL")},
           {"nro", text(QStringLiteral("55"), "DO")},
           {"xCpl", text(QStringLiteral("SALA 2"), "DC")},
           {"xBairro", text(QStringLiteral("CENTRO"), "DB")},
           {"cMun", foreign ? QStringLiteral("9999999") : QStringLiteral("4314902")},
           {"xMun",
            text(foreign ? QStringLiteral("EXTERIOR") : QStringLiteral("PORTO ALEGRE"), "DM")},
           {"UF", foreign ? QStringLiteral("EX") : QStringLiteral("RS")},
           {"CEP", foreign ? QString() : QStringLiteral("90010000")},
           {"xPais", foreign ? QStringLiteral("ARGENTINA") : QStringLiteral("BRASIL")},
           {"fone", QStringLiteral("5132221100")}});
    fields(
        {{"indIEDest", QStringLiteral("9")}, {"email", QStringLiteral("compras@destino.example")}});
    w_.writeEndElement();
  }

  // A warehouse of the emitter's group; its words begin with its tag ("R" pickup, "G" delivery)
  // when the texts are long.
  void writeGoodsPlace(const char* name, bool wanted, const char* tag) {
    if (!wanted) return;
    const auto tagged = [tag](const char* field) { return QByteArray(tag) + field; };
    group(name, {{"CNPJ", QStringLiteral("60701190000104")},
                 {"xNome",
                  text(QStringLiteral("DEPOSITO %1 LTDA").arg(QString::fromLatin1(name).toUpper()),
                       tagged("N").constData())},
                 {"xLgr", text(QStringLiteral("RUA DO ARMAZEM"), tagged("L").constData())},
                 {"nro", text(QStringLiteral("900"), tagged("O").constData())},
                 {"xCpl", text(QStringLiteral("GALPAO 3"), tagged("C").constData())},
                 {"xBairro", text(QStringLiteral("DISTRITO INDUSTRIAL"), tagged("B").constData())},
                 {"cMun", QStringLiteral("3509502")},
                 {"xMun", text(QStringLiteral("CAMPINAS"), tagged("M").constData())},
                 {"UF", QStringLiteral("SP")},
                 {"CEP", QStringLiteral("13069000")},
                 {"fone", QStringLiteral("1932105000")},
                 {"IE", QStringLiteral("244123456119")}});
  }

  void writeItem(int n) {
    const bool service = n > s_.goods;
    const Money quantity = Money::fromInteger(n % 3 + 1);
    const Money unit = Money::fromInteger(10 + n) + Money::fromText(QStringLiteral("0.25"));
    const NfeSample::Amounts* stated =
        n == 1 && !service && s_.firstAmounts ? &*s_.firstAmounts : nullptr;
    const Money value = stated ? Money::fromText(stated->vProd) : quantity * unit;
    w_.writeStartElement(QStringLiteral("det"));
    w_.writeAttribute(QStringLiteral("nItem"), QString::number(n));
    const QString code = text(QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0')), "PC");
    group("prod", {{"cProd", n == 1 ? given(s_.firstCode, code) : code},
                   {"cEAN", QStringLiteral("SEM GTIN")},
                   {"xProd", n == 1 && !s_.firstDescription.isEmpty()
                                 ? s_.firstDescription
                                 : NfeSample::description(n) + s_.descriptionTail},
                   {"NCM", service ? QStringLiteral("00") : QStringLiteral("61091000")},
                   {"CFOP", service ? QStringLiteral("5933") : QStringLiteral("5102")},
                   {"uCom", text(service ? QStringLiteral("HR") : QStringLiteral("UN"), "U", 6)},
                   {"qCom", stated ? stated->qCom : decimalText(quantity, 4)},
                   {"vUnCom", stated ? stated->vUnCom : decimalText(unit, 10)},
                   {"vProd", twoDecimals(value)},
                   {"vDesc", service ? QString() : discountText()},
                   {"indTot", QStringLiteral("1")}});
    w_.writeStartElement(QStringLiteral("imposto"));
    if (service) {
      writeService(value);
    } else {
      writeGoodsTaxes(value, stated);
    }
    w_.writeEndElement();
    fields({{"infAdProd", s_.itemInfo}});
    w_.writeEndElement();
    (service ? services_ : goods_) += value;
    if (!service) discounts_ += s_.itemDiscount;
  }

  void writeGoodsTaxes(Money value, const NfeSample::Amounts* stated) {
    const Money icms = stated ? Money::fromText(stated->vICMS) : percentOf(value, 18);
    const Money ipi = percentOf(value, 5);
    w_.writeStartElement(QStringLiteral("ICMS"));
    group("ICMS00", {{"orig", QStringLiteral("0")},
                     {"CST", QStringLiteral("00")},
                     {"modBC", QStringLiteral("3")},
                     {"vBC", stated ? stated->vBC : twoDecimals(value)},
                     {"pICMS", QStringLiteral("18.00")},
                     {"vICMS", twoDecimals(icms)}});
    w_.writeEndElement();
    w_.writeStartElement(QStringLiteral("IPI"));
    fields({{"cEnq", QStringLiteral("999")}});
    group("IPITrib", {{"CST", QStringLiteral("50")},
                      {"vBC", twoDecimals(value)},
                      {"pIPI", QStringLiteral("5.00")},
                      {"vIPI", twoDecimals(ipi)}});
    w_.writeEndElement();
    icms_ += icms;
    ipi_ += ipi;
  }

  void writeService(Money value) {
    const Money iss = percentOf(value, 5);
    group("ISSQN", {{"vBC", twoDecimals(value)},
                    {"vAliq", QStringLiteral("5.00")},
                    {"vISSQN", twoDecimals(iss)},
                    {"cMunFG", QStringLiteral("3550308")},
                    {"cListServ", QStringLiteral("14.01")},
                    {"indISS", QStringLiteral("1")},
                    {"indIncentivo", QStringLiteral("2")}});
    iss_ += iss;
  }

  QString discountText() const {
    return s_.itemDiscount > Money() ? twoDecimals(s_.itemDiscount) : QString();
  }

  QString stated(const char* total) const {
    return twoDecimals(s_.icmsTotals.value(QLatin1String(total)));
  }

  void writeTotals() {
    const Money goods = s_.statedGoodsTotal.value_or(goods_);
    w_.writeStartElement(QStringLiteral("total"));
    group("ICMSTot", {{"vBC", twoDecimals(goods_)},
                      {"vICMS", twoDecimals(icms_)},
                      {"vICMSDeson", stated("vICMSDeson")},
                      {"vFCPUFDest", stated("vFCPUFDest")},
                      {"vICMSUFDest", stated("vICMSUFDest")},
                      {"vICMSUFRemet", stated("vICMSUFRemet")},
                      {"vFCP", since400(stated("vFCP"))},
                      {"vBCST", stated("vBCST")},
                      {"vST", stated("vST")},
                      {"vFCPST", since400(stated("vFCPST"))},
                      {"vFCPSTRet", since400(stated("vFCPSTRet"))},
                      {"vProd", twoDecimals(goods)},
                      {"vFrete", stated("vFrete")},
                      {"vSeg", stated("vSeg")},
                      {"vDesc", twoDecimals(discounts_)},
                      {"vII", stated("vII")},
                      {"vIPI", twoDecimals(ipi_)},
                      {"vIPIDevol", since400(stated("vIPIDevol"))},
                      {"vPIS", stated("vPIS")},
                      {"vCOFINS", stated("vCOFINS")},
                      {"vOutro", stated("vOutro")},
                      {"vNF", twoDecimals(vNF())},
                      {"vTotTrib", stated("vTotTrib")}});
    if (s_.statedServicesTotal || s_.services > 0) {
      const Money services = s_.statedServicesTotal.value_or(services_);
      const Money iss = s_.statedServicesTotal ? percentOf(services, 5) : iss_;
      group("ISSQNtot", {{"vServ", twoDecimals(services)},
                         {"vBC", twoDecimals(services)},
                         {"vISS", twoDecimals(iss)}});
    }
    writeReformTotals();
    w_.writeEndElement();
  }

  // Fields that layout 3.10 does not have.
  QString since400(const QString& value) const {
    return s_.version == QLatin1String("3.10") ? QString() : value;
  }

  // Made-up reform totals: 1 % of IBS to the state, none to the municipality, 9 % of CBS.
  void writeReformTotals() {
    if (!s_.reformTotals) return;
    const Money base = goods_ + services_;
    const Money ibs = percentOf(base, 1);
    const Money cbs = percentOf(base, 9);
    group("ISTot", {{"vIS", QStringLiteral("0.00")}});
    w_.writeStartElement(QStringLiteral("IBSCBSTot"));
    fields({{"vBCIBSCBS", twoDecimals(base)}});
    w_.writeStartElement(QStringLiteral("gIBS"));
    group("gIBSUF", {{"vDif", QStringLiteral("0.00")},
                     {"vDevTrib", QStringLiteral("0.00")},
                     {"vIBSUF", twoDecimals(ibs)}});
    group("gIBSMun", {{"vDif", QStringLiteral("0.00")},
                      {"vDevTrib", QStringLiteral("0.00")},
                      {"vIBSMun", QStringLiteral("0.00")}});
    fields({{"vIBS", twoDecimals(ibs)},
            {"vCredPres", QStringLiteral("0.00")},
            {"vCredPresCondSus", QStringLiteral("0.00")}});
    w_.writeEndElement();
    group("gCBS", {{"vDif", QStringLiteral("0.00")},
                   {"vDevTrib", QStringLiteral("0.00")},
                   {"vCBS", twoDecimals(cbs)},
                   {"vCredPres", QStringLiteral("0.00")},
                   {"vCredPresCondSus", QStringLiteral("0.00")}});
    w_.writeEndElement();
    fields({{"vNFTot", twoDecimals(vNF() + ibs + cbs)}});
  }

  // What the layout adds up to the note's total; the other ICMSTot values only inform.
  Money vNF() const {
    Money added;
    for (const char* total : {"vST", "vFCPST", "vFrete", "vSeg", "vOutro", "vII", "vIPIDevol"})
      added += s_.icmsTotals.value(QLatin1String(total));
    return s_.statedGoodsTotal.value_or(goods_) - discounts_ + added + ipi_ +
           s_.statedServicesTotal.value_or(services_);
  }

  void writeCarrier() {
    w_.writeStartElement(QStringLiteral("transp"));
    const int mode = s_.modFrete >= 0 ? s_.modFrete : s_.carrier ? 1 : 9;
    fields({{"modFrete", QString::number(mode)}});
    if (s_.carrier) {
      group("transporta",
            {{"CNPJ", s_.carrierCpf.isEmpty() ? QStringLiteral("33000167000101") : QString()},
             {"CPF", s_.carrierCpf},
             {"xNome", given(s_.carrierName, text(QStringLiteral("TRANSPORTES RAPIDOS LTDA"), "TN"))},
             {"IE", QStringLiteral("0960012345")},
             {"xEnder", text(QStringLiteral("RODOVIA BR-116, KM 12"), "TL")},
             {"xMun", text(QStringLiteral("CANOAS"), "TM")},
             {"UF", QStringLiteral("RS")}});
      group("veicTransp", {{"placa", QStringLiteral("ABC1D23")}, {"UF", QStringLiteral("RS")}});
    }
    for (int v = 1; v <= s_.volumes; ++v) {
      const NfeSample::VolumeTexts made{
          text(v == 1 ? QStringLiteral("CAIXA") : QStringLiteral("FARDO"), "VE"),
          text(QStringLiteral("EXEMPLO"), "VM"), text(QStringLiteral("V%1").arg(v), "VN")};
      const NfeSample::VolumeTexts& texts = s_.volumeTexts ? *s_.volumeTexts : made;
      group("vol", {{"qVol", QString::number(v + 1)},
                    {"esp", texts.esp},
                    {"marca", texts.marca},
                    {"nVol", texts.nVol},
                    {"pesoL", QStringLiteral("%1.250").arg(v * 10)},
                    {"pesoB", QStringLiteral("%1.500").arg(v * 10 + 1)}});
    }
    w_.writeEndElement();
  }

  void writeInstallments() {
    if (s_.installments == 0) return;
    w_.writeStartElement(QStringLiteral("cobr"));
    const Money total = vNF();
    group("fat", {{"nFat", QString::number(s_.number)},
                  {"vOrig", twoDecimals(total)},
                  {"vDesc", QStringLiteral("0.00")},
                  {"vLiq", twoDecimals(total)}});
    const Money exactShare = total / Money::fromInteger(s_.installments);
    const Money share = Money::fromRaw(exactShare.raw() / 100 * 100);
    Money rest = total;
    for (int i = 1; i <= s_.installments; ++i) {
      const Money value = i == s_.installments ? rest : share;
      rest -= value;
      group("dup", {{"nDup", text(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), "NP")},
                    {"dVenc", QDate(2026, 7, 15).addMonths(i).toString(Qt::ISODate)},
                    {"vDup", twoDecimals(value)}});
    }
    w_.writeEndElement();
  }

  void writeProtocol() {
    w_.writeStartElement(QStringLiteral("protNFe"));
    w_.writeAttribute(QStringLiteral("versao"), s_.version);
    group("infProt", {{"tpAmb", QString::number(s_.tpAmb)},
                      {"verAplic", QStringLiteral("SP_NFE_PL009_V4")},
                      {"chNFe", s_.protocolKey.isEmpty() ? s_.accessKey() : s_.protocolKey},
                      {"dhRecbto", QStringLiteral("2026-07-15T10:31:07-03:00")},
                      {"nProt", QStringLiteral("135260004711007")},
                      {"digVal", QStringLiteral("bm90IGEgcmVhbCBkaWdlc3Q=")},
                      {"cStat", s_.cStat},
                      {"xMotivo", s_.xMotivo}});
    w_.writeEndElement();
  }

  void writeEvent(const NfeSampleEvent& event) {
    const QString key = event.key.isEmpty() ? s_.accessKey() : event.key;
    const QString requestKey = event.requestKey.isEmpty() ? key : event.requestKey;
    const bool whole = event.form == NfeSampleEvent::Form::RequestAndAnswer;
    if (whole) {
      w_.writeStartElement(QStringLiteral("procEventoNFe"));
      w_.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
      w_.writeStartElement(QStringLiteral("evento"));
      w_.writeStartElement(QStringLiteral("infEvento"));
      w_.writeAttribute(QStringLiteral("Id"),
                        QStringLiteral("ID") + event.type + requestKey + QStringLiteral("01"));
      fields({{"cOrgao", s_.cUF},
              {"tpAmb", QString::number(s_.tpAmb)},
              {"CNPJ", s_.emitterCnpj},
              {"chNFe", requestKey},
              {"dhEvento", QStringLiteral("2026-07-16T09:15:00-03:00")},
              {"tpEvento", event.type},
              {"nSeqEvento", QStringLiteral("1")},
              {"verEvento", QStringLiteral("1.00")}});
      group("detEvento", {{"descEvento", QStringLiteral("Cancelamento")},
                          {"nProt", QStringLiteral("135260004711007")},
                          {"xJust", QStringLiteral("PEDIDO DESFEITO PELO CLIENTE")}});
      w_.writeEndElement();
      w_.writeEndElement();
    }
    w_.writeStartElement(QStringLiteral("retEvento"));
    w_.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    group("infEvento", {{"tpAmb", QString::number(s_.tpAmb)},
                        {"verAplic", QStringLiteral("SP_EVENTOS_PL_100")},
                        {"cOrgao", s_.cUF},
                        {"cStat", event.cStat},
                        {"xMotivo", QStringLiteral("Evento registrado e vinculado a NF-e")},
                        {"chNFe", key},
                        {"tpEvento", event.type},
                        {"nSeqEvento", QStringLiteral("1")},
                        {"dhRegEvento", event.registered},
                        {"nProt", event.protocol}});
    w_.writeEndElement();
    if (whole) w_.writeEndElement();
  }

  const NfeSample& s_;
  QByteArray out_;
  QXmlStreamWriter w_;
  Money goods_, services_, icms_, ipi_, iss_, discounts_;
};

}  // namespace

QString NfeSample::accessKey() const {
  if (!key.isEmpty()) return key;
  const QString document =
      emitterCnpj.isEmpty() ? emitterCpf.rightJustified(14, QLatin1Char('0')) : emitterCnpj;
  const QString body = cUF + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + document + model +
                       QStringLiteral("%1").arg(series, 3, 10, QLatin1Char('0')) +
                       QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0')) +
                       QString::number(tpEmis) + cNF;
  return body + modulo11CheckDigit(body);
}

QString NfeSample::description(int n) {
  return QStringLiteral("CAMISETA MALHA %1 ALGODAO").arg(n, 4, 10, QLatin1Char('0'));
}

QByteArray NfeSample::xml() const { return SampleWriter(*this).write(); }

QByteArray NfeSample::eventXml(const NfeSampleEvent& event) const {
  return SampleWriter(*this).writeEventDocument(event);
}

}  // namespace danfe
