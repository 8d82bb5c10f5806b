// The binary conversion tables "m2u.dat" and "u2m.dat" and the extra
// conversion tables come from the unit: any block must be read into a
// table, or refused with sgutil::CFormatException, and every lookup in a
// table read must stay inside the block. The input's first byte says which
// reader gets the rest; the lookups take keys from the input's tail.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fenkbase/conversion/extraconversiontable.h"
#include "sgutil/core/exception.h"
#include "sgutil/doublearray/doublearrayconversiontable.h"
#include "sgutil/doublearray/idoublearray.h"

namespace {

void ReadBinaryTable(const uint8_t* data, std::size_t size, bool fromFENK) {
  using Table = sgutil::CDoubleArrayConversionTable;
  const Table table(data, static_cast<uint32_t>(size),
                    fromFENK ? Table::EDirection::kFromFENK : Table::EDirection::kToFENK);
  // Every suffix of the last 16 bytes as a key.
  const std::size_t keyStart = size > 16 ? size - 16 : 0;
  for (std::size_t start = keyStart; start < size; ++start) {
    const sgutil::CTextData key(reinterpret_cast<const char*>(data + start),
                                static_cast<uint32_t>(size - start));
    uint32_t node = 0;
    // The conversions search text in memory through the byte form, others
    // through a key object: both must agree.
    uint32_t inPlaceNode = 0;
    const uint32_t inPlace = table.Match(reinterpret_cast<const char*>(data + start),
                                         static_cast<uint32_t>(size - start), inPlaceNode);
    const uint32_t matched = table.Match(key, node);
    if (matched != inPlace || (matched != 0 && node != inPlaceNode)) __builtin_trap();
    if (matched == 0) continue;
    const uint32_t values = table.GetValueCount(node);
    uint32_t chosen = 0;
    table.Select(node, 0, 0xFF, 0, chosen);
    std::u16string output;
    for (uint32_t value = 0; value < values && value < 8; ++value) {
      table.AppendValue(node, value, output);
    }
  }
}

void ReadExtraTable(const uint8_t* data, std::size_t size, int form) {
  if (form == 0) {
    const fenk::CCodeSequenceTable table(data, size);
    const std::u16string key = u"A";
    table.Lookup(key.data(), key.size());
  } else if (form == 1) {
    const fenk::CCodeSequenceTable table(data, size, 9, [](char16_t code) { return code >> 8; });
    table.Lookup(u"AB", 2);
  } else {
    const fenk::CCodePageToFENKExtraConversionTable table(
        data, size, [](uint8_t byte) { return byte >= 0x81; });
    table.Lookup("\x81\x40", 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0] % 5;
  try {
    if (selector < 2) {
      ReadBinaryTable(data + 1, size - 1, selector == 0);
    } else {
      ReadExtraTable(data + 1, size - 1, selector - 2);
    }
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}
