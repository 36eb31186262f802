#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/invoice.h"
#include "invoice/text_filters.h"
#include "render/box_rows.h"
#include "render/formats.h"
#include "render/render_context.h"
#include "render/top_blocks.h"

#include <QDateTime>

namespace danfe {
namespace {

constexpr int32_t kAlturaCaixa = 420;

}  // namespace

// A CNPJ may hold capital letters in its first twelve positions; a foreign recipient has
// neither CNPJ nor CPF, only the document of its own country, printed as it is.
QString documentoDoDestinatario(const Invoice& nota) {
  const QString documento =
      nota.recipient.cnpj.isEmpty() ? nota.recipient.cpf : nota.recipient.cnpj;
  if (documento.isEmpty() && !nota.recipient.foreignId.isEmpty()) return nota.recipient.foreignId;
  return formatCnpjOrCpf(cnpjCharactersOnly(documento));
}

// The departure the document states, else the moment of printing when the operator asks.
QDateTime exitDateTime(const DanfeInputs& inputs) {
  if (inputs.invoice.stated.departure.isValid()) return inputs.invoice.stated.departure;
  return inputs.entries.printExitTime ? inputs.printedAt : QDateTime();
}

int32_t drawRecipientBlock(RenderContext& run, int32_t X, int32_t& y) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawRecipientBlock, [&] {
    const Invoice& nota = run.invoice();
    const int32_t topo = toInt32(printTitle(run, QStringLiteral("DESTINATÁRIO/REMETENTE"), X, y));
    y = topo;
    const int32_t direita = toInt32(run.target().scaleWidth() - run.usableWidth * 0.15 - 15);
    const int32_t larguraDireita = widthFraction(run, 0.15);
    const QDateTime saida = exitDateTime(run.inputs);
    drawBoxRow(
        run, topo, kAlturaCaixa,
        {{QStringLiteral("Nome/Razão Social"), nota.recipient.name, X, widthFraction(run, 0.62)},
         {QStringLiteral("CNPJ/CPF"), documentoDoDestinatario(nota), X + widthFraction(run, 0.62),
          widthFraction(run, 0.2)},
         {QStringLiteral("Data da Emissão"),
          formatDate(nota.issueDate, QStringLiteral("dd/mm/yyyy")), direita, larguraDireita,
          Alignment::Centre}});
    drawBoxRow(
        run, topo + kAlturaCaixa, kAlturaCaixa,
        {{QStringLiteral("Endereço"), nota.recipient.addressLine(), X, widthFraction(run, 0.45)},
         {QStringLiteral("Bairro/Distrito"), nota.recipient.district,
          X + widthFraction(run, 0.45), widthFraction(run, 0.22)},
         {QStringLiteral("CEP"), nota.recipient.postalCode, X + widthFraction(run, 0.67),
          widthFraction(run, 0.15)},
         {QStringLiteral("Data de Saída/Entrada"),
          saida.isValid() ? formatDate(saida, QStringLiteral("dd/mm/yyyy")) : QString(), direita,
          larguraDireita, Alignment::Centre}});
    drawBoxRow(
        run, topo + 2 * kAlturaCaixa, kAlturaCaixa,
        {{QStringLiteral("Município"), nota.recipient.municipality, X, widthFraction(run, 0.25)},
         {QStringLiteral("Fone/Fax"), nota.recipient.phone, X + widthFraction(run, 0.25),
          widthFraction(run, 0.25)},
         {QStringLiteral("UF"), nota.recipient.state, X + widthFraction(run, 0.5),
          widthFraction(run, 0.1)},
         {QStringLiteral("Inscrição Estadual"), nota.recipient.stateRegistration,
          X + widthFraction(run, 0.6), widthFraction(run, 0.22)},
         {QStringLiteral("Hora de Saída"),
          saida.isValid() ? formatDate(saida, QStringLiteral("hh:mm")) : QString(), direita,
          larguraDireita, Alignment::Centre}});
    proximo = topo + 3 * kAlturaCaixa + 90;
  });
  return proximo;
}

QString formatCnpjOrCpf(const QString& Texto) {
  QString formatado;
  guarded(routine::kFormatCnpjOrCpf, [&] {
    formatado = formatMask(Texto, Texto.size() == 14 ? QStringLiteral("@@.@@@.@@@/@@@@-@@")
                                                     : QStringLiteral("@@@.@@@.@@@-@@"));
  });
  return formatado;
}

}  // namespace danfe
