#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/box_rows.h"
#include "render/drawing_primitives.h"
#include "render/formats.h"
#include "render/lower_blocks.h"
#include "render/print_plan.h"
#include "render/render_context.h"
#include "render/text_lines.h"

#include <algorithm>

namespace danfe {
namespace {

constexpr int32_t kAlturaCaixa = 420;
constexpr int16_t kLinhasMinimas = 10;
const QString kSemValor = QStringLiteral("x-x-x-x-x");
const QString kFimDeLinha = QStringLiteral("\r\n");

}  // namespace

QString additionalDataText(RenderContext& run) {
  const Invoice& nota = run.invoice();
  QStringList partes = fiscalNotices(nota);
  if (!nota.additionalData.isEmpty()) partes << nota.additionalData;
  QString texto = partes.join(kFimDeLinha);
  for (const QString& rest : run.plan.continuedTexts) {
    if (!texto.isEmpty() && !texto.endsWith(kFimDeLinha)) texto += kFimDeLinha;
    texto += rest;
  }
  return texto;
}

namespace {

// The protocol closes the text of the last page.
QString lastPageText(RenderContext& run) {
  const Invoice& nota = run.invoice();
  QString texto = additionalDataText(run);
  if (!nota.authorizationProtocol.isEmpty()) {
    if (!texto.endsWith(kFimDeLinha)) texto += kFimDeLinha;
    texto += QStringLiteral("Protocolo: ") + nota.authorizationProtocol;
  }
  return texto;
}

QString continuedText(RenderContext& run, int16_t vPagina) {
  return QStringLiteral("Página %1/%2. Continua...").arg(vPagina).arg(run.pageCount);
}

// The trailing blank lets the wrap reach the line end before the last line.
QString boxText(RenderContext& run, bool ultima, int16_t vPagina) {
  return (ultima ? lastPageText(run) : continuedText(run, vPagina)) + QLatin1Char(' ');
}

int32_t textWidthOf(RenderContext& run) { return toInt32(run.usableWidth * 0.5 - 2 * run.margin); }

// The box of a page: its wrapped lines, its height in lines, and how many of the lines it
// shows when they do not all fit above the footer: then the last line but one says where the
// rest continues and the protocol, always shown, closes the box.
struct DataBox {
  QStringList linhas;
  int32_t altura = kLinhasMinimas;
  int32_t mostradas = 0;
  int32_t protocolo = 0;
  bool continua = false;
};

DataBox dataBox(RenderContext& run, const QString& texto, int32_t top, bool ultima) {
  const Invoice& nota = run.invoice();
  const int32_t largura = textWidthOf(run);
  DataBox caixa;
  caixa.linhas = wrappedLines(run, texto, largura);
  const auto total = int32_t(caixa.linhas.size());
  if (ultima && !nota.authorizationProtocol.isEmpty()) {
    caixa.protocolo = int32_t(
        wrappedLines(run,
                     QStringLiteral("Protocolo: ") + nota.authorizationProtocol + QLatin1Char(' '),
                     largura)
            .size());
  }
  const int32_t cabem = (lowestBottomAboveFooter(run) - top) / run.lineHeight8;
  caixa.altura = std::min(std::max<int32_t>(kLinhasMinimas, total), cabem);
  caixa.mostradas = total;
  if (total > caixa.altura) {
    // The box keeps its last line clear: a full box's text would reach below its frame.
    caixa.altura = std::max(caixa.altura, caixa.protocolo + 2);
    caixa.mostradas = caixa.altura - 2 - caixa.protocolo;
    caixa.continua = true;
  }
  return caixa;
}

void printBoxLine(RenderContext& run, const QString& linha, int32_t x) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  target.print(linha, true);
}

void printBoxLines(RenderContext& run, const DataBox& caixa, int32_t x) {
  for (int32_t i = 0; i < caixa.mostradas; ++i) printBoxLine(run, caixa.linhas.at(i), x);
  if (!caixa.continua) return;
  printBoxLine(run, continuationNote(run, ContinuationPart::Kind::AdditionalData), x);
  for (qsizetype i = caixa.linhas.size() - caixa.protocolo; i < caixa.linhas.size(); ++i) {
    printBoxLine(run, caixa.linhas.at(i), x);
  }
}

}  // namespace

int32_t drawIssqnBlock(RenderContext& run, int32_t X, int32_t& y, bool vEmBranco) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawIssqnBlock, [&] {
    const Invoice& nota = run.invoice();
    const int32_t largura = widthFraction(run, 0.25);
    const auto box = [&](const char* caption, const QString& value, double left) {
      return CaptionedBox{QString::fromUtf8(caption), vEmBranco ? kSemValor : value,
                          X + widthFraction(run, left), largura, Alignment::Right};
    };
    const auto dinheiro = [](Money value) { return formatNumber(value, QStringLiteral("0.00")); };
    y = toInt32(printTitle(run, QStringLiteral("CÁLCULO DO ISSQN"), X, y));
    drawBoxRow(run, y, kAlturaCaixa,
               {box("Inscrição Municipal", run.emitter().municipalRegistration(), 0),
                box("Valor Total dos Serviços", dinheiro(servicesTotal(nota)), 0.25),
                box("Base de Cálculo do ISSQN", dinheiro(nota.totals.issqnBase), 0.5),
                box("Valor do ISSQN", dinheiro(nota.totals.issqn), 0.75)});
    proximo = y + 510;
  });
  return proximo;
}

// The invoice keeps no total of its services: it is the gross value of the service lines, as
// the products total is a gross value.
Money servicesTotal(const Invoice& nota) {
  if (nota.stated.servicesTotal) return *nota.stated.servicesTotal;
  Money total;
  for (const InvoiceItem& objItem : nota.items) {
    if (objItem.productType == 1) total += objItem.grossValue;
  }
  return total;
}

QStringList continuedAdditionalData(RenderContext& run, int32_t top) {
  run.target().setFontSize(8);
  const DataBox caixa = dataBox(run, boxText(run, true, 0), top, true);
  if (!caixa.continua) return {};
  return caixa.linhas.mid(caixa.mostradas, caixa.linhas.size() - caixa.mostradas - caixa.protocolo);
}

int32_t drawAdditionalDataBlock(RenderContext& run, int32_t X, int32_t& y, bool vEmBranco,
                                int16_t vPagina) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawAdditionalDataBlock, [&] {
    y = toInt32(printTitle(run, QStringLiteral("DADOS ADICIONAIS"), X, y));
    DrawingTarget& target = run.target();
    target.setFontSize(8);
    const int32_t metade = widthFraction(run, 0.5);
    const DataBox caixa = dataBox(run, boxText(run, !vEmBranco, vPagina), y, !vEmBranco);
    const int32_t H = run.lineHeight8 * caixa.altura;
    drawValueBox(run, QStringLiteral("Informações Complementares"), QString(), Alignment::Left, X,
                 y, metade, H);
    target.setFontSize(8);
    target.setFontBold(false);
    printBoxLines(run, caixa, X + run.margin);
    drawValueBox(run, QStringLiteral("Reservado ao Fisco"), QString(), Alignment::Left, X + metade,
                 y, metade, H);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + H + 90;
  });
  return proximo;
}

}  // namespace danfe
