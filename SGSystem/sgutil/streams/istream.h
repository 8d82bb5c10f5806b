#pragma once
// The stream interfaces that callers hold and pass around. Like the buffer
// interfaces (sgutil/streams/istreambuffer.h) they are split into a read and a write
// side over one positioning base, joined by virtual inheritance, so that a
// reader can be handed only the read side. The system instances them for
// char only; positions, lengths and counts are bytes.
//
// A stream is used by one thread at a time. Errors of the data behind a
// stream propagate unchanged.

#include <compare>
#include <cstdint>
#include <iterator>
#include <limits>

#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

template <class T>
class TISBase {
 public:
  virtual ~TISBase() = default;

  // Moves the position (origins as in sgutil/streams/istreambuffer.h) and returns it.
  // A target outside [0, length] throws CStreamSeekOutOfBoundsException and
  // leaves the position.
  virtual uint32_t Seek(int32_t offset, int32_t origin) = 0;
  virtual uint32_t SeekToBegin() { return Seek(0, kSeekFromBegin); }
  virtual uint32_t SeekToEnd() { return Seek(0, kSeekFromEnd); }
  virtual uint32_t GetLength() const = 0;
  virtual uint32_t GetPosition() const = 0;
  virtual bool IsEnd() const { return GetPosition() == GetLength(); }

  // Relative moves: one byte forward, count bytes forward, one byte back,
  // count bytes back.
  virtual TISBase& operator++() {
    Seek(1, kSeekFromCurrent);
    return *this;
  }
  virtual TISBase& operator+=(const int32_t& count) {
    Seek(count, kSeekFromCurrent);
    return *this;
  }
  virtual TISBase& operator--() {
    Seek(-1, kSeekFromCurrent);
    return *this;
  }
  virtual TISBase& operator-=(const int32_t& count) {
    if (count != std::numeric_limits<int32_t>::min()) {
      Seek(-count, kSeekFromCurrent);
      return *this;
    }
    // 2^31 bytes forward is no 32-bit offset; reach the target absolutely.
    const int64_t target = int64_t{GetPosition()} - int64_t{count};
    if (target > int64_t{GetLength()}) ThrowSeekOutOfBounds(kSeekFromCurrent);
    SeekToPosition(*this, target);
    return *this;
  }
};

template <class T>
class TIRStream : public virtual TISBase<T> {
 public:
  // Reads up to count bytes at the position and moves past them; fewer at the
  // end of the data, 0 at the end (not an error).
  virtual uint32_t Read(void* destination, uint32_t count) = 0;
};

template <class T>
class TIWStream : public virtual TISBase<T> {
 public:
  // Overwrites at the position, extending the data past its end.
  virtual void Write(const void* source, uint32_t count) = 0;
  // Inserts at the position, moving the tail up.
  virtual void Insert(const void* source, uint32_t count) = 0;
  // Writes, at the position, up to count bytes read from source at
  // sourcePosition; source may be this stream, also with overlapping ranges.
  // Returns the number of bytes copied.
  virtual uint32_t Copy(TIRStream<T>& source, uint32_t sourcePosition, uint32_t count) = 0;
  // Removes count bytes at the position; past the end it throws
  // CStreamDeleteOutOfBoundsException and changes nothing.
  virtual void Delete(uint32_t count) = 0;
  virtual void Flush() = 0;
  virtual void SetLength(uint32_t length) = 0;
};

namespace internal {
[[noreturn]] void ThrowStreamIteratorDereference();
}  // namespace internal

template <class T>
class TIStream : public virtual TIRStream<T>, public virtual TIWStream<T> {
 public:
  // A byte position in a stream. Every move seeks the stream, so the stream's
  // position follows the iterator; several iterators over one stream take
  // turns. Decrementing an iterator at the first byte gives the position
  // before the first byte, which orders before Begin().
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    // Positions span 33 bits with the one before the first byte, so their
    // differences are 64-bit.
    using difference_type = int64_t;
    using pointer = void;
    using reference = T;

    static constexpr uint32_t kBeforeBegin = 0xFFFFFFFF;

    iterator() = default;
    iterator(TIStream* stream, uint32_t position) : m_stream(stream), m_position(position) {}

    // Reads the byte at the iterator. Throws CIteratorDereferenceException at
    // or past the end and before the first byte.
    T operator*() const {
      if (m_position >= m_stream->GetLength()) internal::ThrowStreamIteratorDereference();
      SeekToPosition(*m_stream, m_position);
      T value{};
      if (m_stream->Read(&value, sizeof(T)) != sizeof(T)) {
        internal::ThrowStreamIteratorDereference();
      }
      return value;
    }

    // Moves n bytes; a target outside [0, length] throws
    // CStreamSeekOutOfBoundsException and leaves the iterator.
    iterator& operator+=(difference_type n) {
      // Targets that far out are outside any stream; keeps the sum in range.
      constexpr difference_type kFar = difference_type{1} << 34;
      if (n > kFar || n < -kFar) ThrowSeekOutOfBounds(kSeekFromCurrent);
      m_position = SeekToPosition(*m_stream, Signed() + n);
      return *this;
    }
    iterator& operator-=(difference_type n) {
      if (n == std::numeric_limits<difference_type>::min()) {
        ThrowSeekOutOfBounds(kSeekFromCurrent);
      }
      return *this += -n;
    }
    iterator operator+(difference_type n) const {
      iterator moved = *this;
      moved += n;
      return moved;
    }
    iterator operator-(difference_type n) const {
      iterator moved = *this;
      moved -= n;
      return moved;
    }
    difference_type operator-(const iterator& other) const { return Signed() - other.Signed(); }

    iterator& operator++() { return *this += 1; }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    // At the first byte the iterator goes before it instead of throwing;
    // before the first byte it stays there.
    iterator& operator--() {
      if (m_position == kBeforeBegin) return *this;
      if (m_position == 0) {
        SeekToPosition(*m_stream, 0);
        m_position = kBeforeBegin;
        return *this;
      }
      m_position = SeekToPosition(*m_stream, int64_t{m_position} - 1);
      return *this;
    }
    iterator operator--(int) {
      iterator old = *this;
      --*this;
      return old;
    }

    bool operator==(const iterator& other) const {
      return m_stream == other.m_stream && m_position == other.m_position;
    }
    // Iterators order by stream first, then by position, the position before
    // the first byte lowest.
    std::strong_ordering operator<=>(const iterator& other) const {
      if (m_stream != other.m_stream) return std::compare_three_way{}(m_stream, other.m_stream);
      return Signed() <=> other.Signed();
    }

   private:
    int64_t Signed() const { return m_position == kBeforeBegin ? -1 : int64_t{m_position}; }

    TIStream* m_stream = nullptr;
    uint32_t m_position = 0;
  };

  virtual iterator Begin() { return iterator(this, 0); }
  virtual iterator End() { return iterator(this, this->GetLength()); }
};

// The byte iterator of a stream, by the name the text services' word
// searches take it under.
template <class T>
using TIterator = typename TIStream<T>::iterator;

// Read a stored integer: 1, 2 or 4 bytes in little-endian order at the
// position. When fewer bytes arrive the value keeps what it held (the bytes
// that did arrive are consumed).
TIRStream<char>& operator>>(TIRStream<char>& stream, uint8_t& value);
TIRStream<char>& operator>>(TIRStream<char>& stream, uint16_t& value);
TIRStream<char>& operator>>(TIRStream<char>& stream, uint32_t& value);

extern template class TISBase<char>;
extern template class TIRStream<char>;
extern template class TIWStream<char>;
extern template class TIStream<char>;

}  // namespace sgutil
