#pragma once
// Helpers of the FENK conversion tables and character data that live with
// the double-array trie: table-kind keywords, the skip function over FENK
// mark codes, and eight-byte keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/idoublearray.h"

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

// An eight-byte key: a 32-bit number, a 16-bit number and two bytes, each
// little-endian, in this order.
std::string MakeEightByteKey(uint32_t first, uint16_t second, uint8_t third, uint8_t fourth);

// One eight-byte key per integer, in list order, with the fixed first three
// parts and the integer's low byte as the last.
std::vector<std::string> MakeEightByteKeys(uint32_t first, uint16_t second, uint8_t third,
                                           const std::vector<int32_t>& lastBytes);

}  // namespace sgutil
