#pragma once
// CCodedValueSequence: a list of unsigned 32-bit values stored as a series of
// small coded operations in a bit-packed table (layout in
// docs/formats/publication.md), with an optional index of checkpoints for
// random access. The sequence is never expanded: Get decodes forward from
// the nearest checkpoint before the item asked for, so it holds no decoded
// state between calls.
//
// The stream is shared with the titles index that owns the sequence and with
// its other sequences; every call seeks it, so calls on sequences over one
// stream must not overlap. Damaged data throws
// CPublicationFileFormatException.

#include <cstdint>
#include <vector>

#include "sgutil/streams/ibitpackedstream.h"

namespace ure {

class CCodedValueSequence {
 public:
  // Reads the header at the stream's position; the sequence's data ends at
  // bit end. The stream must outlive the sequence. Throws when the header
  // or its checkpoints run past end.
  CCodedValueSequence(sgutil::IRBitPackedStream& stream, uint32_t end);

  uint32_t GetCount() const { return m_count; }

  // The value of item index (from 0). Throws for an index at or above the
  // count and for data that ends or breaks off before the item.
  uint32_t Get(uint32_t index) const;
  // The values of items [first, first + count) in one pass, replacing the
  // list. Throws as Get for items beyond the count.
  void GetRange(uint32_t first, uint32_t count, std::vector<uint32_t>& values) const;

 private:
  // Where decoding starts for an item: items before it, the current value and
  // the bit to continue at.
  struct SStart {
    uint64_t items = 0;
    uint32_t value = 0;
    uint32_t position = 0;
  };

  SStart FindStart(uint32_t index) const;
  // Decodes items [first, first + count), handing each value to emit.
  template <class Emit>
  void Decode(uint32_t first, uint32_t count, const Emit& emit) const;

  sgutil::IRBitPackedStream* m_stream;
  uint32_t m_end;
  uint32_t m_count = 0;
  bool m_hasIndex = false;
  uint16_t m_checkpointCount = 0;
  uint32_t m_itemWidth = 0;
  uint32_t m_valueWidth = 0;
  uint32_t m_offsetWidth = 0;
  uint32_t m_checkpoints = 0;
  uint32_t m_data = 0;
};

}  // namespace ure
