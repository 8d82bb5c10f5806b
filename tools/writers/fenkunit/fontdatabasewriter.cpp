/*
 * Builds a font database in memory: a zero header, one fixed-size record per font in the order
 * given, then the caller's trailing bytes unchanged. Each record starts as zeros and is filled in
 * at fixed byte offsets, so bytes that are not set stay 0.
 */
#include "fenkunit/fontdatabasewriter.h"

#include <algorithm>

namespace fenkunit {

namespace {

constexpr std::size_t kFontDatabaseHeaderSize = 32;
constexpr std::size_t kRecordSize = 332;

void FontDatabasePutU16(std::string& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void PutUnits(std::string& bytes, std::size_t at, const std::u16string& units, std::size_t room) {
  // Cutting to the room keeps a long name out of the next field: the face name fills 64 to 261 (99
  // units of 2 bytes) and the family name 262 to 325, just before the style byte at 326.
  const std::size_t count = std::min(units.size(), room);
  for (std::size_t index = 0; index < count; ++index)
    FontDatabasePutU16(bytes, at + 2 * index, units[index]);
}

}  // namespace

std::string FontDatabaseFile(const std::vector<SFontRecord>& records, const std::string& trailing) {
  std::string bytes(kFontDatabaseHeaderSize, '\0');
  for (const SFontRecord& font : records) {
    std::string record(kRecordSize, '\0');
    FontDatabasePutU16(record, 0, font.id);
    FontDatabasePutU16(record, 8, font.script);
    FontDatabasePutU16(record, 36, font.systemFont ? 1 : 0);
    PutUnits(record, 64, font.faceName, 99);
    PutUnits(record, 262, font.familyName, 32);
    record[326] = static_cast<char>(font.styleCode);
    bytes += record;
  }
  return bytes + trailing;
}

}  // namespace fenkunit
