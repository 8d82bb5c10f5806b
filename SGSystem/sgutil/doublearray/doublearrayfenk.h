#pragma once
// Helpers of the FENK conversion tables and character data that live with
// the double-array trie: table-kind keywords, the skip function over FENK
// mark codes, and eight-byte keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/doublearray/idoublearray.h"

namespace sgutil {

// The table kind of a keyword: "DT", "DI", "TX", "AR", "GD" give 0 to 4
// (exact and case-sensitive); any other text gives -1.
int32_t GetTableKind(std::u16string_view keyword);

// A skip function (IDoubleArray::SkipFunction) over keys of 16-bit FENK
// codes, low byte first: at an even position it skips the 2 bytes of the
// code there when that is 0xFB53, 0xFB55, 0xFB56, or lies in 0xFBD2-0xFBDA or
// 0xFC40-0xFC4F; otherwise, at an odd position and where no whole code is
// left, it skips nothing.
uint32_t SkipFENKMarks(const IDoubleArray::IData& key, uint32_t position);

// The same rule over any key type with GetLength() and operator[], for walks
// that inline it (TMemoryDoubleArrayHelper::LongestMatchSkipping).
template <class Key>
inline uint32_t SkipFENKMarkCode(const Key& key, uint32_t position) {
  if (position % 2 != 0 || position >= key.GetLength() || key.GetLength() - position < 2) {
    return 0;
  }
  const uint32_t code = key[position] | key[position + 1] << 8;
  const bool mark = code == 0xFB53 || code == 0xFB55 || code == 0xFB56 ||
                    (code >= 0xFBD2 && code <= 0xFBDA) || (code >= 0xFC40 && code <= 0xFC4F);
  return mark ? 2 : 0;
}

// An eight-byte key: a 32-bit number, a 16-bit number and two bytes, each
// little-endian, in this order.
std::string MakeEightByteKey(uint32_t first, uint16_t second, uint8_t third, uint8_t fourth);

// One eight-byte key per integer, in list order, with the fixed first three
// parts and the integer's low byte as the last.
std::vector<std::string> MakeEightByteKeys(uint32_t first, uint16_t second, uint8_t third,
                                           const std::vector<int32_t>& lastBytes);

}  // namespace sgutil
