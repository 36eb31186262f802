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

constexpr int32_t kBoxHeight = 420;
constexpr int16_t kMinimumLines = 10;
const QString kNoValue = QStringLiteral("x-x-x-x-x");
const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

QString additionalDataText(RenderContext& run) {
  const Invoice& invoice = run.invoice();
  QStringList parts = fiscalNotices(invoice);
  if (!invoice.additionalData.isEmpty()) parts << invoice.additionalData;
  QString text = parts.join(kLineEnd);
  for (const QString& rest : run.plan.continuedTexts) {
    if (!text.isEmpty() && !text.endsWith(kLineEnd)) text += kLineEnd;
    text += rest;
  }
  return text;
}

namespace {

// The protocol closes the text of the last page.
QString lastPageText(RenderContext& run) {
  const Invoice& invoice = run.invoice();
  QString text = additionalDataText(run);
  if (!invoice.authorizationProtocol.isEmpty()) {
    if (!text.endsWith(kLineEnd)) text += kLineEnd;
    text += QStringLiteral("Protocolo: ") + invoice.authorizationProtocol;
  }
  return text;
}

QString continuedText(RenderContext& run, int16_t page) {
  return QStringLiteral("Página %1/%2. Continua...").arg(page).arg(run.pageCount);
}

// The trailing blank lets the wrap reach the line end before the last line.
QString boxText(RenderContext& run, bool lastPage, int16_t page) {
  return (lastPage ? lastPageText(run) : continuedText(run, page)) + QLatin1Char(' ');
}

int32_t textWidthOf(RenderContext& run) { return toInt32(run.usableWidth * 0.5 - 2 * run.margin); }

// The box of a page: its wrapped lines, its height, and how many of the lines it shows when
// they do not all fit above the footer: then the last line but one says where the rest
// continues and the protocol, always shown, closes the box.  The text begins under the
// caption, so the caption's depth counts in the height.
struct DataBox {
  QStringList lines;
  int32_t height = 0;
  int32_t shown = 0;
  int32_t protocolLines = 0;
  bool continues = false;
};

DataBox dataBox(RenderContext& run, const QString& text, int32_t top, bool lastPage) {
  const Invoice& invoice = run.invoice();
  const int32_t width = textWidthOf(run);
  const int32_t lineHeight = run.lineHeight8;
  const int32_t caption = captionDepth(run);
  DataBox box;
  box.lines = wrappedLines(run, text, width);
  const auto total = int32_t(box.lines.size());
  if (lastPage && !invoice.authorizationProtocol.isEmpty()) {
    box.protocolLines = int32_t(wrappedLines(run,
                                             QStringLiteral("Protocolo: ") +
                                                 invoice.authorizationProtocol + QLatin1Char(' '),
                                             width)
                                    .size());
  }
  // The room above the footer in whole lines, as high as a box may grow.
  const int32_t room = (lowestBottomAboveFooter(run) - top) / lineHeight * lineHeight;
  box.height = std::min(std::max(kMinimumLines * lineHeight, caption + total * lineHeight), room);
  box.shown = total;
  if (caption + total * lineHeight > box.height) {
    box.height = std::max(box.height, caption + (box.protocolLines + 1) * lineHeight);
    box.shown = (box.height - caption) / lineHeight - 1 - box.protocolLines;
    box.continues = true;
  }
  return box;
}

void printBoxLine(RenderContext& run, const QString& line, int32_t x) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  target.print(line, true);
}

void printBoxLines(RenderContext& run, const DataBox& box, int32_t x) {
  for (int32_t i = 0; i < box.shown; ++i) printBoxLine(run, box.lines.at(i), x);
  if (!box.continues) return;
  printBoxLine(run, continuationNote(run, ContinuationPart::Kind::AdditionalData), x);
  for (qsizetype i = box.lines.size() - box.protocolLines; i < box.lines.size(); ++i) {
    printBoxLine(run, box.lines.at(i), x);
  }
}

}  // namespace

int32_t drawIssqnBlock(RenderContext& run, int32_t X, int32_t& y, bool blank) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawIssqnBlock, [&] {
    const Invoice& invoice = run.invoice();
    const int32_t width = widthFraction(run, 0.25);
    const auto box = [&](const char* caption, const QString& value, double left) {
      return CaptionedBox{QString::fromUtf8(caption), blank ? kNoValue : value,
                          X + widthFraction(run, left), width, Alignment::Right};
    };
    const auto money = [](Money value) { return formatNumber(value, QStringLiteral("0.00")); };
    y = toInt32(printTitle(run, QStringLiteral("CÁLCULO DO ISSQN"), X, y));
    drawBoxRow(run, kIssqnBlock, y, kBoxHeight,
               {box("Inscrição Municipal", run.emitter().municipalRegistration(), 0),
                box("Valor Total dos Serviços", money(servicesTotal(invoice)), 0.25),
                box("Base de Cálculo do ISSQN", money(invoice.totals.issqnBase), 0.5),
                box("Valor do ISSQN", money(invoice.totals.issqn), 0.75)});
    next = y + 510;
  });
  return next;
}

// The invoice keeps no total of its services: it is the gross value of the service lines, as
// the products total is a gross value.
Money servicesTotal(const Invoice& invoice) {
  if (invoice.stated.servicesTotal) return *invoice.stated.servicesTotal;
  Money total;
  for (const InvoiceItem& item : invoice.items) {
    if (item.productType == 1) total += item.grossValue;
  }
  return total;
}

QStringList continuedAdditionalData(RenderContext& run, int32_t top) {
  run.target().setFontSize(8);
  const DataBox box = dataBox(run, boxText(run, true, 0), top, true);
  if (!box.continues) return {};
  return box.lines.mid(box.shown, box.lines.size() - box.shown - box.protocolLines);
}

int32_t drawAdditionalDataBlock(RenderContext& run, int32_t X, int32_t& y, bool blank,
                                int16_t page) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawAdditionalDataBlock, [&] {
    y = toInt32(printTitle(run, QStringLiteral("DADOS ADICIONAIS"), X, y));
    DrawingTarget& target = run.target();
    target.setFontSize(8);
    const int32_t half = widthFraction(run, 0.5);
    const DataBox box = dataBox(run, boxText(run, !blank, page), y, !blank);
    const int32_t H = box.height;
    drawValueBox(run, QStringLiteral("Informações Complementares"), QString(), Alignment::Left, X,
                 y, half, H);
    target.setFontSize(8);
    target.setFontBold(false);
    printBoxLines(run, box, X + run.margin);
    drawValueBox(run, QStringLiteral("Reservado ao Fisco"), QString(), Alignment::Left, X + half, y,
                 half, H);
    target.setFontSize(6);
    target.setFontBold(false);
    next = y + H + 90;
  });
  return next;
}

}  // namespace danfe
