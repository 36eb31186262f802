#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace danfe {

class Invoice;

// A cancellation registered by the tax authority: the note no longer covers any goods.
struct Cancellation {
  QString protocol;
  QDateTime registered;  // as the authority wrote it, in its own zone
};

// How a note issued in contingency says so on its sheets.
struct Contingency {
  enum class Kind { SecurityForm, Epec, Other };
  Kind kind = Kind::Other;
  QDateTime entered;  // dhCont, as written
  QString reason;     // xJust
  // The 36 digits of the second barcode of a note printed on security paper; empty otherwise.
  QString dataCode;
};

// The marks printed large across every sheet, the packing list included: a sheet of a test
// note or of a cancelled one must never pass for a valid document.
QStringList sheetMarks(const Invoice& invoice);

// The lines that open the additional data: the contingency and the cancellation, each as the
// DANFE rules word it.
QStringList fiscalNotices(const Invoice& invoice);

}  // namespace danfe
