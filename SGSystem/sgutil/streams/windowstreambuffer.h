#pragma once
// CWindowStreamBuffer: a read-only stream buffer over a byte range of another
// stream buffer, such as a sub-file that a CCompoundStreamDirectory found in a
// compound file. Its bytes 0 to length - 1 are the source's bytes from the
// window offset on; it keeps the source alive through the managed pointer.
//
// Reading seeks the source, so the source's position moves; several windows
// over one source, and other readers of it, take turns on one thread. A read
// never leaves the window. Where the window reaches past the source's end
// (a source that shrank, or a range the caller did not check), reads deliver
// only what the source holds and then 0, as at the end of the data.
//
// The writing operations throw CNotSupportedException and change nothing;
// Flush does nothing.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

class CWindowStreamBuffer : public IStreamBuffer {
 public:
  // The window of length bytes from offset in source (which must not be
  // empty); position 0.
  CWindowStreamBuffer(TMngPointer<IStreamBuffer> source, uint32_t offset, uint32_t length);
  CWindowStreamBuffer(const CWindowStreamBuffer&) = delete;
  CWindowStreamBuffer& operator=(const CWindowStreamBuffer&) = delete;
  ~CWindowStreamBuffer() override;

  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override { return m_length; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t ReadBytes(void* destination, uint32_t count) override;

  void WriteBytes(const void* source, uint32_t count) override;
  void InsertBytes(const void* source, uint32_t count) override;
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override;
  void DeleteBytes(uint32_t count) override;
  void Flush() override {}
  void SetByteLength(uint32_t length) override;

 private:
  TMngPointer<IStreamBuffer> m_source;
  uint32_t m_offset;
  uint32_t m_length;
  uint32_t m_position = 0;
};

}  // namespace sgutil
