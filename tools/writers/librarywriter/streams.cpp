/*
 * Copies byte strings into memory buffers and streams that stand ready to be read from the start.
 */
#include "librarywriter/streams.h"

#include "sgutil/streams/memstreambuffer.h"

namespace librarywriter {

sgutil::TMngPointer<sgutil::IStreamBuffer> BufferOver(const std::string& bytes) {
  const auto size = static_cast<uint32_t>(bytes.size());
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer(size, 4096));
  buffer->WriteBytes(bytes.data(), size);
  // Writing leaves the position at the end, so without this a reader would find nothing.
  buffer->Seek(0, sgutil::kSeekFromBegin);
  return buffer;
}

CReadCountingBuffer::CReadCountingBuffer(const std::string& bytes)
    : sgutil::CMemStreamBuffer(static_cast<uint32_t>(bytes.size()), 4096) {
  WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  Seek(0, sgutil::kSeekFromBegin);
}

// Adds what was delivered, not what was asked for, so a read cut short at the end counts only its
// real bytes.
uint32_t CReadCountingBuffer::ReadBytes(void* destination, uint32_t count) {
  const uint32_t read = sgutil::CMemStreamBuffer::ReadBytes(destination, count);
  m_read += read;
  return read;
}

sgutil::TMngPointer<sgutil::TIRStream<char>> StreamOver(const std::string& bytes) {
  return sgutil::TMngPointer<sgutil::TIRStream<char>>(new COwningStream(BufferOver(bytes)));
}

}  // namespace librarywriter
