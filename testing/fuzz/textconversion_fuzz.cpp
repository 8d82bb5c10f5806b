// Any 16-bit units as Unicode text and as FENK codes, converted whole both
// ways over the standard test conversion tables, once as they usually go
// (long plain stretches in one go) and once a character at a time (a
// pre-transform that never takes the text forces the steps): both must
// give the same result or fail alike. The first byte picks the language
// and the mode; the conversions of one process share their per-thread
// state, so inputs in other languages and modes run between any two.
// Seeds in testing/fuzz/corpus/textconversion/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/takesnothing.h"
#include "sgutil/core/exception.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The result of the conversion, or nothing when it throws.
template <class Convert>
auto Outcome(Convert&& convert) -> std::optional<decltype(convert())> {
  try {
    return convert();
  } catch (const sgutil::CException&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* system = new fenksystem::CConversionFENKSystem();
  (void)system;
  if (size == 0) return 0;
  constexpr uint16_t kLanguages[] = {0, 1, 14, 0xFFFF};
  const uint16_t language = kLanguages[data[0] & 3];
  const int32_t mode = (data[0] >> 2) & 1;
  std::u16string units;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  static fenksystem::CTakesNothing<fenk::IUnicodeToFENKDataTransform> toFENK;
  static fenksystem::CTakesNothing<fenk::IFENKToUnicodeDataTransform> toUnicode;
  Check(Outcome([&] { return fenk::UnicodeToFENK(units, language, mode); }) ==
        Outcome([&] { return fenk::UnicodeToFENK(units, language, mode, &toFENK); }));
  const fenk::CFENKString codes(units);
  Check(Outcome([&] { return fenk::FENKToUnicode(codes, language, mode); }) ==
        Outcome([&] { return fenk::FENKToUnicode(codes, language, mode, &toUnicode); }));
  return 0;
}
