#include "sgutil/streams/istreambuffer.h"

#include "sgutil/streams/streamposition.h"

namespace sgutil {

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

namespace internal {

void ThrowLengthOverflow() {
  SG_THROW(CMemException, u"A stream cannot grow beyond 4294967295 bytes.");
}

}  // namespace internal

void ISBufferBase::ValidateSeek(int32_t offset, int32_t origin) const {
  // The position is asked only when the seek starts there.
  const uint32_t position = origin == kSeekFromCurrent ? GetPosition() : 0;
  if (!IsSeekInside(position, GetLength(), offset, origin)) {
    ThrowSeekOutOfBounds(origin);
  }
}

}  // namespace sgutil
