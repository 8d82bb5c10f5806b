// The version text of the machine's web browser component from any bytes
// (taken as 16-bit codes): the leading number is read without overflow,
// stays within its cap, and is there exactly when the text starts with a
// digit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/startup/applicationversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t at = 0; at + 1 < size; at += 2)
    text += static_cast<char16_t>(data[at] | (data[at + 1] << 8));
  const std::optional<int32_t> number = ReadLeadingVersionNumber(text);
  const bool startsWithDigit = !text.empty() && text[0] >= u'0' && text[0] <= u'9';
  if (number.has_value() != startsWithDigit) std::abort();
  if (number && (*number < 0 || *number > kLargestVersionNumber)) std::abort();
  return 0;
}
