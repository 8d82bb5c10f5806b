/*
 * Maps ASCII text to FENK codes, one code for each character, with the space and the underscore
 * handled here and the rest looked up by LatinCodeOfAscii; the first character without a code
 * throws, so no partial result comes back.
 */
#include "fenkbase/conversion/fenkconvert.h"

#include "fenkbase/internal/latincodes.h"
#include "sgutil/core/exception.h"

namespace fenk {

namespace {

constexpr char16_t kUnderscoreCode = 0x020C;

}  // namespace

CFENKString ConvertAsciiToFENK(sgutil::CSession* /*session*/, const std::u16string& text,
                               uint16_t /*language*/, int /*mode*/) {
  CFENKString codes;
  codes.reserve(text.size());
  for (const char16_t character : text) {
    if (character == u' ') {
      codes.push_back(kRegularSpaceCode);
    } else if (character == u'_') {
      codes.push_back(kUnderscoreCode);
    } else if (const auto code = internal::LatinCodeOfAscii(character)) {
      codes.push_back(*code);
    } else {
      SG_THROW(sgutil::CNotSupportedException, u"ConvertAsciiToFENK");
    }
  }
  return codes;
}

}  // namespace fenk
