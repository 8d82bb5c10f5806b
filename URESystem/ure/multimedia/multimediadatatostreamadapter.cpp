/*
 * Presents one item of a multimedia set as a stream. Read asks the set for bytes at the current
 * position and advances by the number returned, while the seek methods only move the position and
 * touch no data. The editing calls all end in one helper that throws. A separate function removes
 * markup runs from text in a single forward pass.
 */
#include "ure/multimedia/multimediadatatostreamadapter.h"

#include <algorithm>

#include "sgutil/core/exception.h"
#include "sgutil/streams/streamexceptions.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ure {

namespace {

constexpr const char16_t* kMultimediaAdapterSource = u"multimediadatatostreamadapter";

// Being noreturn lets Copy end in this call without returning a value. The line number in the
// exception is the one in this helper, so only the operation text tells which call was refused.
[[noreturn]] void Refuse(const char16_t* operation) {
  throw sgutil::CNotSupportedException(operation, kMultimediaAdapterSource, __LINE__);
}

}  // namespace

CMultimediaDataToStreamAdapter::CMultimediaDataToStreamAdapter(IMultimediaData* data,
                                                               uint32_t index, uint32_t startOffset,
                                                               uint32_t length)
    : m_data(data), m_index(index), m_startOffset(startOffset), m_length(length) {}

uint32_t CMultimediaDataToStreamAdapter::Read(void* destination, uint32_t count) {
  // Held to the length as well as to the item, so that a player never gets
  // bytes of the next item.
  const uint32_t left = m_position < m_length ? m_length - m_position : 0;
  // With a length of 100, a position of 90 and a count of 20, ten bytes are requested. Once the
  // position reaches the length, the request is for zero bytes.
  const uint32_t read =
      m_data->ReadItemData(m_index, m_position, std::min(count, left), destination);
  m_position += read;
  return read;
}

uint32_t CMultimediaDataToStreamAdapter::Seek(int32_t offset, int32_t origin) {
  const int64_t length = m_length;
  switch (origin) {
    case sgutil::kSeekFromBegin:
      if (offset < 0 || offset > length) {
        throw sgutil::CStreamSeekOutOfBoundsException(kMultimediaAdapterSource, __LINE__);
      }
      m_position = m_startOffset + static_cast<uint32_t>(offset);
      break;
    case sgutil::kSeekFromEnd:
      // The offset is widened before it is negated, because the smallest 32-bit value has no
      // positive counterpart in 32 bits.
      if (offset > 0 || -int64_t{offset} > length) {
        throw sgutil::CStreamSeekOutOfBoundsException(kMultimediaAdapterSource, __LINE__);
      }
      m_position = static_cast<uint32_t>(length + offset);
      break;
    case sgutil::kSeekFromCurrent: {
      const int64_t target = int64_t{m_position} + offset;
      if (target < 0 || target > length) {
        throw sgutil::CStreamSeekOutOfBoundsException(kMultimediaAdapterSource, __LINE__);
      }
      m_position = static_cast<uint32_t>(target);
      break;
    }
    default:
      break;
  }
  return m_position;
}

uint32_t CMultimediaDataToStreamAdapter::SeekToBegin() { return m_position = m_startOffset; }

uint32_t CMultimediaDataToStreamAdapter::SeekToEnd() {
  return m_position = m_startOffset + m_length;
}

void CMultimediaDataToStreamAdapter::Write(const void*, uint32_t) { Refuse(u"Write "); }

void CMultimediaDataToStreamAdapter::Insert(const void*, uint32_t) { Refuse(u"Insert "); }

uint32_t CMultimediaDataToStreamAdapter::Copy(sgutil::TIRStream<char>&, uint32_t, uint32_t) {
  Refuse(u"Copy ");
}

void CMultimediaDataToStreamAdapter::Delete(uint32_t) { Refuse(u"Delete "); }

void CMultimediaDataToStreamAdapter::SetLength(uint32_t) { Refuse(u"SetLength "); }

std::u16string RemoveMarkupRuns(const std::u16string& text) {
  constexpr char16_t kRunStart = 0xFBE4;
  constexpr char16_t kRunEnd = 0xFBE5;
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At least five codes must remain, counting the opener, which also keeps the look at the next
    // code inside the text.
    if (text[i] == kRunStart && text.size() - i > 4 &&
        (text[i + 1] == 393 || text[i + 1] == 2164)) {
      const std::size_t end = text.find(kRunEnd, i + 2);
      if (end != std::u16string::npos) {
        // The loop's increment then steps over the closing code. For a, 0xFBE4, 393, x, y, 0xFBE5,
        // b the opener is at 1 and the end at 5, so copying resumes at 6 and gives "ab".
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace ure
