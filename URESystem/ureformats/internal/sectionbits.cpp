/*
 * Reads sections of a file into memory and takes bit fields and BTEC1 codes out of them. The
 * section readers share one bounds check, which also places the stream, and then demand the full
 * length. CSectionBits walks bytes it does not own, so they must outlive it; Read, Skip and
 * ReadBTEC1 move its position, while ReadAt leaves it alone. Failures go to the caller's fail
 * function, which must throw.
 */
#include "ureformats/internal/sectionbits.h"

#include <cstdlib>

#include "sgutil/core/exception.h"
#include "sgutil/streams/membitpackedstream.h"
#include "sgutil/streams/stream.h"
#include "ureformats/occurrences/bteccodecs.h"
#include "ureformats/reading/streamreading.h"

namespace ure::internal {

namespace {

// The bit streams that BTEC codes are read through seek to signed 32-bit
// bit positions.
constexpr uint32_t kMaxSectionBytes = (uint32_t{1} << 28) - 1;

[[noreturn]] void SectionBitsFail(SectionFailFunction fail, const std::u16string& what) {
  fail(what);
  // The fail function throws.
  std::abort();
}

[[noreturn]] void SectionOutsideFail(uint32_t position, uint32_t length, SectionFailFunction fail) {
  SectionBitsFail(fail, u"The section of " + Decimal(length) + u" bytes at " + Decimal(position) +
                            u" does not lie inside the file.");
}

// Fails unless the length bytes from the position on lie inside the file and
// fit a section; the stream is then at the position.
void SeekSectionStart(sgutil::TStream<char>& stream, uint32_t position, uint32_t length,
                      SectionFailFunction fail) {
  // At the largest size the section has 2^31 - 8 bits, so its end still fits a signed 32-bit
  // position.
  if (length > kMaxSectionBytes) {
    SectionBitsFail(
        fail, u"The section of " + Decimal(length) + u" bytes is longer than a section can be.");
  }
  // The sum is taken in 64 bits, as a 32-bit one could wrap round and pass.
  if (uint64_t{position} + length > stream.GetLength() || !SeekTo(stream, position)) {
    SectionOutsideFail(position, length, fail);
  }
}

}  // namespace

std::vector<uint8_t> ReadSectionBytes(sgutil::IStreamBuffer& file, uint32_t position,
                                      uint32_t length, SectionFailFunction fail) {
  // An empty section is accepted whatever its position, unlike in the two functions below, which
  // check it even then.
  if (length == 0) return {};
  sgutil::TStream<char> stream(&file);
  SeekSectionStart(stream, position, length, fail);
  std::vector<uint8_t> section(length);
  if (!ReadExactly(stream, section.data(), length)) SectionOutsideFail(position, length, fail);
  return section;
}

void CheckSectionBounds(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length,
                        SectionFailFunction fail) {
  sgutil::TStream<char> stream(&file);
  SeekSectionStart(stream, position, length, fail);
}

std::unique_ptr<uint8_t[]> ReadSectionUncleared(sgutil::IStreamBuffer& file, uint32_t position,
                                                uint32_t length, SectionFailFunction fail) {
  sgutil::TStream<char> stream(&file);
  SeekSectionStart(stream, position, length, fail);
  // The memory is left unset because the read fills all of it or fails.
  auto section = std::make_unique_for_overwrite<uint8_t[]>(length);
  if (!ReadExactly(stream, section.get(), length)) SectionOutsideFail(position, length, fail);
  return section;
}

CSectionBits::CSectionBits(const uint8_t* bytes, uint32_t length, SectionFailFunction fail)
    : m_bytes(bytes), m_length(uint64_t{length} * 8), m_fail(fail) {}

void CSectionBits::Seek(uint64_t position) {
  // The end itself is a valid position, where nothing but a field of 0 bits can be read.
  if (position > m_length) {
    Fail(u"A position at bit " + Decimal(position) + u" lies past the section's end at bit " +
         Decimal(m_length) + u".");
  }
  m_position = position;
}

void CSectionBits::Skip(uint64_t bits) {
  // Seeking one bit past the end is sure to fail. The test compares with what remains, since
  // adding a huge count to the position could wrap round.
  if (bits > Remaining()) Seek(m_length + 1);
  m_position += bits;
}

uint32_t CSectionBits::Read(uint32_t bits) {
  const uint32_t value = ReadAt(m_position, bits);
  m_position += bits;
  return value;
}

uint32_t CSectionBits::ReadAt(uint64_t position, uint32_t bits) const {
  if (bits > 32) Fail(u"A field of " + Decimal(bits) + u" bits is wider than 32 bits.");
  // The position is tested first, so that the subtraction cannot go below zero.
  if (position > m_length || bits > m_length - position) {
    Fail(u"A field of " + Decimal(bits) + u" bits at bit " + Decimal(position) +
         u" runs past the section's end at bit " + Decimal(m_length) + u".");
  }
  return Peek(position, bits);
}

// Fields are stored from the lowest bit up. For 6 bits at position 13, first is 1 and shift is 5:
// the bytes from 1 on are joined with the earliest lowest, moved down by 5 and masked with 63.
// Bytes past the section's end are left out and count as zero; the range check is ReadAt's.
uint32_t CSectionBits::Peek(uint64_t position, uint32_t bits) const {
  uint64_t value = 0;
  const uint32_t shift = static_cast<uint32_t>(position % 8);
  const uint64_t first = position / 8;
  const uint64_t byteCount = m_length / 8;
  // Five bytes hold any 32-bit field at any start bit.
  for (uint32_t k = 0; k < 5 && first + k < byteCount; ++k) {
    value |= uint64_t{m_bytes[first + k]} << (8 * k);
  }
  value >>= shift;
  return bits >= 32 ? static_cast<uint32_t>(value)
                    : static_cast<uint32_t>(value & ((uint64_t{1} << bits) - 1));
}

uint32_t CSectionBits::ReadBTEC1() {
  sgutil::CMemBitPackedStream stream(m_bytes, static_cast<uint32_t>(m_length), 0);
  stream.Seek(static_cast<int32_t>(m_position), 0);
  try {
    const uint32_t value = ReadBTEC1Value(stream);
    // The position moves only after a whole code was read, so the failure below still names the
    // bit where the code starts.
    m_position = stream.GetPosition();
    return value;
  } catch (const sgutil::CFormatException&) {
    Fail(u"A BTEC1 code at bit " + Decimal(m_position) + u" runs past the section's end.");
  }
}

void CSectionBits::Fail(const std::u16string& what) const {
  m_fail(what);
  std::abort();
}

}  // namespace ure::internal
