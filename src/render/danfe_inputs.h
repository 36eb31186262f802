#pragma once

#include "invoice/emitter.h"
#include "invoice/invoice.h"
#include "invoice/printable_invoice.h"
#include "picture/picture.h"
#include "render/danfe_layout.h"

#include <QDateTime>
#include <QString>

namespace danfe {

// The emitter's logo as the header scales it: the picture and its size in twips on the screen.
struct Logo {
  Picture picture;
  double width = 0;
  double height = 0;
  bool hasPicture() const { return !picture.isNull(); }
};

// Everything a DANFE is drawn from, gathered by the caller before the run: nothing in the
// drawing looks anything up.
struct DanfeInputs {
  Invoice invoice;
  Emitter emitter;
  OperatorEntries entries;
  QString erpVersion;      // printed in the footer
  QString programVersion;  // printed in the footer
  Logo logo;
  Orientation orientation = Orientation::Portrait;  // of the paper
  DanfeLayout layout = DanfeLayout::Erp;
  // A packing list may follow the DANFE pages: not for a record without colour/size lines of
  // its own to list (an NF-e read from XML).
  bool packingListAllowed = true;
  // The moment of printing, taken once when the inputs are gathered: every page (and each
  // part of a document drawn in parts) prints the same departure time.
  QDateTime printedAt = QDateTime::currentDateTime();
};

}  // namespace danfe
