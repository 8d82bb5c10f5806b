/*
 * Implements a byte stream over a single memory block, either owned and growable or attached and
 * fixed. Each operation that may need room calls Grow before it touches content, position or
 * length, so a refused growth leaves the buffer as it was. Grow replaces an owned block through
 * Reallocate, and throws for an attached one with the line its caller passed. Attaching is
 * one-way: m_attached is never cleared again, and it decides whether a block is freed, grown or
 * zero-filled.
 */
#include "sgutil/streams/memstreambuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "platform/system/errors.h"
#include "platform/system/systeminfo.h"
#include "sgutil/messages/trace.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

SG_DEFINE_EXCEPTION(
    CMemStreamAttachedStreamNotLargeEnoughException, CMemException,
    u"Attempting the operation will overwrite the stream boundaries of an attached buffer.")

namespace {

// Every exception of this buffer names this source and a fixed line per
// kind of failure.
constexpr char16_t kMemStreamSourceFile[] = u"memstreambuffer";
constexpr int32_t kLineAllocateFailed = 271;
constexpr int32_t kLineWriteAttached = 389;
constexpr int32_t kLineInsertAttached = 423;
constexpr int32_t kMemStreamLineDeletePastEnd = 455;
constexpr int32_t kLineSetLengthAttached = 544;
constexpr int32_t kLineCopyAttached = 631;
constexpr int32_t kLineCopyShortRead = 655;

constexpr uint32_t kDefaultCapacity = 40960;
constexpr uint32_t kDefaultGrowthStep = 4096;

// step times the whole number of steps that cover value, at least one step.
uint64_t RoundUp(uint64_t value, uint64_t step) {
  // Avoids a division by zero; the value passes through unrounded.
  if (step == 0) return value;
  // With step 4096, a value of 0 or 1 gives 4096, and 4097 gives 8192.
  return std::max<uint64_t>(1, (value + step - 1) / step) * step;
}

[[noreturn]] void ThrowAllocateFailed(uint64_t size) {
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\MemStream",
                  u"Allocate::VirtualAlloc Failed! Error(%d), size(%d)",
                  static_cast<int>(platform::kErrorNotEnoughMemory), static_cast<int>(size));
  }
  throw CMemException(u"CMemStreamBuffer::Allocate Failed.", kMemStreamSourceFile,
                      kLineAllocateFailed);
}

// A size rounded to whole pages, which must still fit 32 bits.
uint32_t PageRounded(uint32_t size) {
  // Rounded in 64 bits, since sizes near the top pass the limit: with 4096-byte pages 4294967295
  // becomes 4294967296, which is refused rather than wrapped to 0.
  const uint64_t rounded = RoundUp(size, platform::PageSize());
  if (rounded > std::numeric_limits<uint32_t>::max()) ThrowAllocateFailed(rounded);
  return static_cast<uint32_t>(rounded);
}

}  // namespace

CMemStreamBuffer::CMemStreamBuffer() : CMemStreamBuffer(kDefaultCapacity, kDefaultGrowthStep) {}

CMemStreamBuffer::CMemStreamBuffer(uint32_t initialCapacity, uint32_t growthStep)
    : m_growthStep(PageRounded(growthStep)), m_capacity(PageRounded(initialCapacity)) {
  // If this throws, the destructor does not run, and there is no block yet to free.
  m_data = Allocate(m_capacity);
}

CMemStreamBuffer::CMemStreamBuffer(void* data, uint32_t capacity)
    : m_data(static_cast<char*>(data)), m_capacity(capacity), m_attached(true) {}

CMemStreamBuffer::CMemStreamBuffer(const TMngPointer<char>& data, uint32_t capacity)
    : m_shared(data), m_data(data.Get()), m_capacity(capacity), m_attached(true) {}

CMemStreamBuffer::~CMemStreamBuffer() {
  if (!m_attached) Free(m_data);
}

void CMemStreamBuffer::Attach(const TMngPointer<char>& data, uint32_t capacity) {
  // The copy holds the new memory before the old reference in m_shared is replaced.
  TMngPointer<char> reference = data;
  AttachTo(reference.Get(), capacity);
  m_shared = std::move(reference);
}

void CMemStreamBuffer::Attach(void* data, uint32_t capacity) {
  AttachTo(data, capacity);
  // Released only after m_data points elsewhere, since this may be the last reference to the old
  // memory.
  m_shared.Release();
}

void CMemStreamBuffer::AttachTo(void* data, uint32_t capacity) {
  // Must be tested before m_attached is set below, or an owned block would leak.
  if (!m_attached) Free(m_data);
  m_position = 0;
  m_growthStep = 0;
  m_length = 0;
  m_data = static_cast<char*>(data);
  m_capacity = capacity;
  m_attached = true;
}

uint32_t CMemStreamBuffer::Seek(int32_t offset, int32_t origin) {
  ValidateSeek(offset, origin);
  m_position = SeekTarget(m_position, m_length, offset, origin);
  return m_position;
}

uint32_t CMemStreamBuffer::GetLength() const { return m_length; }

uint32_t CMemStreamBuffer::GetPosition() const { return m_position; }

uint32_t CMemStreamBuffer::ReadBytes(void* destination, uint32_t count) {
  // The subtraction cannot wrap, because the position never passes the length; at the end n is 0.
  const uint32_t n = std::min(count, m_length - m_position);
  if (n > 0) CopyMemory(destination, m_data + m_position, n);
  m_position += n;
  return n;
}

void CMemStreamBuffer::WriteBytes(const void* source, uint32_t count) {
  const uint32_t end = CheckedEnd(m_position, count);
  Grow(end, end, kLineWriteAttached);
  if (count > 0) CopyMemory(m_data + m_position, source, count);
  m_position = end;
  // Overwriting inside the data keeps the length: 20 bytes written at position 10 of 100 end at
  // 30, and the length stays 100.
  m_length = std::max(m_length, end);
}

// Room is needed for the old length plus count, wherever the position is. Inserting 3 bytes at
// position 4 of 10 moves bytes 4 to 9 up to 7 to 12, fills 4 to 6, and leaves position 7 and
// length 13.
void CMemStreamBuffer::InsertBytes(const void* source, uint32_t count) {
  const uint32_t newLength = CheckedEnd(m_length, count);
  Grow(newLength, newLength, kLineInsertAttached);
  if (count == 0) return;
  if (m_length > m_position) {
    MoveMemory(m_data + m_position + count, m_data + m_position, m_length - m_position);
  }
  CopyMemory(m_data + m_position, source, count);
  m_position += count;
  m_length = newLength;
}

uint32_t CMemStreamBuffer::CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition,
                                     uint32_t count) {
  if (count == 0) return 0;
  if (&source == static_cast<IRStreamBuffer*>(this)) {
    // Read whole before writing, so that overlapping ranges copy the bytes
    // as they were.
    const uint32_t position = m_position;
    // The source shares this buffer's position, so the seek and the read disturb the write
    // position; it is put back before WriteBytes.
    SeekToPosition(*this, sourcePosition);
    const uint32_t wanted = std::min(count, m_length - m_position);
    auto bytes = std::make_unique_for_overwrite<char[]>(wanted);
    const uint32_t read = ReadBytes(bytes.get(), wanted);
    m_position = position;
    WriteBytes(bytes.get(), read);
    return read;
  }
  SeekToPosition(source, sourcePosition);
  const uint32_t sourceLength = source.GetLength();
  // The inner min keeps the subtraction from wrapping should the position lie past the source's
  // length.
  count = std::min(count, sourceLength - std::min(sourcePosition, sourceLength));
  const uint32_t end = CheckedEnd(m_position, count);
  // The growth is measured from the length, not from the position.
  Grow(end, CheckedEnd(m_length, count), kLineCopyAttached);
  if (count == 0) return 0;
  // Position and length move only once the full count has arrived, so a short read throws with
  // both unchanged, though the block may have grown.
  if (source.ReadBytes(m_data + m_position, count) != count) {
    throw CUnexpectedEndOfDataException(kMemStreamSourceFile, kLineCopyShortRead);
  }
  m_position = end;
  m_length = std::max(m_length, end);
  return count;
}

void CMemStreamBuffer::DeleteBytes(uint32_t count) {
  // Added in 64 bits so that a huge count cannot wrap and pass the check.
  if (uint64_t{m_position} + count > m_length) {
    throw CStreamDeleteOutOfBoundsException(kMemStreamSourceFile, kMemStreamLineDeletePastEnd);
  }
  // Deleting 3 bytes at position 4 of 10 leaves a tail of 3: bytes 7 to 9 move down to 4 to 6, and
  // the length becomes 7.
  const uint32_t tail = m_length - m_position - count;
  if (count > 0 && tail > 0) MoveMemory(m_data + m_position, m_data + m_position + count, tail);
  m_length -= count;
}

void CMemStreamBuffer::Flush() {}

// Shortening keeps the block and its old bytes. The zero fill therefore starts at the old length,
// before m_length changes: own memory cut from 100 to 10 and extended to 50 shows zeros in 10 to
// 49, not the former content.
void CMemStreamBuffer::SetByteLength(uint32_t length) {
  Grow(length, length, kLineSetLengthAttached);
  // Attached memory keeps the caller's bytes: they become the content.
  if (!m_attached && length > m_length) std::memset(m_data + m_length, 0, length - m_length);
  m_length = length;
  m_position = length;
}

char* CMemStreamBuffer::Allocate(uint32_t size) {
  // The nothrow form returns null on failure, which lets the failure surface as CMemException
  // instead of std::bad_alloc.
  char* address = new (std::nothrow) char[size];
  if (address == nullptr) ThrowAllocateFailed(size);
  return address;
}

char* CMemStreamBuffer::Reallocate(char* address, uint32_t newSize, uint32_t keep) {
  // The new block is obtained before the old one is freed, so a failed allocation leaves the old
  // data usable.
  char* moved = Allocate(newSize);
  if (keep > 0) CopyMemory(moved, address, keep);
  Free(address);
  return moved;
}

// Pairs with the new[] in Allocate; an override of one needs a matching override of the other.
void CMemStreamBuffer::Free(char* address) { delete[] address; }

void CMemStreamBuffer::MoveMemory(void* destination, const void* source, uint32_t count) {
  std::memmove(destination, source, count);
}

void CMemStreamBuffer::CopyMemory(void* destination, const void* source, uint32_t count) {
  // memcpy requires separate ranges, so shifts within the block go through MoveMemory.
  std::memcpy(destination, source, count);
}

// growthBase must be at least needed, or growthBase - m_capacity could wrap. With capacity 40960,
// step 4096 and both arguments 41000, the 40 missing bytes add one step, giving 45056.
void CMemStreamBuffer::Grow(uint64_t needed, uint64_t growthBase, int32_t line) {
  if (needed <= m_capacity) return;
  if (m_attached) throw CMemStreamAttachedStreamNotLargeEnoughException(kMemStreamSourceFile, line);
  const uint64_t capacity = m_capacity + RoundUp(growthBase - m_capacity, m_growthStep);
  if (capacity > std::numeric_limits<uint32_t>::max()) ThrowAllocateFailed(capacity);
  // Only the m_length bytes in use are carried over. m_capacity follows afterwards, so it still
  // describes the old block if this throws.
  m_data = Reallocate(m_data, static_cast<uint32_t>(capacity), m_length);
  m_capacity = static_cast<uint32_t>(capacity);
}

}  // namespace sgutil
