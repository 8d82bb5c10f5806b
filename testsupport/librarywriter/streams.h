#pragma once
// Streams over written bytes, as the readers of library files are handed
// them.

#include <string>
#include <utility>

#include "sgutil/istream.h"
#include "sgutil/istreambuffer.h"
#include "sgutil/mngpointer.h"
#include "sgutil/stream.h"
#include "ureformats/internal/chunkdirectory.h"

namespace librarywriter {

// A stream that owns the buffer it forwards to.
using COwningStream = ure::internal::COwningStream;

// A memory buffer holding a copy of the bytes, positioned at 0.
sgutil::TMngPointer<sgutil::IStreamBuffer> BufferOver(const std::string& bytes);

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
