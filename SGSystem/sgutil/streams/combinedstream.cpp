/*
 * Serves reads over a list of stream ranges by translating the current position into a part and an
 * offset within it, then walking forward through the parts. The directory holds the ranges'
 * offsets and lengths, while the part list holds the streams; both are indexed by the same part
 * number, so they must grow together. Seeking only changes the stored position, and the underlying
 * streams are not touched until Read.
 */
#include "sgutil/streams/combinedstream.h"

#include <algorithm>

#include "sgutil/streams/streamexceptions.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

CCombinedStream::CCombinedStream() = default;

CCombinedStream::~CCombinedStream() = default;

void CCombinedStream::AddPart(const TMngPointer<TIStream<char>>& stream, uint32_t startOffset,
                              uint32_t length) {
  m_directory.AddPart(startOffset, length);
  m_parts.push_back({stream, stream.Get()});
  m_position = 0;
}

void CCombinedStream::AddPart(TIStream<char>* stream, uint32_t startOffset, uint32_t length) {
  m_directory.AddPart(startOffset, length);
  m_parts.push_back({TMngPointer<TIStream<char>>(), stream});
  m_position = 0;
}

uint32_t CCombinedStream::Seek(int32_t offset, int32_t origin) {
  // The bounds of the buffers' seek check, with this stream's own
  // locations.
  const int64_t length = m_directory.GetLength();
  switch (origin) {
    case kSeekFromBegin:
      if (offset < 0 || offset > length)
        throw CStreamSeekOutOfBoundsException(u"combinedstream", 380);
      break;
    case kSeekFromCurrent: {
      // Added in 64 bits so that neither a large position nor a negative offset can wrap. With
      // length 10 and position 8, an offset of 3 gives 11 and throws, while 2 lands on the end and
      // is allowed.
      const int64_t target = int64_t{m_position} + offset;
      if (target < 0 || target > length)
        throw CStreamSeekOutOfBoundsException(u"combinedstream", 391);
      break;
    }
    case kSeekFromEnd:
      // Widened before negating, since the lowest 32-bit value has no positive counterpart.
      if (offset > 0 || -int64_t{offset} > length) {
        throw CStreamSeekOutOfBoundsException(u"combinedstream", 401);
      }
      break;
    default:
      break;
  }
  m_position = SeekTarget(m_position, m_directory.GetLength(), offset, origin);
  return m_position;
}

uint32_t CCombinedStream::GetLength() const { return m_directory.GetLength(); }

uint32_t CCombinedStream::GetPosition() const { return m_position; }

uint32_t CCombinedStream::Read(void* destination, uint32_t count) {
  uint32_t part = 0;
  uint32_t offsetInPart = 0;
  m_directory.Locate(m_position, part, offsetInPart);
  auto* out = static_cast<char*>(destination);
  uint32_t remaining = count;
  uint32_t total = 0;
  // The offset applies only to the first part visited. For parts of 10 and 20 bytes, starting at
  // offset 7 of the first, a count of 8 takes 3 bytes, then 5 from the start of the second.
  for (; remaining > 0 && part < m_parts.size(); ++part, offsetInPart = 0) {
    const uint32_t wanted = std::min(m_directory.GetPartLength(part) - offsetInPart, remaining);
    if (wanted == 0) continue;
    TIStream<char>& stream = *m_parts[part].stream;
    // Seeks before each read because parts may share a stream, and its position may have moved
    // since.
    SeekToPosition(stream, int64_t{m_directory.GetPartOffset(part)} + int64_t{offsetInPart});
    // Never more than asked: a stream that claims more is not believed.
    const uint32_t read = std::min(stream.Read(out, wanted), wanted);
    out += read;
    remaining -= read;
    total += read;
  }
  // Reached only when no part threw, so a failed read leaves the position unchanged although the
  // destination may be partly filled.
  m_position += total;
  return total;
}

void CCombinedStream::Write(const void*, uint32_t) {
  SG_THROW(CNotSupportedException, u"Write is not supported in CCombinedStream ");
}

void CCombinedStream::Insert(const void*, uint32_t) {
  SG_THROW(CNotSupportedException, u"Insert is not supported in CCombinedStream ");
}

uint32_t CCombinedStream::Copy(TIRStream<char>&, uint32_t, uint32_t) {
  SG_THROW(CNotSupportedException, u"Copy is not supported in CCombinedStream ");
}

void CCombinedStream::Delete(uint32_t) {
  SG_THROW(CNotSupportedException, u"Delete is not supported in CCombinedStream ");
}

void CCombinedStream::SetLength(uint32_t) {
  SG_THROW(CNotSupportedException, u"Set Length is not supported in CCombinedStream ");
}

}  // namespace sgutil
