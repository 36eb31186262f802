#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "render/box_rows.h"
#include "render/formats.h"
#include "render/lower_blocks.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

namespace danfe {
namespace {

constexpr int32_t kAlturaCaixa = 420;

// What the tax boxes show on every page but the last.
const QString kSemValor = QStringLiteral("x-x-x-x-x");

// A box whose left edge and width are fractions of the usable width, from the block's X.
CaptionedBox caixa(RenderContext& run, const QString& caption, const QString& value, int32_t X,
                   double left, double width, Alignment alignment) {
  return {caption, value, X + widthFraction(run, left), widthFraction(run, width), alignment};
}

}  // namespace

// The goods alone: the invoice total without what was charged on top of them and without the
// services, which the invoice total holds too.  The IPI is part of neither side.
Money goodsTotal(const Invoice& nota) {
  if (nota.stated.goodsTotal) return *nota.stated.goodsTotal;
  return nota.totals.invoiceTotal + nota.totals.discount - nota.totals.icmsSt -
         nota.totals.freight - nota.totals.otherExpenses - nota.totals.insurance -
         servicesTotal(nota);
}

namespace {

QString freightPaidByText(const Invoice& nota) {
  if (!nota.stated.freightPayer.isEmpty()) return nota.stated.freightPayer;
  return nota.freightByRecipient ? QStringLiteral("DESTINATÁRIO") : QStringLiteral("EMITENTE");
}

}  // namespace

int32_t drawTaxBlock(RenderContext& run, int32_t X, int32_t& y, bool vEmBranco) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawTaxBlock, [&] {
    const Invoice& nota = run.invoice();
    const auto box = [&](const char* caption, Money value, double left, double width) {
      return caixa(run, QString::fromUtf8(caption),
                   vEmBranco ? kSemValor : formatNumber(value, QStringLiteral("0.00")), X, left,
                   width, Alignment::Right);
    };
    y = toInt32(printTitle(run, QStringLiteral("CÁLCULO DO IMPOSTO"), X, y));
    drawBoxRow(run, y, kAlturaCaixa,
               {box("Base de Cálculo do ICMS", nota.totals.icmsBase, 0, 0.2),
                box("Valor do ICMS", nota.totals.icms, 0.2, 0.2),
                box("Base de Cálculo do ICMS Substituição", nota.totals.icmsStBase, 0.4, 0.2),
                box("Valor do ICMS Substituição", nota.totals.icmsSt, 0.6, 0.2),
                box("Valor Total dos Produtos", goodsTotal(nota), 0.8, 0.2)});
    drawBoxRow(run, y + kAlturaCaixa, kAlturaCaixa,
               {box("Desconto", nota.totals.discount, 0, 0.16),
                box("Frete", nota.totals.freight, 0.16, 0.16),
                box("Seguro", nota.totals.insurance, 0.32, 0.16),
                box("Despesas Acessórias", nota.totals.otherExpenses, 0.48, 0.16),
                box("Valor do IPI", nota.totals.ipi, 0.64, 0.16),
                box("Valor Total da Nota", nota.totals.invoiceTotal, 0.8, 0.2)});
    proximo = y + 930;
  });
  return proximo;
}

int32_t drawCarrierBlock(RenderContext& run, int32_t X, int32_t& y, bool vEmBranco) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawCarrierBlock, [&] {
    const Invoice& nota = run.invoice();
    const OperatorEntries& entries = run.inputs.entries;
    const auto box = [&](const char* caption, const QString& value, double left, double width,
                         Alignment alignment = Alignment::Left) {
      return caixa(run, QString::fromUtf8(caption), vEmBranco ? QString() : value, X, left, width,
                   alignment);
    };
    y = toInt32(printTitle(run, QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS"), X, y));
    drawBoxRow(run, y, kAlturaCaixa,
               {box("Razão social", nota.carrier.name, 0, 0.4),
                box("Frete por Conta", freightPaidByText(nota), 0.4, 0.12, Alignment::Centre),
                box("Código ANTT", QString(), 0.52, 0.12),
                box("Placa do Veículo", entries.vehiclePlate, 0.64, 0.12),
                box("UF", entries.vehicleState, 0.76, 0.06),
                box("CNPJ/CPF", formatCnpjOrCpf(nota.carrier.document), 0.82, 0.18)});
    drawBoxRow(run, y + kAlturaCaixa, kAlturaCaixa,
               {box("Endereço", nota.carrier.addressLine(), 0, 0.45),
                box("Município", nota.carrier.municipality, 0.45, 0.25),
                box("UF", nota.carrier.state, 0.7, 0.06),
                box("Inscrição Estadual", nota.carrier.stateRegistration, 0.76, 0.24)});
    drawBoxRow(run, y + 2 * kAlturaCaixa, kAlturaCaixa,
               {box("Quantidade", nota.volumes.quantity, 0, 0.15),
                box("Espécie", nota.volumes.kind, 0.15, 0.17),
                box("Marca", entries.volumeMarks, 0.32, 0.17),
                box("Numeração", entries.volumeNumbering, 0.49, 0.17),
                box("Peso Bruto", nota.volumes.grossWeight, 0.66, 0.17, Alignment::Right),
                box("Peso Líquido", nota.volumes.netWeight, 0.83, 0.17, Alignment::Right)});
    proximo = y + 1350;
  });
  return proximo;
}

}  // namespace danfe
