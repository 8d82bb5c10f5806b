#pragma once
// TFileStream: the stream over a file stream buffer of its own
// (sgutil/streams/filestreambuffer.h gives the open flags, the behaviour and the
// exceptions). Destroying the stream closes the file.

#include <cstdint>
#include <string>

#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/stream.h"

namespace sgutil {

template <class T>
class TFileStream : public TStream<T> {
 public:
  // Opens the file at once.
  TFileStream(const std::u16string& path, uint32_t flags) : m_buffer(path, flags) {
    TStream<T>::SetBuffer(&m_buffer);
  }
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  virtual bool IsOpen() const { return m_buffer.IsOpen(); }
  virtual void Open(const std::u16string& path, uint32_t flags) { m_buffer.Open(path, flags); }
  virtual void Close() { m_buffer.Close(); }

 private:
  CFileStreamBuffer m_buffer;
};

extern template class TFileStream<char>;

}  // namespace sgutil
