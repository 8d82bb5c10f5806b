#include "app/internal/navigationroworder.h"

#include <algorithm>
#include <limits>

#include "fenkboimp/text/istringcompare.h"

namespace navigationrows {

namespace {

// -1, 0 or 1 as x orders before, with or after y.
int CompareNumbers(int64_t x, int64_t y) {
  // A numbered row goes before one without a number.
  const bool hasX = x != 0;
  const bool hasY = y != 0;
  if (hasX != hasY) return hasX ? -1 : 1;
  if (x != y) return x < y ? -1 : 1;
  return 0;
}

int CompareBytes(const std::string& x, const std::string& y) {
  const int order = x.compare(y);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareRows(const SRowKey& x, const SRowKey& y, int32_t column) {
  int result = 0;
  if (column == 0) {
    (result = CompareBytes(x.first, y.first)) || (result = CompareNumbers(x.number, y.number)) ||
        (result = CompareBytes(x.second, y.second));
  } else {
    (result = CompareNumbers(x.number, y.number)) || (result = CompareBytes(x.second, y.second)) ||
        (result = CompareBytes(x.first, y.first));
  }
  return result;
}

}  // namespace

std::string CollationKey(std::u16string_view text, fenk::IStringCompare* collation) {
  std::string key;
  if (collation == nullptr) {
    key.reserve(text.size() * 2);
    for (const char16_t code : text) {
      key.push_back(static_cast<char>(code >> 8));
      key.push_back(static_cast<char>(code & 0xFF));
    }
    return key;
  }
  const auto count = static_cast<uint32_t>(text.size());
  // A key that fills the buffer may have been cut: try again larger.
  for (size_t size = 4 * size_t{count} + 32;; size *= 2) {
    key.resize(size);
    const uint32_t written = collation->GetSortKey(
        text.data(), count, reinterpret_cast<uint8_t*>(key.data()), static_cast<uint32_t>(size));
    if (written < size) {
      key.resize(written);
      return key;
    }
  }
}

int64_t RowNumber(int32_t parsed, bool rightToLeft) {
  if (!rightToLeft) return parsed;
  return parsed == std::numeric_limits<int32_t>::min() ? 0
                                                       : (parsed < 0 ? -int64_t{parsed} : parsed);
}

bool RowBefore(const std::vector<SRowKey>& keys, uint32_t a, uint32_t b, int32_t column,
               bool ascending) {
  const SRowKey& x = keys.at(a);
  const SRowKey& y = keys.at(b);
  // A column without keys keeps the supplier's order either way.
  if (column != 0 && column != 1) return a < b;
  int result = CompareRows(x, y, column);
  if (result == 0) result = a < b ? -1 : (a > b ? 1 : 0);
  return ascending ? result < 0 : result > 0;
}

void SortRows(std::vector<uint32_t>& order, const std::vector<SRowKey>& keys, int32_t column,
              bool ascending) {
  for (const uint32_t row : order) {
    // Checked once here, so that the comparator's own checks never fire
    // in the middle of the sort.
    (void)keys.at(row);
  }
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return RowBefore(keys, a, b, column, ascending); });
}

}  // namespace navigationrows
