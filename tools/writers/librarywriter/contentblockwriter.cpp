/*
 * Builds nested records as byte strings, from the inside out. Strings and link targets go into
 * items, ItemList joins the items, and the result can become the bytes of a tagged entry for
 * ContentBlock. Apart from the entries, the parts carry no byte length, so a reader finds where
 * one ends only by taking its fields in order.
 */
#include "librarywriter/contentblockwriter.h"

#include "librarywriter/bytes.h"

namespace librarywriter {

namespace {

// Two's complement with the low half first: -2 gives FE and then seven bytes FF.
std::string U64(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
}

}  // namespace

// The entry count is a single byte, so a block can state at most 255 entries. One entry of 10
// bytes makes a block of 2 + 1 + 1 + 4 + 10 = 18 bytes.
std::string ContentBlock(uint16_t header, const std::vector<CTaggedEntry>& entries) {
  std::string out = U16(header) + U8(static_cast<uint32_t>(entries.size()));
  for (const CTaggedEntry& entry : entries) {
    out += U8(entry.tag) + U32(static_cast<uint32_t>(entry.bytes.size())) + entry.bytes;
  }
  return out;
}

// The count is in UTF-16 units, so a surrogate pair counts as two.
std::string ContentString(const std::u16string& text) {
  std::string out = U16(static_cast<uint32_t>(text.size()));
  for (char16_t code : text) out += U16(code);
  return out;
}

std::string NumberTarget(uint32_t number) { return U8(0) + U32(number); }

std::string TextTarget(const std::u16string& text) { return U8(1) + ContentString(text); }

std::string PlaceTarget(uint32_t number32, uint8_t byte1, uint16_t number16, uint8_t byte2) {
  return U8(2) + U32(number32) + U8(byte1) + U16(number16) + U8(byte2);
}

// Citations are appended as they come, so each must already have its fixed size; the count is of
// citations, not bytes.
std::string CitationTarget(const std::vector<std::string>& citations) {
  std::string out = U8(3) + U32(static_cast<uint32_t>(citations.size()));
  for (const std::string& citation : citations) out += citation;
  return out;
}

std::string UnknownTarget(uint8_t kind) { return U8(kind); }

// The numbers have a count in front, while the target closes the item and is told apart by its
// leading kind byte.
std::string MultipleLinkItem(const std::u16string& title, const std::u16string& label, uint8_t flag,
                             const std::vector<uint16_t>& numbers, const std::string& target) {
  std::string out = ContentString(title) + ContentString(label) + U8(flag) +
                    U16(static_cast<uint32_t>(numbers.size()));
  for (uint16_t number : numbers) out += U16(number);
  return out + target;
}

std::string TimedItem(const std::u16string& title, const std::u16string& label, int64_t start,
                      int64_t second, const std::string& target) {
  return ContentString(title) + ContentString(label) + U64(start) + U64(second) + target;
}

std::string StyledTextFields(const std::u16string& first, const std::u16string& second,
                             uint32_t number, const std::u16string& third,
                             const std::string& target) {
  return ContentString(first) + ContentString(second) + U32(number) + ContentString(third) + target;
}

// The array type admits exactly four values, so no count is written for them.
std::string ExtendedTimedItem(const std::u16string& title, const std::u16string& label,
                              uint8_t flag, int64_t start, int64_t second,
                              const uint32_t (&values)[4], const std::string& target) {
  std::string out =
      ContentString(title) + ContentString(label) + U8(flag) + U64(start) + U64(second);
  for (uint32_t value : values) out += U32(value);
  return out + target;
}

std::string ItemList(const std::vector<std::string>& items) {
  std::string out = U32(static_cast<uint32_t>(items.size()));
  for (const std::string& item : items) out += item;
  return out;
}

}  // namespace librarywriter
