// The blocks of the national layout above and around the products table, in the rules' order:
// receipt stub, header, recipient, bill, taxes, carrier, and the ISSQN below the table.
#include "address/address_line.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "invoice/text_filters.h"
#include "render/barcode.h"
#include "render/box_rows.h"
#include "render/cell_fit.h"
#include "render/formats.h"
#include "render/lower_blocks.h"
#include "render/national_blocks.h"
#include "render/product_values.h"
#include "render/render_context.h"
#include "render/text_lines.h"
#include "render/top_blocks.h"

#include <QRegularExpression>

#include <algorithm>

namespace danfe {
namespace {

// Rows of boxes: upright, and lying sideways as low as the rules draw them.
constexpr int32_t kRowHeight = 420;
constexpr int32_t kSidewaysRowHeight = 363;
constexpr int32_t kStubTextHeight = 460;
constexpr int32_t kStubSignHeight = 440;
constexpr int32_t kStubCut = 110;  // from the stub to the cut line, and from it to the header
// The stub's width across a sheet lying sideways, where it stands at the side: the sentence's
// column and the signatures', as tall as they are upright.
constexpr int32_t kStubStrip = kStubTextHeight + kStubSignHeight;
constexpr int32_t kHeaderMain = 1900;
constexpr int32_t kBarcodeBox = 700;
constexpr int32_t kKeyBox = 420;
// Installments of the bill: upright six to a row in at most four rows, sideways twelve to a row
// in at most two, so that the totals keep their place on the first sheet; the rest continue in
// the additional data.
constexpr int32_t kInstallmentPlaces = 24;
constexpr int32_t kInstallmentsPerRow = 6;
constexpr int32_t kSidewaysInstallmentsPerRow = 12;
constexpr double kInstallmentSize = 6.5;
// Room between a box's line and the quiet zone of its barcode.
constexpr int32_t kBarcodeClearance = 30;
// Column widths of the header, fractions of the usable width: the barcode column is wide
// enough for a key with letters at the narrowest bars that still read.
constexpr double kEmitterColumn = 0.36;
constexpr double kTitleColumn = 0.16;
constexpr double kBarcodeColumn = 0.48;

const QString kConsultation = QStringLiteral(
    "Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou no "
    "site da Sefaz Autorizadora");

CaptionedBox box(RenderContext& run, int32_t X, const QString& caption, const QString& value,
                 double left, double width, Alignment alignment = Alignment::Left) {
  return {caption, value, X + widthFraction(run, left), widthFraction(run, width), alignment};
}

QString money(Money value) { return standardText(value); }

// A CNPJ (the alphanumeric one too) or a CPF as the rules show them, whether stated bare or
// masked already; any other text as it is.
QString maskedDocument(const QString& document) {
  const QString bare = cnpjCharactersOnly(document);
  return bare.size() == 14 || bare.size() == 11 ? formatCnpjOrCpf(bare) : document;
}

// A count or a weight with its thousands grouped, as every number of this layout, and the
// decimals it was stated with; a text that is no number stays as it is.
QString groupedNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[0-9]+(?:,([0-9]+))?$"));
  const QRegularExpressionMatch match = number.match(text);
  if (!match.hasMatch()) return text;
  const qsizetype decimals = match.capturedLength(1);
  const QString pattern =
      decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(decimals, u'0');
  return formatNumber(parseBrazilianNumber(text), pattern);
}

// A CEP as 00000-000, whether stated bare or masked already; any other text as it is.
QString maskedPostalCode(const QString& postalCode) {
  const QString digits = digitsOnly(postalCode);
  return digits.size() == 8 ? digits.left(5) + QLatin1Char('-') + digits.mid(5) : postalCode;
}

void setFont(RenderContext& run, double size, bool bold) {
  run.target().setFontSize(size);
  run.target().setFontBold(bold);
  run.target().setFontItalic(false);
}

// Lines down a frame from `top`, at its left or centred in its width; answers the top of the
// line below them.
int32_t printLines(RenderContext& run, const QStringList& lines, int32_t left, int32_t width,
                   int32_t top, bool centred) {
  DrawingTarget& target = run.target();
  target.setCurrentY(top);
  for (const QString& line : lines) {
    const double room = width - target.textWidth(line);
    target.setCurrentX(left + (centred ? room / 2 : 0));
    target.print(line, true);
  }
  return toInt32(target.currentY());
}

// A text that fills a frame: shrunk, then wrapped into the lines the frame holds from `top`;
// what even that cannot hold continues in the additional data under the text's place.
int32_t printFitted(RenderContext& run, const QString& text, double size, int32_t left,
                    int32_t width, int32_t top, int32_t maxLines, bool centred,
                    const TextPlace& place) {
  const FittedText fit = fitText(run, text, size, width, maxLines);
  noteContinuation(run, place, fit.rest);
  return printLines(run, fit.lines, left, width, top, centred);
}

QString invoiceNumberText(const Invoice& invoice) {
  return QStringLiteral("Nº ") +
         formatNumber(double(invoice.number), QStringLiteral("000,000,000"));
}

QString seriesText(const Invoice& invoice) {
  return QStringLiteral("SÉRIE ") +
         (invoice.series.isEmpty() ? QStringLiteral("0") : invoice.series).rightJustified(3, u'0');
}

QString issueDate(const Invoice& invoice) {
  return formatDate(invoice.issueDate, QStringLiteral("dd/mm/yyyy"));
}

// ---- receipt stub ----

QString receiptSentence(RenderContext& run) {
  const Invoice& invoice = run.invoice();
  QString text = QStringLiteral("RECEBEMOS DE ") + run.emitter().legalName() +
                 QStringLiteral(
                     " OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL "
                     "ELETRÔNICA INDICADA AO LADO. EMISSÃO: ") +
                 issueDate(invoice) + QStringLiteral(" VALOR TOTAL: R$ ") +
                 money(invoice.totals.invoiceTotal);
  if (!invoice.recipient.name.isEmpty())
    text += QStringLiteral(" DESTINATÁRIO: ") + invoice.recipient.name;
  return text;
}

// The stub's sentence in two lines of the length; what they cannot hold continues in the
// additional data, under the recipient's name when the rest lies within it (under the sentence
// it would read as the emitter's, whose name the sentence starts with).
FittedText stubSentence(RenderContext& run, int32_t length) {
  const FittedText sentence = fitText(run, receiptSentence(run), 7, length, 2);
  const QString& recipient = run.invoice().recipient.name;
  const bool inRecipientName = !recipient.isEmpty() && recipient.endsWith(sentence.rest);
  noteContinuation(run,
                   {kStubBlock, inRecipientName ? QStringLiteral("DESTINATÁRIO")
                                                : QStringLiteral("DECLARAÇÃO DE RECEBIMENTO")},
                   sentence.rest);
  return sentence;
}

void drawStubNumber(RenderContext& run, int32_t left, int32_t y, int32_t width) {
  const Invoice& invoice = run.invoice();
  drawCaptionBox(run, left, y, width, kStubTextHeight + kStubSignHeight, QString());
  setFont(run, 10, true);
  DrawingTarget& target = run.target();
  target.setCurrentY(y + 120);
  for (const QString& line :
       {QStringLiteral("NF-e"), invoiceNumberText(invoice), seriesText(invoice)})
    printCentred(run, line, true, width, left);
  setFont(run, kNationalValueSize, false);
}

// Lines that read up the page, one beside the other from x; each starts at y, or is centred
// over the length above y.
void printUpwardLines(RenderContext& run, const QStringList& lines, double x, int32_t y,
                      int32_t length, bool centred) {
  DrawingTarget& target = run.target();
  for (const QString& line : lines) {
    const double room = centred ? (length - target.textWidth(line)) / 2 : 0;
    target.printUpward(x, y - room, line);
    x += target.lineHeight();
  }
}

// A frame whose caption reads up the page from its bottom-left corner.
void drawUpwardCaptionBox(RenderContext& run, int32_t x, int32_t y, int32_t width, int32_t height,
                          const QString& caption) {
  drawCaptionBox(run, x, y, width, height, QString());
  DrawingTarget& target = run.target();
  target.setFontSize(6);
  target.setFontItalic(true);
  target.printUpward(x + run.margin / 2, y + height - run.margin, caption);
  target.setFontItalic(false);
}

// The cut beside a stub standing at the side: dotted, down the whole sheet.
void drawUprightCut(RenderContext& run, int32_t x) {
  DrawingTarget& target = run.target();
  target.setDrawWidth(2);
  target.setDrawStyle(DrawingTarget::kStyleDotted);
  target.line(x, 0, x, target.scaleHeight());
  target.setDrawStyle(DrawingTarget::kStyleSolid);
  target.setDrawWidth(run.lineWidth);
}

// The stub as it stands along the left edge of a sheet lying sideways: the upright stub turned
// a quarter turn, read with the sheet turned too.  The note's number at the top of the strip,
// the sentence and, beside it, the date and the signature up the rest of it.
void drawUpwardStub(RenderContext& run, int32_t X, int32_t top) {
  const Invoice& invoice = run.invoice();
  const int32_t bottom = nationalSheetBottom(run);
  const int32_t length = bottom - top;
  const int32_t signTop = top + length / 5;
  drawCaptionBox(run, X, top, kStubStrip, signTop - top, QString());
  setFont(run, 10, true);
  printUpwardLines(run, {QStringLiteral("NF-e"), invoiceNumberText(invoice), seriesText(invoice)},
                   X + (kStubStrip - run.target().lineHeight() * 3) / 2, signTop, signTop - top,
                   true);
  drawCaptionBox(run, X, signTop, kStubTextHeight, bottom - signTop, QString());
  setFont(run, 7, false);
  printUpwardLines(run, stubSentence(run, bottom - signTop - 2 * run.margin).lines,
                   X + run.margin / 2, bottom - run.margin, 0, false);
  const int32_t dateTop = bottom - length / 5;
  drawUpwardCaptionBox(run, X + kStubTextHeight, dateTop, kStubSignHeight, bottom - dateTop,
                       QStringLiteral("DATA DE RECEBIMENTO"));
  drawUpwardCaptionBox(run, X + kStubTextHeight, signTop, kStubSignHeight, dateTop - signTop,
                       QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"));
  drawUprightCut(run, X + kStubStrip + kStubCut);
  setFont(run, kNationalValueSize, false);
}

// ---- header ----

QString keyInGroups(const QString& key) {
  QStringList groups;
  for (qsizetype i = 0; i < key.size(); i += 4) groups << key.mid(i, 4);
  return groups.join(QLatin1Char(' '));
}

void drawLogoIn(RenderContext& run, int32_t left, int32_t top, int32_t width, int32_t height) {
  const Logo& logo = run.inputs.logo;
  const double scale = std::min(width / logo.width, height / logo.height);
  run.target().paintPicture(logo.picture, left + (width - logo.width * scale) / 2,
                            top + (height - logo.height * scale) / 2, logo.width * scale,
                            logo.height * scale);
}

QStringList emitterAddressLines(const Emitter& emitter) {
  QStringList lines{formatAddress(emitter.street(), emitter.number(), emitter.complement())};
  QStringList place{emitter.district()};
  if (!emitter.postalCode().isEmpty())
    place << QStringLiteral("CEP ") + maskedPostalCode(emitter.postalCode());
  lines << place.join(QStringLiteral(" - "));
  lines << emitter.municipality() + QStringLiteral(" - ") + emitter.state();
  if (!emitter.phone().isEmpty()) lines << QStringLiteral("Fone: ") + emitter.phone();
  lines.removeAll(QString());
  return lines;
}

// The logo on the left of the emitter's box when there is one, the name in bold and the
// address beside or under it.
void drawEmitter(RenderContext& run, int32_t X, int32_t y) {
  const int32_t width = widthFraction(run, kEmitterColumn);
  drawCaptionBox(run, X, y, width, kHeaderMain, QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"));
  int32_t left = X + run.margin;
  int32_t textWidth = width - 2 * run.margin;
  if (run.inputs.logo.hasPicture()) {
    const int32_t logoWidth = textWidth * 2 / 5;
    drawLogoIn(run, left, y + 250, logoWidth, kHeaderMain - 400);
    left += logoWidth + run.margin;
    textWidth -= logoWidth + run.margin;
  }
  const Emitter& emitter = run.emitter();
  run.target().setFontBold(true);
  int32_t top = printFitted(run, emitter.legalName(), 9, left, textWidth, y + 300, 3, true,
                            {kEmitterBlock, QStringLiteral("NOME / RAZÃO SOCIAL")});
  run.target().setFontBold(false);
  top += 40;
  for (const QString& line : emitterAddressLines(emitter))
    top = printFitted(run, line, 7, left, textWidth, top, 2, true,
                      {kEmitterBlock, QStringLiteral("ENDEREÇO")});
}

void drawTitleColumn(RenderContext& run, int32_t left, int32_t y, int16_t page) {
  const Invoice& invoice = run.invoice();
  DrawingTarget& target = run.target();
  const int32_t width = widthFraction(run, kTitleColumn);
  drawCaptionBox(run, left, y, width, kHeaderMain, QString());
  target.setCurrentY(y + 60);
  setFont(run, 14, true);
  printCentred(run, QStringLiteral("DANFE"), true, width, left);
  setFont(run, 8, false);
  for (const QString& line : wrappedLines(
           run, QStringLiteral("Documento Auxiliar da Nota Fiscal Eletrônica "), width - 60))
    printCentred(run, line.trimmed(), true, width, left);
  const int32_t marker = toInt32(target.currentY()) + 40;
  target.setCurrentY(marker);
  printLeft(run, QStringLiteral("0 - ENTRADA"), left + 120, true, 0);
  printLeft(run, QStringLiteral("1 - SAÍDA"), left + 120, true, 0);
  const int32_t digitBox = 330;
  drawCaptionBox(run, left + width - digitBox - 120, marker, digitBox, digitBox, QString());
  setFont(run, 12, true);
  target.setCurrentY(marker + (digitBox - target.lineHeight()) / 2);
  printCentred(run, invoice.isEntry ? QStringLiteral("0") : QStringLiteral("1"), false, digitBox,
               left + width - digitBox - 120);
  target.setCurrentY(marker + digitBox + 90);
  setFont(run, 10, true);
  for (const QString& line : {invoiceNumberText(invoice), seriesText(invoice),
                              QStringLiteral("FOLHA %1/%2").arg(page).arg(run.pageCount)})
    printCentred(run, line, true, width, left);
  setFont(run, kNationalValueSize, false);
}

// The barcode centred in its box at the narrowest bars that read: a module of a dot and a
// fraction more reads worse at 150 dpi than the narrowest one.
void drawBarcodeIn(RenderContext& run, const QString& code, int32_t left, int32_t top,
                   int32_t width, int32_t height) {
  DrawingTarget& target = run.target();
  target.setScaleMode(DrawingTarget::kScaleTwips);
  const BarcodeNeeds needs = barcodeNeeds(target, code);
  const double quiet = kBarcodeClearance + 10 * needs.module;
  const double bars = std::min(width - 2 * quiet, needs.modules * needs.module);
  drawBarcode(target, code, left + (width - bars) / 2, top, bars, height);
}

// The digits of the second barcode of a note printed on security paper; empty for any other.
QString securityPaperData(const Invoice& invoice) {
  const auto& contingency = invoice.stated.contingency;
  return contingency ? contingency->dataCode : QString();
}

// Barcode of the key, the key in groups of four, and the sentence that tells where to check
// it, or, on security paper, the second barcode with the note's data in the sentence's place.
void drawKeyColumn(RenderContext& run, int32_t left, int32_t y) {
  const Invoice& invoice = run.invoice();
  const int32_t width = widthFraction(run, kBarcodeColumn);
  drawCaptionBox(run, left, y, width, kBarcodeBox, QString());
  drawBarcodeIn(run, invoice.accessKey, left, y + 90, width, kBarcodeBox - 180);
  drawCaptionBox(run, left, y + kBarcodeBox, width, kKeyBox, QStringLiteral("CHAVE DE ACESSO"));
  setFont(run, 9, true);
  printFitted(run, keyInGroups(invoice.accessKey), 9, left + run.margin, width - 2 * run.margin,
              toInt32(run.target().currentY()), 1, true,
              {kEmitterBlock, QStringLiteral("CHAVE DE ACESSO")});
  setFont(run, kNationalValueSize, false);
  const int32_t third = y + kBarcodeBox + kKeyBox;
  const int32_t height = kHeaderMain - kBarcodeBox - kKeyBox;
  const QString data = securityPaperData(invoice);
  if (!data.isEmpty()) {
    drawCaptionBox(run, left, third, width, height, QStringLiteral("DADOS DA NF-e"));
    drawBarcodeIn(run, data, left, third + 200, width, height - 290);
    return;
  }
  drawCaptionBox(run, left, third, width, height, QString());
  setFont(run, 8, false);
  const QStringList lines =
      wrappedLines(run, kConsultation + QLatin1Char(' '), width - 2 * run.margin);
  DrawingTarget& target = run.target();
  target.setCurrentY(third + (height - target.lineHeight() * lines.size()) / 2);
  for (const QString& line : lines) printCentred(run, line.trimmed(), true, width, left);
}

// The protocol as the authority gave it: its number, then the moment of authorization.
QString protocolText(const Invoice& invoice) {
  const qsizetype blank = invoice.authorizationProtocol.indexOf(QLatin1Char(' '));
  if (blank < 0) return invoice.authorizationProtocol;
  return invoice.authorizationProtocol.left(blank) + QStringLiteral(" - ") +
         invoice.authorizationProtocol.mid(blank + 1);
}

void drawHeaderRows(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  const Emitter& emitter = run.emitter();
  const QString data = securityPaperData(invoice);
  const double right = kEmitterColumn + kTitleColumn;
  drawBoxRow(
      run, kEmitterBlock, y, nationalRowHeight(run),
      {box(run, X, QStringLiteral("NATUREZA DA OPERAÇÃO"), invoice.operationNature, 0, right),
       data.isEmpty() ? box(run, X, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
                            protocolText(invoice), right, kBarcodeColumn, Alignment::Centre)
                      : box(run, X, QStringLiteral("DADOS DA NF-e"), keyInGroups(data), right,
                            kBarcodeColumn, Alignment::Centre)});
  drawBoxRow(
      run, kEmitterBlock, y + nationalRowHeight(run), nationalRowHeight(run),
      {box(run, X, QStringLiteral("INSCRIÇÃO ESTADUAL"), emitter.stateRegistration(), 0, 1.0 / 3),
       box(run, X, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."),
           emitter.substituteStateRegistration(), 1.0 / 3, 1.0 / 3),
       box(run, X, QStringLiteral("CNPJ / CPF"), maskedDocument(emitter.cnpj()), 2.0 / 3,
           1.0 / 3)});
}

// ---- bill and installments ----

bool hasInstallments(const Invoice& invoice) {
  return invoice.soldOnCredit() && invoice.installments.size() > 0;
}

int32_t installmentsPerRow(RenderContext& run) {
  return nationalSideways(run) ? kSidewaysInstallmentsPerRow : kInstallmentsPerRow;
}

int32_t installmentRows(RenderContext& run) {
  const Invoice& invoice = run.invoice();
  if (!hasInstallments(invoice)) return 0;
  const int32_t perRow = installmentsPerRow(run);
  const int32_t rows = (invoice.installments.size() - 1) / perRow + 1;
  return std::min(rows, kInstallmentPlaces / perRow);
}

int32_t installmentHeight(RenderContext& run) {
  run.target().setFontSize(kInstallmentSize);
  return toInt32(run.target().lineHeight() * 3 + run.margin);
}

QString billText(const Invoice::StatedByDocument::Bill& bill) {
  return QStringLiteral("Número: ") + bill.number + QStringLiteral("   Valor Original: R$ ") +
         money(bill.original) + QStringLiteral("   Desconto: R$ ") + money(bill.discount) +
         QStringLiteral("   Valor Líquido: R$ ") + money(bill.net);
}

QString installmentLine(int32_t index, const Installment& installment) {
  return QStringLiteral("Duplicata %1: ").arg(index) + installment.number + QStringLiteral(" - ") +
         formatDate(installment.dueDate, QStringLiteral("dd/mm/yyyy")) + QStringLiteral(" - R$ ") +
         money(installmentAmount(installment));
}

void drawInstallment(RenderContext& run, int32_t left, int32_t top, int32_t width, int32_t index) {
  const Installment& installment = run.invoice().installments.at(index - 1);
  drawCaptionBox(run, left, top, width, installmentHeight(run), QString());
  setFont(run, kInstallmentSize, false);
  const int32_t textLeft = left + run.margin;
  const int32_t room = width - 2 * run.margin;
  const TextPlace place{kBillBlock, QStringLiteral("DUPLICATA %1").arg(index)};
  int32_t y = top + run.margin / 2;
  y = printFitted(run, QStringLiteral("Núm. ") + installment.number, kInstallmentSize, textLeft,
                  room, y, 1, false, place);
  y = printFitted(
      run, QStringLiteral("Venc. ") + formatDate(installment.dueDate, QStringLiteral("dd/mm/yyyy")),
      kInstallmentSize, textLeft, room, y, 1, false, place);
  printFitted(run, QStringLiteral("Valor R$ ") + money(installmentAmount(installment)),
              kInstallmentSize, textLeft, room, y, 1, false, place);
}

// The places of the grid hold the installments; when they are more, the last place says where
// the rest are, and each of them continues in the additional data.
void drawInstallments(RenderContext& run, int32_t X, int32_t top) {
  const Invoice& invoice = run.invoice();
  const int32_t count = invoice.installments.size();
  const int32_t places = kInstallmentPlaces;
  const int32_t shown = count <= places ? count : places - 1;
  const int32_t perRow = installmentsPerRow(run);
  const int32_t width = run.usableWidth / perRow;
  const int32_t height = installmentHeight(run);
  for (int32_t i = 0; i < shown; ++i)
    drawInstallment(run, X + (i % perRow) * width, top + (i / perRow) * height, width, i + 1);
  if (shown == count) return;
  const int32_t left = X + (places - 1) % perRow * width;
  const int32_t y = top + (places - 1) / perRow * height;
  drawCaptionBox(run, left, y, width, height, QString());
  printFitted(run, QStringLiteral("Continua nos dados adicionais"), kInstallmentSize,
              left + run.margin, width - 2 * run.margin, y + run.margin, 2, true, {kBillBlock, {}});
  for (int32_t i = shown + 1; i <= count; ++i)
    noteContinuation(run, {kBillBlock, {}}, installmentLine(i, invoice.installments.at(i - 1)));
}

}  // namespace

int32_t drawNationalTitle(RenderContext& run, const QString& title, int32_t X, int32_t y) {
  DrawingTarget& target = run.target();
  setFont(run, kNationalTitleSize, true);
  target.setCurrentX(X);
  target.setCurrentY(y);
  target.print(title, true);
  setFont(run, kNationalValueSize, false);
  return toInt32(target.currentY());
}

int32_t nationalTitleHeight(RenderContext& run) {
  run.target().setFontSize(kNationalTitleSize);
  run.target().setFontBold(true);
  const auto height = toInt32(run.target().lineHeight());
  run.target().setFontBold(false);
  return height;
}

bool nationalSideways(RenderContext& run) {
  return run.target().scaleWidth() > run.target().scaleHeight();
}

int32_t nationalLeft(RenderContext& run) {
  return kNationalEdge + (nationalSideways(run) ? kStubStrip + 2 * kStubCut : 0);
}

int32_t nationalBlocksWidth(RenderContext& run) {
  return toInt32(run.target().scaleWidth()) - kNationalEdge - nationalLeft(run);
}

int32_t nationalRowHeight(RenderContext& run) {
  return nationalSideways(run) ? kSidewaysRowHeight : kRowHeight;
}

int32_t nationalSheetBottom(RenderContext& run) { return toInt32(run.target().scaleHeight()) - 30; }

int32_t nationalReceiptHeight(RenderContext& run) {
  return nationalSideways(run) ? 0 : kStubTextHeight + kStubSignHeight + 2 * kStubCut;
}

int32_t drawNationalReceipt(RenderContext& run, int32_t X, int32_t y) {
  if (nationalSideways(run)) {
    drawUpwardStub(run, kNationalEdge, y);
    return y;
  }
  const int32_t stubWidth = widthFraction(run, 0.8);
  drawCaptionBox(run, X, y, stubWidth, kStubTextHeight, QString());
  setFont(run, 7, false);
  printLines(run, stubSentence(run, stubWidth - 2 * run.margin).lines, X + run.margin,
             stubWidth - 2 * run.margin, y + run.margin / 2, false);
  drawBoxRow(run, kStubBlock, y + kStubTextHeight, kStubSignHeight,
             {box(run, X, QStringLiteral("DATA DE RECEBIMENTO"), QString(), 0, 0.2),
              box(run, X, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString(), 0.2,
                  0.6)});
  drawStubNumber(run, X + stubWidth, y, run.usableWidth - stubWidth);
  run.target().setCurrentY(y + kStubTextHeight + kStubSignHeight + kStubCut);
  drawCutLine(run);
  return y + nationalReceiptHeight(run);
}

QString securityPaperProtocol(RenderContext& run) {
  const Invoice& invoice = run.invoice();
  if (securityPaperData(invoice).isEmpty() || invoice.authorizationProtocol.isEmpty()) return {};
  return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + protocolText(invoice);
}

int32_t nationalHeaderHeight(RenderContext& run) {
  return kHeaderMain + 2 * nationalRowHeight(run) + kNationalGap;
}

int32_t drawNationalHeader(RenderContext& run, int32_t X, int32_t y, int16_t page) {
  drawEmitter(run, X, y);
  drawTitleColumn(run, X + widthFraction(run, kEmitterColumn), y, page);
  drawKeyColumn(run, X + widthFraction(run, kEmitterColumn + kTitleColumn), y);
  drawHeaderRows(run, X, y + kHeaderMain);
  setFont(run, kNationalValueSize, false);
  return y + nationalHeaderHeight(run);
}

int32_t drawNationalRecipient(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  const QDateTime exit = exitDateTime(run.inputs);
  const int32_t top = drawNationalTitle(run, QStringLiteral("DESTINATÁRIO / REMETENTE"), X, y);
  drawBoxRow(run, kRecipientBlock, top, nationalRowHeight(run),
             {box(run, X, QStringLiteral("NOME / RAZÃO SOCIAL"), invoice.recipient.name, 0, 0.58),
              box(run, X, QStringLiteral("CNPJ / CPF"), recipientDocument(invoice), 0.58, 0.24,
                  Alignment::Centre),
              box(run, X, QStringLiteral("DATA DA EMISSÃO"), issueDate(invoice), 0.82, 0.18,
                  Alignment::Centre)});
  drawBoxRow(
      run, kRecipientBlock, top + nationalRowHeight(run), nationalRowHeight(run),
      {box(run, X, QStringLiteral("ENDEREÇO"), invoice.recipient.addressLine(), 0, 0.46),
       box(run, X, QStringLiteral("BAIRRO / DISTRITO"), invoice.recipient.district, 0.46, 0.24),
       box(run, X, QStringLiteral("CEP"), maskedPostalCode(invoice.recipient.postalCode), 0.7, 0.12,
           Alignment::Centre),
       box(run, X, QStringLiteral("DATA DA SAÍDA/ENTRADA"),
           exit.isValid() ? formatDate(exit, QStringLiteral("dd/mm/yyyy")) : QString(), 0.82, 0.18,
           Alignment::Centre)});
  drawBoxRow(
      run, kRecipientBlock, top + 2 * nationalRowHeight(run), nationalRowHeight(run),
      {box(run, X, QStringLiteral("MUNICÍPIO"), invoice.recipient.municipality, 0, 0.4),
       box(run, X, QStringLiteral("UF"), invoice.recipient.state, 0.4, 0.06, Alignment::Centre),
       box(run, X, QStringLiteral("FONE / FAX"), invoice.recipient.phone, 0.46, 0.18),
       box(run, X, QStringLiteral("INSCRIÇÃO ESTADUAL"), invoice.recipient.stateRegistration, 0.64,
           0.18),
       box(run, X, QStringLiteral("HORA DA SAÍDA/ENTRADA"),
           exit.isValid() ? exit.toString(QStringLiteral("HH:mm:ss")) : QString(), 0.82, 0.18,
           Alignment::Centre)});
  return top + 3 * nationalRowHeight(run) + kNationalGap;
}

int32_t nationalBillHeight(RenderContext& run) {
  const Invoice& invoice = run.invoice();
  const bool bill = invoice.stated.bill.has_value();
  if (!bill && !hasInstallments(invoice)) return 0;
  return nationalTitleHeight(run) + (bill ? nationalRowHeight(run) : 0) +
         installmentRows(run) * installmentHeight(run) + kNationalGap;
}

int32_t drawNationalBill(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  const int32_t height = nationalBillHeight(run);
  if (height == 0) return y;
  int32_t top = drawNationalTitle(run, QStringLiteral("FATURA / DUPLICATAS"), X, y);
  if (invoice.stated.bill) {
    drawBoxRow(run, kBillBlock, top, nationalRowHeight(run),
               {box(run, X, QStringLiteral("FATURA"), billText(*invoice.stated.bill), 0, 1)});
    top += nationalRowHeight(run);
  }
  if (hasInstallments(invoice)) drawInstallments(run, X, top);
  return y + height;
}

namespace {

using Total = std::pair<const char*, Money>;

// A row of totals across the sheet: each box as wide as its caption, and the room left shared
// out evenly, so that no caption runs into its neighbour.
QList<CaptionedBox> totalsRow(RenderContext& run, int32_t X, const QList<Total>& totals) {
  DrawingTarget& target = run.target();
  target.setFontSize(6);
  target.setFontItalic(true);
  QList<int32_t> widths;
  int32_t used = 0;
  for (const Total& total : totals) {
    widths << toInt32(target.textWidth(QString::fromUtf8(total.first))) + 2 * run.margin;
    used += widths.last();
  }
  target.setFontItalic(false);
  const int32_t extra = (run.usableWidth - used) / int32_t(totals.size());
  QList<CaptionedBox> boxes;
  int32_t left = X;
  for (qsizetype i = 0; i < totals.size(); ++i) {
    const int32_t width =
        i + 1 == totals.size() ? X + run.usableWidth - left : widths.at(i) + extra;
    boxes << CaptionedBox{QString::fromUtf8(totals.at(i).first), money(totals.at(i).second), left,
                          width, Alignment::Right};
    left += width;
  }
  return boxes;
}

}  // namespace

int32_t drawNationalTaxes(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  const auto& s = invoice.stated;
  const int32_t top = drawNationalTitle(run, QStringLiteral("CÁLCULO DO IMPOSTO"), X, y);
  drawBoxRow(run, kTaxBlock, top, nationalRowHeight(run),
             totalsRow(run, X,
                       {{"BASE DE CÁLC. DO ICMS", invoice.totals.icmsBase},
                        {"VALOR DO ICMS", invoice.totals.icms},
                        {"BASE DE CÁLC. ICMS S.T.", invoice.totals.icmsStBase},
                        {"VALOR DO ICMS SUBST.", invoice.totals.icmsSt},
                        {"V. IMP. IMPORTAÇÃO", s.importTax},
                        {"V. ICMS UF REMET.", s.originStateIcms},
                        {"V. FCP UF DEST.", s.destinationStatePovertyFund},
                        {"V. TOTAL PRODUTOS", goodsTotal(invoice)}}));
  drawBoxRow(run, kTaxBlock, top + nationalRowHeight(run), nationalRowHeight(run),
             totalsRow(run, X,
                       {{"VALOR DO FRETE", invoice.totals.freight},
                        {"VALOR DO SEGURO", invoice.totals.insurance},
                        {"DESCONTO", invoice.totals.discount},
                        {"OUTRAS DESPESAS", invoice.totals.otherExpenses},
                        {"VALOR TOTAL IPI", invoice.totals.ipi},
                        {"V. ICMS UF DEST.", s.destinationStateIcms},
                        {"V. TOT. TRIB.", s.approximateTaxes},
                        {"V. TOTAL DA NOTA", invoice.totals.invoiceTotal}}));
  return top + 2 * nationalRowHeight(run) + kNationalGap;
}

namespace {

// Who pays the freight as layout 4.00 codes it; the ERP knows only the emitter (the sender)
// or the recipient.
QString freightText(const Invoice& invoice) {
  if (!invoice.stated.freightPayer.isEmpty()) return invoice.stated.freightPayer;
  return invoice.freightByRecipient ? QStringLiteral("1 - DESTINATÁRIO")
                                    : QStringLiteral("0 - REMETENTE");
}

}  // namespace

int32_t drawNationalCarrier(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  const OperatorEntries& entries = run.inputs.entries;
  const int32_t top =
      drawNationalTitle(run, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), X, y);
  drawBoxRow(run, kCarrierBlock, top, nationalRowHeight(run),
             {box(run, X, QStringLiteral("NOME / RAZÃO SOCIAL"), invoice.carrier.name, 0, 0.3),
              box(run, X, QStringLiteral("FRETE POR CONTA"), freightText(invoice), 0.3, 0.16),
              box(run, X, QStringLiteral("CÓDIGO ANTT"), invoice.carrier.anttCode, 0.46, 0.12),
              box(run, X, QStringLiteral("PLACA DO VEÍCULO"), entries.vehiclePlate, 0.58, 0.12),
              box(run, X, QStringLiteral("UF"), entries.vehicleState, 0.7, 0.06, Alignment::Centre),
              box(run, X, QStringLiteral("CNPJ / CPF"), maskedDocument(invoice.carrier.document),
                  0.76, 0.24, Alignment::Centre)});
  drawBoxRow(
      run, kCarrierBlock, top + nationalRowHeight(run), nationalRowHeight(run),
      {box(run, X, QStringLiteral("ENDEREÇO"), invoice.carrier.addressLine(), 0, 0.46),
       box(run, X, QStringLiteral("MUNICÍPIO"), invoice.carrier.municipality, 0.46, 0.24),
       box(run, X, QStringLiteral("UF"), invoice.carrier.state, 0.7, 0.06, Alignment::Centre),
       box(run, X, QStringLiteral("INSCRIÇÃO ESTADUAL"), invoice.carrier.stateRegistration, 0.76,
           0.24)});
  const auto volume = [&](const char* caption, const QString& text, int column,
                          Alignment alignment = Alignment::Left) {
    return box(run, X, QString::fromUtf8(caption), text, column / 6.0, 1 / 6.0, alignment);
  };
  drawBoxRow(
      run, kVolumesBlock, top + 2 * nationalRowHeight(run), nationalRowHeight(run),
      {volume("QUANTIDADE", groupedNumber(invoice.volumes.quantity), 0, Alignment::Right),
       volume("ESPÉCIE", invoice.volumes.kind, 1), volume("MARCA", entries.volumeMarks, 2),
       volume("NUMERAÇÃO", entries.volumeNumbering, 3),
       volume("PESO BRUTO", groupedNumber(invoice.volumes.grossWeight), 4, Alignment::Right),
       volume("PESO LÍQUIDO", groupedNumber(invoice.volumes.netWeight), 5, Alignment::Right)});
  return top + 3 * nationalRowHeight(run) + kNationalGap;
}

int32_t nationalMiddleHeight(RenderContext& run) {
  return 3 * (nationalTitleHeight(run) + 3 * nationalRowHeight(run) + kNationalGap) -
         nationalRowHeight(run) /* the taxes have two rows */ + nationalBillHeight(run);
}

int32_t nationalIssqnHeight(RenderContext& run) {
  if (!run.invoice().hasIssqn()) return 0;
  return nationalTitleHeight(run) + nationalRowHeight(run) + kNationalGap;
}

int32_t drawNationalIssqn(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  if (nationalIssqnHeight(run) == 0) return y;
  const int32_t top = drawNationalTitle(run, QStringLiteral("CÁLCULO DO ISSQN"), X, y);
  drawBoxRow(run, kIssqnBlock, top, nationalRowHeight(run),
             {box(run, X, QStringLiteral("INSCRIÇÃO MUNICIPAL"),
                  run.emitter().municipalRegistration(), 0, 0.25),
              box(run, X, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), money(servicesTotal(invoice)),
                  0.25, 0.25, Alignment::Right),
              box(run, X, QStringLiteral("BASE DE CÁLCULO DO ISSQN"),
                  money(invoice.totals.issqnBase), 0.5, 0.25, Alignment::Right),
              box(run, X, QStringLiteral("VALOR DO ISSQN"), money(invoice.totals.issqn), 0.75, 0.25,
                  Alignment::Right)});
  return top + nationalRowHeight(run) + kNationalGap;
}

}  // namespace danfe
