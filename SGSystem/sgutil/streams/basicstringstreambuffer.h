#pragma once
// TBasicStringStreamBuffer: a stream buffer over a caller's string. The
// string's size is the buffer's length; the buffer reads and changes the
// string in place for as long as it lives, and the string must outlive it.
// Should the caller shrink the string behind the buffer's back, the position
// is taken as lying at the new end.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

template <class T>
class TBasicStringStreamBuffer : public IStreamBuffer {
  static_assert(sizeof(T) == 1, "positions and counts of a stream buffer are bytes");

 public:
  // Position 0.
  explicit TBasicStringStreamBuffer(std::basic_string<T>& string) : m_string(&string) {}

  uint32_t Seek(int32_t offset, int32_t origin) override {
    ValidateSeek(offset, origin);
    m_position = SeekTarget(GetPosition(), GetLength(), offset, origin);
    return m_position;
  }

  uint32_t GetLength() const override {
    return static_cast<uint32_t>(
        std::min<std::size_t>(m_string->size(), std::numeric_limits<uint32_t>::max()));
  }

  uint32_t GetPosition() const override { return std::min(m_position, GetLength()); }

  uint32_t ReadBytes(void* destination, uint32_t count) override {
    const uint32_t position = GetPosition();
    const uint32_t n = std::min(count, GetLength() - position);
    if (n > 0) std::memcpy(destination, m_string->data() + position, n);
    m_position = position + n;
    return n;
  }

  void WriteBytes(const void* source, uint32_t count) override {
    const uint32_t position = GetPosition();
    const uint32_t end = CheckedEnd(position, count);
    if (count > 0) m_string->replace(position, count, static_cast<const T*>(source), count);
    m_position = end;
  }

  void InsertBytes(const void* source, uint32_t count) override {
    const uint32_t position = GetPosition();
    CheckedEnd(GetLength(), count);
    if (count > 0) m_string->insert(position, static_cast<const T*>(source), count);
    m_position = position + count;
  }

  // Reads the source range into a temporary copy first, so that a copy within
  // this buffer sees the bytes as they were before the write.
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override {
    if (count == 0) return 0;
    const uint32_t position = GetPosition();
    SeekToPosition(source, sourcePosition);
    // The copy never takes more room than the source can deliver, whatever
    // count the caller took from its data.
    const uint32_t sourceLength = source.GetLength();
    const uint32_t available = sourceLength - std::min(source.GetPosition(), sourceLength);
    const uint32_t wanted = std::min(count, available);
    auto bytes = std::make_unique_for_overwrite<T[]>(wanted);
    const uint32_t read = source.ReadBytes(bytes.get(), wanted);
    m_position = position;
    WriteBytes(bytes.get(), read);
    return read;
  }

  void DeleteBytes(uint32_t count) override {
    const uint32_t position = GetPosition();
    if (int64_t{position} + count > int64_t{GetLength()}) {
      throw CStreamDeleteOutOfBoundsException(u"basicstringstreambuffer", 355);
    }
    m_string->erase(position, count);
    m_position = position;
  }

  void Flush() override {}

  // Appends NUL bytes up to length or cuts the string there; the position
  // goes to the new length.
  void SetByteLength(uint32_t length) override {
    m_string->resize(length, T{});
    m_position = length;
  }

 private:
  std::basic_string<T>* m_string;
  uint32_t m_position = 0;
};

extern template class TBasicStringStreamBuffer<char>;

}  // namespace sgutil
