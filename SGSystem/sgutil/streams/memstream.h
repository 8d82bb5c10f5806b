#pragma once
// TMemStream: the stream over a memory stream buffer of its own
// (sgutil/streams/memstreambuffer.h gives the behaviour and the exceptions). While
// attached to shared memory the stream keeps a reference to it, so the
// memory lives until the stream is attached elsewhere or destroyed.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/memstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace sgutil {

template <class T>
class TMemStream : public TStream<T> {
 public:
  // Own memory of the default sizes.
  TMemStream() { TStream<T>::SetBuffer(&m_buffer); }
  // Own memory of these sizes (rounded up to whole pages).
  TMemStream(uint32_t initialCapacity, uint32_t growthStep)
      : m_buffer(initialCapacity, growthStep) {
    TStream<T>::SetBuffer(&m_buffer);
  }
  // Attached to caller memory, empty.
  TMemStream(void* data, uint32_t capacity) : m_buffer(data, capacity) {
    TStream<T>::SetBuffer(&m_buffer);
  }
  // Attached to shared memory, empty.
  TMemStream(const TMngPointer<char>& data, uint32_t capacity)
      : m_shared(data), m_buffer(data, capacity) {
    TStream<T>::SetBuffer(&m_buffer);
  }
  TMemStream(const TMemStream&) = delete;
  TMemStream& operator=(const TMemStream&) = delete;

  // Attach to shared or caller memory and set the length (the position
  // goes there too); the caller's bytes up to it become the content. A
  // length beyond the capacity throws
  // CMemStreamAttachedStreamNotLargeEnoughException, leaving the stream
  // attached and empty.
  virtual void Attach(const TMngPointer<char>& data, uint32_t capacity, uint32_t length) {
    m_shared = data;
    m_buffer.Attach(m_shared, capacity);
    this->SetLength(length);
  }
  virtual void Attach(void* data, uint32_t capacity, uint32_t length) {
    m_buffer.Attach(data, capacity);
    m_shared.Release();
    this->SetLength(length);
  }
  // Attach to caller memory, empty.
  virtual void Attach(void* data, uint32_t capacity) {
    m_buffer.Attach(data, capacity);
    m_shared.Release();
  }

 private:
  TMngPointer<char> m_shared;
  CMemStreamBuffer m_buffer;
};

extern template class TMemStream<char>;

}  // namespace sgutil
