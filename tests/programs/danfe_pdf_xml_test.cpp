#include "demodata/nfe_xml_sample.h"
#include "nfexml/nfe_xml_reader.h"
#include "render/formats.h"
#include "support/pdf_tools.h"
#include "support/pdf_words.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace danfe {
namespace {

using test::ProgramRun;

const QString kAccessKeyMask =
    QStringLiteral("@@.@@@@.@@.@@@.@@@/@@@@-@@.@@.@@@.@@@@@@@@@.@@@.@@@.@@@-@");

// What pdffonts lists of the PDF's fonts.
QString fontsOf(const QString& pdf) {
  return test::runProgram(QStringLiteral("pdffonts"), {pdf}).out;
}

// Whether a page shows a glyph as the missing one: each font lists the widths of the glyphs
// its pages show, and the missing glyph is glyph 0.
bool missingGlyphShown(const QString& pdf) {
  QFile file(pdf);
  return file.open(QIODevice::ReadOnly) && file.readAll().contains("/W [0 [");
}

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
    // The ERP's layout, whose boxes these tests read; the national one has tests of its own.
    return test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                            QStringList{QStringLiteral("--layout"), QStringLiteral("erp"),
                                        QStringLiteral("--xml"), xml(), pdf()} +
                                options);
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
      EXPECT_TRUE(pages[page - 1].contains(formatMask(sample.accessKey(), kAccessKeyMask))) << page;
      EXPECT_FALSE(pages[page - 1].contains(QStringLiteral("SEM VALOR FISCAL"))) << page;
    }
    const QString& last = pages.last();
    const NfeXmlReading reading = readNfeXml(sample.xml());
    const QString vNF = formatNumber(reading.invoice.totals.invoiceTotal, QStringLiteral("0.00"));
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
      test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                       {QStringLiteral("--xml"), xml(), base.file(QStringLiteral("./nota.xml"))});
  EXPECT_EQ(overwrite.exitCode, 5) << overwrite.err.toStdString();
  EXPECT_TRUE(overwrite.err.contains(QStringLiteral("é o próprio arquivo")))
      << overwrite.err.toStdString();
  QFile kept(xml());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), authorized) << "the NF-e is left as it was";

  // Only the first bytes beyond the limit are read; the message gives the file's own size.
  QFile huge(xml());
  ASSERT_TRUE(huge.resize(kNfeXmlMaximumBytes + 12345));
  const ProgramRun tooBig = test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                                             {QStringLiteral("--xml"), xml(), pdf()});
  EXPECT_EQ(tooBig.exitCode, 4) << tooBig.err.toStdString();
  EXPECT_TRUE(tooBig.err.contains(
      QStringLiteral("o arquivo tem %1 bytes").arg(kNfeXmlMaximumBytes + 12345)))
      << tooBig.err.toStdString();

  const ProgramRun missing =
      test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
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

// An element the layout allows once, written twice: the note is refused, naming the element,
// its group and the line of the second one, where the first one used to be printed and the
// second ignored.  Elements the layout lets repeat still print.
TEST_F(DanfePdfXml, AnElementTheLayoutAllowsOnceIsRefusedWhenRepeated) {
  const struct {
    const char* element;
    const char* group;
    const char* after;   // the first occurrence's end, where the second goes on a line of its own
    const char* second;
  } cases[] = {
      {"infCpl", "infAdic", "</infCpl>", "<infCpl>OUTRA INFORMACAO</infCpl>"},
      {"infAdFisco", "infAdic", "</infAdFisco>", "<infAdFisco>OUTRA</infAdFisco>"},
      {"xNome", "emit", "</xNome>", "<xNome>OUTRO EMITENTE LTDA</xNome>"},
      {"prod", "det", "</prod>", "<prod><cProd>X</cProd></prod>"},
      {"vProd", "prod", "</vProd>", "<vProd>0.01</vProd>"},
      {"cStat", "infProt", "</cStat>", "<cStat>110</cStat>"},
      {"chNFe", "infProt", "</chNFe>", "<chNFe>00000000000000000000000000000000000000000000</chNFe>"},
      {"vNF", "ICMSTot", "</vNF>", "<vNF>99999.99</vNF>"},
      {"ide", "infNFe", "</ide>", "<ide><mod>65</mod></ide>"},
  };
  for (const auto& c : cases) {
    QByteArray document = NfeSample{}.xml();
    const qsizetype at = document.indexOf(c.after) + qsizetype(qstrlen(c.after));
    ASSERT_GE(at, qsizetype(qstrlen(c.after))) << c.after;
    document.insert(at, QByteArray("\n\n") + c.second);
    const qsizetype line = document.left(at).count('\n') + 3;
    write(document);
    const ProgramRun run = test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                                            {QStringLiteral("--xml"), xml(), pdf()});
    EXPECT_EQ(run.exitCode, 4) << c.element << "\n" << run.err.toStdString();
    const QString said = QStringLiteral("o elemento %1 aparece mais de uma vez em %2 (linha %3)")
                             .arg(QLatin1String(c.element), QLatin1String(c.group))
                             .arg(line);
    EXPECT_TRUE(run.err.contains(said)) << said.toStdString() << "\n" << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf())) << c.element;
  }
  // One tax situation per item: a second of another kind is refused all the same.
  QByteArray twoSituations = NfeSample{}.xml();
  twoSituations.replace("</ICMS00>", "</ICMS00><ICMS40><orig>0</orig><CST>40</CST></ICMS40>");
  write(twoSituations);
  const ProgramRun situations = test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                                                 {QStringLiteral("--xml"), xml(), pdf()});
  EXPECT_EQ(situations.exitCode, 4) << situations.err.toStdString();
  EXPECT_TRUE(situations.err.contains(QStringLiteral("o grupo ICMS tem mais de um elemento (ICMS40")))
      << situations.err.toStdString();
  // What the layout lets repeat: notes to the taxpayer, installments, volumes, items.
  NfeSample repeating;
  repeating.goods = 3;
  repeating.installments = 3;
  repeating.volumes = 2;
  QByteArray notes = repeating.xml();
  notes.replace("</infAdic>",
                "<obsCont xCampo=\"A\"><xTexto>UM</xTexto></obsCont>"
                "<obsCont xCampo=\"B\"><xTexto>DOIS</xTexto></obsCont></infAdic>");
  write(notes);
  const ProgramRun printed = test::runProgram(test::builtProgram(QStringLiteral("danfe-pdf")),
                                              {QStringLiteral("--xml"), xml(), pdf()});
  EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
}

// Each layout prints in its own family, the national one in Liberation Serif (the Times New
// Roman its rules name), the ERP's in Liberation Sans.  Characters the family lacks (⌀, ✓)
// print in DejaVu Sans beside those it has (→ ≥ Ω Ж), in the description and the additional
// data: they copy back as they were written, and only such a PDF carries the fallback face.
TEST_F(DanfePdfXml, CharactersTheTypeLacksPrintInTheFallbackFace) {
  const QString description = QStringLiteral("TUBO ⌀ 25 MM ✓ → ≥ Ω Ж");
  const QString note = QStringLiteral("CONFERIDO ✓ PRESSAO ≥ 10 BAR → Ω Ж ⌀ 3/4");
  const std::pair<QString, QString> layoutFamilies[] = {
      {QStringLiteral("erp"), QStringLiteral("LiberationSans")},
      {QStringLiteral("nacional"), QStringLiteral("LiberationSerif")}};
  for (const auto& [layout, family] : layoutFamilies) {
    NfeSample sample;
    sample.firstDescription = description;
    sample.infCpl = note;
    write(sample.xml());
    const ProgramRun run = test::runProgram(
        test::builtProgram(QStringLiteral("danfe-pdf")),
        {QStringLiteral("--layout"), layout, QStringLiteral("--xml"), xml(), pdf()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = test::pdfPageTexts(pdf()).join(QLatin1Char('\f'));
    EXPECT_TRUE(text.contains(description)) << layout.toStdString();
    EXPECT_TRUE(text.contains(note)) << layout.toStdString();
    const QString fonts = fontsOf(pdf());
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("[A-Z]{6}\\+DejaVuSans "))))
        << fonts.toStdString();
    // Every face of the layout's family and none of the other's.
    const QStringList faces =
        fonts.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("\\+Liberation")));
    EXPECT_FALSE(faces.isEmpty()) << fonts.toStdString();
    for (const QString& face : faces)
      EXPECT_TRUE(face.contains(QStringLiteral("+") + family + QStringLiteral(" ")) ||
                  face.contains(QStringLiteral("+") + family + QStringLiteral("-")))
          << layout.toStdString() << ": " << face.toStdString();
    EXPECT_FALSE(missingGlyphShown(pdf())) << layout.toStdString();
    EXPECT_EQ(test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf()}).exitCode,
              0)
        << layout.toStdString();
  }
  ASSERT_EQ(print(NfeSample()).exitCode, 0);
  EXPECT_FALSE(fontsOf(pdf()).contains(QStringLiteral("DejaVu"))) << "an ordinary DANFE";
}

// Texts in scripts and characters neither face has, marks on letters, and control
// characters copy back from every sheet as the XML holds them, in both layouts: each glyph
// drawn maps back to its own characters, and one that cannot (the missing glyph, which every
// character no face has shares) is shown inside a text that says what it stands for.
TEST_F(DanfePdfXml, HostileTextsCopyBackAsTheXmlHoldsThem) {
  const struct {
    const char* what;
    QString text;
  } cases[] = {
      // Marks Liberation Sans lacks: the letter and its mark print in DejaVu Sans, and the same
      // letters elsewhere keep their text.
      {"marks DejaVu Sans has", QStringLiteral("Z\u0308 ZEBRA ZULU A\u0330")},
      // A mark no face has: a missing glyph in the cluster of a letter Liberation Sans has.
      {"a mark no face has", QStringLiteral("Z\u1AB0 ZEBRA ZULU")},
      {"CJK", QStringLiteral("QQ漢字テスト")},
      {"Devanagari", QStringLiteral("हिन्दी किताब")},
      {"Thai", QStringLiteral("ภาษาไทย")},
      {"emoji", QStringLiteral("CAIXA \U0001F600 \U0001F44D\U0001F3FD")},
      {"controls", QStringLiteral("A\u0080B\u0085C")},
  };
  for (const QString& layout : {QStringLiteral("erp"), QStringLiteral("nacional")}) {
    for (const auto& c : cases) {
      NfeSample sample;
      sample.firstDescription = c.text;
      sample.infCpl = c.text;
      write(sample.xml());
      const ProgramRun run = test::runProgram(
          test::builtProgram(QStringLiteral("danfe-pdf")),
          {QStringLiteral("--layout"), layout, QStringLiteral("--xml"), xml(), pdf()});
      ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.err.toStdString();
      const QStringList pages = test::pdfPageTexts(pdf());
      ASSERT_FALSE(pages.isEmpty());
      EXPECT_GE(pages[0].count(c.text), 2)
          << c.what << " " << layout.toStdString() << "\n" << pages[0].toStdString();
      EXPECT_EQ(test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf()}).exitCode,
                0)
          << c.what;
    }
  }
}

// A description as long as the NF-e allows, made of the fallback face's characters, which are
// wider than the missing glyph: measured in the face that draws them, its lines stay in their
// cell, left of the next column.
TEST_F(DanfePdfXml, ALongTextInTheFallbackFaceWrapsInsideItsCell) {
  QStringList words;
  for (int i = 0; words.join(QLatin1Char(' ')).size() < 110; ++i)
    words << QStringLiteral("⌀✓⌀✓⌀✓⌀✓⌀✓").left(6 + i % 5);
  NfeSample sample;
  sample.firstDescription = words.join(QLatin1Char(' ')).left(120);
  ASSERT_EQ(print(sample).exitCode, 0);
  const test::Sheets sheets = test::readSheets(pdf());
  const QList<test::Word> printed = sheets.matching(QRegularExpression(QStringLiteral("^[⌀✓]+$")));
  const QList<test::Word> next = sheets.matching(QRegularExpression(QStringLiteral("^NCM")));
  ASSERT_FALSE(next.isEmpty());
  QStringList texts;
  for (const test::Word& word : printed) {
    texts << word.text;
    EXPECT_LT(word.xMax, next.first().xMin) << word.text.toStdString();
  }
  EXPECT_EQ(texts.join(QLatin1Char(' ')), sample.firstDescription);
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
  EXPECT_TRUE(all.contains(QStringLiteral("(continuação)")));
}

}  // namespace
}  // namespace danfe
