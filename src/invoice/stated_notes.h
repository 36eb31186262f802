#pragma once

#include <QStringList>

namespace danfe {

class Invoice;

// The labelled lines that put in the additional data what an NF-e states and the DANFE has no
// box for: the pickup and delivery places, the ICMS totals beyond the tax block, the tax
// reform's totals.  Empty for an invoice of the ERP, which states none of it.
QStringList statedNotes(const Invoice& invoice);

}  // namespace danfe
