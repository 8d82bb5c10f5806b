/*
 * Turns byte strings into memory buffers, and into streams that own such a buffer.
 */
#include "librarywriter/streams.h"

#include "sgutil/memstreambuffer.h"

namespace librarywriter {

sgutil::TMngPointer<sgutil::IStreamBuffer> BufferOver(const std::string& bytes) {
  const auto size = static_cast<uint32_t>(bytes.size());
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer(size, 4096));
  buffer->WriteBytes(bytes.data(), size);
  // Without this the position would stay behind the last byte written, and reading would find
  // nothing.
  buffer->Seek(0, sgutil::kSeekFromBegin);
  return buffer;
}

sgutil::TMngPointer<sgutil::TIRStream<char>> StreamOver(const std::string& bytes) {
  return sgutil::TMngPointer<sgutil::TIRStream<char>>(new COwningStream(BufferOver(bytes)));
}

}  // namespace librarywriter
