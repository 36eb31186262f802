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

constexpr int32_t kBoxHeight = 420;

// What the tax boxes show on every page but the last.
const QString kNoValue = QStringLiteral("x-x-x-x-x");

// A box whose left edge and width are fractions of the usable width, from the block's X.
CaptionedBox fractionBox(RenderContext& run, const QString& caption, const QString& value,
                         int32_t X, double left, double width, Alignment alignment) {
  return {caption, value, X + widthFraction(run, left), widthFraction(run, width), alignment};
}

}  // namespace

// The goods alone: the invoice total without what was charged on top of them and without the
// services, which the invoice total holds too.  The IPI is part of neither side.
Money goodsTotal(const Invoice& invoice) {
  if (invoice.stated.goodsTotal) return *invoice.stated.goodsTotal;
  return invoice.totals.invoiceTotal + invoice.totals.discount - invoice.totals.icmsSt -
         invoice.totals.freight - invoice.totals.otherExpenses - invoice.totals.insurance -
         servicesTotal(invoice);
}

namespace {

QString freightPaidByText(const Invoice& invoice) {
  if (!invoice.stated.freightPayer.isEmpty()) return invoice.stated.freightPayer;
  return invoice.freightByRecipient ? QStringLiteral("DESTINATÁRIO") : QStringLiteral("EMITENTE");
}

}  // namespace

int32_t drawTaxBlock(RenderContext& run, int32_t X, int32_t& y, bool blank) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawTaxBlock, [&] {
    const Invoice& invoice = run.invoice();
    const auto box = [&](const char* caption, Money value, double left, double width) {
      return fractionBox(run, QString::fromUtf8(caption),
                         blank ? kNoValue : formatNumber(value, QStringLiteral("0.00")), X, left,
                         width, Alignment::Right);
    };
    y = toInt32(printTitle(run, QStringLiteral("CÁLCULO DO IMPOSTO"), X, y));
    drawBoxRow(run, kTaxBlock, y, kBoxHeight,
               {box("Base de Cálculo do ICMS", invoice.totals.icmsBase, 0, 0.2),
                box("Valor do ICMS", invoice.totals.icms, 0.2, 0.2),
                box("Base de Cálculo do ICMS Substituição", invoice.totals.icmsStBase, 0.4, 0.2),
                box("Valor do ICMS Substituição", invoice.totals.icmsSt, 0.6, 0.2),
                box("Valor Total dos Produtos", goodsTotal(invoice), 0.8, 0.2)});
    drawBoxRow(run, kTaxBlock, y + kBoxHeight, kBoxHeight,
               {box("Desconto", invoice.totals.discount, 0, 0.16),
                box("Frete", invoice.totals.freight, 0.16, 0.16),
                box("Seguro", invoice.totals.insurance, 0.32, 0.16),
                box("Despesas Acessórias", invoice.totals.otherExpenses, 0.48, 0.16),
                box("Valor do IPI", invoice.totals.ipi, 0.64, 0.16),
                box("Valor Total da Nota", invoice.totals.invoiceTotal, 0.8, 0.2)});
    next = y + 930;
  });
  return next;
}

int32_t drawCarrierBlock(RenderContext& run, int32_t X, int32_t& y, bool blank) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawCarrierBlock, [&] {
    const Invoice& invoice = run.invoice();
    const OperatorEntries& entries = run.inputs.entries;
    const auto box = [&](const char* caption, const QString& value, double left, double width,
                         Alignment alignment = Alignment::Left) {
      return fractionBox(run, QString::fromUtf8(caption), blank ? QString() : value, X, left, width,
                         alignment);
    };
    y = toInt32(printTitle(run, QStringLiteral("TRANSPORTADOR/VOLUMES TRANSPORTADOS"), X, y));
    drawBoxRow(run, kCarrierBlock, y, kBoxHeight,
               {box("Razão social", invoice.carrier.name, 0, 0.4),
                box("Frete por Conta", freightPaidByText(invoice), 0.4, 0.12, Alignment::Centre),
                box("Código ANTT", QString(), 0.52, 0.12),
                box("Placa do Veículo", entries.vehiclePlate, 0.64, 0.12),
                box("UF", entries.vehicleState, 0.76, 0.06),
                box("CNPJ/CPF", formatCnpjOrCpf(invoice.carrier.document), 0.82, 0.18)});
    drawBoxRow(run, kCarrierBlock, y + kBoxHeight, kBoxHeight,
               {box("Endereço", invoice.carrier.addressLine(), 0, 0.45),
                box("Município", invoice.carrier.municipality, 0.45, 0.25),
                box("UF", invoice.carrier.state, 0.7, 0.06),
                box("Inscrição Estadual", invoice.carrier.stateRegistration, 0.76, 0.24)});
    drawBoxRow(run, kVolumesBlock, y + 2 * kBoxHeight, kBoxHeight,
               {box("Quantidade", invoice.volumes.quantity, 0, 0.15),
                box("Espécie", invoice.volumes.kind, 0.15, 0.17),
                box("Marca", entries.volumeMarks, 0.32, 0.17),
                box("Numeração", entries.volumeNumbering, 0.49, 0.17),
                box("Peso Bruto", invoice.volumes.grossWeight, 0.66, 0.17, Alignment::Right),
                box("Peso Líquido", invoice.volumes.netWeight, 0.83, 0.17, Alignment::Right)});
    next = y + 1350;
  });
  return next;
}

}  // namespace danfe
