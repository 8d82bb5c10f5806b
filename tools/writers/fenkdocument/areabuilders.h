#pragma once
// The data of the FENK document areas with a known layout, built from
// plain values as docs/formats/fenk-document.md describes them: paragraph
// tables (areas 0 and 3), area data tables and the edit history built on
// them (area 9), rulers (area 10) and string data (area 26). Nothing is
// checked; tests that need malformed data change bytes of a valid result.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fenkdocument {

// One paragraph record. The two line arrays have the same length, A; the
// line count is stored as given (at most A in valid data).
struct SParagraph {
  uint16_t length = 0;  // in codes
  uint8_t style = 0;
  uint16_t lineCount = 0;
  std::vector<uint16_t> firstLines{};
  std::vector<uint16_t> secondLines{};
};

// A paragraph table of the version; records follow each other from byte
// 50.
std::string ParagraphTable(const std::vector<SParagraph>& paragraphs, uint16_t version = 2);
// The offset of a paragraph's record within ParagraphTable(paragraphs).
uint32_t ParagraphRecordOffset(const std::vector<SParagraph>& paragraphs, std::size_t index);

// An area data table: the strings in slot order (an empty one has length
// 0), the values in slot order (nothing stores 0xFFFF, the absent value).
struct SDataTable {
  std::vector<std::u16string> strings{};
  std::vector<std::optional<uint16_t>> values{};
};
std::string DataTable(const SDataTable& table);

// An edit history as its data table holds it: strings 2 and 4 to 12, and
// value 6 for the read-only flag when one is given.
struct SEditHistory {
  std::u16string languageSymbol{};
  std::u16string writer{};
  std::u16string status{};
  std::u16string rewriter{};
  std::u16string secretary{};
  std::u16string description{};
  std::u16string title{};
  std::u16string contentId{};
  std::u16string fileId{};
  std::optional<bool> readOnly{};
};
std::string EditHistory(const SEditHistory& history);

// The rulers record: 108 bytes, the words given by byte offset.
std::string Rulers(const std::vector<std::pair<uint32_t, uint16_t>>& words);

// String data in its binary form: entry i is entries[i]; a missing entry
// (nullopt) has offset 0 and length 0 in the directory. Each present
// entry's data is its placeholder count, the positions of the placeholder
// code 2300 in it, its codes and a pad byte to an even end.
std::string StringData(const std::vector<std::optional<std::u16string>>& entries);
// The offset of entry i's directory entry, and of its data when present.
uint32_t StringDirectoryEntryOffset(std::size_t index);
uint32_t StringEntryDataOffset(const std::string& stringData, std::size_t index);

}  // namespace fenkdocument
