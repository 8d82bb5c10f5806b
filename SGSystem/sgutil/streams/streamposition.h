#pragma once
// Position arithmetic shared by the stream buffers, the streams, the stream
// iterator and the file readers that seek in them. Positions are unsigned 32-bit but seek offsets
// signed 32-bit; these helpers compute targets in 64 bits so that nothing wraps.

#include <cstdint>
#include <limits>

#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

// Throws CStreamSeekOutOfBoundsException with the location that the shared
// seek check gives for that origin.
[[noreturn]] void ThrowSeekOutOfBounds(int32_t origin);

namespace internal {
// Throws CMemException: data would grow past the largest length that a 32-bit
// position reaches.
[[noreturn]] void ThrowLengthOverflow();
}  // namespace internal

// The end of count bytes from start, which buffers use as their new length or
// position. Throws CMemException instead of wrapping.
inline uint32_t CheckedEnd(uint32_t start, uint32_t count) {
  if (count > std::numeric_limits<uint32_t>::max() - start) internal::ThrowLengthOverflow();
  return start + count;
}

// Whether a seek lands inside [0, length]: from the beginning an offset from
// 0 to the length, from the end one from -length to 0, from the current
// position (only then read) a move that passes neither end; any other
// origin is accepted (it keeps the position).
inline bool IsSeekInside(uint32_t position, uint32_t length, int32_t offset, int32_t origin) {
  switch (origin) {
    case kSeekFromBegin:
      return offset >= 0 && offset <= int64_t{length};
    case kSeekFromEnd:
      return offset <= 0 && -int64_t{offset} <= int64_t{length};
    case kSeekFromCurrent: {
      const int64_t target = int64_t{position} + offset;
      return !((offset > 0 && target > int64_t{length}) || (offset < 0 && target < 0));
    }
    default:
      return true;
  }
}

// The new position of a seek that ValidateSeek accepted, from the current
// position and the length the check used; any other origin keeps the position.
inline uint32_t SeekTarget(uint32_t position, uint32_t length, int32_t offset, int32_t origin) {
  switch (origin) {
    case kSeekFromBegin:
      return static_cast<uint32_t>(offset);
    case kSeekFromEnd:
      return static_cast<uint32_t>(int64_t{length} + offset);
    case kSeekFromCurrent:
      return static_cast<uint32_t>(int64_t{position} + offset);
    default:
      return position;
  }
}

// Seeks a stream or stream buffer to the absolute position target. An origin-0
// offset cannot express a position above 2^31 - 1; such a position is reached
// from the end instead. A target outside [0, length] throws and leaves the
// position.
template <class Seekable>
uint32_t SeekToPosition(Seekable& seekable, int64_t target) {
  if (target >= 0 && target <= std::numeric_limits<int32_t>::max()) {
    return seekable.Seek(static_cast<int32_t>(target), kSeekFromBegin);
  }
  const uint32_t length = seekable.GetLength();
  if (target < 0 || target > int64_t{length}) ThrowSeekOutOfBounds(kSeekFromBegin);
  // target > 2^31 - 1 and length < 2^32, so the distance from the end fits.
  return seekable.Seek(static_cast<int32_t>(target - int64_t{length}), kSeekFromEnd);
}

}  // namespace sgutil
