/*
 * Opens a volume set in one pass over its header, chunk directory and titles index, then serves
 * requests from what it holds. The catalogue record in chunk 0 is left until it is asked for,
 * while the titles index in chunk 1 is loaded at once. Volume, document and entry queries are
 * passed to that index through one getter, which throws when the file has none.
 */
#include "ureformats/library/volumesetfile.h"

#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kSource = u"volumesetfile";
constexpr uint32_t kVolumeSetType = 5;
constexpr uint32_t kVolumeSetVersion = 2;

// The caller passes its own line, so the exception points at the check that failed rather than at
// this helper.
[[noreturn]] void Fail(const std::u16string& what, int32_t line) {
  throw CVolumeSetFileFormatException(what, kSource, line);
}

}  // namespace

// The stream is built on the member buffer, so m_buffer must stay declared before m_stream.
CVolumeSetFile::CVolumeSetFile(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer)
    : m_buffer(buffer), m_stream(m_buffer.Get()) {
  const CUREFileHeader header(m_stream, 0);
  if (header.GetFileType() != kVolumeSetType)
    Fail(u"The file was not a Volume set file.", __LINE__);
  if (header.GetVersion() != kVolumeSetVersion) Fail(u"Invalid Volume set file version.", __LINE__);
  // The chunk count is the byte right after the common header, and the directory is read from the
  // byte after it.
  if (!SeekTo(m_stream, CUREFileHeader::GetHeaderSize()) || !ReadU8(m_stream, m_chunkCount)) {
    Fail(u"Invalid header for a Volume Set file.", __LINE__);
  }
  if (!ReadChunkDirectory(m_stream, m_chunkCount, m_chunks)) {
    Fail(u"The volume set's chunk directory is cut short.", __LINE__);
  }
  // A set without a usable titles chunk still opens, and its catalogue record can be read; only
  // requests that need the index fail.
  const SChunk& titles = m_chunks[1];
  if (titles.IsUsable()) {
    std::vector<uint8_t> bytes;
    if (!ReadChunk(m_stream, titles, bytes)) {
      Fail(u"The titles index of " + Decimal(titles.length) + u" bytes at " +
               Decimal(titles.GetPosition()) + u" does not lie inside the file.",
           __LINE__);
    }
    m_titlesIndex = OpenTitlesIndex(std::move(bytes));
  }
}

CVolumeSetFile::~CVolumeSetFile() = default;

const CTitleInfoRecord& CVolumeSetFile::GetTitleInfo() {
  if (m_titleInfoLoaded) return m_titleInfo;
  const SChunk& chunk = m_chunks[0];
  if (chunk.IsUsable()) {
    std::vector<uint8_t> bytes;
    if (!ReadChunk(m_stream, chunk, bytes)) {
      Fail(u"The catalogue record of " + Decimal(chunk.length) + u" bytes at " +
               Decimal(chunk.GetPosition()) + u" does not lie inside the file.",
           __LINE__);
    }
    CChunkStream stream(std::move(bytes));
    ReadTitleInfoRecord(stream, m_titleInfo);
  }
  // Set only after the read succeeds, so a call that threw is tried again next time. A file
  // without the chunk sets it too and keeps the default record.
  m_titleInfoLoaded = true;
  return m_titleInfo;
}

CPublicationDocumentTitlesIndex& CVolumeSetFile::GetTitlesIndex() {
  if (!m_titlesIndex) Fail(u"The file did not contain title info data.", __LINE__);
  return *m_titlesIndex;
}

uint32_t CVolumeSetFile::GetVolumeCount() { return GetTitlesIndex().GetVolumeCount(); }

uint32_t CVolumeSetFile::GetTitleSetCount() {
  return GetTitlesIndex().GetSequenceItemCount(0, 0, false);
}

bool CVolumeSetFile::LocateDocument(uint32_t document, uint32_t& volume, uint32_t& volumeDocument) {
  // Cleared before the index is fetched, so the outputs are 0 even when that throws.
  volume = 0;
  volumeDocument = 0;
  return GetTitlesIndex().LocateDocument(document, volume, volumeDocument);
}

// Volumes are numbered from 0. The sum is 64 bits wide because the 32-bit counts of several
// volumes may together exceed 32 bits.
uint64_t CVolumeSetFile::GetDocumentCount(uint32_t volumes) {
  uint64_t count = 0;
  for (uint32_t v = 0; v < volumes; ++v) count += GetVolumeDocumentCount(v);
  return count;
}

uint32_t CVolumeSetFile::GetVolumeDocumentCount(uint32_t volume) {
  return GetTitlesIndex().GetVolumeDocumentCount(volume);
}

uint32_t CVolumeSetFile::GetEntryLocations(uint32_t item,
                                           std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  GetTitlesIndex().GetValuePairs(item, pairs);
  return static_cast<uint32_t>(pairs.size());
}

}  // namespace ure
