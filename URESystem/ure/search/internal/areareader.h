#pragma once
// CAreaReader: reads of one area of a document's index segment that must
// stay inside the area. A field, code or seek that runs past the area's end
// throws CDocumentIndexAreaFormatException with the bit position, so that
// a walk over a cut or corrupt area ends instead of reading zeros forever.

#include <cstdint>

#include "ure/search/internal/segmentbits.h"

namespace ure::internal {

class CAreaReader {
 public:
  CAreaReader(CSegmentBits& bits, uint64_t start, uint64_t end);

  uint64_t GetPosition() const { return m_bits.GetPosition(); }
  uint64_t GetEnd() const { return m_end; }
  uint64_t Left() const;
  void Seek(uint64_t position);
  void Skip(uint64_t bits) { Seek(GetPosition() + bits); }
  uint32_t Read(uint32_t width);
  uint32_t ReadBTEC1();
  [[noreturn]] void Fail(const char16_t* what) const;

 private:
  CSegmentBits& m_bits;
  uint64_t m_end;
};

}  // namespace ure::internal
