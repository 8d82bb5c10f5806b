/*
 * Turns table keywords into kind numbers and packs numbers into the eight-byte keys that the
 * selection trie is searched with. SkipFENKMarks wraps the inline mark rule as a plain function
 * that can serve as a trie's skip function.
 */
#include "sgutil/doublearray/doublearrayfenk.h"

#include "sgutil/streams/littleendian.h"

namespace sgutil {

int32_t GetTableKind(std::u16string_view keyword) {
  static constexpr std::u16string_view kKeywords[] = {u"DT", u"DI", u"TX", u"AR", u"GD"};
  for (int32_t kind = 0; kind < 5; ++kind) {
    if (keyword == kKeywords[kind]) return kind;
  }
  return -1;
}

uint32_t SkipFENKMarks(const IDoubleArray::IData& key, uint32_t position) {
  return SkipFENKMarkCode(key, position);
}

std::string MakeEightByteKey(uint32_t first, uint16_t second, uint8_t third, uint8_t fourth) {
  std::string key;
  key.reserve(8);
  // Byte order must match the stored keys: first 0x102 gives 02 01 00 00.
  AppendLittleEndian(key, first, 4);
  AppendLittleEndian(key, second, 2);
  key.push_back(static_cast<char>(third));
  key.push_back(static_cast<char>(fourth));
  return key;
}

std::vector<std::string> MakeEightByteKeys(uint32_t first, uint16_t second, uint8_t third,
                                           const std::vector<int32_t>& lastBytes) {
  std::vector<std::string> keys;
  keys.reserve(lastBytes.size());
  for (int32_t last : lastBytes) {
    // Only the low byte counts, so -1 gives 0xFF and 256 gives 0.
    keys.push_back(MakeEightByteKey(first, second, third, static_cast<uint8_t>(last & 0xFF)));
  }
  return keys;
}

}  // namespace sgutil
