#pragma once

#include "diagnostics/money.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace danfe {

class Invoice;
struct DanfeInputs;
struct Installment;
struct RenderContext;

// The blocks at the top of every DANFE page.  Each takes the left edge X and the top y, draws
// on the run's target and returns the top of the next block, or 0 after a failure it reported.

// Receipt stub with the cut line below it (or above it, 135 twips over y); returns y + 1026.
int32_t drawReceiptBlock(RenderContext& run, int32_t X, int32_t y, bool cutAtTop);
// The dotted cut line across the whole drawable width at the current Y.
void drawCutLine(RenderContext& run);

// Logo, emitter, title column with the page number, barcode of the access key, nature of the
// operation and registrations; returns y + 2610.
int32_t drawHeaderBlock(RenderContext& run, int32_t X, int32_t y, int16_t page);

// Recipient: title line, then three rows of boxes; y is left at the first row.
int32_t drawRecipientBlock(RenderContext& run, int32_t X, int32_t& y);
// The recipient's CNPJ or CPF masked, or a foreign recipient's document as it is.
QString recipientDocument(const Invoice& invoice);
// The departure the document states, else the moment of printing when the operator asks.
QDateTime exitDateTime(const DanfeInputs& inputs);
// A 14-digit document as a CNPJ, anything else as a CPF; the empty text after a failure.
QString formatCnpjOrCpf(const QString& digits);

// The installment's term amount, or what was paid in cash, cheque, ticket and voucher.
Money installmentAmount(const Installment& installment);
// Installments grid (page 1 of an invoice in installments), "À VISTA" or an empty box.
int32_t drawInstallmentsBlock(RenderContext& run, int32_t X, int32_t& y, bool blank);
// Installments of that many the FATURA box shows: all while they fit, else one slot fewer than
// it holds, the last slot saying where the rest continues.
int32_t installmentsInBox(int32_t total);
// Height of a grid of installments with that many places, three to a row.
int32_t installmentGridHeight(RenderContext& run, int32_t places);
// The grid of count installments from the first (from 1), and the note in the slot after them
// when there is one; answers its height.
int32_t drawInstallmentGrid(RenderContext& run, int32_t X, int32_t top, int32_t first,
                            int32_t count, const QString& note);
// Keeps for the additional data what of each installment's number its place cannot hold.
void noteLongInstallmentNumbers(RenderContext& run);

}  // namespace danfe
