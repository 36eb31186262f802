#include "address/address_line.h"
#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/barcode.h"
#include "render/box_rows.h"
#include "render/cell_fit.h"
#include "render/formats.h"
#include "render/render_context.h"
#include "render/text_lines.h"
#include "render/top_blocks.h"

#include <algorithm>
#include <cmath>

namespace danfe {
namespace {

constexpr int32_t kFirstRowHeight = 1680;
constexpr int32_t kRowHeight = 420;
constexpr int32_t kLogoHeight = 1320;
constexpr int16_t kEmitterLines = 7;
const QString kNfePortal = QStringLiteral("www.nfe.fazenda.gov.br/portal");
const QString kAccessKeyMask =
    QStringLiteral("@@.@@@@.@@.@@@.@@@/@@@@-@@.@@.@@@.@@@@@@@@@.@@@.@@@.@@@-@");
const QString kLineBreak = QStringLiteral("\r\n");
// Room between a box's line and the quiet zone of a barcode that fills the box.
constexpr int32_t kLineClearance = 30;
// The barcode box may take this much of the emitter's width, so that the emitter keeps room
// for its name and address.
constexpr double kMaximumWidening = 0.125;

// The barcode box is 0.42 of the width, unless the key's bars, at the narrowest that still
// read, need more (a key with letters on a portrait sheet).  The box then
// widens to the left and the emitter's box narrows by as much; when even the widest box would
// not make the bars readable, the header stays as it is.
int32_t barcodeBoxWidening(RenderContext& run) {
  const BarcodeNeeds needs = barcodeNeeds(run.target(), run.invoice().accessKey);
  const int32_t shortfall =
      toInt32(std::ceil(needs.room() + 2 * kLineClearance - widthFraction(run, 0.42)));
  return shortfall > 0 && shortfall <= widthFraction(run, kMaximumWidening) ? shortfall : 0;
}

// The logo scaled into a frame of Wmax x 1320, 360 right of the block, centred vertically.  A
// widened barcode box takes its room from the frame: the emitter's name and address keep theirs.
void drawLogo(RenderContext& run, int32_t X, int32_t y, int32_t widening) {
  const Logo& logo = run.inputs.logo;
  if (!logo.hasPicture()) return;
  const int32_t maximumWidth = toInt32(run.usableWidth * 0.21 - 720 - widening);
  const double scale = std::min(maximumWidth / logo.width, kLogoHeight / logo.height);
  const double height = logo.height * scale;
  run.target().paintPicture(logo.picture, X + 360, y + 180 + toInt32((kLogoHeight - height) / 2),
                            logo.width * scale, height);
}

QString emitterAddress(const Emitter& emitter) {
  return formatAddress(emitter.street(), emitter.number(), emitter.complement()) + kLineBreak +
         emitter.district() + kLineBreak + emitter.municipality() + QLatin1Char('-') +
         emitter.state() + kLineBreak + emitter.postalCode() + kLineBreak + emitter.phone() +
         QLatin1Char(' ');
}

std::pair<int16_t, int16_t> linesAtSize(RenderContext& run, const Emitter& emitter,
                                        const QString& address, int32_t width, double size) {
  DrawingTarget& target = run.target();
  target.setFontSize(size);
  target.setFontBold(true);
  const int16_t nameLines = countWrappedLines(run, emitter.legalName(), width, true, false);
  target.setFontBold(false);
  return {nameLines, countWrappedLines(run, address, width, true, false)};
}

// The lines of the name and of the address at the largest size, down to the smallest, that
// holds them in seven lines together; at the smallest, the address lines beyond the seventh
// continue in the additional data.
std::pair<int16_t, int16_t> emitterLines(RenderContext& run, const Emitter& emitter,
                                         const QString& address, int32_t width) {
  for (double size = 8; size > kSmallestTextSize; size -= 0.5) {
    const auto lines = linesAtSize(run, emitter, address, width, size);
    if (lines.first + lines.second <= kEmitterLines) return lines;
  }
  auto [nameLines, addressLines] = linesAtSize(run, emitter, address, width, kSmallestTextSize);
  if (nameLines + addressLines <= kEmitterLines) return {nameLines, addressLines};
  const int16_t shownLines = int16_t(std::max(0, kEmitterLines - nameLines));
  const QStringList allLines = wrappedLines(run, address, width);
  noteContinuation(run, {kEmitterBlock, QStringLiteral("Endereço")},
                   textAfter(address, allLines.first(shownLines)).simplified());
  return {nameLines, shownLines};
}

// Name in bold and address, at most seven lines together, centred in the emitter box.
void drawEmitter(RenderContext& run, int32_t y, int32_t widening) {
  DrawingTarget& target = run.target();
  const Emitter& emitter = run.emitter();
  const bool hasLogo = run.inputs.logo.hasPicture();
  const int32_t left = hasLogo ? widthFraction(run, 0.21) - widening : widthFraction(run, 0.01);
  const int32_t width = hasLogo ? widthFraction(run, 0.21) : widthFraction(run, 0.42) - widening;
  const QString address = emitterAddress(emitter);
  const auto [nameLines, addressLines] = emitterLines(run, emitter, address, width);
  const double height = target.fontSize() == 8 ? run.lineHeight8 : target.lineHeight();
  target.setCurrentY(y + (kFirstRowHeight - height * (nameLines + addressLines)) / 2.0);
  target.setFontBold(true);
  printWrapped(run, emitter.legalName(), left, left, width, true, false, nameLines);
  target.setFontBold(false);
  if (addressLines > 0) {
    printWrapped(run, address, left, left, width, true, false, addressLines);
  }
}

void setSizeAndBold(RenderContext& run, double points, bool bold) {
  run.target().setFontSize(points);
  run.target().setFontBold(bold);
}

// DANFE title, entry/exit marker, number, series and page, centred in the column.
void printTitleColumn(RenderContext& run, int32_t X, int32_t y, int16_t page, int32_t widening) {
  DrawingTarget& target = run.target();
  const Invoice& invoice = run.invoice();
  const int32_t left = X + widthFraction(run, 0.42) - widening;
  const int32_t width = widthFraction(run, 0.16);
  drawCaptionBox(run, left, y, width, kFirstRowHeight, QString());
  setSizeAndBold(run, 10, true);
  printCentred(run, QStringLiteral("DANFE"), true, width, left);
  setSizeAndBold(run, 8, false);
  printCentred(run, QStringLiteral("Documento Auxiliar da"), true, width, left);
  printCentred(run, QStringLiteral("Nota Fiscal Eletrônica"), true, width, left);
  target.setFontSize(6);
  target.setCurrentY(target.currentY() + 30);
  const double markerTop = target.currentY();
  printLeft(run, QStringLiteral("Saída: 1"), left + 450, true, width);
  printLeft(run, QStringLiteral("Entrada: 2"), left + 450, true, width);
  target.setCurrentY(target.currentY() + 30);
  setSizeAndBold(run, 10, true);
  printCentred(
      run,
      QStringLiteral("No.  ") + formatNumber(double(invoice.number), QStringLiteral("000,000")),
      true, width, left);
  setSizeAndBold(run, 6, false);
  printCentred(run, QStringLiteral("Série: ") + invoice.series, true, width, left);
  target.setFontSize(8);
  printCentred(run, QStringLiteral("Página %1/%2").arg(page).arg(run.pageCount), true, width, left);
  drawValueBox(run, QString(), invoice.isEntry ? QStringLiteral("2") : QStringLiteral("1"),
               Alignment::Centre, left + 1080, toInt32(markerTop), 450, 270);
}

// A box widened for its barcode holds the bars between quiet zones of ten modules each.
void drawFiscalControlBox(RenderContext& run, int32_t X, int32_t y, int32_t widening) {
  const int32_t W = run.usableWidth;
  const int32_t left = X + widthFraction(run, 0.58) - widening;
  const int32_t width = widthFraction(run, 0.42) + widening;
  drawValueBox(run, QStringLiteral("Controle do Fisco"), QString(), Alignment::Left, left, y, width,
               kFirstRowHeight);
  DrawingTarget& target = run.target();
  target.setScaleMode(DrawingTarget::kScaleTwips);
  const QString& key = run.invoice().accessKey;
  if (widening == 0) {
    drawBarcode(target, key, X + W * 0.58 + 360, y + 360, W * 0.42 - 450, 1080);
    return;
  }
  const double room = width - 2.0 * kLineClearance;
  const double quietZone = room * 10 / (barcodeNeeds(target, key).modules + 20);
  drawBarcode(target, key, left + kLineClearance + quietZone, y + 360, room - 2 * quietZone, 1080);
}

// A note printed on security paper carries its data in a second barcode, beside the nature of
// the operation and right under the key's barcode.
void drawContingencyData(RenderContext& run, int32_t X, int32_t y, const QString& code) {
  const int32_t left = X + widthFraction(run, 0.5);
  const int32_t width = widthFraction(run, 0.5);
  drawValueBox(run, QStringLiteral("Dados da NF-e"), QString(), Alignment::Left, left, y, width,
               kRowHeight);
  DrawingTarget& target = run.target();
  target.setScaleMode(DrawingTarget::kScaleTwips);
  const double quietZone = kLineClearance + 10 * barcodeNeeds(target, code).module;
  drawBarcode(target, code, left + quietZone, y + 180, width - 2 * quietZone, 215);
}

void drawNatureAndRegistrations(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& invoice = run.invoice();
  const Emitter& emitter = run.emitter();
  const auto& contingency = invoice.stated.contingency;
  const QString dataCode = contingency ? contingency->dataCode : QString();
  drawBoxRow(run, kEmitterBlock, y + kFirstRowHeight, kRowHeight,
             {{QStringLiteral("Natureza da Operação"), invoice.operationNature, X,
               dataCode.isEmpty() ? run.usableWidth : widthFraction(run, 0.5)}});
  if (!dataCode.isEmpty()) drawContingencyData(run, X, y + kFirstRowHeight, dataCode);
  drawBoxRow(run, kEmitterBlock, y + kFirstRowHeight + kRowHeight, kRowHeight,
             {{QStringLiteral("Inscrição Estadual"), emitter.stateRegistration(), X,
               widthFraction(run, 0.15)},
              {QStringLiteral("Inscrição Estadual do Subst. Tributário"),
               emitter.substituteStateRegistration(), X + widthFraction(run, 0.15),
               widthFraction(run, 0.2)},
              {QStringLiteral("CNPJ"), emitter.cnpj(), X + widthFraction(run, 0.35),
               widthFraction(run, 0.15)},
              {QStringLiteral("Chave de Acesso da NF-e - Consulta no Site: ") + kNfePortal,
               formatMask(invoice.accessKey, kAccessKeyMask), X + widthFraction(run, 0.5),
               widthFraction(run, 0.5)}});
}

}  // namespace

int32_t drawHeaderBlock(RenderContext& run, int32_t X, int32_t y, int16_t page) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawHeaderBlock, [&] {
    const int32_t widening = barcodeBoxWidening(run);
    drawLogo(run, X, y, widening);
    drawValueBox(run, QStringLiteral("Emitente"), QString(), Alignment::Left, X, y,
                 widthFraction(run, 0.42) - widening, kFirstRowHeight);
    drawEmitter(run, y, widening);
    printTitleColumn(run, X, y, page, widening);
    drawFiscalControlBox(run, X, y, widening);
    drawNatureAndRegistrations(run, X, y);
    setSizeAndBold(run, 6, false);
    next = y + 2610;
  });
  return next;
}

}  // namespace danfe
