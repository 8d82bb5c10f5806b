/*
 * Checks a seek against a stream buffer's length and position without moving anything, and throws
 * an exception whose reported location depends only on the origin.
 */
#include "sgutil/istreambuffer.h"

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
  const int64_t length = GetLength();
  switch (origin) {
    case kSeekFromBegin:
      if (offset < 0 || offset > length) internal::ThrowSeekOutOfBounds(origin);
      break;
    case kSeekFromEnd:
      // Widening before the negation keeps the smallest int32_t from overflowing. With a length of
      // 10, -10 reaches the start and -11 throws.
      if (offset > 0 || -int64_t{offset} > length) internal::ThrowSeekOutOfBounds(origin);
      break;
    case kSeekFromCurrent: {
      const int64_t target = int64_t{GetPosition()} + offset;
      // Only the bound in the direction of movement is tested, so an offset of 0 passes wherever
      // the position is.
      if ((offset > 0 && target > length) || (offset < 0 && target < 0)) {
        internal::ThrowSeekOutOfBounds(origin);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace sgutil
