#pragma once

#include <QByteArray>
#include <QList>

namespace danfe {

// One PDF out of whole PDFs written by QPdfWriter in this program, their pages in the order of
// the parts.  The first part's document information and catalogue are kept; the font subsets
// of later parts get tags of their own.  Throws Failure 5 when there is no part or a part is
// not in the form QPdfWriter writes (nothing half-joined is answered).  One part answers it
// unchanged.
QByteArray joinPdfDocuments(const QList<QByteArray>& parts);

}  // namespace danfe
