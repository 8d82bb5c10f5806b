#include "sgutil/streams/istreambuffer.h"

#include "sgutil/internal/streamposition.h"

namespace sgutil {

namespace internal {

void ThrowSeekOutOfBounds(int32_t origin) {
  // Every buffer's seek check reports the same location, whichever buffer
  // failed; callers and traces know the check by it.
  switch (origin) {
    case kSeekFromEnd:
      throw CStreamSeekOutOfBoundsException(u"istream", 303);
    case kSeekFromCurrent:
      throw CStreamSeekOutOfBoundsException(u"istream", 294);
    default:
      throw CStreamSeekOutOfBoundsException(u"istream", 283);
  }
}

void ThrowLengthOverflow() {
  SG_THROW(CMemException, u"A stream cannot grow beyond 4294967295 bytes.");
}

}  // namespace internal

void ISBufferBase::ValidateSeek(int32_t offset, int32_t origin) const {
  // The position is asked only when the seek starts there.
  const uint32_t position = origin == kSeekFromCurrent ? GetPosition() : 0;
  if (!internal::IsSeekInside(position, GetLength(), offset, origin)) {
    internal::ThrowSeekOutOfBounds(origin);
  }
}

}  // namespace sgutil
