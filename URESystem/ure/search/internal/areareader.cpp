#include "ure/search/internal/areareader.h"

#include <algorithm>
#include <string>

#include "ure/ureexceptions.h"
#include "ureformats/reading/streamreading.h"

namespace ure::internal {

CAreaReader::CAreaReader(CSegmentBits& bits, uint64_t start, uint64_t end)
    : m_bits(bits), m_end(std::min(end, bits.GetLength())) {
  Seek(start);
}

uint64_t CAreaReader::Left() const {
  const uint64_t at = GetPosition();
  return at < m_end ? m_end - at : 0;
}

void CAreaReader::Seek(uint64_t position) {
  if (position > m_end) Fail(u"A read runs past the end of its area");
  m_bits.Seek(position);
}

uint32_t CAreaReader::Read(uint32_t width) {
  if (width > Left()) Fail(u"A field runs past the end of its area");
  return m_bits.Read(width);
}

uint32_t CAreaReader::ReadBTEC1() {
  // A code needs at least one bit; one cut by the end of the segment reads
  // as 0 there, one cut by the end of the area passes it.
  if (Left() == 0) Fail(u"A value runs past the end of its area");
  const uint32_t value = m_bits.ReadBTEC1();
  if (GetPosition() > m_end) Fail(u"A value runs past the end of its area");
  return value;
}

void CAreaReader::Fail(const char16_t* what) const {
  throw CDocumentIndexAreaFormatException(
      std::u16string(what) + u" at bit " + Decimal(m_bits.GetPosition()) + u".", u"documentindex",
      __LINE__);
}

}  // namespace ure::internal
