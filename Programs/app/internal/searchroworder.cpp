#include "app/internal/searchroworder.h"

#include <algorithm>

namespace searchrows {

namespace {

template <typename T>
int Compare(const T& x, const T& y) {
  return x < y ? -1 : (y < x ? 1 : 0);
}

// Rows with a number first, in their order; the rest tie here.
int CompareNumbers(int64_t x, int64_t y) {
  const bool hasX = x > 0;
  const bool hasY = y > 0;
  if (hasX != hasY) return hasX ? -1 : 1;
  return hasX ? Compare(x, y) : 0;
}

// Rows with hits first, the fewer hits first among them.
int CompareCounts(uint32_t x, uint32_t y) {
  if ((x != 0) != (y != 0)) return x != 0 ? -1 : 1;
  return Compare(x, y);
}

int CompareRows(const SRowKey& x, const SRowKey& y, int32_t column) {
  int result = 0;
  switch (column) {
    case 0:
      (result = Compare(x.title, y.title)) || (result = CompareNumbers(x.number, y.number)) ||
          (result = Compare(x.second, y.second));
      break;
    case 1:
      // Numbered rows by their numbers, the others by their counts; then
      // the texts and the titles.
      (result = CompareNumbers(x.number, y.number)) ||
          (x.number <= 0 && (result = CompareCounts(x.count, y.count))) ||
          (result = Compare(x.second, y.second)) || (result = Compare(x.title, y.title));
      break;
    case 2:
      result = Compare(x.count, y.count);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace

bool RowBefore(const std::vector<SRowKey>& keys, uint32_t a, uint32_t b, int32_t column,
               bool ascending) {
  int result = CompareRows(keys.at(a), keys.at(b), column);
  if (result == 0) result = Compare(a, b);
  return ascending ? result < 0 : result > 0;
}

void SortRows(std::vector<uint32_t>& order, const std::vector<SRowKey>& keys, int32_t column,
              bool ascending) {
  // Checked once here, so that the comparator's own checks never fire in
  // the middle of the sort.
  for (const uint32_t row : order) (void)keys.at(row);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return RowBefore(keys, a, b, column, ascending); });
}

}  // namespace searchrows
