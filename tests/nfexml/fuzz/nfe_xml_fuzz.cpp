// libFuzzer over the NF-e XML reader: any bytes must come back either refused with a message
// or accepted with a key whose check digit holds, and never through the error path.
#include "diagnostics/message_box.h"
#include "nfexml/access_key_parts.h"
#include "nfexml/nfe_xml_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A failure that reaches the error path is a finding.
class AbortingPresenter final : public danfe::MessagePresenter {
 public:
  void show(const danfe::MessageRequest& request) override {
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
    std::abort();
  }
};

bool holds(const danfe::NfeXmlReading& reading) {
  if (!reading.accepted()) return reading.refusal.startsWith(QStringLiteral("NF-e recusada: "));
  const QString& key = reading.nota.ChaveNFe;
  return key.size() == 44 && danfe::accessKeyCheckDigit(key.left(43)) == key.right(1) &&
         reading.nota.itens().Count() == reading.nota.Quantidade_itens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static AbortingPresenter presenter;
  static const bool installed = (danfe::setMessagePresenter(&presenter), true);
  (void)installed;
  const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!holds(danfe::readNfeXml(document))) std::abort();
  return 0;
}
