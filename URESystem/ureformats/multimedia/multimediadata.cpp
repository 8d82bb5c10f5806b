#include "ureformats/multimedia/multimediadata.h"

#include <algorithm>

#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediafile.h"

namespace ure {

SG_DEFINE_EXCEPTION(CMultimediaInvalidDataFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidIndexFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidDictionaryFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidIndexException, sgutil::CLogicException,
                    u"The multimedia index is invalid.");

namespace {

constexpr uint8_t kRecordTableChunk = 1;
constexpr uint8_t kRecordAreaChunk = 2;
constexpr uint8_t kContentTableChunk = 3;
constexpr uint8_t kContentAreaChunk = 4;
constexpr uint8_t kNamesChunk = 5;
constexpr uint8_t kPlaceholdersChunk = 6;

}  // namespace

CMultimediaData::CMultimediaData(sgutil::TIRStream<char>& stream,
                                 const std::u16string& dataFolder)
    : m_dataFolder(dataFolder), m_stream(stream) {
  ReadFile();
}

CMultimediaData::CMultimediaData(sgutil::TIRStream<char>& stream,
                                 const std::u16string& dataFolder,
                                 const std::vector<std::u16string>& names,
                                 const std::vector<std::u16string>& values)
    : m_dataFolder(dataFolder), m_stream(stream) {
  ReadFile();
  for (std::size_t i = 0; i < std::min(names.size(), values.size()); ++i) {
    m_placeholders[names[i]] = values[i];
  }
}

void CMultimediaData::ReadFile() {
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  uint8_t chunkCount = 0;
  reader.ReadStart(multimediafile::kDataFileType, m_language, chunkCount);
  for (uint8_t chunk = 0; chunk < chunkCount; ++chunk) {
    const uint8_t tag = reader.Number<uint8_t>();
    const uint32_t length = reader.Number<uint32_t>();
    if (length > reader.Remaining()) reader.Corrupt();
    const uint32_t end = m_stream.GetPosition() + length;
    const bool known = length >= 2 && tag >= kRecordTableChunk && tag <= kPlaceholdersChunk;
    const uint16_t version = known ? reader.Number<uint16_t>() : 0;
    if (known && tag == kRecordAreaChunk) {
      m_recordVersion = version;
      if (version <= 2) m_recordAreaStart = m_stream.GetPosition();
    } else if (known && version == 1) {
      std::vector<uint32_t> unused;
      switch (tag) {
        case kRecordTableChunk:
          ReadTable(length - 2, m_recordOffsets, unused);
          break;
        case kContentTableChunk:
          ReadTable(length - 2, m_contentOffsets, m_contentLengths);
          break;
        case kContentAreaChunk:
          m_contentAreaStart = m_stream.GetPosition();
          break;
        case kNamesChunk:
          m_keyText = reader.Text();
          m_idText = reader.Text();
          break;
        case kPlaceholdersChunk: {
          const uint16_t pairs = reader.Number<uint16_t>();
          for (uint16_t i = 0; i < pairs; ++i) {
            std::u16string name = reader.Text();
            std::u16string value = reader.Text();
            if (!name.empty()) m_placeholders[std::move(name)] = std::move(value);
          }
          break;
        }
        default:
          break;
      }
    }
    // Other chunks and versions are passed over; a body read past its
    // length is corrupt.
    if (m_stream.GetPosition() > end) reader.Corrupt();
    sgutil::internal::SeekToPosition(m_stream, end);
  }
  // Both tables are indexed by the item: an item needs an entry in each.
  m_itemCount = static_cast<uint32_t>(std::min(m_recordOffsets.size(), m_contentOffsets.size()));
}

void CMultimediaData::ReadTable(uint32_t bodyLeft, std::vector<uint32_t>& first,
                                std::vector<uint32_t>& second) {
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  const uint32_t count = reader.Number<uint32_t>();
  if (bodyLeft < 4 || count > (bodyLeft - 4) / 8) reader.Corrupt();
  first.resize(count);
  second.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    first[i] = reader.Number<uint32_t>();
    second[i] = reader.Number<uint32_t>();
  }
}

CMultimediaData::CRecord CMultimediaData::ReadRecord(uint32_t index) {
  if (index >= m_itemCount) throw CMultimediaInvalidIndexException(u"multimediadata", __LINE__);
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  const int64_t position = int64_t{m_recordAreaStart} + m_recordOffsets[index];
  if (position >= int64_t{m_stream.GetLength()}) reader.Corrupt();
  sgutil::internal::SeekToPosition(m_stream, position);
  CRecord record;
  record.id = reader.Number<uint32_t>();
  record.majorType = reader.Number<uint8_t>();
  record.minorType = reader.Number<uint8_t>();
  record.thirdType = reader.Number<uint8_t>();
  record.firstText = reader.Text();
  record.secondText = reader.Text();
  if (m_recordVersion >= 2) record.storageKind = reader.Number<uint8_t>();
  return record;
}

CMultimediaData::CEntry CMultimediaData::ReadEntry(uint32_t index) {
  const CRecord record = ReadRecord(index);
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  const uint32_t length = m_contentLengths[index];
  CEntry entry;
  entry.contentStart = int64_t{m_contentAreaStart} + m_contentOffsets[index];
  // Files of a later record layout keep their items' records but give no
  // content.
  if (m_recordVersion > 2) return entry;
  const bool tagged = (record.storageKind & 1) != 0 ||
                      (record.storageKind == 0 && record.majorType == 1 && record.minorType == 2);
  const bool legacyWord = m_recordVersion < 2 && (record.majorType == 3 ||
                                                  (record.majorType == 1 &&
                                                   (record.minorType == 1 || record.minorType == 2)));
  uint64_t before = 0;
  if (tagged) {
    if (length < 4 || entry.contentStart >= int64_t{m_stream.GetLength()}) reader.Corrupt();
    sgutil::internal::SeekToPosition(m_stream, entry.contentStart);
    entry.taggedSize = reader.Number<uint32_t>();
    entry.taggedStart = entry.contentStart + 4;
    before += uint64_t{entry.taggedSize} + 4;
  }
  if (legacyWord) before += 4;
  // The block and the legacy word lie inside the entry, or the sizes would
  // wrap.
  if (before > length) reader.Corrupt();
  entry.contentStart += static_cast<int64_t>(before);
  entry.contentSize = length - static_cast<uint32_t>(before);
  return entry;
}

uint32_t CMultimediaData::ReadSpan(int64_t start, uint32_t size, uint32_t offset, uint32_t count,
                                   void* buffer) {
  if (offset >= size) return 0;
  const int64_t position = start + offset;
  if (position >= int64_t{m_stream.GetLength()}) return 0;
  sgutil::internal::SeekToPosition(m_stream, position);
  return m_stream.Read(buffer, std::min(count, size - offset));
}

void CMultimediaData::GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType,
                                    uint8_t& minorType, uint8_t& thirdType,
                                    std::u16string& firstText, std::u16string& secondText,
                                    uint32_t& id) {
  const std::lock_guard guard(m_lock);
  CRecord record = ReadRecord(index);
  storageKind = record.storageKind;
  majorType = record.majorType;
  minorType = record.minorType;
  thirdType = record.thirdType;
  firstText = std::move(record.firstText);
  secondText = std::move(record.secondText);
  id = record.id;
}

uint32_t CMultimediaData::GetItemDataSize(uint32_t index) {
  const std::lock_guard guard(m_lock);
  if (m_recordVersion > 2) {
    ReadRecord(index);
    return m_contentLengths[index];
  }
  return ReadEntry(index).contentSize;
}

uint32_t CMultimediaData::GetItemTaggedDataSize(uint32_t index) {
  const std::lock_guard guard(m_lock);
  return ReadEntry(index).taggedSize;
}

uint32_t CMultimediaData::ReadItemData(uint32_t index, uint32_t offset, uint32_t count,
                                       void* buffer) {
  const std::lock_guard guard(m_lock);
  const CEntry entry = ReadEntry(index);
  return ReadSpan(entry.contentStart, entry.contentSize, offset, count, buffer);
}

uint32_t CMultimediaData::ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                                             void* buffer) {
  const std::lock_guard guard(m_lock);
  const CEntry entry = ReadEntry(index);
  return ReadSpan(entry.taggedStart, entry.taggedSize, offset, count, buffer);
}

bool CMultimediaData::GetFirstItem(uint32_t& index) {
  index = 0;
  return m_itemCount > 0;
}

bool CMultimediaData::GetNextItem(uint32_t index, uint32_t& next) {
  if (index >= m_itemCount || index + 1 >= m_itemCount) return false;
  next = index + 1;
  return true;
}

int32_t CMultimediaData::FindItemById(uint32_t id) {
  const std::lock_guard guard(m_lock);
  uint32_t index = 0;
  for (bool more = GetFirstItem(index); more; more = GetNextItem(index, index)) {
    if (ReadRecord(index).id == id) return static_cast<int32_t>(index);
  }
  return -1;
}

}  // namespace ure
