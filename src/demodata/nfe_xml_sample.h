#pragma once

#include "diagnostics/money.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace danfe {

// An event of a sample's note as the authority registers it.
struct NfeSampleEvent {
  enum class Form {
    RequestAndAnswer,
    AnswerAlone
  };  // with the emitter's request, or the answer alone
  Form form = Form::RequestAndAnswer;
  QString type = QStringLiteral("110111");
  QString cStat = QStringLiteral("135");
  QString key;         // empty: the note's own
  QString requestKey;  // the emitter's request's key; empty: the same as the answer's
  QString protocol = QStringLiteral("135260004799123");
  QString registered = QStringLiteral("2026-07-16T09:15:42-03:00");
};

// A made-up NF-e of layout 4.00, as small or as large as asked: the tests, the fuzz seeds and
// the benchmark write theirs with it.  Every field that a case may need to get wrong is here.
struct NfeSample {
  enum class Recipient { Cnpj, Cpf, Foreign };

  QString model = QStringLiteral("55");
  QString version = QStringLiteral("4.00");
  QString cUF = QStringLiteral("35");
  QString emitterCnpj = QStringLiteral("11222333000181");
  QString emitterCpf;  // an emitter who is a person: used when emitterCnpj is empty
  int32_t number = 4711;
  int series = 1;
  QString cNF = QStringLiteral("13572468");
  QString dhEmi = QStringLiteral("2026-07-15T10:30:00-03:00");
  QString dhSaiEnt;
  int tpNF = 1;
  int tpAmb = 1;
  int tpEmis = 1;
  int tpImp = 1;
  QString dhCont;  // the contingency's start, with xJust its reason
  QString xJust;
  Recipient recipient = Recipient::Cnpj;
  QString recipientName;  // the recipient's xNome, when not empty
  int goods = 1;
  int services = 0;
  bool carrier = true;
  QString carrierCpf;  // a carrier who is a person: its CPF in place of the CNPJ
  QString carrierName;  // the carrier's xNome, when not empty
  int volumes = 1;
  int installments = 0;
  bool protocol = true;
  QString cStat = QStringLiteral("100");
  QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  QString protocolKey;                    // empty: the document's own key
  QString key;                            // empty: the key of the fields above
  std::optional<Money> statedGoodsTotal;  // empty: the sum of the goods
  // ISSQNtot's vServ and vBC (vISS 5 % of it) in place of the services' sums, written even
  // when no item is a service; empty: ISSQNtot only with services, of their sums.
  std::optional<Money> statedServicesTotal;
  QString infCpl = QStringLiteral("PEDIDO DO CLIENTE 4471.");
  QString itemInfo;                    // every item's infAdProd, when not empty
  QString firstDescription;            // the first item's xProd, when not empty
  QString firstCode;                   // the first item's cProd, when not empty
  QString descriptionTail;             // follows every other item's made-up xProd
  // A good's amounts as the XML writes them (a large sale's widest values).
  struct Amounts {
    QString qCom, vUnCom, vProd, vBC, vICMS;
  };
  std::optional<Amounts> firstAmounts;  // the first good's, in place of the made-up ones
  // A volume's species, brand and numbering as the XML writes them.
  struct VolumeTexts {
    QString esp, marca, nVol;
  };
  std::optional<VolumeTexts> volumeTexts;  // every volume's, in place of the made-up ones
  std::vector<NfeSampleEvent> events;      // kept in the nfeProc beside the protocol
  int modFrete = -1;                       // -1: 1 with a carrier, 9 without
  bool pickup = false;                     // a retirada group
  bool delivery = false;                   // an entrega group
  Money itemDiscount;                      // every good's vDesc, when above zero
  // ICMSTot values other than the items' sums (vII, vFCPST, vTotTrib, ...); those that count
  // toward it are added to vNF.
  QMap<QString, Money> icmsTotals;
  bool reformTotals = false;  // IBSCBSTot, ISTot and vNFTot
  int taxRegime = 3;          // emit/CRT: 1 or 2 for the Simples Nacional
  // Every free text the DANFE prints (names, address parts, carrier, volumes, product code and
  // unit, installment numbers) at its largest length, of words "Z..." found nowhere else.
  bool longTexts = false;

  // The key of the fields above (or the one given), without the "NFe" prefix.
  QString accessKey() const;
  // The description of the n-th item (1-based): unique, and no description holds another.
  static QString description(int n);
  QByteArray xml() const;
  // The event alone, as a file of its own holds it.
  QByteArray eventXml(const NfeSampleEvent& event) const;
};

}  // namespace danfe
