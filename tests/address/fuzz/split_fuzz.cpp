// libFuzzer over the street-line split: any bytes, read as UTF-8, must split without a
// reported failure into trimmed results made of the line's own characters.
#include "address/street_line_split.h"
#include "split_properties.h"
#include "support/aborting_presenter.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Beyond 16-bit positions the split reports an overflow on purpose.  A UTF-8 line never has
// more characters than bytes, so this bound keeps the line within them.
constexpr size_t kLongestLine = 32767;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  danfe::test::AbortingPresenter::install();
  if (size > kLongestLine) return 0;
  const QString line =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString street = line;
  QString number;
  QString complement;
  danfe::splitStreetNumberComplement(street, number, complement);
  for (const QString& part : {street, number, complement})
    if (foreignCharacter(line, part) != 0 || !isTrimmed(part)) std::abort();
  return 0;
}
