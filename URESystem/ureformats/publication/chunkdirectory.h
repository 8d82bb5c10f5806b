#pragma once
// The chunk directories of publication and volume-set files: entries of an
// 8-bit id, a 32-bit length and a 32-bit offset counted from the end of the
// file header, kept in one slot per id that the file type knows.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/stream.h"
#include "ureformats/publication/publicationdocumenttitlesindex.h"

namespace ure {

struct SChunk {
  bool present = false;
  uint32_t length = 0;
  uint32_t offset = 0;

  // Present with bytes; a chunk of length 0 counts as missing.
  bool IsUsable() const { return present && length != 0; }
  // The file position of its first byte.
  uint64_t GetPosition() const;
};

// Reads count entries at the stream's position into the slots; entries of
// ids beyond the slots are skipped, and a later entry of an id replaces an
// earlier one. False when the stream ends first.
bool ReadChunkDirectory(sgutil::TIRStream<char>& stream, uint32_t count, std::span<SChunk> slots);

// The chunk's bytes; false when it does not lie inside the file or the
// stream delivers fewer bytes than its length.
bool ReadChunk(sgutil::TIRStream<char>& stream, const SChunk& chunk, std::vector<uint8_t>& bytes);

// The titles index over a chunk's bytes. A chunk too long for 32-bit bit
// positions throws CPublicationFileFormatException.
std::unique_ptr<CPublicationDocumentTitlesIndex> OpenTitlesIndex(std::vector<uint8_t> bytes);

// A read stream over a chunk's bytes, which it keeps; the chunk's end is the
// stream's end.
class CChunkStream : public sgutil::TMemStream<char> {
 public:
  explicit CChunkStream(std::vector<uint8_t> bytes);

 private:
  std::vector<uint8_t> m_bytes;
};

// A read stream over a stream buffer that it keeps alive, such as a window
// over part of a file.
class COwningStream : public sgutil::TStream<char> {
 public:
  explicit COwningStream(sgutil::TMngPointer<sgutil::IStreamBuffer> buffer)
      : sgutil::TStream<char>(buffer.Get()), m_buffer(std::move(buffer)) {}

 private:
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
};

}  // namespace ure
