// libFuzzer over the NF-e XML reader: any bytes must come back either refused with a message
// or accepted with a key whose check digit holds, and never through the error path.
#include "invoice/access_key.h"
#include "nfexml/nfe_xml_reader.h"
#include "support/aborting_presenter.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool holds(const danfe::NfeXmlReading& reading) {
  if (!reading.accepted()) return reading.refusal.startsWith(QStringLiteral("NF-e recusada: "));
  const QString& key = reading.invoice.accessKey;
  return key.size() == 44 && danfe::modulo11CheckDigit(key.left(43)) == key.right(1) &&
         reading.invoice.items.size() == reading.invoice.itemCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  danfe::test::AbortingPresenter::install();
  const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!holds(danfe::readNfeXml(document))) std::abort();
  return 0;
}
