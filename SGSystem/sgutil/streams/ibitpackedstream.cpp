/*
 * Tests a seek's target bit against the stream's current length and throws when it lies outside.
 */
#include "sgutil/streams/ibitpackedstream.h"

namespace sgutil {

void IBitPackedStreamBase::ValidateSeek(int32_t offset, int32_t origin) const {
  const int64_t length = GetLength();
  bool inside = true;
  switch (origin) {
    case 0:
      inside = offset >= 0 && offset <= length;
      break;
    case 1:
      // Widened before negating, as the lowest int32_t has no 32-bit negative; at length 10, -10
      // passes and -11 throws.
      inside = offset <= 0 && -int64_t{offset} <= length;
      break;
    case 2: {
      const int64_t target = int64_t{GetPosition()} + offset;
      inside = target >= 0 && target <= length;
      break;
    }
    default:
      break;
  }
  if (!inside) throw CStreamSeekOutOfBoundsException(u"ibitpackedstream", __LINE__);
}

}  // namespace sgutil
