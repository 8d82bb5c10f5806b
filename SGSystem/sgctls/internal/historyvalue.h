#pragma once
// The stored form of a history combo's entries: an entry count (4 bytes,
// little-endian), then per entry a text length (2 bytes), a kind byte (1:
// UTF-16LE text of that many units; 0: 8-bit text of that many bytes; an
// older form has no kind byte when the third byte is 2 or more, and its
// text is 8-bit), the text, a data length (4 bytes) and the data.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sgctls::internal {

struct SHistoryEntry {
  std::u16string text;
  std::vector<uint8_t> data;
  friend bool operator==(const SHistoryEntry&, const SHistoryEntry&) = default;
};

// Texts longer than 65,535 units are cut to fit their length field.
std::vector<uint8_t> WriteHistoryValue(const std::vector<SHistoryEntry>& entries);

// The complete entries, at most capacity of them. The value comes from the
// user's registry and may be cut or damaged: reading stops at the first
// entry that does not fit in what is left, and dropped sets whether
// anything was left out.
std::vector<SHistoryEntry> ReadHistoryValue(std::span<const uint8_t> value, size_t capacity,
                                            bool& dropped);

}  // namespace sgctls::internal
