#include "invoice/invoice.h"
#include "render/cell_fit.h"
#include "render/drawing_primitives.h"
#include "render/lower_blocks.h"
#include "render/top_blocks.h"
#include "render_fixture.h"
#include "support/message_recorder.h"
#include "support/print_inputs.h"
#include "support/temp_folder.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

namespace danfe {
namespace {

using test::Mark;

// W is 11309 on the recording sheet; the fractions below are W x f rounded, halves to even.
constexpr int32_t X = 15;

class TopBlocks : public test::OnRecordingTarget {
 protected:
  TopBlocks() {
    run.lineHeight8 = 184;
    Emitter::Details details;
    details.legalName = QStringLiteral("Comércio Ltda");
    details.stateRegistration = QStringLiteral("110042490114");
    details.cnpj = QStringLiteral("11222333000181");
    details.street = QStringLiteral("RUA DAS FLORES");
    details.number = QStringLiteral("1500");
    details.district = QStringLiteral("CENTRO");
    details.municipality = QStringLiteral("SÃO PAULO");
    details.state = QStringLiteral("SP");
    details.postalCode = QStringLiteral("01010-000");
    details.phone = QStringLiteral("(11) 3333-4444");
    inputs.emitter = Emitter(details);
    Invoice& invoice = inputs.invoice;
    invoice.number = 1234;
    invoice.series = QStringLiteral("1");
    invoice.accessKey = QStringLiteral("35240311222333000181550010000012341000012345");
    invoice.operationNature = QStringLiteral("VENDA DE MERCADORIA");
    run.pageCount = 3;
  }

  void setEmitter(const QString& name, const QString& street) {
    Emitter::Details details;
    details.legalName = name;
    details.street = street;
    details.district = QStringLiteral("BAIRRO");
    details.municipality = QStringLiteral("CIDADE");
    details.state = QStringLiteral("UF");
    details.postalCode = QStringLiteral("CEP");
    details.phone = QStringLiteral("FONE");
    inputs.emitter = Emitter(details);
  }
  // A name of as many words as it takes to fill that many lines of the emitter column.
  QString nameOfLines(int16_t lines, int32_t width) {
    QString name = QStringLiteral("EMPRESA");
    target.setFontSize(8);
    target.setFontBold(true);
    while (countWrappedLines(run, name, width, true, false) < lines)
      name += QStringLiteral(" COMERCIAL");
    target.setFontBold(false);
    return name;
  }
};

// The stub: its caption row over the date and signature row, the number's box beside both at
// the sheet's right edge, and the dotted cut line across the sheet below them.
TEST_F(TopBlocks, StubBoxesNumberSeriesAndCutLineOnPaper) {
  const int32_t bottom = drawReceiptBlock(run, X, 15, false);
  expectLaidOut(X, 15, bottom);
  const QList<QRectF> boxes = target.boxes();
  ASSERT_EQ(boxes.size(), 4);
  const QRectF &stub = boxes[0], &number = boxes[1], &date = boxes[2], &signature = boxes[3];
  EXPECT_EQ(stub.left(), X);
  EXPECT_EQ(date.topLeft(), stub.bottomLeft());
  EXPECT_EQ(signature.topLeft(), date.topRight());
  EXPECT_EQ(signature.right(), stub.right());
  EXPECT_EQ(number.top(), stub.top());
  EXPECT_EQ(number.bottom(), date.bottom());
  EXPECT_EQ(number.right(), X + run.usableWidth);
  EXPECT_GT(number.left(), stub.right());

  const auto caption =
      target.findText(QStringLiteral("Recebi(emos) de COMÉRCIO LTDA os produtos/serviços "
                                     "constantes da Nota Fiscal indicada ao lado"));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->x, stub.left() + run.margin);
  EXPECT_EQ(boxAround(caption->text), stub);
  const auto numberText = target.findText(QStringLiteral("001.234"));
  ASSERT_TRUE(numberText);
  EXPECT_TRUE(numberText->bold);
  EXPECT_EQ(numberText->fontSize, 12);
  // Centred on the column as placed before the sheet's margin X moves it: X to the left.
  EXPECT_NEAR(centreOf(QStringLiteral("001.234")), number.center().x() - X, 1e-9);
  EXPECT_NEAR(centreOf(QStringLiteral("SÉRIE: 1")), number.center().x() - X, 1e-9);
  EXPECT_GT(target.findText(QStringLiteral("SÉRIE: 1"))->y, numberText->y);

  QList<Mark> cut;
  for (const Mark& line : target.lines()) {
    if (line.drawStyle == DrawingTarget::kStyleDotted) cut.append(line);
  }
  ASSERT_EQ(cut.size(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_GT(cut[i].y, number.bottom()) << i;
    EXPECT_LT(cut[i].y, bottom) << i;
    EXPECT_GE(cut[i].y, cut[std::max(i - 1, 0)].y) << i;
    EXPECT_EQ(cut[i].y2, cut[i].y) << i;
    EXPECT_EQ(cut[i].x, 0);
    EXPECT_EQ(cut[i].x2, target.scaleWidth());
    EXPECT_EQ(cut[i].drawWidth, 1);
  }
  EXPECT_EQ(target.drawStyle(), DrawingTarget::kStyleSolid);
  EXPECT_EQ(target.drawWidth(), 6);
}

TEST_F(TopBlocks, StubOnTheCanvasAndWithTheCutAbove) {
  run.onCanvas = true;
  run.lineWidth = 1;
  inputs.invoice.series.clear();
  EXPECT_EQ(drawReceiptBlock(run, X, 15, false), 1041);
  EXPECT_TRUE(target.findText(QStringLiteral("SÉRIE: 0")));
  auto dotted = [this] {
    QList<double> ys;
    for (const Mark& line : target.lines()) {
      if (line.drawStyle == DrawingTarget::kStyleDotted) ys.append(line.y);
    }
    return ys;
  };
  EXPECT_EQ(dotted(), QList<double>{906}) << "one line of one pixel on the canvas";

  target.clear();
  EXPECT_EQ(drawReceiptBlock(run, X, 1500, true), 2526);
  EXPECT_EQ(dotted(), QList<double>{1365});
}

// The header: three rows of boxes across the sheet, one under the other; the title column's
// texts centred in it, the entry/exit mark in its own box beside its two lines, and the
// barcode inside its box with ten modules of white before it.
TEST_F(TopBlocks, HeaderBoxesTitleColumnAndKey) {
  inputs.invoice.isEntry = true;
  const int32_t bottom = drawHeaderBlock(run, X, 1041, 2);
  expectLaidOut(X, 1041, bottom);
  const QList<double> rows = rowTops(X);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], 1041);
  for (const double top : rows) expectRowFillsTheWidth(X, top);
  EXPECT_EQ(boxAround(QStringLiteral("Emitente")).bottom(), rows[1]);
  EXPECT_EQ(boxAround(QStringLiteral("VENDA DE MERCADORIA")).bottom(), rows[2]);

  const QRectF column = boxAround(QStringLiteral("DANFE"));
  EXPECT_EQ(column.top(), rows[0]);
  for (const char* text : {"DANFE", "Documento Auxiliar da", "Nota Fiscal Eletrônica",
                           "No.  001.234", "Série: 1", "Página 2/3"}) {
    EXPECT_NEAR(centreOf(QString::fromUtf8(text)), column.center().x(), 1e-9) << text;
  }
  EXPECT_TRUE(target.findText(QStringLiteral("DANFE"))->bold);
  const auto exitMark = target.findText(QStringLiteral("Saída: 1"));
  const auto entryMark = target.findText(QStringLiteral("Entrada: 2"));
  ASSERT_TRUE(exitMark && entryMark);
  EXPECT_EQ(exitMark->x, entryMark->x);
  EXPECT_GT(exitMark->x, column.left());
  EXPECT_GT(entryMark->y, exitMark->y);
  const QRectF markBox = boxAround(QStringLiteral("2"));
  EXPECT_TRUE(column.contains(markBox));
  EXPECT_EQ(markBox.top(), qRound(exitMark->y)) << "beside the two lines";
  EXPECT_GT(markBox.left(), exitMark->x + exitMark->width);
  EXPECT_NEAR(centreOf(QStringLiteral("2")), markBox.center().x(), 1e-9);
  EXPECT_TRUE(
      target.findText(QStringLiteral("35.2403.11.222.333/0001-81.55.001.000001234.100.001.234-5")));
  EXPECT_TRUE(target.findText(QStringLiteral("VENDA DE MERCADORIA")));
  EXPECT_TRUE(target.findText(QStringLiteral("110042490114")));

  const QList<Mark> bars = target.marks(Mark::Kind::Bar);
  ASSERT_FALSE(bars.isEmpty());
  QRectF symbol;
  double module = 1e9;
  for (const Mark& bar : bars) {
    symbol = symbol.united(QRectF(bar.x, bar.y, bar.width, bar.height));
    module = std::min(module, bar.width);
    EXPECT_EQ(bar.y, bars[0].y);
    EXPECT_EQ(bar.height, bars[0].height);
  }
  QRectF barcodeBox;
  for (const QRectF& box : target.boxes()) {
    if (box.top() == rows[0] && box.right() == X + run.usableWidth) barcodeBox = box;
  }
  EXPECT_TRUE(barcodeBox.contains(symbol));
  EXPECT_GE(symbol.left() - barcodeBox.left(), 10 * module);
  // On the right the bars end the box's margin from its line, as this layout always had them.
  EXPECT_GE(barcodeBox.right() - symbol.right(), run.margin);
}

// Letters take the key's symbol to 343 modules: at a quarter millimetre each, with ten modules
// of white on either side, they need more than the 4750 of the barcode box, which widens to the
// left; the title column moves with it and the emitter's box gives up as much.
TEST_F(TopBlocks, AKeyWithLettersWidensTheBarcodeBoxIntoTheEmitters) {
  inputs.invoice.accessKey = QStringLiteral("352607XT9CDVWJ000172550010000047111135724686");
  drawHeaderBlock(run, X, 1041, 1);
  const double quarterMillimetre = 1440 / 25.4 * 0.25;
  const int32_t widening = 455;  // 363 x 14.17 + 2 x 30 - 4750, rounded up
  EXPECT_TRUE(hasBox(15, 1041, 4750 - widening, 1680));
  EXPECT_TRUE(hasBox(15 + 4750 - widening, 1041, 1809, 1680));
  const int32_t boxLeft = 15 + 6559 - widening;
  EXPECT_TRUE(hasBox(boxLeft, 1041, 4750 + widening, 1680));
  EXPECT_NEAR(centreOf(QStringLiteral("DANFE")), 4765 - widening + 1809 / 2.0, 1e-9);

  const QList<Mark> bars = target.marks(Mark::Kind::Bar);
  ASSERT_FALSE(bars.isEmpty());
  double left = 1e9, right = 0, narrowest = 1e9;
  for (const Mark& bar : bars) {
    left = std::min(left, bar.x);
    right = std::max(right, bar.x + bar.width);
    narrowest = std::min(narrowest, bar.width);
  }
  EXPECT_NEAR(narrowest, quarterMillimetre, 0.001) << "one module";
  EXPECT_NEAR(right - left, 343 * narrowest, 1e-6);
  EXPECT_GE(left - boxLeft, 10 * quarterMillimetre) << "quiet zone on the left";
  EXPECT_GE(boxLeft + 4750 + widening - right, 10 * quarterMillimetre) << "quiet zone on the right";

  // With a logo, its frame gives up the room: the name and address keep their width.
  target.clear();
  QImage picture(QSize(200, 100), QImage::Format_RGB32);
  picture.fill(Qt::blue);
  inputs.logo = {test::savedPicture(picture), 3000, 1500};
  drawHeaderBlock(run, X, 1041, 1);
  const QList<Mark> pictures = target.marks(Mark::Kind::Picture);
  ASSERT_EQ(pictures.size(), 1);
  EXPECT_NEAR(pictures[0].width, 1655 - widening, 1e-9);
  EXPECT_EQ(target.findText(QStringLiteral("Comércio Ltda"), false)->x, 2375 - widening);
  EXPECT_TRUE(target.findText(QStringLiteral("(11) 3333-4444 "))) << "the last address line";
}

TEST_F(TopBlocks, ExitInvoiceWithoutLogoStartsTheEmitterNearTheEdge) {
  drawHeaderBlock(run, X, 1041, 1);
  const auto marker = target.findText(QStringLiteral("1"));
  ASSERT_TRUE(marker);
  EXPECT_NEAR(marker->x + marker->width / 2, 4765 + 1080 + 225, 1e-9);
  const auto name = target.findText(QStringLiteral("Comércio Ltda"), false);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->x, 113);
  EXPECT_TRUE(name->bold);
  EXPECT_TRUE(target.findText(QStringLiteral("RUA DAS FLORES, 1500"), false));
  EXPECT_TRUE(target.findText(QStringLiteral("SÃO PAULO-SP")));
  EXPECT_TRUE(target.marks(Mark::Kind::Picture).isEmpty());
}

// Name and address keep to seven lines by shrinking; only at the smallest size do the last
// address lines go on in the additional data, which the plan learns while it measures.
TEST_F(TopBlocks, EmitterShrinksToKeepNameAndAddressInSevenLines) {
  const int32_t column = 4750;
  const struct {
    int nameLines;
    double size;
    const char* continued;
  } cases[] = {{2, 8, ""}, {3, 7.5, ""}, {7, 5, "CEP FONE"}};
  for (const auto& c : cases) {
    target.clear();
    run.plan.continuedTexts.clear();
    setEmitter(nameOfLines(int16_t(c.nameLines), column), QStringLiteral("RUA A"));
    run.measuring = true;
    drawHeaderBlock(run, X, 1041, 1);
    QString shown;
    int lines = 0;
    for (const Mark& text : target.texts()) {
      if (text.x != 113) continue;
      ++lines;
      shown += text.text + QLatin1Char(' ');
      EXPECT_EQ(text.fontSize, c.size) << c.nameLines;
    }
    EXPECT_LE(lines, 7) << c.nameLines;
    const QString continued = QString::fromLatin1(c.continued);
    const QString all = shown.simplified() + QLatin1Char(' ') + continued;
    EXPECT_TRUE(all.trimmed().endsWith(QStringLiteral("RUA A BAIRRO CIDADE-UF CEP FONE")))
        << c.nameLines << ": " << all.toStdString();
    EXPECT_EQ(run.plan.continuedTexts,
              continued.isEmpty()
                  ? QStringList()
                  : QStringList{QStringLiteral("EMITENTE - Endereço (continuação): ") +
                                continued});
  }
}

TEST_F(TopBlocks, LogoFitsItsFrameByWidthOrByHeight) {
  struct Case {
    QSize pixels;
    double x, y, width, height;
  };
  // Wmax = 11309 x 0.21 - 720 rounded = 1655; the frame is 1655 x 1320 from (375, 1221).
  const Case cases[] = {{QSize(200, 100), 375, 1221 + 246, 1655, 827.5},
                        {QSize(100, 300), 375, 1221, 440, 1320}};
  for (const Case& c : cases) {
    target.clear();
    QImage picture(c.pixels, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    inputs.logo = {test::savedPicture(picture), c.pixels.width() * 15.0, c.pixels.height() * 15.0};
    drawHeaderBlock(run, X, 1041, 1);
    const QList<Mark> pictures = target.marks(Mark::Kind::Picture);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].x, c.x);
    EXPECT_EQ(pictures[0].y, c.y);
    EXPECT_NEAR(pictures[0].width, c.width, 1e-9);
    EXPECT_NEAR(pictures[0].height, c.height, 1e-9);
    EXPECT_EQ(target.findText(QStringLiteral("Comércio Ltda"), false)->x, 2375)
        << "text beside the logo";
  }
}

TEST_F(TopBlocks, RecipientRowsAndDocument) {
  Invoice& invoice = inputs.invoice;
  invoice.recipient.name = QStringLiteral("MARIA");
  invoice.recipient.cnpj = QStringLiteral("12.345.678/0001-95");
  invoice.issueDate = QStringLiteral("2024-03-15");
  inputs.entries.printExitTime = false;
  int32_t y = 3651;
  const int32_t returned = drawRecipientBlock(run, X, y);
  const auto title = target.findText(QStringLiteral("DESTINATÁRIO/REMETENTE"));
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->italic);
  EXPECT_EQ(title->x, 15);
  const int32_t top = qRound(3651 + lineHeightAt(7));
  EXPECT_EQ(y, top);
  EXPECT_EQ(returned, top + 1350);
  // Three rows of boxes across the sheet, one under the other, the dates' column set apart at
  // the right of every row; the date centred in its box.
  expectLaidOut(X, y, returned, title->text);
  const QList<double> rows = rowTops(X);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], top);
  QList<double> lastLefts;
  for (const double row : rows) {
    double last = 0;
    for (const QRectF& box : target.boxes()) {
      if (box.top() == row) last = std::max(last, box.left());
    }
    lastLefts.append(last);
    expectRowFillsTheWidth(X, row, last);
  }
  EXPECT_EQ(lastLefts, QList<double>(3, lastLefts[0]));
  for (const QRectF& box : target.boxes()) {
    if (box.left() == X && box.top() != rows.last()) {
      EXPECT_TRUE(rows.contains(box.bottom())) << describe(box);
    }
  }
  EXPECT_TRUE(target.findText(QStringLiteral("12.345.678/0001-95")));
  const QRectF dateBox = boxAround(QStringLiteral("15/03/2024"));
  EXPECT_EQ(dateBox.left(), lastLefts[0]);
  EXPECT_NEAR(centreOf(QStringLiteral("15/03/2024")), dateBox.center().x(), 1e-9);
  EXPECT_FALSE(target.findText(QStringLiteral(":"), false)) << "no departure time when not asked";
}

TEST_F(TopBlocks, RecipientDocumentAndDepartureCases) {
  const struct {
    const char* cnpj;
    const char* cpf;
    const char* shown;
  } documents[] = {{"12345678000195", "", "12.345.678/0001-95"},
                   {"", "123.456.789-01", "123.456.789-01"},
                   {"", "", ""}};
  inputs.entries.printExitTime = true;
  inputs.printedAt = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
  for (const auto& d : documents) {
    target.clear();
    inputs.invoice.recipient.cnpj = QString::fromLatin1(d.cnpj);
    inputs.invoice.recipient.cpf = QString::fromLatin1(d.cpf);
    inputs.invoice.issueDate = QStringLiteral("amanhã");
    int32_t y = 3651;
    drawRecipientBlock(run, X, y);
    if (*d.shown) {
      EXPECT_TRUE(target.findText(QString::fromLatin1(d.shown))) << d.shown;
    } else {
      EXPECT_FALSE(target.findText(QStringLiteral(".   ."), false)) << "no mask without a document";
    }
    EXPECT_TRUE(target.findText(QStringLiteral("amanhã"))) << "a date that is none stays as it is";
    // The moment of the run, never the clock's: a run that crosses a minute (or midnight)
    // prints one departure on every page.
    EXPECT_TRUE(target.findText(QStringLiteral("31/12/2026")));
    EXPECT_TRUE(target.findText(QStringLiteral("23:59")));
  }
  inputs.entries.printExitTime = false;
}

class InvoiceBlock : public TopBlocks {
 protected:
  void addInstallment(const char* number, const char* due, double onCredit, double cash = 0,
                      double cheque = 0) {
    Installment installment;
    installment.number = QString::fromLatin1(number);
    installment.dueDate = QString::fromLatin1(due);
    installment.onCredit = onCredit;
    installment.cash = cash;
    installment.cheque = cheque;
    inputs.invoice.installments.append(installment);
  }

  // Draws the block and checks what it always keeps: the title above a single box across the
  // sheet, every text inside it, the box as high as its lines of installments and a margin,
  // and the next block a margin below.  Answers the box.
  QRectF drawn(qsizetype lines) {
    int32_t y = 5000;
    const int32_t next = drawInstallmentsBlock(run, X, y, false);
    const auto title = target.findText(QStringLiteral("FATURA"));
    EXPECT_TRUE(title);
    EXPECT_GT(y, title ? title->y : 0);
    const QList<QRectF> boxes = target.boxes();
    EXPECT_EQ(boxes.size(), 1);
    const QRectF box = boxes.value(0);
    EXPECT_EQ(box.top(), y);
    EXPECT_EQ(box.height(), run.margin + lines * run.lineHeight8);
    EXPECT_EQ(next, box.bottom() + run.margin);
    expectLaidOut(X, y, box.bottom(), QStringLiteral("FATURA"));
    expectRowFillsTheWidth(X, y);
    return box;
  }
  // The left edges of the box's three columns: the box's own and its two dividers, which run
  // its whole height in the box's line width.
  QList<double> columns(const QRectF& box) const {
    QList<double> lefts{box.left()};
    for (const Mark& line : target.lines()) {
      if (line.x == line.x2 && line.y == box.top() && line.y2 == box.bottom() &&
          box.left() < line.x && line.x < box.right()) {
        EXPECT_EQ(line.drawWidth, run.lineWidth);
        lefts.append(line.x);
      }
    }
    std::sort(lefts.begin(), lefts.end());
    return lefts;
  }
  // Where the text stands from its column's left edge.
  double inColumn(const QString& value, double columnLeft) const {
    return text(value).x - columnLeft;
  }
};

// Number, due date and value one after the other in each third of the box, in the same places
// in every column; the number a margin from the column's edge.
TEST_F(InvoiceBlock, ThreeInstallmentsFillOneRow) {
  inputs.invoice.saleKind = 2;
  addInstallment("001/3", "2024-03-15", 250);
  addInstallment("002/3", "2024-04-15", 0, 100, 50);
  addInstallment("003/3", "15/05/2024", 10.005);
  const QRectF box = drawn(1);
  const QList<double> lefts = columns(box);
  ASSERT_EQ(lefts.size(), 3);
  // Two thirds of the box in equal columns, the last one taking what is left.
  const double third = lefts[1] - lefts[0];
  EXPECT_NEAR(lefts[2] - lefts[1], third, 1);
  EXPECT_GE(box.right() - lefts[2], third);
  EXPECT_LT(box.right() - lefts[2], third * 1.05);

  const char* const installments[][3] = {{"Dup: 001/3", "Venc: 15/03/24", "Valor: 250,00"},
                                         {"Dup: 002/3", "Venc: 15/04/24", "Valor: 150,00"},
                                         {"Dup: 003/3", "Venc: 15/05/24", "Valor: 10,01"}};
  const double firstLine = text(QStringLiteral("Dup: 001/3")).y;
  EXPECT_GT(firstLine, box.top());
  EXPECT_LT(firstLine, box.top() + run.margin);
  for (int column = 0; column < 3; ++column) {
    const auto& [number, due, value] = installments[column];
    EXPECT_NEAR(inColumn(QString::fromUtf8(number), lefts[column]), run.margin, 1) << number;
    for (const char* piece : {number, due, value})
      EXPECT_EQ(text(QString::fromUtf8(piece)).y, firstLine) << piece;
    const double dueAt = inColumn(QString::fromUtf8(due), lefts[column]);
    const double valueAt = inColumn(QString::fromUtf8(value), lefts[column]);
    EXPECT_GT(dueAt, run.margin + text(QString::fromUtf8(number)).width - 1) << due;
    EXPECT_GT(valueAt, dueAt + text(QString::fromUtf8(due)).width) << value;
    EXPECT_NEAR(dueAt, inColumn(QStringLiteral("Venc: 15/03/24"), lefts[0]), 1) << due;
    EXPECT_NEAR(valueAt, inColumn(QStringLiteral("Valor: 250,00"), lefts[0]), 1) << value;
  }
  // 10.005 shows as 10,01: the half goes away from zero.
}

TEST_F(InvoiceBlock, FourthInstallmentStartsTheSecondRowAndAMissingNumberShiftsLeft) {
  inputs.invoice.saleKind = 2;
  addInstallment("1", "2024-03-15", 1);
  addInstallment("", "2024-04-15", 2);
  addInstallment("3", "2024-05-15", 3);
  addInstallment("4", "2024-06-15", 4);
  const QRectF box = drawn(2);
  const QList<double> lefts = columns(box);
  ASSERT_EQ(lefts.size(), 3);
  const double dueAt = inColumn(QStringLiteral("Venc: 15/03/24"), lefts[0]);
  EXPECT_NEAR(inColumn(QStringLiteral("Venc: 15/04/24"), lefts[1]), run.margin, 1)
      << "the date where the number stood";
  EXPECT_NEAR(inColumn(QStringLiteral("Valor: 2,00"), lefts[1]), dueAt, 1)
      << "the value where the date stood";
  EXPECT_NEAR(inColumn(QStringLiteral("Dup: 3"), lefts[2]), run.margin, 1);
  const Mark fourth = text(QStringLiteral("Dup: 4"));
  EXPECT_NEAR(fourth.x - lefts[0], run.margin, 1) << "the fourth starts the second line";
  EXPECT_NEAR(fourth.y, text(QStringLiteral("Dup: 1")).y + run.lineHeight8, 0.05);
}

// Without installments to list the block is one captioned box, as high as the boxes of the
// blocks below.
TEST_F(InvoiceBlock, CashSaleOtherPagesAndOtherKindsShowOneBox) {
  int32_t taxTop = 9000;
  drawTaxBlock(run, X, taxTop, true);
  const double captionedRowHeight = boxAround(QStringLiteral("Valor do ICMS")).height();
  const struct {
    int32_t saleKind;
    bool installment;
    bool blank;
    bool paidInCash;
  } cases[] = {{1, false, false, true},
               {1, false, true, false},
               {2, true, true, false},
               {2, false, false, false},
               {20, false, false, false}};
  for (const auto& c : cases) {
    target.clear();
    inputs.invoice = Invoice();
    inputs.invoice.saleKind = c.saleKind;
    if (c.installment) addInstallment("1", "2024-03-15", 1);
    int32_t y = 5000;
    const int32_t returned = drawInstallmentsBlock(run, X, y, c.blank);
    const QList<QRectF> boxes = target.boxes();
    ASSERT_EQ(boxes.size(), 1) << c.saleKind;
    EXPECT_EQ(boxes[0].top(), y);
    EXPECT_EQ(boxes[0].height(), captionedRowHeight) << c.saleKind;
    EXPECT_EQ(returned, boxes[0].bottom() + run.margin) << c.saleKind;
    expectRowFillsTheWidth(X, y);
    expectLaidOut(X, y, boxes[0].bottom(), QStringLiteral("FATURA"));
    EXPECT_EQ(bool(target.findText(QStringLiteral("À VISTA"))), c.paidInCash)
        << c.saleKind << c.blank;
    EXPECT_EQ(target.texts().size(), c.paidInCash ? 2 : 1) << "the title, and the value when shown";
  }
}

// On a printer that refuses every mark each block stops, reports under its own name and
// answers 0.
TEST(TopBlocksFailures, EachBlockReportsUnderItsNameAndReturnsZero) {
  test::TempBase base;
  test::MessageRecorder recorder;
  test::RefusingPrinter printer;
  const DanfeInputs inputs;
  RenderContext run(printer, inputs, false);
  int32_t y = 100;
  const std::pair<const char*, std::function<int32_t()>> blocks[] = {
      {"Impressao.func_Imprime_Danfe_Recibo", [&] { return drawReceiptBlock(run, X, y, false); }},
      {"Impressao_Danfe.sub_Linha_de_Corte",
       [&] {
         drawCutLine(run);
         return 0;
       }},
      {"Impressao.func_Imprime_Danfe_Cabecalho", [&] { return drawHeaderBlock(run, X, y, 1); }},
      {"Impressao.func_Imprime_Danfe_Destinatario", [&] { return drawRecipientBlock(run, X, y); }},
      {"Impressao.func_Imprime_Danfe_Fatura",
       [&] { return drawInstallmentsBlock(run, X, y, false); }},
  };
  for (const auto& [routine, block] : blocks) {
    recorder.clear();
    EXPECT_EQ(block(), 0) << routine;
    // Boxes drawn before the failure report their own; the block's report comes last.
    ASSERT_FALSE(recorder.texts().isEmpty()) << routine;
    EXPECT_TRUE(recorder.texts().last().startsWith(QStringLiteral("Ocorreu o erro 482 - ")))
        << routine;
    EXPECT_TRUE(
        recorder.texts().last().endsWith(QStringLiteral("(%1)").arg(QLatin1String(routine))))
        << routine;
  }
  EXPECT_EQ(y, 100) << "a failed block leaves the caller's top as it was";
}

}  // namespace
}  // namespace danfe
