/*
 * Serves reads from a byte range of another buffer while keeping a position of its own. A read
 * first moves the source to window offset plus position, then advances the position by the bytes
 * that arrived. Seeks change just the window's position, and the writing operations throw before
 * touching any state.
 */
#include "sgutil/streams/windowstreambuffer.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "sgutil/core/exception.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

CWindowStreamBuffer::CWindowStreamBuffer(TMngPointer<IStreamBuffer> source, uint32_t offset,
                                         uint32_t length)
    : m_source(std::move(source)), m_offset(offset), m_length(length) {
  assert(m_source.Get() != nullptr);
}

CWindowStreamBuffer::~CWindowStreamBuffer() = default;

uint32_t CWindowStreamBuffer::Seek(int32_t offset, int32_t origin) {
  ValidateSeek(offset, origin);
  m_position = SeekTarget(m_position, m_length, offset, origin);
  return m_position;
}

uint32_t CWindowStreamBuffer::ReadBytes(void* destination, uint32_t count) {
  // This cannot wrap: accepted seeks and earlier reads leave m_position at or below m_length.
  const uint32_t n = std::min(count, m_length - m_position);
  if (n == 0) return 0;
  // Computed in 64 bits: offset + position may pass 2^32 - 1 for a window
  // that reaches past the end of the largest source.
  const int64_t start = int64_t{m_offset} + m_position;
  if (start >= int64_t{m_source->GetLength()}) return 0;
  // The source is positioned anew before reading because another window may have moved it.
  // SeekToPosition also reaches starts above 2^31 - 1, which an offset from the beginning cannot
  // express.
  SeekToPosition(*m_source, start);
  const uint32_t read = m_source->ReadBytes(destination, n);
  m_position += read;
  return read;
}

void CWindowStreamBuffer::WriteBytes(const void*, uint32_t) {
  SG_THROW(CNotSupportedException, u"WriteBytes ");
}

void CWindowStreamBuffer::InsertBytes(const void*, uint32_t) {
  SG_THROW(CNotSupportedException, u"InsertBytes ");
}

uint32_t CWindowStreamBuffer::CopyBytes(IRStreamBuffer&, uint32_t, uint32_t) {
  SG_THROW(CNotSupportedException, u"CopyBytes ");
}

void CWindowStreamBuffer::DeleteBytes(uint32_t) {
  SG_THROW(CNotSupportedException, u"DeleteBytes ");
}

void CWindowStreamBuffer::SetByteLength(uint32_t) {
  SG_THROW(CNotSupportedException, u"SetByteLength ");
}

}  // namespace sgutil
