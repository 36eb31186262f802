#pragma once

#include "diagnostics/process_values.h"
#include "invoice/emitter.h"
#include "invoice/invoice.h"
#include "invoice/printable_invoice.h"
#include "render/drawing_target.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace danfe {

// The emitter's logo as the header scales it: the picture and its size in twips on the screen.
struct Logo {
  QImage picture;
  double Width = 0;
  double Height = 0;
  bool hasPicture() const { return !picture.isNull(); }
};

inline constexpr const char* kLogoFileName = "LogoDanfe.jpg";

// Loads a picture file into a logo; an unreadable file gives the empty logo.
Logo loadLogotipo(const QString& path);

// The emitter's logo: Dlls/ under the working folder first, then Fundos/ under the log's base
// folder (the working folder while that base is empty).  A missing or unreadable file gives
// the empty logo.
Logo findDanfeLogo(const QString& logBase);

// Everything a DANFE is drawn from, gathered by the caller before the run: nothing in the
// drawing looks anything up.
struct DanfeInputs {
  Invoice invoice;
  Emitter emitter;
  OperatorEntries entries;
  QString erpVersion;      // printed in the footer
  QString programVersion;  // printed in the footer
  Logo logo;
  int16_t orientation = DrawingTarget::kPortrait;  // of the paper
  // A packing list may follow the DANFE pages: not for a record without colour/size lines of
  // its own to list (an NF-e read from XML).
  bool packingListAllowed = true;
};

// The inputs of a print run from the loaded invoice and what the program keeps for the run:
// the operator's entries as written back, the versions, the paper's orientation; the logo is
// looked up under the log's base folder.
DanfeInputs danfeInputs(PrintableInvoice printable, const ProcessValues& process,
                        const QString& logBase);

}  // namespace danfe
