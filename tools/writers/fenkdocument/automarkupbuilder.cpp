/*
 * Serialises an automarkup table into one byte string, and works out where a rule lies in it and
 * which key it is filed under. Automarkup joins a fixed header, the group block and the rules, in
 * that order. AutomarkupRuleOffset runs the same helpers and adds up their sizes, so the two agree
 * as long as the layout is changed inside the helpers. AutomarkupHashKey stands apart: its result
 * reaches the bytes only when the caller stores it in a rule's hashKey.
 */
#include "fenkdocument/automarkupbuilder.h"

#include "fenkdocument/documentwriter.h"

namespace fenkdocument {

namespace {

constexpr uint8_t kContextFlag = 0x20;
constexpr uint8_t kClassesFlag = 0x40;

// Each replace swaps two bytes for two, so the header stays 70 bytes long and the places not set
// here stay zero. A wordN field sits at byte 2 × N: word19 goes to 38.
std::string Header(const SAutomarkup& table) {
  std::string header(70, '\0');
  header.replace(0, 2, U16(table.format));
  header.replace(24, 2, U16(table.flags));
  header.replace(32, 2, U16(table.word16));
  header.replace(34, 2, U16(table.word17));
  header.replace(38, 2, U16(table.word19));
  header.replace(44, 2, U16(static_cast<uint32_t>(table.groups.size())));
  header.replace(46, 2, U16(static_cast<uint32_t>(table.rules.size())));
  return header;
}

// Three passes: all keys, then all descriptors, then the items and pairs, so the parts of one
// group are not adjacent. Pairs, value and flagged are stored in format 16000 alone.
std::string Groups(const SAutomarkup& table) {
  std::string bytes;
  for (const SAutomarkupGroup& group : table.groups) bytes += U16(group.key);
  for (const SAutomarkupGroup& group : table.groups) {
    if (table.format == 16000) {
      std::string descriptor(16, '\0');
      descriptor.replace(4, 2, U16(static_cast<uint32_t>(group.items.size())));
      descriptor.replace(10, 2, U16(static_cast<uint32_t>(group.pairs.size())));
      descriptor.replace(12, 2, U16(group.value));
      descriptor.replace(14, 2, U16(group.flagged ? 1 : 0));
      bytes += descriptor;
    } else {
      std::string descriptor(6, '\0');
      descriptor.replace(4, 2, U16(static_cast<uint32_t>(group.items.size())));
      bytes += descriptor;
    }
  }
  for (const SAutomarkupGroup& group : table.groups) {
    bytes += CodeBytes(group.items);
    if (table.format != 16000) continue;
    for (const auto& [code, item] : group.pairs) bytes += U16(code) + U16(item);
  }
  return bytes;
}

std::string Rule(const SAutomarkupRule& rule) {
  std::string codes = CodeBytes(rule.pattern) + CodeBytes(rule.replacement);
  if ((rule.flags & kContextFlag) != 0) codes += CodeBytes(rule.context);
  std::string head = U16(rule.kind) + U32(rule.hashKey);
  std::string rest;
  rest += static_cast<char>(rule.flags);
  rest += std::string(3, '\0');
  rest += U16(static_cast<uint32_t>(rule.replacement.size()));
  rest += static_cast<char>(rule.pattern.size());
  rest += static_cast<char>(rule.context.size());
  if ((rule.flags & kClassesFlag) != 0) {
    rest += static_cast<char>(rule.checkLength);
    rest += static_cast<char>(rule.checkOffset);
  }
  // The size of rest is even: eight fixed bytes, two optional ones and two per code. Two pattern
  // and three replacement codes without flags give 8 + 10 = 18 bytes, hence 9 units and 26 bytes
  // in all. A given units value changes that field alone, not the bytes written.
  rest += codes;
  // 8 + 2 × units bytes in all.
  const auto units = rule.units.value_or(static_cast<uint16_t>(rest.size() / 2));
  return head + U16(units) + rest;
}

}  // namespace

std::string Automarkup(const SAutomarkup& table) {
  std::string area = Header(table) + Groups(table);
  for (const SAutomarkupRule& rule : table.rules) area += Rule(rule);
  return area;
}

// An index equal to the number of rules gives the size of the whole table; a larger one is not
// allowed.
uint32_t AutomarkupRuleOffset(const SAutomarkup& table, std::size_t index) {
  std::size_t offset = Header(table).size() + Groups(table).size();
  for (std::size_t i = 0; i < index; ++i) offset += Rule(table.rules[i]).size();
  return static_cast<uint32_t>(offset);
}

uint32_t AutomarkupHashKey(uint16_t kind, std::u16string_view tail) {
  // Counts back from the end, last(0) being the final code; a place before the start of a short
  // tail reads as 0.
  const auto last = [&tail](std::size_t back) -> uint32_t {
    return back < tail.size() ? tail[tail.size() - 1 - back] : 0;
  };
  switch (kind) {
    case 1:
      return last(0);
    case 2:
      return last(1) * 65536 + last(0);
    case 4:
      // The product fits in 32 bits for any code. With 2074 as the last code but one: 2074 × 20011
      // = 41502814, which leaves 18526.
      return (last(1) * 20011) % 65536;
    case 8:
      // The codes 0x081A, 0x081B, 0x081C give 0x081A1B1C: the first whole, the other two by their
      // low bytes.
      return last(2) * 65536 + (last(1) % 256) * 256 + last(0) % 256;
    case 16:
      return (last(2) * 30011) % 65536;
    case 32:
      return (last(3) * 50021) % 65536;
    default:
      return 0;
  }
}

}  // namespace fenkdocument
