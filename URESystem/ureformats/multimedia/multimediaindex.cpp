#include "ureformats/multimedia/multimediaindex.h"

#include "sgutil/streams/littleendian.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediafile.h"

namespace ure {

namespace {

constexpr uint32_t kEntrySize = 14;
constexpr uint32_t kMultimediaIndexEmptyBucket = 0xFFFFFFFF;

}  // namespace

CMultimediaIndex::CMultimediaIndex(sgutil::TIRStream<char>& stream) : m_stream(stream) {
  ReadFile();
}

void CMultimediaIndex::ReadFile() {
  multimediafile::TReader<CMultimediaInvalidIndexFormatException> reader(m_stream,
                                                                         u"multimediaindex");
  uint8_t chunkCount = 0;
  reader.ReadStart(multimediafile::kIndexFileType, m_language, chunkCount);
  bool found = false;
  for (uint8_t chunk = 0; chunk < chunkCount && !found; ++chunk) {
    const uint8_t tag = reader.Number<uint8_t>();
    const uint32_t length = reader.Number<uint32_t>();
    if (tag != 0) {
      reader.Skip(length);
      continue;
    }
    // The record area runs to the end of the file, whatever the length says.
    m_countWidth = reader.Number<uint32_t>();
    const uint32_t buckets = reader.Number<uint32_t>();
    if (buckets > reader.Remaining() / 4) reader.Corrupt();
    m_buckets.resize(buckets);
    for (uint32_t& offset : m_buckets) offset = reader.Number<uint32_t>();
    m_recordStart = m_stream.GetPosition();
    found = true;
  }
  if (!found) return;
  uint32_t count = 0;
  int64_t start = m_stream.GetPosition();
  for (; ReadCount(count); start = m_stream.GetPosition()) {
    if (count == 0) continue;
    if (reader.Remaining() < 4) break;
    reader.Number<uint32_t>();
    if (m_recordCount++ == 0) m_firstRecord = start;
    if (uint64_t{count} * kEntrySize > reader.Remaining()) break;
    sgutil::SeekToPosition(m_stream, int64_t{m_stream.GetPosition()} + int64_t{count} * kEntrySize);
  }
}

bool CMultimediaIndex::ReadCount(uint32_t& count) {
  unsigned char bytes[4];
  const uint32_t width = m_countWidth < 2 ? 1 : 4;
  if (m_stream.Read(bytes, width) != width) return false;
  count = width == 1 ? bytes[0] : sgutil::LoadU32(bytes);
  return true;
}

uint32_t CMultimediaIndex::FindRecord(uint32_t id) {
  if (m_buckets.empty()) return 0;
  const uint32_t offset = m_buckets[id % m_buckets.size()];
  if (offset == kMultimediaIndexEmptyBucket) return 0;
  const int64_t start = int64_t{m_recordStart} + offset;
  if (start > m_stream.GetLength()) return 0;
  sgutil::SeekToPosition(m_stream, start);
  uint32_t count = 0;
  // Every step reads forward, so a chain ends at a 0 count or the end.
  while (ReadCount(count) && count != 0) {
    unsigned char bytes[4];
    if (m_stream.Read(bytes, 4) != 4) return 0;
    if (sgutil::LoadU32(bytes) == id) return count;
    const int64_t next = int64_t{m_stream.GetPosition()} + int64_t{count} * kEntrySize;
    if (next > m_stream.GetLength()) return 0;
    sgutil::SeekToPosition(m_stream, next);
  }
  return 0;
}

uint32_t CMultimediaIndex::GetEntries(uint32_t id, std::vector<CMultimediaIndexEntry>& entries) {
  const std::lock_guard guard(m_lock);
  const uint32_t count = FindRecord(id);
  uint32_t added = 0;
  for (; added < count; ++added) {
    unsigned char bytes[kEntrySize];
    // A record cut short gives the entries that are whole.
    if (m_stream.Read(bytes, kEntrySize) != kEntrySize) break;
    CMultimediaIndexEntry entry;
    entry.kind = bytes[0];
    entry.marker = bytes[1];
    entry.number = sgutil::LoadU16(bytes + 2);
    entry.subNumber = bytes[4];
    entry.highPlacement = bytes[5] >> 4;
    entry.lowPlacement = bytes[5] & 0x0F;
    entry.value = sgutil::LoadU32(bytes + 6);
    entry.itemIndex = sgutil::LoadU32(bytes + 10);
    entries.push_back(entry);
  }
  return added;
}

bool CMultimediaIndex::GetFirstId(uint32_t& id) {
  const std::lock_guard guard(m_lock);
  if (m_recordCount == 0) return false;
  return WalkFrom(m_firstRecord, id);
}

bool CMultimediaIndex::GetNextId(uint32_t id, uint32_t& next) {
  const std::lock_guard guard(m_lock);
  // The walk goes on where it stands: looked up by its id, a record whose
  // id comes again later in the file (or in a chain not its own) would
  // lead back to the first one, and the walk would never end.
  if (m_walkEnd >= 0 && id == m_walkId) return WalkFrom(m_walkEnd, next);
  const uint32_t count = FindRecord(id);
  if (count == 0) return false;
  return WalkFrom(int64_t{m_stream.GetPosition()} + int64_t{count} * kEntrySize, next);
}

bool CMultimediaIndex::WalkFrom(int64_t position, uint32_t& id) {
  // A walk that ends stands nowhere: its last id is looked up again.
  m_walkEnd = -1;
  if (position > m_stream.GetLength()) return false;
  sgutil::SeekToPosition(m_stream, position);
  uint32_t count = 0;
  while (ReadCount(count)) {
    if (count == 0) continue;
    unsigned char bytes[4];
    if (m_stream.Read(bytes, 4) != 4) return false;
    id = sgutil::LoadU32(bytes);
    m_walkId = id;
    m_walkEnd = int64_t{m_stream.GetPosition()} + int64_t{count} * kEntrySize;
    return true;
  }
  return false;
}

}  // namespace ure
