#pragma once

#include "invoice/emitter.h"
#include "invoice/invoice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace danfe {

// Far above the largest NF-e (990 items); anything bigger is not read at all.
inline constexpr qint64 kNfeXmlMaximumBytes = 32LL * 1024 * 1024;

inline constexpr const char* kNfeNamespace = "http://www.portalfiscal.inf.br/nfe";

// An NF-e XML read into the same record the database load fills, plus the emitter it names.
struct NfeXmlReading {
  QString refusal;  // empty when the document was read; else why it is not printed (Portuguese)
  Invoice invoice;
  Emitter::Details emitter;
  QStringList warnings;  // printed anyway, but worth telling the operator (Portuguese)

  bool accepted() const { return refusal.isEmpty(); }
};

// Reads an authorized NF-e model 55, layout 4.00: an nfeProc, or a bare NFe when it may be
// printed without its protocol (test environment or contingency).  Refuses whatever does not
// add up rather than printing something wrong.  `fileSize` is the size of the file the
// document's bytes come from, when only its first bytes were read (a file too big to print).
NfeXmlReading readNfeXml(const QByteArray& document, qint64 fileSize = -1);

}  // namespace danfe
