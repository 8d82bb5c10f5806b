/*
 * Assembles a document from 50 byte strings held in memory, one per area. The setters replace an
 * area's bytes and return the writer, so calls can be chained; nothing is laid out until Build or
 * BuildAt runs. AreasAndText then writes the areas in number order behind their commands, and
 * Header is made last because it needs the finished length. AreaCommandOffset repeats that layout
 * arithmetic, so it must change together with AreasAndText.
 */
#include "fenkdocument/documentwriter.h"

#include <utility>

namespace fenkdocument {

namespace {

constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kCommandSize = 6;

// Overwrites in place; the length stays the same as long as the value fits behind `at`.
void Put(std::string& bytes, std::size_t at, const std::string& value) {
  bytes.replace(at, value.size(), value);
}

}  // namespace

std::string CodeBytes(std::u16string_view codes) {
  // Fuzz targets write a file per input: no temporary per code.
  std::string bytes(2 * codes.size(), '\0');
  for (std::size_t i = 0; i < codes.size(); ++i) {
    bytes[2 * i] = static_cast<char>(codes[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(codes[i] >> 8);
  }
  return bytes;
}

// Bits above the low 16 are dropped, so larger counts wrap.
std::string U16(uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string U32(uint32_t value) { return U16(value & 0xFFFF) + U16(value >> 16); }

// The stored length is split into whole kilobytes at 106 and the remaining 0 to 1023 bytes at 110.
// A new writer's document has 512 + 50 × 6 + 2 = 814 bytes, so 302 is stored, as 0 and 302. `end`
// must be at least 512, or the subtraction wraps.
std::string Header(uint64_t end, int level) {
  std::string header(kHeaderSize, '\0');
  const uint64_t stored = end - kHeaderSize;
  Put(header, 106, U32(static_cast<uint32_t>(stored >> 10)));
  Put(header, 110, U16(static_cast<uint32_t>(stored & 0x3FF)));
  header[114] = static_cast<char>(level / 2);
  Put(header, 122, U32(0xD0ED629D));
  return header;
}

CDocumentWriter::CDocumentWriter() { m_areas[kTextArea] = CodeBytes(std::u16string(1, kEndCode)); }

CDocumentWriter& CDocumentWriter::SetLevel(int level) {
  m_level = level;
  return *this;
}

// An area number of 50 or more throws std::out_of_range; 49 replaces the text.
CDocumentWriter& CDocumentWriter::SetArea(uint32_t area, std::string bytes) {
  m_areas.at(area) = std::move(bytes);
  return *this;
}

// Replaces the end code set by the constructor too, so the codes must bring their own if the text
// is to have one.
CDocumentWriter& CDocumentWriter::SetText(std::u16string_view codes) {
  return SetTextBytes(CodeBytes(codes));
}

CDocumentWriter& CDocumentWriter::SetTextBytes(std::string bytes) {
  m_areas[kTextArea] = std::move(bytes);
  return *this;
}

CDocumentWriter& CDocumentWriter::SetTextLengthField(uint32_t units) {
  m_textLengthField = units;
  return *this;
}

std::string CDocumentWriter::AreasAndText() const {
  std::size_t size = 0;
  for (const std::string& area : m_areas) size += kCommandSize + area.size();
  std::string bytes;
  bytes.reserve(size);
  for (uint32_t area = 0; area < kAreaCount; ++area) {
    bytes += U16(0xC001 + area);
    // The text's length comes from its own field, 0 unless set, and not from its data. For the
    // other areas an odd last byte is written but not counted.
    bytes += U32(area == kTextArea ? m_textLengthField
                                   : static_cast<uint32_t>(m_areas[area].size() / 2));
    bytes += m_areas[area];
  }
  return bytes;
}

std::string CDocumentWriter::Build() const { return BuildAt({}, {}); }

std::string CDocumentWriter::BuildAt(const std::string& before, const std::string& after) const {
  const std::string body = AreasAndText();
  std::string file;
  file.reserve(before.size() + kHeaderSize + body.size() + after.size());
  file += before;
  // The end counts the bytes ahead of the header but not those behind the document.
  file += Header(before.size() + kHeaderSize + body.size(), m_level);
  file += body;
  file += after;
  return file;
}

// Counts from the document's own header, so add the size of `before` for BuildAt. In a new writer
// area 49 has its command at 512 + 49 × 6 = 806.
uint32_t CDocumentWriter::AreaCommandOffset(uint32_t area) const {
  uint32_t offset = kHeaderSize;
  for (uint32_t before = 0; before < area; ++before) {
    offset += kCommandSize + static_cast<uint32_t>(m_areas[before].size());
  }
  return offset;
}

}  // namespace fenkdocument
