#pragma once
// The order of the categorized hit list's rows when the user sorts by a
// column. As in the publication list, each row's texts are turned once into
// collation sort keys and the number at the start of its second text; the
// hit count is kept beside them.
//
// The order is a strict weak ordering in both directions, whatever the rows
// hold: rows with a number (above 0) come before rows without, among the
// rows without a number those with hits come first, and the supplier row
// ends every tie, so that
// sorting the same rows twice gives one order. Descending is the ascending
// order read backwards.

#include <cstdint>
#include <string>
#include <vector>

namespace searchrows {

struct SRowKey {
  // Collation sort keys of the title and of the second text.
  std::string title;
  std::string second;
  // The number at the start of the second text; 0 or less for none.
  int64_t number = 0;
  uint32_t count = 0;
};

// True when supplier row a goes before supplier row b. Column 0 the title,
// 1 the second text, 2 the hit count; other columns keep the supplier's
// order. Rows past the keys throw std::out_of_range.
bool RowBefore(const std::vector<SRowKey>& keys, uint32_t a, uint32_t b, int32_t column,
               bool ascending);

// Sorts the display order (supplier rows) by the column.
void SortRows(std::vector<uint32_t>& order, const std::vector<SRowKey>& keys, int32_t column,
              bool ascending);

}  // namespace searchrows
