#pragma once
// SegmentBits: the checked cursor over a document's index segment. Bit
// positions are 64-bit, so no record index times record size wraps; a
// position past the end stays at the end, and every read there yields 0
// (a field cut by the end yields the bits before it), as the segment's
// readers expect of a short segment.

#include <cstdint>

namespace sgutil {
class IRBitPackedStream;
}

namespace ure::internal {

class CSegmentBits {
 public:
  explicit CSegmentBits(sgutil::IRBitPackedStream& stream);

  uint64_t GetLength() const { return m_length; }
  uint64_t GetPosition() const;
  void Seek(uint64_t position);
  // A field of 0 to 32 bits, least significant bit first.
  uint32_t Read(uint32_t width);
  // A variable-length value; 0 when its code runs past the end.
  uint32_t ReadBTEC1();
  uint16_t ReadBTEC2();

 private:
  sgutil::IRBitPackedStream& m_stream;
  uint64_t m_length;
};

}  // namespace ure::internal
