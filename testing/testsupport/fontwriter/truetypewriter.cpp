/*
 * Assembles a big-endian font file from separate buffers and joins them at the end. The name table
 * is built before its record is written, since the record stores the table's size. Name records
 * and their texts grow side by side in two strings, so that a text's offset is known when its
 * record is written.
 */
#include "fontwriter/truetypewriter.h"

namespace testsupport {

namespace {

void Put16(std::string& bytes, uint32_t value) {
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
  bytes.push_back(static_cast<char>(value & 0xFF));
}

void Put32(std::string& bytes, uint32_t value) {
  Put16(bytes, value >> 16);
  Put16(bytes, value & 0xFFFF);
}

}  // namespace

std::string WriteTrueTypeFont(const STrueTypeFont& font) {
  const uint32_t tables = font.tablesBeforeName + (font.hasNameTable ? 1u : 0u);
  std::string bytes;
  Put32(bytes, 0x00010000);  // sfnt version 1.0
  Put16(bytes, tables);
  Put16(bytes, 0);  // search range, entry selector and range shift: unused
  Put16(bytes, 0);
  Put16(bytes, 0);
  // A 12-byte header and 16 bytes per record: three other tables plus the name table put it at 12
  // + 64 = 76.
  const uint32_t nameOffset = 12 + 16 * tables;
  for (uint32_t index = 0; index < font.tablesBeforeName; ++index) {
    // Tags are four characters, "glya", "glyb" and so on, and repeat from the 27th record.
    bytes += "gly" + std::string(1, static_cast<char>('a' + index % 26));
    Put32(bytes, 0);           // checksum
    Put32(bytes, nameOffset);  // offset, never read
    Put32(bytes, 0);           // length
  }
  std::string storage;
  std::string records;
  for (const STrueTypeName& name : font.names) {
    Put16(records, name.platform);
    Put16(records, name.encoding);
    Put16(records, name.language);
    Put16(records, name.nameId);
    Put16(records, static_cast<uint32_t>(name.text.size()));
    // Read before the text is appended, so texts of 5 and 3 bytes get offsets 0 and 5.
    Put16(records, name.storedOffset.value_or(static_cast<uint16_t>(storage.size())));
    storage += name.text;
  }
  std::string table;
  Put16(table, 0);  // format
  Put16(table, static_cast<uint32_t>(font.names.size()));
  // Where the texts start: 6 header bytes plus 12 per record, so 30 for two names.
  Put16(table, 6 + static_cast<uint32_t>(records.size()));
  table += records + storage;
  if (font.hasNameTable) {
    bytes += "name";
    Put32(bytes, 0);
    Put32(bytes, nameOffset);
    Put32(bytes, static_cast<uint32_t>(table.size()));
  }
  // The table's bytes are appended even when no record points at them.
  return bytes + table;
}

}  // namespace testsupport
