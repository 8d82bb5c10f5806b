/*
 * Decodes stored integers from a byte stream through one shared template, and holds the iterator's
 * throw helper and the char instantiations.
 */
#include "sgutil/streams/istream.h"

#include <cstddef>

namespace sgutil {

namespace internal {

void ThrowStreamIteratorDereference() {
  SG_THROW(CIteratorDereferenceException, u"Dereferenced an invalid iterator from a stream.");
}

}  // namespace internal

namespace {

// Decodes size little-endian bytes into value, or leaves value when the
// stream delivers fewer.
template <class Unsigned>
TIRStream<char>& ReadLittleEndian(TIRStream<char>& stream, Unsigned& value) {
  // Unsigned, so that a byte from 0x80 up does not sign-extend over the higher bits in the OR
  // below.
  unsigned char bytes[sizeof(Unsigned)];
  if (stream.Read(bytes, sizeof bytes) != sizeof bytes) return stream;
  Unsigned result = 0;
  // Highest byte first: 34 12 gives 0x12, then 0x1234.
  for (std::size_t i = sizeof bytes; i-- > 0;) {
    result = static_cast<Unsigned>((result << 8) | bytes[i]);
  }
  value = result;
  return stream;
}

}  // namespace

TIRStream<char>& operator>>(TIRStream<char>& stream, uint8_t& value) {
  return ReadLittleEndian(stream, value);
}

TIRStream<char>& operator>>(TIRStream<char>& stream, uint16_t& value) {
  return ReadLittleEndian(stream, value);
}

TIRStream<char>& operator>>(TIRStream<char>& stream, uint32_t& value) {
  return ReadLittleEndian(stream, value);
}

// The header declares these extern, so code using them links against the instantiations made here.
template class TISBase<char>;
template class TIRStream<char>;
template class TIWStream<char>;
template class TIStream<char>;

}  // namespace sgutil
