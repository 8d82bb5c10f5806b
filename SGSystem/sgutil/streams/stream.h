#pragma once
// TStream: the stream that forwards every operation to a stream buffer it
// does not own. It is usable once it has a buffer (constructor or
// SetBuffer); the buffer must outlive the stream's use of it, and destroying
// the stream leaves the buffer alone. The streams that own their buffer
// derive from it and point it at their own member.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>

#include "sgutil/streams/istream.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

template <class T>
class TStream : public TIStream<T> {
 public:
  TStream() = default;
  explicit TStream(IStreamBuffer* buffer) : m_buffer(buffer) {}

  // Replaces the buffer the stream forwards to.
  virtual void SetBuffer(IStreamBuffer* buffer) { m_buffer = buffer; }

  uint32_t Seek(int32_t offset, int32_t origin) override { return Buffer().Seek(offset, origin); }
  uint32_t GetLength() const override { return Buffer().GetLength(); }
  uint32_t GetPosition() const override { return Buffer().GetPosition(); }

  uint32_t Read(void* destination, uint32_t count) override {
    return Buffer().ReadBytes(destination, count);
  }

  void Write(const void* source, uint32_t count) override { Buffer().WriteBytes(source, count); }
  void Insert(const void* source, uint32_t count) override { Buffer().InsertBytes(source, count); }
  void Delete(uint32_t count) override { Buffer().DeleteBytes(count); }
  void Flush() override { Buffer().Flush(); }
  void SetLength(uint32_t length) override { Buffer().SetByteLength(length); }

  // Reads the source range into a temporary copy before writing, so that a
  // copy within this stream sees the bytes as they were before the write.
  uint32_t Copy(TIRStream<T>& source, uint32_t sourcePosition, uint32_t count) override {
    const uint32_t position = GetPosition();
    SeekToPosition(source, sourcePosition);
    // The copy never takes more room than the source can deliver, whatever
    // count the caller took from its data.
    const uint32_t sourceLength = source.GetLength();
    const uint32_t available = sourceLength - std::min(source.GetPosition(), sourceLength);
    const uint32_t wanted = std::min(count, available);
    auto bytes = std::make_unique_for_overwrite<char[]>(wanted);
    const uint32_t read = source.Read(bytes.get(), wanted);
    SeekToPosition(*this, position);
    Write(bytes.get(), read);
    return read;
  }

 private:
  IStreamBuffer& Buffer() const {
    assert(m_buffer != nullptr && "a stream is used only once it has a buffer");
    return *m_buffer;
  }

  IStreamBuffer* m_buffer = nullptr;
};

extern template class TStream<char>;

}  // namespace sgutil
