/*
 * Turns history entries into one block of bytes and back. Writing uses the UTF-16 form throughout,
 * while reading also takes the two 8-bit forms. Every read goes through CReader, which checks what
 * is left before it moves, so a cut value ends the loop in ReadHistoryValue and the entries
 * completed until then are kept.
 */
#include "sgctls/internal/historyvalue.h"

#include <algorithm>

#include "sgutil/text/stringutil.h"

namespace sgctls::internal {

namespace {

// The largest count that the 2-byte length field can hold.
constexpr size_t kMaxTextUnits = 0xFFFF;

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Lowest byte first: 258 in two bytes becomes 2, 1.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A checked cursor over the value.
class CReader {
 public:
  explicit CReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // m_position never passes the end, so this difference cannot wrap below zero.
  size_t Left() const { return m_bytes.size() - m_position; }
  bool Read(size_t bytes, uint32_t& value) {
    // A failed read leaves both the position and value as they were. At most 4 bytes fit into
    // value.
    if (Left() < bytes) return false;
    value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= uint32_t{m_bytes[m_position + i]} << (8 * i);
    m_position += bytes;
    return true;
  }
  bool Peek(uint8_t& value) const {
    if (Left() < 1) return false;
    value = m_bytes[m_position];
    return true;
  }
  bool Take(size_t bytes, std::span<const uint8_t>& out) {
    if (Left() < bytes) return false;
    out = m_bytes.subspan(m_position, bytes);
    m_position += bytes;
    return true;
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
};

bool ReadEntry(CReader& reader, SHistoryEntry& entry) {
  uint32_t length = 0;
  uint8_t kind = 0;
  // The kind is only looked at, because in the older form this byte is already the first character
  // of the text: 3, 0, 'A', 'B', 'C' must give "ABC".
  if (!reader.Read(2, length) || !reader.Peek(kind)) return false;
  std::span<const uint8_t> text;
  if (kind == 1) {
    uint32_t skipped = 0;
    reader.Read(1, skipped);
    // The length counts units, so twice as many bytes are taken; widened to size_t first.
    if (!reader.Take(size_t{length} * 2, text)) return false;
    entry.text.resize(length);
    for (size_t i = 0; i < length; ++i) {
      entry.text[i] = static_cast<char16_t>(text[2 * i] | (text[2 * i + 1] << 8));
    }
  } else {
    // Kind 0, or an older value without a kind byte: 8-bit text.
    if (kind == 0) {
      uint32_t skipped = 0;
      reader.Read(1, skipped);
    }
    if (!reader.Take(length, text)) return false;
    entry.text = sgutil::NarrowToWide(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), 0);
  }
  uint32_t dataLength = 0;
  std::span<const uint8_t> data;
  // A failure here leaves entry with its text filled in; the caller throws such an entry away.
  if (!reader.Read(4, dataLength) || !reader.Take(dataLength, data)) return false;
  entry.data.assign(data.begin(), data.end());
  return true;
}

}  // namespace

std::vector<uint8_t> WriteHistoryValue(const std::vector<SHistoryEntry>& entries) {
  std::vector<uint8_t> out;
  PutLittleEndian(out, static_cast<uint32_t>(entries.size()), 4);
  for (const SHistoryEntry& entry : entries) {
    // The same cut count goes into the length field and the loop, or a reader would lose its
    // place. The text "ab" without data makes 11 bytes after the count: 2, 1, 4 and 4.
    const size_t units = std::min(entry.text.size(), kMaxTextUnits);
    PutLittleEndian(out, static_cast<uint32_t>(units), 2);
    out.push_back(1);
    for (size_t i = 0; i < units; ++i) PutLittleEndian(out, entry.text[i], 2);
    PutLittleEndian(out, static_cast<uint32_t>(entry.data.size()), 4);
    out.insert(out.end(), entry.data.begin(), entry.data.end());
  }
  return out;
}

std::vector<SHistoryEntry> ReadHistoryValue(std::span<const uint8_t> value, size_t capacity,
                                            bool& dropped) {
  dropped = false;
  std::vector<SHistoryEntry> entries;
  CReader reader(value);
  uint32_t count = 0;
  if (!reader.Read(4, count)) {
    // An empty value is simply no history; one to three bytes are a cut count.
    dropped = !value.empty();
    return entries;
  }
  // The count is whatever the value says, so no memory is reserved from it; the loop ends as soon
  // as an entry does not fit.
  for (uint32_t i = 0; i < count; ++i) {
    // With 5 stored and a capacity of 3, three are returned and dropped is set; with exactly 3
    // stored it stays false.
    if (entries.size() >= capacity) {
      dropped = true;
      break;
    }
    SHistoryEntry entry;
    if (!ReadEntry(reader, entry)) {
      dropped = true;
      break;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace sgctls::internal
