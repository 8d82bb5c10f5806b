#pragma once
// Content blocks of multimedia items: a two-byte header, an entry count and
// tagged entries (tag byte, 32-bit length, bytes); the entry with tag 0
// holds an item list. The item helpers write the fields in the order the
// reader takes them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace librarywriter {

struct CTaggedEntry {
  uint8_t tag = 0;
  std::string bytes;
};

std::string ContentBlock(uint16_t header, const std::vector<CTaggedEntry>& entries);

// A 16-bit count and the codes.
std::string ContentString(const std::u16string& text);

// Link targets of the four kinds; Unknown writes a bare kind byte.
std::string NumberTarget(uint32_t number);
std::string TextTarget(const std::u16string& text);
std::string PlaceTarget(uint32_t number32, uint8_t byte1, uint16_t number16, uint8_t byte2);
// Each citation five bytes: book, start chapter, start verse, end chapter,
// end verse.
std::string CitationTarget(const std::vector<std::string>& citations);
std::string UnknownTarget(uint8_t kind);

std::string MultipleLinkItem(const std::u16string& title, const std::u16string& label, uint8_t flag,
                             const std::vector<uint16_t>& numbers, const std::string& target);
std::string TimedItem(const std::u16string& title, const std::u16string& label, int64_t start,
                      int64_t second, const std::string& target);
std::string ExtendedTimedItem(const std::u16string& title, const std::u16string& label,
                              uint8_t flag, int64_t start, int64_t second,
                              const uint32_t (&values)[4], const std::string& target);
// A record of a styled-text-field list (a list is an ItemList of them).
std::string StyledTextFields(const std::u16string& first, const std::u16string& second,
                             uint32_t number, const std::u16string& third,
                             const std::string& target);

// A 32-bit count and the items.
std::string ItemList(const std::vector<std::string>& items);

}  // namespace librarywriter
