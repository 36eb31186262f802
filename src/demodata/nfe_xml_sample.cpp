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
    for (int n = 1; n <= s_.goods + s_.services; ++n) writeItem(n);
    writeTotals();
    writeCarrier();
    writeInstallments();
    group("infAdic", {{"infAdFisco", QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP.")},
                      {"infCpl", s_.infCpl}});
    w_.writeEndElement();
    w_.writeEndElement();
  }

  void writeIdentification() {
    group("ide", {{"cUF", s_.cUF},
                  {"cNF", s_.cNF},
                  {"natOp", QStringLiteral("VENDA DE MERCADORIA")},
                  {"mod", s_.model},
                  {"serie", QString::number(s_.serie)},
                  {"nNF", QString::number(s_.numero)},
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
            {"xNome", QStringLiteral("MALHARIA EXEMPLO & FILHOS LTDA")},
            {"xFant", QStringLiteral("MALHAS EXEMPLO")}});
    group("enderEmit", {{"xLgr", QStringLiteral("RUA DAS TECELAGENS")},
                        {"nro", QStringLiteral("120")},
                        {"xBairro", QStringLiteral("BRAS")},
                        {"cMun", QStringLiteral("3550308")},
                        {"xMun", QStringLiteral("SAO PAULO")},
                        {"UF", QStringLiteral("SP")},
                        {"CEP", QStringLiteral("03012000")},
                        {"fone", QStringLiteral("1133334444")}});
    fields({{"IE", QStringLiteral("110042490114")},
            {"IEST", QStringLiteral("0480012345")},
            {"IM", QStringLiteral("12345678")},
            {"CRT", QStringLiteral("3")}});
    w_.writeEndElement();
  }

  void writeRecipient() {
    w_.writeStartElement(QStringLiteral("dest"));
    switch (s_.recipient) {
      case NfeSample::Recipient::Cnpj:
        fields({{"CNPJ", QStringLiteral("45723174000110")},
                {"xNome", QStringLiteral("LOJA DESTINO COMERCIO LTDA")}});
        break;
      case NfeSample::Recipient::Cpf:
        fields(
            {{"CPF", QStringLiteral("12345678909")}, {"xNome", QStringLiteral("MARIA DA SILVA")}});
        break;
      case NfeSample::Recipient::Foreign:
        fields({{"idEstrangeiro", QStringLiteral("AR20123456789")},
                {"xNome", QStringLiteral("TIENDA BUENOS AIRES SA")}});
        break;
    }
    const bool foreign = s_.recipient == NfeSample::Recipient::Foreign;
    group("enderDest",
          {{"xLgr", QStringLiteral("AVENIDA DO COMERCIO")},
           {"nro", QStringLiteral("55")},
           {"xCpl", QStringLiteral("SALA 2")},
           {"xBairro", QStringLiteral("CENTRO")},
           {"cMun", foreign ? QStringLiteral("9999999") : QStringLiteral("4314902")},
           {"xMun", foreign ? QStringLiteral("EXTERIOR") : QStringLiteral("PORTO ALEGRE")},
           {"UF", foreign ? QStringLiteral("EX") : QStringLiteral("RS")},
           {"CEP", foreign ? QString() : QStringLiteral("90010000")},
           {"xPais", foreign ? QStringLiteral("ARGENTINA") : QStringLiteral("BRASIL")},
           {"fone", QStringLiteral("5132221100")}});
    fields(
        {{"indIEDest", QStringLiteral("9")}, {"email", QStringLiteral("compras@destino.example")}});
    w_.writeEndElement();
  }

  void writeItem(int n) {
    const bool service = n > s_.goods;
    const Money quantity = Money::fromInteger(n % 3 + 1);
    const Money unit = Money::fromInteger(10 + n) + Money::fromText(QStringLiteral("0.25"));
    const Money value = quantity * unit;
    w_.writeStartElement(QStringLiteral("det"));
    w_.writeAttribute(QStringLiteral("nItem"), QString::number(n));
    group("prod", {{"cProd", QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'))},
                   {"cEAN", QStringLiteral("SEM GTIN")},
                   {"xProd", NfeSample::description(n)},
                   {"NCM", service ? QStringLiteral("00") : QStringLiteral("61091000")},
                   {"CFOP", service ? QStringLiteral("5933") : QStringLiteral("5102")},
                   {"uCom", service ? QStringLiteral("HR") : QStringLiteral("UN")},
                   {"qCom", decimalText(quantity, 4)},
                   {"vUnCom", decimalText(unit, 10)},
                   {"vProd", twoDecimals(value)},
                   {"indTot", QStringLiteral("1")}});
    w_.writeStartElement(QStringLiteral("imposto"));
    if (service) {
      writeService(value);
    } else {
      writeGoodsTaxes(value);
    }
    w_.writeEndElement();
    fields({{"infAdProd", s_.itemInfo}});
    w_.writeEndElement();
    (service ? services_ : goods_) += value;
  }

  void writeGoodsTaxes(Money value) {
    const Money icms = percentOf(value, 18);
    const Money ipi = percentOf(value, 5);
    w_.writeStartElement(QStringLiteral("ICMS"));
    group("ICMS00", {{"orig", QStringLiteral("0")},
                     {"CST", QStringLiteral("00")},
                     {"modBC", QStringLiteral("3")},
                     {"vBC", twoDecimals(value)},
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

  void writeTotals() {
    const Money goods = s_.statedGoodsTotal.value_or(goods_);
    w_.writeStartElement(QStringLiteral("total"));
    group("ICMSTot", {{"vBC", twoDecimals(goods_)},
                      {"vICMS", twoDecimals(icms_)},
                      {"vICMSDeson", QStringLiteral("0.00")},
                      {"vFCP", since400(QStringLiteral("0.00"))},
                      {"vBCST", QStringLiteral("0.00")},
                      {"vST", QStringLiteral("0.00")},
                      {"vFCPST", since400(QStringLiteral("0.00"))},
                      {"vFCPSTRet", since400(QStringLiteral("0.00"))},
                      {"vProd", twoDecimals(goods)},
                      {"vFrete", QStringLiteral("0.00")},
                      {"vSeg", QStringLiteral("0.00")},
                      {"vDesc", QStringLiteral("0.00")},
                      {"vII", QStringLiteral("0.00")},
                      {"vIPI", twoDecimals(ipi_)},
                      {"vIPIDevol", since400(QStringLiteral("0.00"))},
                      {"vPIS", QStringLiteral("0.00")},
                      {"vCOFINS", QStringLiteral("0.00")},
                      {"vOutro", QStringLiteral("0.00")},
                      {"vNF", twoDecimals(vNF())}});
    if (s_.services > 0)
      group("ISSQNtot", {{"vServ", twoDecimals(services_)},
                         {"vBC", twoDecimals(services_)},
                         {"vISS", twoDecimals(iss_)}});
    w_.writeEndElement();
  }

  // Fields that layout 3.10 does not have.
  QString since400(const QString& value) const {
    return s_.version == QLatin1String("3.10") ? QString() : value;
  }

  Money vNF() const { return s_.statedGoodsTotal.value_or(goods_) + ipi_ + services_; }

  void writeCarrier() {
    w_.writeStartElement(QStringLiteral("transp"));
    fields({{"modFrete", s_.carrier ? QStringLiteral("1") : QStringLiteral("9")}});
    if (s_.carrier) {
      group("transporta",
            {{"CNPJ", s_.carrierCpf.isEmpty() ? QStringLiteral("33000167000101") : QString()},
             {"CPF", s_.carrierCpf},
             {"xNome", QStringLiteral("TRANSPORTES RAPIDOS LTDA")},
             {"IE", QStringLiteral("0960012345")},
             {"xEnder", QStringLiteral("RODOVIA BR-116, KM 12")},
             {"xMun", QStringLiteral("CANOAS")},
             {"UF", QStringLiteral("RS")}});
      group("veicTransp", {{"placa", QStringLiteral("ABC1D23")}, {"UF", QStringLiteral("RS")}});
    }
    for (int v = 1; v <= s_.volumes; ++v) {
      group("vol", {{"qVol", QString::number(v + 1)},
                    {"esp", v == 1 ? QStringLiteral("CAIXA") : QStringLiteral("FARDO")},
                    {"marca", QStringLiteral("EXEMPLO")},
                    {"nVol", QStringLiteral("V%1").arg(v)},
                    {"pesoL", QStringLiteral("%1.250").arg(v * 10)},
                    {"pesoB", QStringLiteral("%1.500").arg(v * 10 + 1)}});
    }
    w_.writeEndElement();
  }

  void writeInstallments() {
    if (s_.installments == 0) return;
    w_.writeStartElement(QStringLiteral("cobr"));
    const Money total = vNF();
    group("fat", {{"nFat", QString::number(s_.numero)},
                  {"vOrig", twoDecimals(total)},
                  {"vDesc", QStringLiteral("0.00")},
                  {"vLiq", twoDecimals(total)}});
    const Money exactShare = total / Money::fromInteger(s_.installments);
    const Money share = Money::fromRaw(exactShare.raw() / 100 * 100);
    Money rest = total;
    for (int i = 1; i <= s_.installments; ++i) {
      const Money value = i == s_.installments ? rest : share;
      rest -= value;
      group("dup", {{"nDup", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))},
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
    const bool whole = event.form == NfeSampleEvent::Form::ProcEvento;
    if (whole) {
      w_.writeStartElement(QStringLiteral("procEventoNFe"));
      w_.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
      w_.writeStartElement(QStringLiteral("evento"));
      w_.writeStartElement(QStringLiteral("infEvento"));
      w_.writeAttribute(QStringLiteral("Id"),
                        QStringLiteral("ID") + event.type + key + QStringLiteral("01"));
      fields({{"cOrgao", s_.cUF},
              {"tpAmb", QString::number(s_.tpAmb)},
              {"CNPJ", s_.emitterCnpj},
              {"chNFe", key},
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
  Money goods_, services_, icms_, ipi_, iss_;
};

}  // namespace

QString NfeSample::accessKey() const {
  if (!key.isEmpty()) return key;
  const QString document =
      emitterCnpj.isEmpty() ? emitterCpf.rightJustified(14, QLatin1Char('0')) : emitterCnpj;
  const QString body = cUF + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + document + model +
                       QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) +
                       QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) +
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
