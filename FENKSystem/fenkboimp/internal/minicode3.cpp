#include "fenkboimp/internal/minicode3.h"

#include <bit>

#include "fenkboimp/internal/lsbbitreader.h"
#include "fenkboimp/internal/unpackcodetable.h"

namespace fenk {

namespace {

// The code of a symbol is read as one 32-bit value.
constexpr unsigned kMaxCodeBits = 32;

// Reads little-endian u16 values from the unpacked bytes.
class CUnitCursor {
 public:
  explicit CUnitCursor(const std::vector<uint16_t>& units) : units_(units) {}
  std::size_t GetPosition() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  bool Read(uint32_t& value) {
    if (position_ >= units_.size()) return false;
    value = units_[position_++];
    return true;
  }

 private:
  const std::vector<uint16_t>& units_;
  std::size_t position_ = 0;
};

}  // namespace

// The loader: reads the packed header, unpacks and builds the decoding
// tables into the table's state.
class CStringCompare::minicode3::miniload3 {
 public:
  explicit miniload3(minicode3& table) : table_(table) {}
  virtual ~miniload3() = default;

  bool Load(std::span<const uint8_t> packed) {
    constexpr uint64_t kHeaderBit = 4 * 8;
    CLsbBitReader header(packed, kHeaderBit);
    const auto selector = header.Read(4);
    if (!selector) return false;
    const unsigned width = *selector == 15 ? 24 : *selector + 7;
    const auto bit_count = header.Read(width);
    const auto size = header.Read(width);
    if (!bit_count || !size) return false;
    std::vector<uint8_t> bytes;
    if (!UnpackCodeTable(packed, header.GetPosition(), *bit_count, *size, bytes)) return false;
    table_.data_.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < table_.data_.size(); ++i) {
      table_.data_[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return Build(bytes);
  }

 private:
  bool ReadLevels(const std::vector<uint8_t>& bytes, std::size_t& after) {
    std::size_t i = 0;
    unsigned total_width = 0;
    for (; i < bytes.size() && bytes[i] != 0; ++i) {
      total_width += bytes[i];
      // A code longer than the 32 bits a symbol is read from could never be
      // decoded.
      if (table_.levels_.size() == kMaxLevels || total_width > kMaxCodeBits) return false;
      SLevel level;
      level.width = bytes[i];
      level.level_mask = static_cast<uint32_t>((uint64_t{1} << level.width) - 1);
      level.cumulative_mask = (uint64_t{1} << total_width) - 1;
      table_.levels_.push_back(level);
    }
    if (i == bytes.size() || table_.levels_.empty()) return false;
    after = (i + 2) / 2;  // the first even byte offset after the 0 byte, in units
    return true;
  }

  // The element at `position` of level k's ascending list of bit patterns.
  uint64_t PatternAt(std::size_t k, uint64_t position) const {
    if (k == 0) return position;
    const SLevel& previous = table_.levels_[k - 1];
    const unsigned below = static_cast<unsigned>(std::countr_one(previous.cumulative_mask));
    return PatternAt(k - 1, previous.count + position % previous.remaining) +
           ((position / previous.remaining) << below);
  }

  bool Build(const std::vector<uint8_t>& bytes) {
    std::size_t unit = 0;
    if (!ReadLevels(bytes, unit)) return false;
    CUnitCursor cursor(table_.data_);
    cursor.SetPosition(unit);
    uint64_t total = 0;
    uint64_t patterns = 1;  // bit patterns that reach the level
    for (SLevel& level : table_.levels_) {
      if (!cursor.Read(level.count)) return false;
      patterns <<= level.width;
      // More symbols than patterns would leave a negative remainder.
      if (level.count > patterns) return false;
      level.remaining = patterns - level.count;
      patterns = level.remaining;
      total += level.count;
    }
    for (std::size_t k = 0; k < table_.levels_.size(); ++k) {
      SLevel& level = table_.levels_[k];
      const uint64_t size = level.count + level.remaining;
      level.limit = level.count < size ? PatternAt(k, level.count) : 0xFFFFFFFF;
    }
    // Group sizes, then the symbols' ranges of the code pool.
    std::vector<std::vector<uint32_t>> groups(table_.levels_.size());
    uint64_t running = 0;
    uint64_t expected = 0;
    for (std::size_t k = 0; k < table_.levels_.size(); ++k) {
      expected += table_.levels_[k].count;
      while (running < expected) {
        uint32_t size = 0;
        if (!cursor.Read(size)) return false;
        running += size;
        if (running > expected) return false;
        groups[k].push_back(size);
        // A symbol's code count is stored in 8 bits.
        if (groups[k].size() > 255 && size != 0) return false;
      }
    }
    std::size_t offset = cursor.GetPosition();
    table_.symbols_.reserve(static_cast<std::size_t>(total));
    for (const auto& level_groups : groups) {
      for (std::size_t l = 1; l <= level_groups.size(); ++l) {
        for (uint32_t s = 0; s < level_groups[l - 1]; ++s) {
          if (l > table_.data_.size() - offset) return false;
          table_.symbols_.push_back(static_cast<uint32_t>(offset << 8 | l));
          if (l > table_.longest_) table_.longest_ = l;
          offset += l;
        }
      }
    }
    return table_.symbols_.size() == total && offset == table_.data_.size();
  }

  minicode3& table_;
};

CStringCompare::minicode3::minicode3(std::span<const uint8_t> packed) {
  miniload3 loader(*this);
  loaded_ = loader.Load(packed);
  if (!loaded_) {
    data_.clear();
    levels_.clear();
    symbols_.clear();
    longest_ = 0;
  }
}

CStringCompare::minicode3::~minicode3() = default;

bool CStringCompare::minicode3::Decode(std::span<const uint8_t> stream, uint64_t& position,
                                       std::vector<char16_t>& output, std::size_t count) const {
  if (!loaded_) return false;
  CLsbBitReader bits(stream, position);
  const std::size_t goal = output.size() + count;
  while (output.size() < goal) {
    const uint32_t v = bits.Peek32();
    uint64_t index = v & levels_[0].level_mask;
    uint32_t rest = v;
    uint64_t used = 0;
    bool found = false;
    for (std::size_t k = 0; k < levels_.size(); ++k) {
      used += levels_[k].width;
      if ((v & levels_[k].cumulative_mask) < levels_[k].limit) {
        found = true;
        break;
      }
      // A code that is no symbol at the last level is not part of the code.
      if (k + 1 == levels_.size()) return false;
      rest = levels_[k].width == 32 ? 0 : rest >> levels_[k].width;
      index += (rest & levels_[k + 1].level_mask) * levels_[k].remaining;
    }
    if (!found || index >= symbols_.size() || !bits.Skip(used)) return false;
    const uint32_t entry = symbols_[static_cast<std::size_t>(index)];
    const std::size_t first = entry >> 8;
    for (std::size_t i = 0; i < (entry & 0xFF); ++i) {
      output.push_back(static_cast<char16_t>(data_[first + i]));
    }
  }
  position = bits.GetPosition();
  return true;
}

}  // namespace fenk
