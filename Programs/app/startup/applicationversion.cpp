/*
 * Reads the leading digits, capping after each one: at most 100000 * 10 + 9 is computed, which
 * fits int32_t.
 */
#include "app/startup/applicationversion.h"

#include <algorithm>

std::optional<int32_t> ReadLeadingVersionNumber(std::u16string_view version) {
  int32_t number = 0;
  std::size_t at = 0;
  for (; at < version.size() && version[at] >= u'0' && version[at] <= u'9'; ++at) {
    number = std::min(number * 10 + (version[at] - u'0'), kLargestVersionNumber);
  }
  if (at == 0) return std::nullopt;
  return number;
}
