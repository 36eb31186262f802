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

constexpr int32_t kAlturaLinha1 = 1680;
constexpr int32_t kAlturaLinhas = 420;
constexpr int32_t kAlturaLogo = 1320;
constexpr int16_t kLinhasEmitente = 7;
const QString kPortalNFe = QStringLiteral("www.nfe.fazenda.gov.br/portal");
const QString kMascaraChave =
    QStringLiteral("@@.@@@@.@@.@@@.@@@/@@@@-@@.@@.@@@.@@@@@@@@@.@@@.@@@.@@@-@");
const QString kQuebra = QStringLiteral("\r\n");
// Room between a box's line and the quiet zone of a barcode that fills the box.
constexpr int32_t kFolgaDaLinha = 30;
// The barcode box may take this much of the emitter's width, so that the emitter keeps room
// for its name and address.
constexpr double kAlargamentoMaximo = 0.125;

// The barcode box is 0.42 of the width, unless the key's bars, at the narrowest that still
// read, need more (a key with letters on a portrait sheet).  The box then
// widens to the left and the emitter's box narrows by as much; when even the widest box would
// not make the bars readable, the header stays as it is.
int32_t alargamentoDoControle(RenderContext& run) {
  const BarcodeNeeds needs = barcodeNeeds(run.target(), run.invoice().accessKey);
  const int32_t falta =
      toInt32(std::ceil(needs.room() + 2 * kFolgaDaLinha - widthFraction(run, 0.42)));
  return falta > 0 && falta <= widthFraction(run, kAlargamentoMaximo) ? falta : 0;
}

// The logo scaled into a frame of Wmax x 1320, 360 right of the block, centred vertically.  A
// widened barcode box takes its room from the frame: the emitter's name and address keep theirs.
void drawLogo(RenderContext& run, int32_t X, int32_t y, int32_t alargamento) {
  const Logo& logo = run.inputs.logo;
  if (!logo.hasPicture()) return;
  const int32_t larguraMaxima = toInt32(run.usableWidth * 0.21 - 720 - alargamento);
  const double escala = std::min(larguraMaxima / logo.Width, kAlturaLogo / logo.Height);
  const double altura = logo.Height * escala;
  run.target().paintPicture(logo.picture, X + 360, y + 180 + toInt32((kAlturaLogo - altura) / 2),
                            logo.Width * escala, altura);
}

QString enderecoDoEmitente(const Emitter& emitente) {
  return formatAddress(emitente.street(), emitente.number(), emitente.complement()) + kQuebra +
         emitente.district() + kQuebra + emitente.municipality() + QLatin1Char('-') +
         emitente.state() + kQuebra + emitente.postalCode() + kQuebra + emitente.phone() +
         QLatin1Char(' ');
}

std::pair<int16_t, int16_t> linesAtSize(RenderContext& run, const Emitter& emitente,
                                        const QString& endereco, int32_t largura, double size) {
  DrawingTarget& target = run.target();
  target.setFontSize(size);
  target.setFontBold(true);
  const int16_t nome = countWrappedLines(run, emitente.legalName(), largura, true, false);
  target.setFontBold(false);
  return {nome, countWrappedLines(run, endereco, largura, true, false)};
}

// The lines of the name and of the address at the largest size, down to the smallest, that
// holds them in seven lines together; at the smallest, the address lines beyond the seventh
// continue in the additional data.
std::pair<int16_t, int16_t> emitterLines(RenderContext& run, const Emitter& emitente,
                                         const QString& endereco, int32_t largura) {
  for (double size = 8; size > kSmallestTextSize; size -= 0.5) {
    const auto lines = linesAtSize(run, emitente, endereco, largura, size);
    if (lines.first + lines.second <= kLinhasEmitente) return lines;
  }
  auto [nome, linhas] = linesAtSize(run, emitente, endereco, largura, kSmallestTextSize);
  if (nome + linhas <= kLinhasEmitente) return {nome, linhas};
  const int16_t mostradas = int16_t(std::max(0, kLinhasEmitente - nome));
  const QStringList todas = wrappedLines(run, endereco, largura);
  noteContinuation(run, QStringLiteral("Endereço do emitente"),
                   todas.mid(mostradas).join(QLatin1Char(' ')).simplified());
  return {nome, mostradas};
}

// Name in bold and address, at most seven lines together, centred in the emitter box.
void drawEmitter(RenderContext& run, int32_t y, int32_t alargamento) {
  DrawingTarget& target = run.target();
  const Emitter& emitente = run.emitter();
  const bool comLogo = run.inputs.logo.hasPicture();
  const int32_t inicio =
      comLogo ? widthFraction(run, 0.21) - alargamento : widthFraction(run, 0.01);
  const int32_t largura =
      comLogo ? widthFraction(run, 0.21) : widthFraction(run, 0.42) - alargamento;
  const QString endereco = enderecoDoEmitente(emitente);
  const auto [linhasNome, linhasEndereco] = emitterLines(run, emitente, endereco, largura);
  const double altura = target.fontSize() == 8 ? run.lineHeight8 : target.lineHeight();
  target.setCurrentY(y + (kAlturaLinha1 - altura * (linhasNome + linhasEndereco)) / 2.0);
  target.setFontBold(true);
  printWrapped(run, emitente.legalName(), inicio, inicio, largura, true, false, linhasNome);
  target.setFontBold(false);
  if (linhasEndereco > 0) {
    printWrapped(run, endereco, inicio, inicio, largura, true, false, linhasEndereco);
  }
}

void setSizeAndBold(RenderContext& run, double points, bool bold) {
  run.target().setFontSize(points);
  run.target().setFontBold(bold);
}

// DANFE title, entry/exit marker, number, series and page, centred in the column.
void printTitleColumn(RenderContext& run, int32_t X, int32_t y, int16_t vPagina,
                      int32_t alargamento) {
  DrawingTarget& target = run.target();
  const Invoice& nota = run.invoice();
  const int32_t esquerda = X + widthFraction(run, 0.42) - alargamento;
  const int32_t largura = widthFraction(run, 0.16);
  drawCaptionBox(run, esquerda, y, largura, kAlturaLinha1, QString());
  setSizeAndBold(run, 10, true);
  printCentred(run, QStringLiteral("DANFE"), true, largura, esquerda);
  setSizeAndBold(run, 8, false);
  printCentred(run, QStringLiteral("Documento Auxiliar da"), true, largura, esquerda);
  printCentred(run, QStringLiteral("Nota Fiscal Eletrônica"), true, largura, esquerda);
  target.setFontSize(6);
  target.setCurrentY(target.currentY() + 30);
  const double e = target.currentY();
  printLeft(run, QStringLiteral("Saída: 1"), esquerda + 450, true, largura);
  printLeft(run, QStringLiteral("Entrada: 2"), esquerda + 450, true, largura);
  target.setCurrentY(target.currentY() + 30);
  setSizeAndBold(run, 10, true);
  printCentred(
      run, QStringLiteral("No.  ") + formatNumber(double(nota.number), QStringLiteral("000,000")),
      true, largura, esquerda);
  setSizeAndBold(run, 6, false);
  printCentred(run, QStringLiteral("Série: ") + nota.series, true, largura, esquerda);
  target.setFontSize(8);
  printCentred(run, QStringLiteral("Página %1/%2").arg(vPagina).arg(run.pageCount), true, largura,
               esquerda);
  drawValueBox(run, QString(), nota.isEntry ? QStringLiteral("2") : QStringLiteral("1"),
               Alignment::Centre, esquerda + 1080, toInt32(e), 450, 270);
}

// A box widened for its barcode holds the bars between quiet zones of ten modules each.
void drawFiscalControlBox(RenderContext& run, int32_t X, int32_t y, int32_t alargamento) {
  const int32_t W = run.usableWidth;
  const int32_t esquerda = X + widthFraction(run, 0.58) - alargamento;
  const int32_t largura = widthFraction(run, 0.42) + alargamento;
  drawValueBox(run, QStringLiteral("Controle do Fisco"), QString(), Alignment::Left, esquerda, y,
               largura, kAlturaLinha1);
  DrawingTarget& target = run.target();
  target.setScaleMode(DrawingTarget::kScaleTwips);
  const QString& chave = run.invoice().accessKey;
  if (alargamento == 0) {
    drawBarcode(target, chave, X + W * 0.58 + 360, y + 360, W * 0.42 - 450, 1080);
    return;
  }
  const double espaco = largura - 2.0 * kFolgaDaLinha;
  const double silencio = espaco * 10 / (barcodeNeeds(target, chave).modules + 20);
  drawBarcode(target, chave, esquerda + kFolgaDaLinha + silencio, y + 360, espaco - 2 * silencio,
              1080);
}

// A note printed on security paper carries its data in a second barcode, beside the nature of
// the operation and right under the key's barcode.
void drawContingencyData(RenderContext& run, int32_t X, int32_t y, const QString& code) {
  const int32_t esquerda = X + widthFraction(run, 0.5);
  const int32_t largura = widthFraction(run, 0.5);
  drawValueBox(run, QStringLiteral("Dados da NF-e"), QString(), Alignment::Left, esquerda, y,
               largura, kAlturaLinhas);
  DrawingTarget& target = run.target();
  target.setScaleMode(DrawingTarget::kScaleTwips);
  const double silencio = kFolgaDaLinha + 10 * barcodeNeeds(target, code).module;
  drawBarcode(target, code, esquerda + silencio, y + 180, largura - 2 * silencio, 215);
}

void drawNatureAndRegistrations(RenderContext& run, int32_t X, int32_t y) {
  const Invoice& nota = run.invoice();
  const Emitter& emitente = run.emitter();
  const auto& contingency = nota.stated.contingency;
  const QString dados = contingency ? contingency->dataCode : QString();
  drawBoxRow(run, y + kAlturaLinha1, kAlturaLinhas,
             {{QStringLiteral("Natureza da Operação"), nota.operationNature, X,
               dados.isEmpty() ? run.usableWidth : widthFraction(run, 0.5)}});
  if (!dados.isEmpty()) drawContingencyData(run, X, y + kAlturaLinha1, dados);
  drawBoxRow(run, y + kAlturaLinha1 + kAlturaLinhas, kAlturaLinhas,
             {{QStringLiteral("Inscrição Estadual"), emitente.stateRegistration(), X,
               widthFraction(run, 0.15)},
              {QStringLiteral("Inscrição Estadual do Subst. Tributário"),
               emitente.substituteStateRegistration(), X + widthFraction(run, 0.15),
               widthFraction(run, 0.2)},
              {QStringLiteral("CNPJ"), emitente.cnpj(), X + widthFraction(run, 0.35),
               widthFraction(run, 0.15)},
              {QStringLiteral("Chave de Acesso da NF-e - Consulta no Site: ") + kPortalNFe,
               formatMask(nota.accessKey, kMascaraChave), X + widthFraction(run, 0.5),
               widthFraction(run, 0.5)}});
}

}  // namespace

int32_t drawHeaderBlock(RenderContext& run, int32_t X, int32_t y, int16_t vPagina) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawHeaderBlock, [&] {
    const int32_t alargamento = alargamentoDoControle(run);
    drawLogo(run, X, y, alargamento);
    drawValueBox(run, QStringLiteral("Emitente"), QString(), Alignment::Left, X, y,
                 widthFraction(run, 0.42) - alargamento, kAlturaLinha1);
    drawEmitter(run, y, alargamento);
    printTitleColumn(run, X, y, vPagina, alargamento);
    drawFiscalControlBox(run, X, y, alargamento);
    drawNatureAndRegistrations(run, X, y);
    setSizeAndBold(run, 6, false);
    proximo = y + 2610;
  });
  return proximo;
}

}  // namespace danfe
