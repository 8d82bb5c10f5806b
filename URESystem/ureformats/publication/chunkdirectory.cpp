/*
 * Turns a directory of fixed-size entries into slots indexed by chunk id, then loads single chunks
 * into memory and wraps their bytes as a titles index or a byte stream. Directory and chunk reads
 * report failure by returning false, while opening a titles index throws.
 */
#include "ureformats/publication/chunkdirectory.h"

#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/membitpackedstream.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kDirectoryEntrySize = 9;

}  // namespace

// Widened before the addition, so that an offset near 2^32 does not wrap to a small position.
uint64_t SChunk::GetPosition() const { return uint64_t{CUREFileHeader::GetHeaderSize()} + offset; }

bool ReadChunkDirectory(sgutil::TIRStream<char>& stream, uint32_t count, std::span<SChunk> slots) {
  for (uint32_t entry = 0; entry < count; ++entry) {
    unsigned char bytes[kDirectoryEntrySize];
    if (!ReadExactly(stream, bytes, kDirectoryEntrySize)) return false;
    // The entry's bytes are already consumed here, so skipping an id leaves the stream at the next
    // entry.
    if (bytes[0] >= slots.size()) continue;
    // The length comes before the offset.
    slots[bytes[0]] = {true, sgutil::LoadU32(bytes + 1), sgutil::LoadU32(bytes + 5)};
  }
  return true;
}

bool ReadChunk(sgutil::TIRStream<char>& stream, const SChunk& chunk, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Checked before the resize, so that a damaged length cannot cause an allocation larger than the
  // file.
  if (chunk.GetPosition() + chunk.length > stream.GetLength()) return false;
  if (!SeekTo(stream, chunk.GetPosition())) return false;
  bytes.resize(chunk.length);
  return ReadExactly(stream, bytes.data(), chunk.length);
}

std::unique_ptr<CPublicationDocumentTitlesIndex> OpenTitlesIndex(std::vector<uint8_t> bytes) {
  // 2^29 bytes are 2^32 bits, so the multiplication by 8 below would wrap to 0.
  if (bytes.size() >= (1u << 29)) {
    throw CPublicationFileFormatException(
        u"A titles index of " + Decimal(bytes.size()) + u" bytes is too long.",
        u"publicationdocumenttitlesindex", __LINE__);
  }
  // One byte more, so that an empty chunk has bytes as well.
  sgutil::TMngPointer<uint8_t> shared(new uint8_t[bytes.size() + 1](),
                                      [](void* block) { delete[] static_cast<uint8_t*>(block); });
  std::copy(bytes.begin(), bytes.end(), shared.Get());
  return std::make_unique<CPublicationDocumentTitlesIndex>(
      std::make_unique<sgutil::CMemBitPackedStream>(shared, static_cast<uint32_t>(bytes.size()) * 8,
                                                    0));
}

CChunkStream::CChunkStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  // Taken before the extra byte is added, which must not count as chunk data.
  const auto length = static_cast<uint32_t>(m_bytes.size());
  // One byte more, so that an empty chunk has memory to attach to.
  m_bytes.push_back(0);
  Attach(m_bytes.data(), length + 1, length);
  SeekToBegin();
}

}  // namespace ure
