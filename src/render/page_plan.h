#pragma once

#include <QList>
#include <QStringList>

#include <cstdint>

namespace danfe {

// First and last item (from 1) of one DANFE page; first > last on a page without items.
struct ItemRange {
  int32_t first = 1;
  int32_t last = 0;
};

// A run of what the DANFE pages could not hold, continued on a continuation sheet: installments
// (indexes from 1) or lines of the additional data (indexes from 0).
struct ContinuationPart {
  enum class Kind { Installments, AdditionalData };
  Kind kind = Kind::Installments;
  int32_t first = 0;
  int32_t count = 0;
};
using ContinuationSheet = QList<ContinuationPart>;

// How the invoice spreads over its sheets, worked out before the first mark so that every sheet
// can say "n/N".  The empty plan (before a run plans) means 25 items a page and nothing to
// continue.
struct PrintPlan {
  QList<ItemRange> itemPages;        // one per DANFE page
  int32_t installmentsInBox = -1;    // installments the FATURA box shows; -1: all of them
  QStringList additionalData;        // the wrapped additional data of the last DANFE page
  int32_t additionalDataTop = -1;    // top of its box row on that page; -1: not measured
  int32_t additionalDataInBox = -1;  // lines of it the box shows; -1: all of them
  int16_t protocolLines = 0;         // its last lines, the protocol, always shown in the box
  QList<ContinuationSheet> sheets;   // after the last DANFE page
};

}  // namespace danfe
