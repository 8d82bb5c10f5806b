#pragma once
// The order of the publication navigation list's rows when the user sorts
// by a column. Each row's texts are turned once into the collation's sort
// keys (whose byte order is the collation's order) and the number at the
// start of its second text; sorting then compares bytes and numbers only.
//
// The order is a strict weak ordering in both directions, whatever the
// texts hold: rows with a number come before rows without (a text that
// merely collates between two numbers cannot close a cycle), and the
// supplier row ends every tie, so that sorting the same rows twice gives
// one order. Descending is the ascending order read backwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenk {
class IStringCompare;
}

namespace navigationrows {

struct SRowKey {
  // Collation sort keys of the first- and second-column texts.
  std::string first;
  std::string second;
  // The number at the start of the second text; 0 for none.
  int64_t number = 0;
};

// A text's whole sort key in the collation; without one the codes, high
// byte first, so that bytes order as the codes do.
std::string CollationKey(std::u16string_view text, fenk::IStringCompare* collation);

// The number to keep for a row: right to left scripts compare magnitudes,
// and a value that does not count as a number gives 0.
int64_t RowNumber(int32_t parsed, bool rightToLeft);

// True when supplier row a goes before supplier row b. Columns other than
// 0 and 1 keep the supplier's order. Rows past the keys throw
// std::out_of_range.
bool RowBefore(const std::vector<SRowKey>& keys, uint32_t a, uint32_t b, int32_t column,
               bool ascending);

// Sorts the display order (supplier rows) by the column.
void SortRows(std::vector<uint32_t>& order, const std::vector<SRowKey>& keys, int32_t column,
              bool ascending);

}  // namespace navigationrows
