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

constexpr int32_t kBoxHeight = 420;

}  // namespace

// A CNPJ may hold capital letters in its first twelve positions; a foreign recipient has
// neither CNPJ nor CPF, only the document of its own country, printed as it is.
QString recipientDocument(const Invoice& invoice) {
  const QString document =
      invoice.recipient.cnpj.isEmpty() ? invoice.recipient.cpf : invoice.recipient.cnpj;
  if (document.isEmpty() && !invoice.recipient.foreignId.isEmpty())
    return invoice.recipient.foreignId;
  return formatCnpjOrCpf(cnpjCharactersOnly(document));
}

// The departure the document states, else the moment of printing when the operator asks.
QDateTime exitDateTime(const DanfeInputs& inputs) {
  if (inputs.invoice.stated.departure.isValid()) return inputs.invoice.stated.departure;
  return inputs.entries.printExitTime ? inputs.printedAt : QDateTime();
}

int32_t drawRecipientBlock(RenderContext& run, int32_t X, int32_t& y) {
  int32_t next = 0;
  guardedStep(run, routine::kDrawRecipientBlock, [&] {
    const Invoice& invoice = run.invoice();
    const int32_t top = toInt32(printTitle(run, QStringLiteral("DESTINATÁRIO/REMETENTE"), X, y));
    y = top;
    const int32_t rightColumn = toInt32(run.target().scaleWidth() - run.usableWidth * 0.15 - 15);
    const int32_t rightWidth = widthFraction(run, 0.15);
    const QDateTime departure = exitDateTime(run.inputs);
    drawBoxRow(
        run, kRecipientBlock, top, kBoxHeight,
        {{QStringLiteral("Nome/Razão Social"), invoice.recipient.name, X, widthFraction(run, 0.62)},
         {QStringLiteral("CNPJ/CPF"), recipientDocument(invoice), X + widthFraction(run, 0.62),
          widthFraction(run, 0.2)},
         {QStringLiteral("Data da Emissão"),
          formatDate(invoice.issueDate, QStringLiteral("dd/mm/yyyy")), rightColumn, rightWidth,
          Alignment::Centre}});
    drawBoxRow(
        run, kRecipientBlock, top + kBoxHeight, kBoxHeight,
        {{QStringLiteral("Endereço"), invoice.recipient.addressLine(), X, widthFraction(run, 0.45)},
         {QStringLiteral("Bairro/Distrito"), invoice.recipient.district,
          X + widthFraction(run, 0.45), widthFraction(run, 0.22)},
         {QStringLiteral("CEP"), invoice.recipient.postalCode, X + widthFraction(run, 0.67),
          widthFraction(run, 0.15)},
         {QStringLiteral("Data de Saída/Entrada"),
          departure.isValid() ? formatDate(departure, QStringLiteral("dd/mm/yyyy")) : QString(),
          rightColumn, rightWidth, Alignment::Centre}});
    drawBoxRow(
        run, kRecipientBlock, top + 2 * kBoxHeight, kBoxHeight,
        {{QStringLiteral("Município"), invoice.recipient.municipality, X, widthFraction(run, 0.25)},
         {QStringLiteral("Fone/Fax"), invoice.recipient.phone, X + widthFraction(run, 0.25),
          widthFraction(run, 0.25)},
         {QStringLiteral("UF"), invoice.recipient.state, X + widthFraction(run, 0.5),
          widthFraction(run, 0.1)},
         {QStringLiteral("Inscrição Estadual"), invoice.recipient.stateRegistration,
          X + widthFraction(run, 0.6), widthFraction(run, 0.22)},
         {QStringLiteral("Hora de Saída"),
          departure.isValid() ? formatDate(departure, QStringLiteral("hh:mm")) : QString(),
          rightColumn, rightWidth, Alignment::Centre}});
    next = top + 3 * kBoxHeight + 90;
  });
  return next;
}

QString formatCnpjOrCpf(const QString& digits) {
  QString formatted;
  guarded(routine::kFormatCnpjOrCpf, [&] {
    formatted = formatMask(digits, digits.size() == 14 ? QStringLiteral("@@.@@@.@@@/@@@@-@@")
                                                       : QStringLiteral("@@@.@@@.@@@-@@"));
  });
  return formatted;
}

}  // namespace danfe
