#pragma once
// Checked reads from the streams that library files arrive through. A stream
// may deliver a read in pieces, and one over a file that shrank delivers
// fewer bytes than its length promised; these helpers tell the caller, which
// then reports the damaged file with its own exception.

#include <cstdint>
#include <string>

#include "sgutil/streams/istream.h"
#include "sgutil/streams/readfully.h"

namespace ure {

// True when exactly count bytes arrived, also from a stream that delivers
// them in pieces.
inline bool ReadExactly(sgutil::TIRStream<char>& stream, void* destination, uint32_t count) {
  return sgutil::ReadFully(stream, destination, count) == count;
}

// Little-endian integers of 1, 2 and 4 bytes; false when the stream ended
// first (the value is then unspecified).
bool ReadU8(sgutil::TIRStream<char>& stream, uint8_t& value);
bool ReadU16(sgutil::TIRStream<char>& stream, uint16_t& value);
bool ReadU32(sgutil::TIRStream<char>& stream, uint32_t& value);

// Moves count bytes forward; false, without moving, when fewer remain.
bool Skip(sgutil::TIRStream<char>& stream, uint32_t count);

// Seeks to the absolute byte position; false, without moving, when it lies
// past the end.
bool SeekTo(sgutil::TIRStream<char>& stream, uint64_t position);

// The bytes from the position to the end.
inline uint32_t Remaining(const sgutil::TIRStream<char>& stream) {
  const uint32_t length = stream.GetLength();
  const uint32_t position = stream.GetPosition();
  return position < length ? length - position : 0;
}

// A number in decimal, for the offsets and values that error messages show.
std::u16string Decimal(uint64_t value);

}  // namespace ure
