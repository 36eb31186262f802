#pragma once

#include "invoice/invoice.h"
#include "nfexml/nfe_xml_reader.h"
#include "nfexml/xml_tree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace danfe {

// Applies one event (procEventoNFe or retEvento) to the note read: a registered cancellation
// marks it cancelled; any other event is only told in the warnings, as the DANFE shows none.
// Answers why the event is refused (Portuguese: another note's, or no event at all), or the
// empty text.
QString applyNfeEvent(const XmlElement& event, Invoice& invoice, QStringList& warnings);

// Applies an event kept in a file of its own to an accepted reading; a refused event makes the
// reading refused.
void addNfeEventDocument(NfeXmlReading& reading, const QByteArray& document);

}  // namespace danfe
