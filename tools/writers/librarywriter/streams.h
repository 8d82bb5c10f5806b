#pragma once
// Streams over written bytes, as the readers of library files are handed
// them.

#include <string>
#include <utility>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/memstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "ureformats/publication/chunkdirectory.h"

namespace librarywriter {

// A stream that owns the buffer it forwards to.
using COwningStream = ure::COwningStream;

// A memory buffer holding a copy of the bytes, positioned at 0.
sgutil::TMngPointer<sgutil::IStreamBuffer> BufferOver(const std::string& bytes);

// A memory buffer over a copy of the bytes, positioned at 0, that counts
// the bytes read from it: how much of a file a reader touches.
class CReadCountingBuffer : public sgutil::CMemStreamBuffer {
 public:
  explicit CReadCountingBuffer(const std::string& bytes);
  uint32_t ReadBytes(void* destination, uint32_t count) override;

  uint64_t GetBytesRead() const { return m_read; }
  void ResetBytesRead() { m_read = 0; }

 private:
  uint64_t m_read = 0;
};

// A file that holds a section after a few other bytes, so that the
// section's position is not 0, as index sections lie in their files.
struct SSectionFile {
  explicit SSectionFile(const std::string& section)
      : buffer(BufferOver("head" + section)), length(static_cast<uint32_t>(section.size())) {}
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer;
  uint32_t position = 4;
  uint32_t length;
};

// A shared read stream over a copy of the bytes, positioned at 0.
sgutil::TMngPointer<sgutil::TIRStream<char>> StreamOver(const std::string& bytes);

}  // namespace librarywriter
