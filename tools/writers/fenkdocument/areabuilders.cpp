/*
 * Serializes plain structures into area bytes by appending fixed-width fields in layout order.
 * Counts and offsets are derived from the data, and the offset functions repeat the same layout
 * arithmetic, so a change to a record's layout must be made in both. The edit history is a data
 * table with fixed slots.
 */
#include "fenkdocument/areabuilders.h"

#include "fenkdocument/documentwriter.h"

namespace fenkdocument {

namespace {

constexpr uint32_t kParagraphRecordsStart = 50;
constexpr char16_t kPlaceholderCode = 2300;

// Low byte first. The casts keep bytes of 0x80 and above from being sign-extended.
uint32_t ReadU16At(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Twelve fixed bytes, then both line arrays. Only the size of firstLines is stored, so secondLines
// must match it; with three lines each the record takes 12 + 12 = 24 bytes.
std::string ParagraphRecord(const SParagraph& paragraph) {
  std::string record(4, '\0');
  record += U16(static_cast<uint32_t>(paragraph.firstLines.size()));
  record += static_cast<char>(paragraph.style);
  record += U16(paragraph.length);
  record += U16(paragraph.lineCount);
  record += '\0';
  for (const uint16_t value : paragraph.firstLines) record += U16(value);
  for (const uint16_t value : paragraph.secondLines) record += U16(value);
  return record;
}

}  // namespace

std::string ParagraphTable(const std::vector<SParagraph>& paragraphs, uint16_t version) {
  // The header is 2 + 6 + 2 + 40 = 50 bytes, which kParagraphRecordsStart has to equal.
  std::string table = U16(version) + std::string(6, '\0') +
                      U16(static_cast<uint32_t>(paragraphs.size())) + std::string(40, '\0');
  for (const SParagraph& paragraph : paragraphs) table += ParagraphRecord(paragraph);
  return table;
}

// Adds up the sizes of the records before index, which may equal the number of paragraphs and then
// gives the end of the table.
uint32_t ParagraphRecordOffset(const std::vector<SParagraph>& paragraphs, std::size_t index) {
  uint32_t offset = kParagraphRecordsStart;
  for (std::size_t i = 0; i < index; ++i) {
    offset += static_cast<uint32_t>(ParagraphRecord(paragraphs[i]).size());
  }
  return offset;
}

std::string DataTable(const SDataTable& table) {
  std::string bytes = U16(static_cast<uint32_t>(table.strings.size())) +
                      U16(static_cast<uint32_t>(table.values.size())) + std::string(20, '\0');
  for (const auto& value : table.values) bytes += U16(value.value_or(0xFFFF));
  for (const auto& text : table.strings) {
    // The length is in bytes here, two per code, while StringData stores lengths in codes.
    bytes += U16(0) + U16(static_cast<uint32_t>(2 * text.size()));
  }
  for (const auto& text : table.strings) bytes += CodeBytes(text);
  return bytes;
}

std::string EditHistory(const SEditHistory& history) {
  SDataTable table;
  // Slots 0, 1, 3 and 9 are never filled and are written with length 0.
  table.strings.resize(13);
  table.strings[2] = history.languageSymbol;
  table.strings[4] = history.writer;
  table.strings[5] = history.status;
  table.strings[6] = history.rewriter;
  table.strings[7] = history.secretary;
  table.strings[8] = history.description;
  table.strings[10] = history.title;
  table.strings[11] = history.contentId;
  table.strings[12] = history.fileId;
  if (history.readOnly) {
    // Without the flag the table has no values at all; with it there are eight, and all but value
    // 6 are absent.
    table.values.resize(8);
    table.values[6] = *history.readOnly ? 1 : 0;
  }
  return DataTable(table);
}

std::string Rulers(const std::vector<std::pair<uint32_t, uint16_t>>& words) {
  std::string record(108, '\0');
  // An offset of at most 106 keeps the record at 108 bytes. One past the end throws
  // std::out_of_range.
  for (const auto& [offset, value] : words) record.replace(offset, 2, U16(value));
  return record;
}

std::string StringData(const std::vector<std::optional<std::u16string>>& entries) {
  const auto count = static_cast<uint32_t>(entries.size());
  std::string directory;
  std::string data;
  directory.reserve(4 * entries.size());
  std::size_t codes = 0;
  for (const auto& entry : entries) codes += entry ? entry->size() : 0;
  data.reserve(2 * codes + 2 * entries.size());
  // Offsets count from the start of the area: six header bytes, then four per directory entry. For
  // "ab", a missing entry and an empty one, data starts at 18; "ab" takes 6 bytes with its pad,
  // the empty entry lies at 24 with 2 bytes, and the area size is 26.
  const uint32_t dataStart = 6 + 4 * count;
  for (const auto& entry : entries) {
    if (!entry) {
      directory += U32(0);
      continue;
    }
    directory += U16(dataStart + static_cast<uint32_t>(data.size()));
    directory += U16(static_cast<uint32_t>(entry->size()));
    std::string positions;
    for (std::size_t i = 0; i < entry->size(); ++i) {
      // Positions and their count take one byte each, so both must stay below 256.
      if ((*entry)[i] == kPlaceholderCode) positions += static_cast<char>(i);
    }
    data += static_cast<char>(positions.size());
    data += positions;
    data += CodeBytes(*entry);
    // The data start is even, so padding each entry keeps the following offsets even too.
    if (data.size() % 2 == 1) data += '\0';
  }
  std::string area = U32(dataStart + static_cast<uint32_t>(data.size())) + U16(count);
  area.reserve(area.size() + directory.size() + data.size());
  area += directory;
  area += data;
  return area;
}

uint32_t StringDirectoryEntryOffset(std::size_t index) {
  return 6 + 4 * static_cast<uint32_t>(index);
}

// Gives 0 for a missing entry, whose directory entry is all zero.
uint32_t StringEntryDataOffset(const std::string& stringData, std::size_t index) {
  return ReadU16At(stringData, StringDirectoryEntryOffset(index));
}

}  // namespace fenkdocument
