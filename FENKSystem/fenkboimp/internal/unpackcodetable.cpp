/*
 * Decodes a packed bit stream into bytes and then regroups their nibbles. UnpackCodeTable prepares
 * the output and starts CUnpacker, whose Run repeats Step until the wanted size is reached or the
 * bits end. Each step reads an operation code and its fields, then appends bytes by literal, copy
 * or pick from the recent list. The bit position, the output and the recent list carry over from
 * step to step, so an operation decodes correctly only after all those before it.
 */
#include "fenkboimp/internal/unpackcodetable.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>

#include "fenkboimp/internal/lsbbitreader.h"

namespace fenk {

namespace {

constexpr std::size_t kRecentSize = 27;

// Between steps the output never exceeds size_, and seen_ marks exactly the bytes that stand in
// recent_. Every append checks the room first, and Touch changes both lists together.
class CUnpacker {
 public:
  // The end bit is rounded up to whole bytes, so an end at bit 17 allows 3 bytes; the span is also
  // cut to what the source really holds. The recent list starts as 0 to 26 in order.
  CUnpacker(std::span<const uint8_t> source, uint64_t start_bit, uint64_t end_bit, uint32_t size,
            std::vector<uint8_t>& output)
      : bits_(source.first(
                  static_cast<std::size_t>(std::min<uint64_t>((end_bit + 7) / 8, source.size()))),
              start_bit),
        end_byte_((end_bit + 7) / 8),
        size_(size),
        out_(output) {
    for (std::size_t i = 0; i < kRecentSize; ++i) {
      recent_[i] = static_cast<uint8_t>(i);
      seen_.set(i);
    }
  }

  bool Run() {
    // The end is tested between operations and by byte, not by bit. A size of 0 succeeds without
    // reading anything.
    while (out_.size() < size_ && bits_.GetPosition() / 8 < end_byte_) {
      if (!Step()) {
        return false;
      }
    }
    return out_.size() == size_;
  }

 private:
  // The operation code: a prefix of 2 to 10 bits, shortest first.
  std::optional<uint32_t> ReadOperation() {
    const uint32_t v = bits_.Peek32();
    struct SForm {
      uint32_t mask;
      uint32_t below;  // the form applies when (v & mask) < below
      unsigned width;
    };
    // The tests must run from short to long, as each relies on the shorter ones having failed. Low
    // bits 110110 fail both tests here, then give 6 (not below 6) and 22 (not below 16), and at
    // last 54, which is below 55: operation 54, 6 bits wide.
    if ((v & 3) == 0) return Take(0, 2);
    if ((v & 7) == 1) return Take(1, 3);
    static constexpr std::array<SForm, 6> kForms = {
        {{15, 6, 4}, {31, 16, 5}, {63, 55, 6}, {127, 124, 7}, {255, 254, 8}, {511, 256, 9}}};
    for (const SForm& form : kForms) {
      if ((v & form.mask) < form.below) {
        return Take(v & form.mask, form.width);
      }
    }
    return Take(v & 1023, 10);
  }

  std::optional<uint32_t> Take(uint32_t value, unsigned width) {
    if (!bits_.Skip(width)) {
      return std::nullopt;
    }
    return value;
  }

  // Length fields: 2 selector bits, then a value of the selected width.
  std::optional<uint32_t> ReadLength(bool long_form) {
    static constexpr std::array<unsigned, 4> kWidthA = {4, 8, 10, 13};
    static constexpr std::array<unsigned, 4> kWidthB = {4, 8, 12, 14};
    // Each base is the previous one plus the number of values its width can hold, so the ranges
    // join without gaps: 1 + 16 = 17, 17 + 256 = 273, then 273 + 1024 = 1297 here or 273 + 4096 =
    // 4369 in the long form. The result is at least 1, which leaves distance 0 free to mean a
    // plain repeat in Copy.
    static constexpr std::array<uint32_t, 4> kBaseA = {1, 17, 273, 1297};
    static constexpr std::array<uint32_t, 4> kBaseB = {1, 17, 273, 4369};
    const auto selector = bits_.Read(2);
    if (!selector) return std::nullopt;
    const auto value = bits_.Read(long_form ? kWidthB[*selector] : kWidthA[*selector]);
    if (!value) return std::nullopt;
    return *value + (long_form ? kBaseB[*selector] : kBaseA[*selector]);
  }

  void MoveToFront(std::size_t index) {
    const uint8_t byte = recent_[index];
    std::copy_backward(recent_.begin(), recent_.begin() + index, recent_.begin() + index + 1);
    recent_[0] = byte;
  }

  // Replays the output from `from` on into the recent list. A byte not in the list takes the place
  // of the last one and then moves to the front: from the starting list, byte 40 drops 26 and
  // leaves 40, 0, 1 up to 25.
  void Touch(std::size_t from) {
    for (std::size_t i = from; i < out_.size(); ++i) {
      const uint8_t byte = out_[i];
      if (seen_.test(byte)) {
        MoveToFront(static_cast<std::size_t>(std::find(recent_.begin(), recent_.end(), byte) -
                                             recent_.begin()));
      } else {
        seen_.set(byte);
        seen_.reset(recent_[kRecentSize - 1]);
        recent_[kRecentSize - 1] = byte;
        MoveToFront(kRecentSize - 1);
      }
    }
  }

  // The subtraction cannot wrap, because the output is never longer than size_. Callers multiply
  // in 64 bits so that a large count is not cut short before this test.
  bool Room(uint64_t bytes) const { return bytes <= size_ - out_.size(); }

  // The byte is already in the list, so moving it to the front is enough and Touch is not needed.
  bool Recent(std::size_t k) {
    if (!Room(1)) return false;
    out_.push_back(recent_[k]);
    MoveToFront(k);
    return true;
  }

  // Appends `count` bytes, each the byte `distance` places before it.
  bool Repeat(uint64_t count, uint64_t distance) {
    if (distance == 0 || distance > out_.size() || !Room(count)) return false;
    // The source position moves along with the growing output, so a count above the distance reads
    // bytes written by this same call: after A B, count 4 at distance 2 appends A B A B.
    for (uint64_t i = 0; i < count; ++i) {
      out_.push_back(out_[out_.size() - distance]);
    }
    return true;
  }

  bool Copy(uint32_t unit, uint32_t count, uint32_t distance) {
    if (unit == 1) {
      // With no earlier byte to repeat, the first one comes from the front of the recent list,
      // which is 0 at the start.
      if (out_.empty()) {
        if (!Recent(0)) return false;
        --count;
      }
      if (!Repeat(count, uint64_t{distance} + 1)) return false;
      Touch(out_.size() - 1);
      return true;
    }
    // Distance 0 repeats the last `unit` bytes `count` times. Otherwise the distance is the gap
    // between the block's end and the output's end: with 10 bytes out, unit 3 and distance 1 copy
    // bytes 6 to 8.
    if (distance == 0) {
      if (!Repeat(uint64_t{count} * unit, unit)) return false;
    } else if (!Repeat(unit, uint64_t{distance} + unit) ||
               !Repeat(uint64_t{count - 1} * unit, unit)) {
      return false;
    }
    // Touching the last block alone leaves the same list as touching every repeat, since the
    // repeats hold the same bytes in the same order.
    Touch(out_.size() - unit);
    return true;
  }

  bool Literal(uint32_t count) {
    if (!Room(count)) return false;
    const std::size_t from = out_.size();
    for (uint32_t i = 0; i < count; ++i) {
      const auto byte = bits_.Read(8);
      if (!byte) return false;
      out_.push_back(static_cast<uint8_t>(*byte));
    }
    Touch(from);
    return true;
  }

  // Reads `width` bits into `x`; false at the end of the data.
  bool Field(unsigned width, uint32_t& x) {
    const auto value = bits_.Read(width);
    if (!value) return false;
    x = *value;
    return true;
  }

  // A width of 0 means the unit is fixed and no field is read. Otherwise the unit field comes
  // before the distance in the stream.
  bool CopyWithDistance(uint32_t unit_base, unsigned x_width) {
    uint32_t x = 0;
    if (x_width != 0 && !Field(x_width, x)) return false;
    const auto distance = ReadLength(true);
    return distance && Copy(unit_base + x, 1, *distance);
  }

  bool CopyRepeated(uint32_t unit_base, unsigned x_width, uint32_t count_base, unsigned y_width) {
    uint32_t x = 0;
    uint32_t y = 0;
    if (!Field(x_width, x) || !Field(y_width, y)) return false;
    return Copy(unit_base + x, count_base + y, 0);
  }

  bool CopyBytes(uint32_t count_base, unsigned width) {
    uint32_t x = 0;
    return Field(width, x) && Copy(1, count_base + x, 0);
  }

  bool LiteralRun(uint32_t count_base, unsigned width) {
    uint32_t x = 0;
    return Field(width, x) && Literal(count_base + x);
  }

  // The bases and widths of related operations continue one another: literal runs cover 3 to 18,
  // 19 to 82 and 83 to 2130 bytes, and byte repeats 1 to 2, 3 to 6, 7 to 38 and 39 to 550.
  // Changing one base or width opens a gap or an overlap with its neighbour.
  bool Step() {
    const auto operation = ReadOperation();
    if (!operation) return false;
    switch (*operation) {
      case 0: {
        const auto distance = ReadLength(false);
        return distance && Copy(3, 1, *distance);
      }
      case 1:
        return CopyWithDistance(4, 0);
      case 2:
        return Recent(0);
      case 3:
        return CopyWithDistance(5, 0);
      case 5:
        return Literal(1);
      case 6: {
        uint32_t x = 0;
        return Field(4, x) && Copy(2, 1, x + 1);
      }
      case 7:
        return CopyWithDistance(6, 0);
      case 10:
        return CopyWithDistance(7, 2);
      case 11: {
        uint32_t x = 0;
        // Four bits give places 11 to 26, the last of the list; places 0 to 10 have operation
        // codes of their own.
        return Field(4, x) && Recent(x + 11);
      }
      case 13:
        return CopyRepeated(2, 2, 1, 1);
      case 14:
        return LiteralRun(3, 4);
      case 15:
        return CopyWithDistance(19, 6);
      case 22:
        return Recent(1);
      case 23:
        return Recent(2);
      case 26:
        return Recent(3);
      case 27:
        return Recent(4);
      case 29:
        return Recent(5);
      case 30:
        return CopyBytes(1, 1);
      case 31:
        return CopyBytes(3, 2);
      case 54:
        return CopyBytes(7, 5);
      case 55:
        return Recent(6);
      case 58:
        return Recent(7);
      case 59:
        return Recent(8);
      case 61:
        return Recent(9);
      case 62:
        return Recent(10);
      case 63:
        return CopyWithDistance(11, 2);
      case 119:
        return CopyWithDistance(15, 2);
      case 122:
        return CopyRepeated(6, 8, 1, 1);
      case 123:
        return LiteralRun(19, 6);
      case 125:
        return CopyBytes(39, 9);
      case 126:
        return CopyRepeated(2, 2, 3, 2);
      case 127:
        return CopyRepeated(2, 2, 7, 5);
      case 253:
        return LiteralRun(83, 11);
      case 254:
        return CopyWithDistance(83, 6);
      case 255:
        return CopyRepeated(2, 2, 39, 9);
      case 510:
        return CopyWithDistance(147, 6);
      case 511:
        return CopyRepeated(6, 8, 3, 2);
      case 1022:
        return CopyRepeated(6, 8, 7, 5);
      case 1023:
        return CopyRepeated(6, 8, 39, 9);
      default:
        return false;  // the prefix yields no other value
    }
  }

  CLsbBitReader bits_;
  uint64_t end_byte_;
  uint32_t size_;
  std::vector<uint8_t>& out_;
  std::array<uint8_t, kRecentSize> recent_{};
  std::bitset<256> seen_;
};

// The packer stores the bytes' nibbles in four quarters; this puts them
// back together. A tail of fewer than four bytes is stored as it is.
void Deinterleave(std::vector<uint8_t>& bytes) {
  const std::size_t q = bytes.size() / 4;
  // A copy is needed because writing in place would overwrite quarters not yet read. It also keeps
  // the tail: of 10 bytes, q is 2 and bytes 8 and 9 stay put.
  std::vector<uint8_t> result(bytes);
  for (std::size_t i = 0; i < q; ++i) {
    const uint8_t a = bytes[i];
    const uint8_t b = bytes[q + i];
    const uint8_t c = bytes[2 * q + i];
    const uint8_t d = bytes[3 * q + i];
    // For a = 0x12, b = 0x34, c = 0x56 and d = 0x78 the four results are 0x75, 0x13, 0x86 and
    // 0x24.
    result[4 * i] = static_cast<uint8_t>((d & 0xF0) | (c >> 4));
    result[4 * i + 1] = static_cast<uint8_t>((a & 0xF0) | (b >> 4));
    result[4 * i + 2] = static_cast<uint8_t>(((d & 0x0F) << 4) | (c & 0x0F));
    result[4 * i + 3] = static_cast<uint8_t>(((a & 0x0F) << 4) | (b & 0x0F));
  }
  bytes.swap(result);
}

}  // namespace

bool UnpackCodeTable(std::span<const uint8_t> source, uint64_t start_bit, uint64_t bit_count,
                     uint32_t unpacked_size, std::vector<uint8_t>& output) {
  // The unpacker measures room and distances from the output's size, so it has to start empty.
  output.clear();
  // The cap keeps a large stated size from reserving memory out of proportion to the source: 10
  // source bytes reserve at most 640. The vector can still grow past that.
  output.reserve(std::min<uint64_t>(unpacked_size, source.size() * 64));
  CUnpacker unpacker(source, start_bit, start_bit + bit_count, unpacked_size, output);
  if (!unpacker.Run()) {
    return false;
  }
  // Only after the last operation, since copies refer to the bytes in their packed order.
  Deinterleave(output);
  return true;
}

}  // namespace fenk
