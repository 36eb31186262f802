#include "demodata/nfe_xml_sample.h"
#include "nfexml/nfe_xml_reader.h"
#include "render/formats.h"
#include "support/pdf_tools.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace danfe {
namespace {

using test::ProgramRun;

const QString kMascaraChave =
    QStringLiteral("@@.@@@@.@@.@@@.@@@/@@@@-@@.@@.@@@.@@@@@@@@@.@@@.@@@.@@@-@");

// danfe-pdf --xml on made-up NF-e files; each test writes its own.
class DanfePdfXml : public ::testing::Test {
 protected:
  QString xml() const { return base.file(QStringLiteral("nota.xml")); }
  QString pdf() const { return base.file(QStringLiteral("nota.pdf")); }

  void write(const QByteArray& document) const {
    QFile file(xml());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document);
  }

  ProgramRun print(const NfeSample& sample, const QStringList& options = {}) {
    write(sample.xml());
    return test::runProgram(test::danfePdfProgram(),
                            QStringList{QStringLiteral("--xml"), xml(), pdf()} + options);
  }

  // Prints the sample and answers its pages' texts; fails the test when danfe-pdf does.
  QStringList printedPages(const NfeSample& sample) {
    const ProgramRun run = print(sample);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return test::pdfPageTexts(pdf());
  }

  test::TempBase base;
};

TEST_F(DanfePdfXml, EveryPageCarriesTheKeyAndEveryItemIsPrintedOnceWithTheTotalOnTheLastPage) {
  // 25 items a page and no packing list.
  const std::pair<int, qsizetype> cases[] = {{60, 3}, {160, 7}};
  for (const auto& [goods, sheets] : cases) {
    NfeSample sample;
    sample.goods = goods;
    sample.installments = 3;
    const QStringList pages = printedPages(sample);
    ASSERT_EQ(pages.size(), sheets) << goods;
    const QString all = pages.join(QLatin1Char('\f'));
    for (int n = 1; n <= goods; ++n) EXPECT_EQ(all.count(NfeSample::description(n)), 1) << n;
    for (int page = 1; page <= sheets; ++page) {
      EXPECT_EQ(test::pdfPageBarcode(pdf(), page), sample.accessKey()) << page;
      EXPECT_TRUE(pages[page - 1].contains(formatMask(sample.accessKey(), kMascaraChave))) << page;
      EXPECT_FALSE(pages[page - 1].contains(QStringLiteral("SEM VALOR FISCAL"))) << page;
    }
    const QString& last = pages.last();
    const NfeXmlReading reading = readNfeXml(sample.xml());
    const QString vNF = formatNumber(reading.nota.Valor, QStringLiteral("0.00"));
    EXPECT_TRUE(last.contains(vNF)) << vNF.toStdString();
    EXPECT_FALSE(pages[0].contains(vNF)) << "earlier pages show no totals";
    EXPECT_TRUE(last.contains(QStringLiteral("Protocolo: 135260004711007 15/07/2026 10:31:07")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Dup: 001"))) << "installments";
    EXPECT_TRUE(pages[0].contains(QStringLiteral("0480012345"))) << "IEST";
    // No ERP printed it: the footer names this program only.
    EXPECT_TRUE(last.contains(QStringLiteral("Impresso por Tavira.dll Versão "))) << goods;
    EXPECT_FALSE(all.contains(QStringLiteral("Gestão Comercial")));
  }
}

TEST_F(DanfePdfXml, TheTestEnvironmentMarkIsOnEveryPageOfAnHomologationNfeOnly) {
  NfeSample sample;
  sample.goods = 26;
  sample.protocol = false;
  sample.tpAmb = 2;
  const QStringList pages = printedPages(sample);
  ASSERT_EQ(pages.size(), 2);
  for (const QString& page : pages) EXPECT_EQ(page.count(QStringLiteral("SEM VALOR FISCAL")), 1);
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Protocolo:")));
}

TEST_F(DanfePdfXml, WhatEachKindOfNfeShowsInItsBlocks) {
  const struct {
    const char* name;
    std::function<void(NfeSample&)> change;
    std::vector<const char*> shown;
  } cases[] = {
      {"goods and services",
       [](NfeSample& s) {
         s.goods = 2;
         s.services = 1;
       },
       {"CÁLCULO DO ISSQN", "12345678", "13,25", "59,25"}},
      {"person",
       [](NfeSample& s) { s.recipient = NfeSample::Recipient::Cpf; },
       {"123.456.789-09", "MARIA DA SILVA"}},
      {"foreign",
       [](NfeSample& s) { s.recipient = NfeSample::Recipient::Foreign; },
       {"AR20123456789", "EXTERIOR"}},
      {"company, entry, departure",
       [](NfeSample& s) {
         s.tpNF = 0;
         s.dhSaiEnt = "2026-07-16T08:05:00-03:00";
       },
       {"45.723.174/0001-10", "16/07/2026", "08:05"}},
      {"no carrier",
       [](NfeSample& s) {
         s.carrier = false;
         s.volumes = 0;
       },
       {"SEM FRETE"}},
      {"two volumes",
       [](NfeSample& s) { s.volumes = 2; },
       {"TRANSPORTES RAPIDOS LTDA", "CAIXA / FARDO", "33,000", "30,500"}},
      {"carrier who is a person",
       [](NfeSample& s) { s.carrierCpf = "98765432100"; },
       {"987.654.321-00"}},
      {"item with additional information",
       [](NfeSample& s) { s.itemInfo = "LOTE 42 VALIDADE 12/2027"; },
       {"LOTE 42 VALIDADE 12/2027"}},
  };
  for (const auto& c : cases) {
    NfeSample sample;
    c.change(sample);
    const QStringList pages = printedPages(sample);
    ASSERT_EQ(pages.size(), 1) << c.name;
    for (const char* text : c.shown)
      EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << c.name << ": " << text;
    EXPECT_EQ(test::pdfPageBarcode(pdf(), 1), sample.accessKey()) << c.name;
  }
}

// Letters take Code 128 out of its digit-pair set for a while: 343 modules instead of 277.  The
// barcode box widens in portrait until the modules are a quarter millimetre, and on a sideways
// sheet the page's whole width leaves the box room enough: the key reads from a 150 dpi raster
// both ways, as an all-digit key does.
TEST_F(DanfePdfXml, AnAlphanumericCnpjPrintsWithItsMaskAndItsKeyInTheBarcode) {
  NfeSample numeric;
  NfeSample sample;
  sample.emitterCnpj = QStringLiteral("XT9CDVWJ000172");
  ASSERT_EQ(sample.accessKey(), "352607XT9CDVWJ000172550010000047111135724686");
  for (const QString& orientation : {QStringLiteral("--paisagem"), QString()}) {
    const QStringList options = orientation.isEmpty() ? QStringList() : QStringList{orientation};
    ProgramRun run = print(numeric, options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(test::pdfPageBarcode(pdf(), 1), numeric.accessKey()) << orientation.toStdString();
    run = print(sample, options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString page = test::pdfPageTexts(pdf()).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("XT.9CD.VWJ/0001-72")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("35.2607.XT.9CD.VWJ/0001-72.55.001.000004711.113.572.468-6")));
    EXPECT_EQ(test::pdfPageBarcode(pdf(), 1), sample.accessKey()) << orientation.toStdString();
  }
}

TEST_F(DanfePdfXml, RefusalsLeaveNoPdfAndSayWhyOnStderr) {
  NfeSample nfce;
  nfce.model = QStringLiteral("65");
  NfeSample denied;
  denied.cStat = QStringLiteral("110");
  denied.xMotivo = QStringLiteral("Uso Denegado");
  for (const NfeSample& sample : {nfce, denied}) {
    const ProgramRun run = print(sample);
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("NF-e recusada: "))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf()));
  }
  write(NfeSample{}.xml());
  const QByteArray authorized = NfeSample{}.xml();
  const ProgramRun overwrite =
      test::runProgram(test::danfePdfProgram(),
                       {QStringLiteral("--xml"), xml(), base.file(QStringLiteral("./nota.xml"))});
  EXPECT_EQ(overwrite.exitCode, 5) << overwrite.err.toStdString();
  EXPECT_TRUE(overwrite.err.contains(QStringLiteral("é o próprio arquivo")))
      << overwrite.err.toStdString();
  QFile kept(xml());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), authorized) << "the NF-e is left as it was";

  const ProgramRun missing =
      test::runProgram(test::danfePdfProgram(),
                       {QStringLiteral("--xml"), base.file(QStringLiteral("nada.xml")), pdf()});
  EXPECT_EQ(missing.exitCode, 3) << missing.err.toStdString();
  EXPECT_TRUE(missing.err.contains(QStringLiteral("nada.xml")));
  EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_F(DanfePdfXml, ATotalThatDisagreesWithItsItemsIsPrintedAsStatedAndWarnedAbout) {
  NfeSample sample;
  sample.statedGoodsTotal = Money::fromText(QStringLiteral("99.99"));
  const ProgramRun run = print(sample);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("difere de ICMSTot/vProd (99,99)")))
      << run.err.toStdString();
  EXPECT_TRUE(test::pdfPageTexts(pdf()).value(0).contains(QStringLiteral("99,99")));
}

// Money as the sheet prints it: "1.234,56".
Money printedMoney(const QString& text) {
  return Money::fromText(QString(text).remove(QLatin1Char('.')).replace(QLatin1Char(','), '.'));
}

// The values on the line under the caption line that holds every caption given.
QStringList valuesUnder(const QStringList& lines, const QStringList& captions) {
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (std::all_of(captions.begin(), captions.end(),
                    [&](const QString& caption) { return lines[i].contains(caption); }))
      return lines[i + 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return {};
}

Money labelled(const QString& text, const char* label) {
  const QRegularExpression value(QString::fromUtf8(label) + QStringLiteral(": ([\\d.]+,\\d\\d)"));
  const QRegularExpressionMatch match = value.match(text);
  return match.hasMatch() ? printedMoney(match.captured(1)) : Money();
}

// What the printed boxes and labelled totals add up to, and the printed note's total: the goods,
// less the discount, plus ICMS ST, freight, insurance, other costs, IPI, the services and the
// additions that only the labelled line shows.
std::pair<Money, Money> printedSumAndTotal(const QStringList& pages) {
  const QStringList lines = pages.last().split(QLatin1Char('\n'));
  const QStringList first =
      valuesUnder(lines, {"Base de Cálculo do ICMS", "Valor Total dos Produtos"});
  const QStringList second = valuesUnder(lines, {"Desconto", "Valor Total da Nota"});
  const QStringList services = valuesUnder(lines, {"Valor Total dos Serviços"});
  EXPECT_EQ(first.size(), 5);
  EXPECT_EQ(second.size(), 6);
  if (first.size() != 5 || second.size() != 6) return {};
  Money sum = printedMoney(first[4]) - printedMoney(second[0]) + printedMoney(first[3]);
  for (int i = 1; i <= 4; ++i) sum += printedMoney(second[i]);
  if (services.size() >= 3) sum += printedMoney(services[services.size() - 3]);
  const QString all = pages.join(QLatin1Char(' ')).simplified();
  for (const char* added : {"Imposto de Importação", "FCP ST", "IPI Devolvido"})
    sum += labelled(all, added);
  return {sum - labelled(all, "ICMS Desonerado"), printedMoney(second[5])};
}

// What an NF-e states beyond the ERP's fields is on the sheet, and the sheet's totals add up to
// the note's.
TEST_F(DanfePdfXml, EveryStatedValueIsPrintedAndThePrintedTotalsAddUpToTheNote) {
  const struct {
    const char* name;
    std::function<void(NfeSample&)> change;
    std::vector<const char*> shown;
    std::vector<const char*> absent;
  } cases[] = {
      {"plain", [](NfeSample&) {}, {"1 - DESTINATÁRIO"}, {"OUTROS TOTAIS", "IBS/CBS", "LOCAL DE"}},
      {"entry note, freight by the sender",
       [](NfeSample& s) {
         s.tpNF = 0;
         s.modFrete = 0;
       },
       {"0 - REMETENTE"},
       {"EMITENTE "}},
      {"own transport of the recipient", [](NfeSample& s) { s.modFrete = 4; }, {"4 - PRÓPRIO"}, {}},
      {"service without ICMS, discount in reais",
       [](NfeSample& s) {
         s.services = 1;
         s.itemDiscount = Money::fromText("1.00");
       },
       {"1,00"},
       {"%"}},
      {"totals without a box",
       [](NfeSample& s) {
         s.icmsTotals = {
             {"vTotTrib", Money::fromText("9.87")},     {"vII", Money::fromText("4.00")},
             {"vFCP", Money::fromText("0.20")},         {"vFCPST", Money::fromText("0.50")},
             {"vIPIDevol", Money::fromText("1.25")},    {"vICMSUFDest", Money::fromText("2.10")},
             {"vICMSUFRemet", Money::fromText("0.40")}, {"vFCPUFDest", Money::fromText("0.30")},
             {"vFrete", Money::fromText("7.00")}};
       },
       {"Valor Aproximado dos Tributos: 9,87", "Imposto de Importação: 4,00", "FCP: 0,20",
        "FCP ST: 0,50", "IPI Devolvido: 1,25", "ICMS UF Destino: 2,10", "ICMS UF Remetente: 0,40",
        "FCP UF Destino: 0,30"},
       {}},
      {"pickup and delivery",
       [](NfeSample& s) {
         s.pickup = true;
         s.delivery = true;
       },
       {"LOCAL DE RETIRADA: Nome: DEPOSITO RETIRADA LTDA; CNPJ/CPF: 60.701.190/0001-04; IE: "
        "244123456119; Endereço: RUA DO ARMAZEM, 900/GALPAO 3; Bairro: DISTRITO INDUSTRIAL; "
        "Município: CAMPINAS; UF: SP; CEP: 13069-000; Fone: 1932105000",
        "LOCAL DE ENTREGA: Nome: DEPOSITO ENTREGA LTDA"},
       {}},
      {"one-word item information",
       [](NfeSample& s) { s.itemInfo = "LOTE123"; },
       {"LOTE123"},
       {"ALGODAOLOTE123"}},
      {"tax reform totals",
       [](NfeSample& s) { s.reformTotals = true; },
       {"IBS/CBS/IS (R$): Base de Cálculo do IBS/CBS: 22,50; IBS UF: 0,23; IBS Município: 0,00; "
        "IBS: 0,23; CBS: 2,03; IS: 0,00; Valor Total da NF-e com IBS/CBS/IS: 25,89"},
       {}},
  };
  for (const auto& c : cases) {
    NfeSample sample;
    c.change(sample);
    const QStringList pages = printedPages(sample);
    const QString all = pages.join(QLatin1Char(' ')).simplified();
    for (const char* text : c.shown)
      EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << c.name << ": " << text;
    for (const char* text : c.absent)
      EXPECT_FALSE(all.contains(QString::fromUtf8(text))) << c.name << ": " << text;
    const auto [sum, total] = printedSumAndTotal(pages);
    EXPECT_EQ(total, readNfeXml(sample.xml()).nota.Valor) << c.name;
    EXPECT_EQ(sum, total) << c.name << ": " << sum.toPlainText().toStdString();
  }
}

// Every free text at its largest length (names, address parts, carrier, volumes, product code
// and unit, installment numbers): each word is on the sheets, in its box or after it in the
// additional data.
TEST_F(DanfePdfXml, FullLengthFieldsLoseNoWord) {
  NfeSample sample;
  sample.longTexts = true;
  sample.installments = 3;
  sample.pickup = true;
  const QStringList pages = printedPages(sample);
  const QString all = pages.join(QLatin1Char(' ')).simplified();
  const QStringList printed = all.split(QRegularExpression("[\\s,;/-]+"));
  const QRegularExpression word(QStringLiteral("\\bZ[A-Z]+\\d\\d\\b"));
  const QString xml = QString::fromUtf8(sample.xml());
  int words = 0;
  for (auto it = word.globalMatch(xml); it.hasNext(); ++words) {
    const QString w = it.next().captured();
    EXPECT_TRUE(printed.contains(w)) << w.toStdString();
  }
  EXPECT_GT(words, 250);
  EXPECT_TRUE(all.contains(QStringLiteral("(continuação do quadro)")));
}

}  // namespace
}  // namespace danfe
