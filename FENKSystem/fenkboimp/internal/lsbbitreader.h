#pragma once
// A checked reader of a bit stream read least significant bit first: the
// bits at position x are the little-endian bytes from x / 8 on, shifted
// right by x mod 8. Bits past the end read as zero when only looked at;
// taking them fails, so that a reader never moves past its data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fenk {

class CLsbBitReader {
 public:
  explicit CLsbBitReader(std::span<const uint8_t> bytes, uint64_t position = 0)
      : bytes_(bytes), position_(position) {}

  uint64_t GetPosition() const { return position_; }
  void SetPosition(uint64_t position) { position_ = position; }
  uint64_t GetBitCount() const { return uint64_t{bytes_.size()} * 8; }
  bool IsAtEnd() const { return position_ >= GetBitCount(); }

  // The 32 bits from the position on, zero past the end.
  uint32_t Peek32() const {
    uint64_t value = 0;
    const uint64_t first = position_ / 8;
    for (uint64_t i = 0; i < 5 && first + i < bytes_.size(); ++i) {
      value |= uint64_t{bytes_[first + i]} << (8 * i);
    }
    return static_cast<uint32_t>(value >> (position_ % 8));
  }

  // Takes `width` (at most 32) bits; empty when they run past the end.
  std::optional<uint32_t> Read(unsigned width) {
    if (width > GetBitCount() || position_ > GetBitCount() - width) {
      return std::nullopt;
    }
    const uint64_t mask = (uint64_t{1} << width) - 1;
    const uint32_t value = static_cast<uint32_t>(Peek32() & mask);
    position_ += width;
    return value;
  }

  bool Skip(uint64_t width) {
    if (width > GetBitCount() || position_ > GetBitCount() - width) {
      return false;
    }
    position_ += width;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t position_;
};

}  // namespace fenk
