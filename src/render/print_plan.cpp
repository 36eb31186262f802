#include "render/print_plan.h"

#include "diagnostics/value.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/blocos_topo.h"
#include "render/caixas.h"
#include "render/impressao_danfe.h"
#include "render/render_values.h"
#include "render/rotinas_danfe.h"

#include <cmath>

namespace danfe {
namespace {

constexpr int32_t kLinhasPorPagina = 25;
constexpr int32_t kTopoDaFolha = 15;
constexpr int32_t kAlturaDoCabecalho = 2610;  // what the header block takes, to its next block
constexpr int32_t kEntreBlocos = 90;
constexpr int32_t kTipoAPrazo = 2;
using Kind = ContinuationPart::Kind;

// Draws nothing: a page is composed on it to learn where its blocks fall before the first
// real mark.
class MeasuringTarget final : public DrawingTarget {
 public:
  MeasuringTarget(double width, double height) : width_(width), height_(height) {
    setFontName(QStringLiteral("Arial"));
  }
  double scaleWidth() const override { return width_; }
  double scaleHeight() const override { return height_; }

 protected:
  void drawText(double, double, const QString&) override {}
  void drawLine(double, double, double, double) override {}
  void drawArc(double, double, double, double, double) override {}
  void drawPicture(const QImage&, double, double, double, double) override {}
  void drawFilledRect(double, double, double, double) override {}

 private:
  double width_;
  double height_;
};

double lineHeightAt(double points) {
  DrawingTarget& target = objImpressora();
  target.setFontSize(points);
  return target.lineHeight();
}

// Items in page order, 25 table rows a page; an item's rows stay together.
QList<ItemRange> itemPagesByRows(const ClassNota& nota, const QList<int16_t>& rows) {
  QList<ItemRange> pages;
  ItemRange page;
  int32_t used = 0;
  for (int32_t n = 1; n <= nota.Quantidade_itens; ++n) {
    const int32_t itemRows = rows.at(n - 1);
    if (used > 0 && used + itemRows > kLinhasPorPagina) {
      pages << page;
      page = {n, n - 1};
      used = 0;
    }
    page.last = n;
    used += itemRows;
  }
  pages << page;
  return pages;
}

// The DANFE pages.  The colour/size, serial and carpet lines stay in the table only when
// everything fits on one page; otherwise they go to the packing list (when the run prints one).
void planItemPages(PrintPlan& plan) {
  const ClassNota& nota = objNota();
  QList<int16_t> rows;
  int32_t wrappedRows = 0;
  for (const ClassItem& item : nota.itens()) {
    rows << rowsOfItem(item);
    wrappedRows += rows.last() - 1;
  }
  const int32_t lines = nota.Quantidade_Linhas();
  const bool onePage = nota.Quantidade_itens + lines + wrappedRows <= kLinhasPorPagina;
  ImpressaoDanfe& window = impressaoDanfe();
  if (!onePage && lines > 0) window.vImprimeRomaneio = true;
  plan.itemPages = onePage ? QList<ItemRange>{{1, nota.Quantidade_itens}} : itemPagesByRows(nota, rows);
}

// Where the additional data's box row starts on the last DANFE page.
int32_t measureAdditionalDataTop(int16_t lastPage) {
  RenderValues& values = renderValues();
  DrawingTarget* real = values.objImpressora;
  MeasuringTarget measuring(real->scaleWidth(), real->scaleHeight());
  values.objImpressora = &measuring;
  values.plan.additionalDataTop = -1;
  sub_Imprimir_Pagina(lastPage);
  values.objImpressora = real;
  return values.plan.additionalDataTop;
}

// Heights on a continuation sheet: a part's title, the fixed part of its box and one unit
// (a row of three installments, a line of text).
struct PartMetrics {
  int32_t title;
  int32_t boxBase;
  int32_t unit;
  int32_t perUnit;
};

PartMetrics metricsOf(Kind kind) {
  const int32_t title = toInt32(lineHeightAt(7));
  const int32_t margem = renderValues().vMargem;
  const int32_t linha8 = impressaoDanfe().vAlturaLinha8;
  if (kind == Kind::Installments) return {title, margem, linha8, 3};
  return {title, margem + toInt32(lineHeightAt(6)), linha8, 1};
}

// Lays the parts out sheet after sheet below the header, as sImprimeFolhaDeContinuacao draws them.
QList<ContinuationSheet> layOutSheets(QList<ContinuationPart> pending) {
  const int32_t top = kTopoDaFolha + kAlturaDoCabecalho;
  const int32_t lowest = lowestBottomAboveFooter();
  QList<ContinuationSheet> sheets;
  ContinuationSheet sheet;
  int32_t y = top;
  for (ContinuationPart& part : pending) {
    const PartMetrics m = metricsOf(part.kind);
    while (part.count > 0) {
      int32_t units = (lowest - y - m.title - m.boxBase) / m.unit * m.perUnit;
      if (units <= 0 && !sheet.isEmpty()) {
        sheets << sheet;
        sheet.clear();
        y = top;
        continue;
      }
      units = std::max(units, m.perUnit);
      const int32_t taken = std::min(units, part.count);
      sheet << ContinuationPart{part.kind, part.first, taken};
      y += m.title + m.boxBase + m.unit * ((taken + m.perUnit - 1) / m.perUnit) + kEntreBlocos;
      part.first += taken;
      part.count -= taken;
    }
  }
  if (!sheet.isEmpty()) sheets << sheet;
  return sheets;
}

QList<ContinuationPart> pendingParts(const PrintPlan& plan) {
  const ClassNota& nota = objNota();
  QList<ContinuationPart> pending;
  const int32_t installments = nota.Tipo == kTipoAPrazo ? nota.Duplicatas().Count() : 0;
  const int32_t inBox = installmentsInBox(installments);
  if (inBox < installments) pending << ContinuationPart{Kind::Installments, inBox + 1, installments - inBox};
  if (!plan.additionalData.isEmpty()) {
    pending << ContinuationPart{Kind::AdditionalData, 0, int32_t(plan.additionalData.size())};
  }
  return pending;
}

int32_t drawPart(int32_t X, int32_t y, const ContinuationPart& part) {
  if (part.kind == Kind::Installments) {
    const int32_t top = toInt32(sImprimeTitulo(QStringLiteral("DUPLICATAS (CONTINUAÇÃO)"), X, y));
    return top + drawInstallmentGrid(X, top, part.first, part.count, QString()) + kEntreBlocos;
  }
  const int32_t top = toInt32(sImprimeTitulo(QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"), X, y));
  const PartMetrics m = metricsOf(part.kind);
  const int32_t height = m.boxBase + m.unit * part.count;
  sImprimeBox(X, top, fracaoDaLargura(0.5), height, QStringLiteral("Informações Complementares"));
  DrawingTarget& target = objImpressora();
  target.setFontSize(8);
  target.setFontBold(false);
  for (const QString& line : renderValues().plan.additionalData.mid(part.first, part.count)) {
    target.setCurrentX(X + renderValues().vMargem);
    target.print(line, true);
  }
  return top + height + kEntreBlocos;
}

}  // namespace

PrintPlan& printPlan() { return renderValues().plan; }

void planPrint() {
  RenderValues& values = renderValues();
  values.plan = PrintPlan{};
  PrintPlan& plan = values.plan;
  planItemPages(plan);
  values.vTotalPaginas = toInt16(plan.itemPages.size());
  const int32_t top = measureAdditionalDataTop(values.vTotalPaginas);
  if (top > 0) plan.additionalData = continuedAdditionalData(top);
  plan.sheets = layOutSheets(pendingParts(plan));
  values.vTotalPaginas = toInt16(plan.itemPages.size() + plan.sheets.size());
  objImpressora().setFontSize(8);
  objImpressora().setFontBold(false);
}

int16_t danfePages() {
  const RenderValues& values = renderValues();
  return values.plan.itemPages.isEmpty() ? values.vTotalPaginas : toInt16(values.plan.itemPages.size());
}

ItemRange itemsOfPage(int16_t vPagina) {
  const PrintPlan& plan = renderValues().plan;
  if (plan.itemPages.isEmpty()) {
    const int32_t first = vPagina * kLinhasPorPagina - (kLinhasPorPagina - 1);
    return {first, std::min<int32_t>(vPagina * kLinhasPorPagina, objNota().Quantidade_itens)};
  }
  if (vPagina < 1 || vPagina > plan.itemPages.size()) return {};
  return plan.itemPages.at(vPagina - 1);
}

int16_t continuationSheetOf(Kind kind) {
  const QList<ContinuationSheet>& sheets = renderValues().plan.sheets;
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    for (const ContinuationPart& part : sheets.at(i)) {
      if (part.kind == kind) return toInt16(danfePages() + i + 1);
    }
  }
  return 0;
}

QString continuationNote(Kind kind) {
  const int16_t sheet = continuationSheetOf(kind);
  if (sheet == 0) return QStringLiteral("Continua...");
  return QStringLiteral("Continua na folha %1/%2.").arg(sheet).arg(renderValues().vTotalPaginas);
}

int32_t sImprimeFolhaDeContinuacao(int32_t X, int16_t vPagina) {
  int32_t y = func_Imprime_Danfe_Cabecalho(X, kTopoDaFolha, vPagina);
  const QList<ContinuationSheet>& sheets = renderValues().plan.sheets;
  const qsizetype index = vPagina - danfePages() - 1;
  if (index < 0 || index >= sheets.size()) return y;
  for (const ContinuationPart& part : sheets.at(index)) y = drawPart(X, y, part);
  return y;
}

int32_t lowestBottomAboveFooter() {
  const double limit = objImpressora().scaleHeight() - 30 - impressaoDanfe().vAlturaLinha8;
  return toInt32(std::ceil(limit)) - 1;
}

}  // namespace danfe
