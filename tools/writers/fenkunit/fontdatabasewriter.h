#pragma once
// The FENK font database "FONTINFO\FENKFONT.DAT" of a test unit, as bytes
// (docs/formats/fenkfont.md): a 32-byte header of zeros and one 332-byte
// record per font. Nothing is checked, so that a test can write odd files.

#include <cstdint>
#include <string>
#include <vector>

namespace fenkunit {

struct SFontRecord {
  uint16_t id = 0;
  uint16_t script = 9;
  bool systemFont = true;
  std::u16string faceName;      // cut to 99 units, the whole field; a 0 follows when shorter
  std::u16string familyName{};  // FENK codes, cut to 32 codes, the whole field
  uint8_t styleCode = 0;        // 0-7: pairs of regular, bold, italic, bold italic
};

// The file: header, records, then the trailing bytes (a partial record).
std::string FontDatabaseFile(const std::vector<SFontRecord>& records,
                             const std::string& trailing = {});

}  // namespace fenkunit
