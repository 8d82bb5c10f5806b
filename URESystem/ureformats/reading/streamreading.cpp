/*
 * Wraps stream reads and seeks so that a short stream gives false instead of a partial value. The
 * integer readers collect their bytes through ReadExactly before converting them, and the movers
 * compare with the length before seeking.
 */
#include "ureformats/reading/streamreading.h"

#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"

namespace ure {

bool ReadU8(sgutil::TIRStream<char>& stream, uint8_t& value) {
  return ReadExactly(stream, &value, 1);
}

bool ReadU16(sgutil::TIRStream<char>& stream, uint16_t& value) {
  unsigned char bytes[2];
  if (!ReadExactly(stream, bytes, sizeof bytes)) return false;
  value = sgutil::LoadU16(bytes);
  return true;
}

bool ReadU32(sgutil::TIRStream<char>& stream, uint32_t& value) {
  unsigned char bytes[4];
  if (!ReadExactly(stream, bytes, sizeof bytes)) return false;
  value = sgutil::LoadU32(bytes);
  return true;
}

bool Skip(sgutil::TIRStream<char>& stream, uint32_t count) {
  if (count > Remaining(stream)) return false;
  // The sum is made in 64 bits, so it cannot wrap.
  sgutil::SeekToPosition(stream, int64_t{stream.GetPosition()} + count);
  return true;
}

bool SeekTo(sgutil::TIRStream<char>& stream, uint64_t position) {
  if (position > stream.GetLength()) return false;
  sgutil::SeekToPosition(stream, static_cast<int64_t>(position));
  return true;
}

// Digits come out lowest first and are inserted at the front; the do loop makes 0 give one digit.
std::u16string Decimal(uint64_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace ure
