// Any UTF-16 text as a query string (the link texts of multimedia items
// carry one) and a parameter name: the first unit gives the name's length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sgutil/text/querystring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  if (units.empty()) return 0;
  const std::size_t nameLength = std::min<std::size_t>(units[0] % 8, units.size() - 1);
  const std::u16string name = units.substr(1, nameLength);
  const std::u16string query = units.substr(1 + nameLength);
  const std::u16string value = sgutil::CQueryString(query).GetParameter(name);
  // A value is always a piece of the query.
  if (!value.empty() && query.find(value) == std::u16string::npos) std::abort();
  return 0;
}
