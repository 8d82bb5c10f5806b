#pragma once
// A writer of TrueType font files (docs/formats/truetype-name.md) for
// tests: an offset table, table records, and a "name" table with the name
// records given. Only what the system reads is written: the other table
// records point at nothing. Nothing is checked, so that a test can write
// odd files on purpose.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct STrueTypeName {
  uint16_t platform = 1;
  uint16_t encoding = 0;
  uint16_t language = 0;
  uint16_t nameId = 4;
  std::string text;
  // The offset stored for the text in the string storage, instead of where
  // the writer puts it.
  std::optional<uint16_t> storedOffset{};
};

struct STrueTypeFont {
  std::vector<STrueTypeName> names;
  // Table records written before the "name" record.
  uint16_t tablesBeforeName = 3;
  // Whether the "name" record is written at all.
  bool hasNameTable = true;
};

// The font's bytes; the name table follows the table records.
std::string WriteTrueTypeFont(const STrueTypeFont& font);

}  // namespace testsupport
