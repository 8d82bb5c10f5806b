#pragma once
// The automarkup table of a FENK document (area 27), built from plain
// values as docs/formats/fenk-document.md describes it: the header, the
// groups with their items and pairs, and the rules one after the other.
// Nothing is checked; a rule may claim another length on purpose.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fenkdocument {

// Table flags.
inline constexpr uint16_t kAutomarkupNumbering = 0x80;
inline constexpr uint16_t kAutomarkupTriesKind64 = 0x40;

struct SAutomarkupGroup {
  char16_t key = 0;
  std::u16string items{};
  // (code, item number counted from 1); the first `value` name ignorable
  // diacritics.
  std::vector<std::pair<char16_t, uint16_t>> pairs{};
  uint16_t value = 0;
  bool flagged = false;
};

struct SAutomarkupRule {
  uint16_t kind = 1;
  uint32_t hashKey = 0;
  uint8_t flags = 0;
  std::u16string pattern{};
  std::u16string replacement{};
  // Written with rule flag 0x20.
  std::u16string context{};
  // Written with rule flag 0x40.
  uint8_t checkLength = 0;
  uint8_t checkOffset = 0;
  // The rule's length in units after its first 8 bytes; computed unless
  // given.
  std::optional<uint16_t> units{};
};

struct SAutomarkup {
  uint16_t format = 16000;
  uint16_t flags = 0;
  uint16_t word16 = 0;
  uint16_t word17 = 0;
  uint16_t word19 = 0;
  std::vector<SAutomarkupGroup> groups{};
  std::vector<SAutomarkupRule> rules{};
};

std::string Automarkup(const SAutomarkup& table);
// The offset of rule `index` within Automarkup(table).
uint32_t AutomarkupRuleOffset(const SAutomarkup& table, std::size_t index);

// The hash key that files a rule of the kind (1, 2, 4, 8, 16 or 32) for a
// plain text ending in `tail` (the last four codes matter).
uint32_t AutomarkupHashKey(uint16_t kind, std::u16string_view tail);

}  // namespace fenkdocument
