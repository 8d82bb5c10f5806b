#pragma once
// CDocumentWriter: the bytes of a FENK document, laid out as
// docs/formats/fenk-document.md says: a 512-byte header, the commands of
// areas 0 to 49 (0xC001 + n, then the area's length in 16-bit units), each
// followed by its data, area 49 being the text. Nothing is checked: a test
// may give odd or oversized areas on purpose.
//
// The area builders of fenkdocument/areabuilders.h give the data of the
// areas with a known layout.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fenkdocument {

// Codes as stored: 16-bit little-endian units.
std::string CodeBytes(std::u16string_view codes);
// A 16-bit or 32-bit little-endian value.
std::string U16(uint32_t value);
std::string U32(uint32_t value);

// A header whose stored length puts the document's end at the absolute
// position `end` (stored: end - 512), of the level (stored halved).
std::string Header(uint64_t end, int level);

class CDocumentWriter {
 public:
  static constexpr uint32_t kAreaCount = 50;
  static constexpr uint32_t kTextArea = 49;
  static constexpr char16_t kEndCode = 0xFB6A;

  // Level 90, every area empty, the text the end code alone.
  CDocumentWriter();

  CDocumentWriter& SetLevel(int level);
  // The data of an area 0 to 48.
  CDocumentWriter& SetArea(uint32_t area, std::string bytes);
  CDocumentWriter& SetText(std::u16string_view codes);
  CDocumentWriter& SetTextBytes(std::string bytes);
  // The length that the text's own command carries; readers ignore it.
  CDocumentWriter& SetTextLengthField(uint32_t units);

  // The document as a file of its own.
  std::string Build() const;
  // The document inside other bytes: `before` ahead of its header, `after`
  // behind its end. The stored length is the absolute end.
  std::string BuildAt(const std::string& before, const std::string& after) const;

  // Positions within Build(): an area's command, an area's data (the text
  // for area 49).
  uint32_t AreaCommandOffset(uint32_t area) const;
  uint32_t AreaDataOffset(uint32_t area) const { return AreaCommandOffset(area) + 6; }

 private:
  std::string AreasAndText() const;

  int m_level = 90;
  std::array<std::string, kAreaCount> m_areas;
  uint32_t m_textLengthField = 0;
};

}  // namespace fenkdocument
