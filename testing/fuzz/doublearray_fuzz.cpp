// Reads any bytes as a stored double-array trie and queries it. The first
// byte chooses the reader: the compressed form, the plain form or the
// paired table; the next up to 16 bytes are a key to look up besides a few
// fixed ones. Bad data must end in CFormatException.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/pairedtable.h"
#include "sgutil/doublearray/doublearrayfenk.h"
#include "sgutil/doublearray/memorydoublearray.h"
#include "sgutil/doublearray/memorydoublearrayhelper.h"

namespace {

void Query(const sgutil::IDoubleArray& trie, const std::string& key, bool walksBack) {
  std::vector<sgutil::IDoubleArray::Match> matches;
  std::vector<uint32_t> values;
  uint32_t value = 0;
  for (const std::string& text : {key, std::string(), std::string("a"), std::string("ab")}) {
    const auto length = static_cast<uint32_t>(text.size());
    trie.LongestMatch(text.data(), length, value);
    trie.AllMatches(text.data(), length, matches);
    trie.Find(text.data(), length, value);
    trie.PrefixValues(text.data(), length, values);
  }
  if (walksBack) {
    for (uint32_t v = 0; v < trie.GetValueCount() && v < 64; ++v) trie.GetKey(v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  const uint8_t mode = data[0] % 3;
  const std::size_t keyLength = std::min<std::size_t>(size - 1, data[0] / 3 % 17);
  const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
  const std::size_t blockSize = size - 1 - keyLength;
  // A copy of the exact size, so that the sanitizer sees any read past it.
  auto block = std::make_unique<uint8_t[]>(blockSize);
  if (blockSize > 0) std::memcpy(block.get(), data + 1 + keyLength, blockSize);
  const auto available = static_cast<uint32_t>(blockSize);
  try {
    if (mode == 0) {
      sgutil::CCompressedMemoryDoubleArray trie(block.get(), available);
      Query(trie, key, false);
      trie.SetSkipFunction(sgutil::SkipFENKMarks);
      Query(trie, key, false);
    } else if (mode == 1) {
      Query(sgutil::CMemoryDoubleArray(block.get(), available), key, true);
    } else {
      const sgutil::CPairedTable table(block.get(), available, true);
      Query(table.GetFirstTrie(), key, false);
      Query(table.GetSecondTrie(), key, false);
      uint32_t record = 0;
      if (table.GetFirstTrie().LongestMatch(key.data(), static_cast<uint32_t>(key.size()), record) >
              0 &&
          record < table.GetRecordTable().GetRecordCount() &&
          table.GetRecordTable().GetFieldCount() > 0 &&
          table.GetRecordTable().GetFieldType(0) == sgutil::kRecordFieldStringList) {
        const sgutil::CRecordTable& records = table.GetRecordTable();
        for (uint32_t i = 0; i < records.GetListCount(record, 0); ++i) {
          records.GetListElement(record, 0, i);
        }
      }
    }
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}
