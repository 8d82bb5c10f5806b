/*
 * Reads a multimedia data file made of tagged chunks and serves its items by index. Construction
 * walks the chunks once, keeping the offset tables, the starts of the record and content areas and
 * the placeholders; records and contents are read from the stream again on each request.
 * ReadRecord decodes an item's record, ReadEntry uses it to split the item's content, and ReadSpan
 * copies bytes from one of the parts. These helpers move the shared stream position, so the public
 * methods that use them hold m_lock throughout. ExpandLocation turns a stored location into a full
 * URL with the placeholders and the data folder.
 */
#include "ureformats/multimedia/multimediadata.h"

#include <algorithm>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgutil/files/fileurl.h"
#include "sgutil/files/path.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediafile.h"

namespace ure {

SG_DEFINE_EXCEPTION(CMultimediaInvalidDataFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidIndexFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidDictionaryFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidIndexException, sgutil::CLogicException,
                    u"The multimedia index is invalid.");

namespace {

// ReadFile recognises a tag by the range from kRecordTableChunk to kPlaceholdersChunk, so a new
// tag outside it needs that test changed as well.
constexpr uint8_t kRecordTableChunk = 1;
constexpr uint8_t kRecordAreaChunk = 2;
constexpr uint8_t kContentTableChunk = 3;
constexpr uint8_t kContentAreaChunk = 4;
constexpr uint8_t kNamesChunk = 5;
constexpr uint8_t kPlaceholdersChunk = 6;

// Codes that end a placeholder and separate it from the rest.
constexpr char16_t kPlaceholderEnd = 2124;
constexpr char16_t kSeparators[] = {2125, 2121, 536};

// Locations are searched in their stored codes, so literals are converted to the same codes before
// they are compared.
std::u16string Fenk(const std::u16string& text) { return fenk::WStringToFENK(text, 0xFFFF, 0); }

// count limits the test to the first entries of kSeparators: all three are accepted after a
// placeholder, but only the first two after a URL prefix. The order of the array therefore
// matters.
bool IsSeparator(char16_t code, std::size_t count) {
  return std::find(kSeparators, kSeparators + count, code) != kSeparators + count;
}

}  // namespace

CMultimediaData::CMultimediaData(sgutil::TIRStream<char>& stream, const std::u16string& dataFolder)
    : m_dataFolder(dataFolder), m_stream(stream) {
  ReadFile();
}

CMultimediaData::CMultimediaData(sgutil::TIRStream<char>& stream, const std::u16string& dataFolder,
                                 const std::vector<std::u16string>& names,
                                 const std::vector<std::u16string>& values)
    : m_dataFolder(dataFolder), m_stream(stream) {
  ReadFile();
  // Applied after ReadFile, so the caller's values replace those of the file under the same name.
  // Surplus entries of the longer list are ignored. Names and values must be in the stored codes,
  // because ExpandLocation looks the name up unconverted and converts the value itself.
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
    // A chunk of fewer than 2 bytes has no room for a version and is passed over like an unknown
    // tag.
    const bool known = length >= 2 && tag >= kRecordTableChunk && tag <= kPlaceholdersChunk;
    const uint16_t version = known ? reader.Number<uint16_t>() : 0;
    if (known && tag == kRecordAreaChunk) {
      // Kept for later versions too: ReadRecord, ReadEntry and the item queries choose their
      // behaviour by it.
      m_recordVersion = version;
      if (version <= 2) m_recordAreaStart = m_stream.GetPosition();
    } else if (known && version == 1) {
      std::vector<uint32_t> unused;
      switch (tag) {
        case kRecordTableChunk:
          // The version's 2 bytes are already consumed. Record table entries are pairs as well,
          // but their second number is dropped.
          ReadTable(length - 2, m_recordOffsets, unused);
          break;
        case kContentTableChunk:
          ReadTable(length - 2, m_contentOffsets, m_contentLengths);
          break;
        case kContentAreaChunk:
          // Only the start is noted; the seek at the end of the loop skips the body.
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
            // A pair with an empty name is still read in full to keep the stream in step, then
            // dropped. Of two equal names the later one wins.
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
    // Seeking to the end makes the next chunk start at the right place however little of this body
    // was read.
    sgutil::SeekToPosition(m_stream, end);
  }
  // Both tables are indexed by the item: an item needs an entry in each.
  m_itemCount = static_cast<uint32_t>(std::min(m_recordOffsets.size(), m_contentOffsets.size()));
}

void CMultimediaData::ReadTable(uint32_t bodyLeft, std::vector<uint32_t>& first,
                                std::vector<uint32_t>& second) {
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  const uint32_t count = reader.Number<uint32_t>();
  // Each entry takes 8 bytes after the 4-byte count, so a bodyLeft of 28 allows at most 3.
  // Checking before the resize keeps a false count from allocating more than the chunk could hold.
  if (bodyLeft < 4 || count > (bodyLeft - 4) / 8) reader.Corrupt();
  first.resize(count);
  second.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    first[i] = reader.Number<uint32_t>();
    second[i] = reader.Number<uint32_t>();
  }
}

CMultimediaData::CRecord CMultimediaData::ReadRecord(uint32_t index) {
  // ReadEntry relies on this check as well: it calls ReadRecord before it indexes the content
  // tables.
  if (index >= m_itemCount) throw CMultimediaInvalidIndexException(u"multimediadata", __LINE__);
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  // The sum is taken in 64 bits, so a large offset cannot wrap round to a position inside the
  // file.
  const int64_t position = int64_t{m_recordAreaStart} + m_recordOffsets[index];
  if (position >= int64_t{m_stream.GetLength()}) reader.Corrupt();
  sgutil::SeekToPosition(m_stream, position);
  CRecord record;
  record.id = reader.Number<uint32_t>();
  record.majorType = reader.Number<uint8_t>();
  record.minorType = reader.Number<uint8_t>();
  record.thirdType = reader.Number<uint8_t>();
  record.firstText = reader.Text();
  record.secondText = reader.Text();
  // Records before version 2 end without this byte, and storageKind keeps its initial value.
  if (m_recordVersion >= 2) record.storageKind = reader.Number<uint8_t>();
  return record;
}

// An entry may begin with a tagged block, stored as a 4-byte size and its bytes, and then a 4-byte
// legacy word; the rest is the content. In a 100-byte entry with a 20-byte tagged block and a
// legacy word, before becomes 28 and contentSize 72.
CMultimediaData::CEntry CMultimediaData::ReadEntry(uint32_t index) {
  const CRecord record = ReadRecord(index);
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  const uint32_t length = m_contentLengths[index];
  CEntry entry;
  entry.contentStart = int64_t{m_contentAreaStart} + m_contentOffsets[index];
  // The entry's length comes from the file: one that runs past its end
  // would have callers size buffers of up to 4 GB for a few bytes.
  if (entry.contentStart + length > int64_t{m_stream.GetLength()}) reader.Corrupt();
  // Files of a later record layout keep their items' records but give no
  // content.
  if (m_recordVersion > 2) return entry;
  // Bit 0 of the storage kind announces the tagged block. With a kind of 0 the item's type decides
  // instead.
  const bool tagged = (record.storageKind & 1) != 0 ||
                      (record.storageKind == 0 && record.majorType == 1 && record.minorType == 2);
  const bool legacyWord =
      m_recordVersion < 2 &&
      (record.majorType == 3 ||
       (record.majorType == 1 && (record.minorType == 1 || record.minorType == 2)));
  // 64 bits wide, because a tagged size near the 32-bit limit plus 4 would wrap and pass the check
  // against length.
  uint64_t before = 0;
  if (tagged) {
    // A shorter entry would have its size field read from bytes that belong to something else.
    if (length < 4) reader.Corrupt();
    sgutil::SeekToPosition(m_stream, entry.contentStart);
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

// Clips the request to the part: with size 10, offset 8 and count 5 it asks for 2 bytes. An offset
// at or past the end gives 0, which also keeps size - offset from going below zero. The result is
// the number of bytes the stream delivered.
uint32_t CMultimediaData::ReadSpan(int64_t start, uint32_t size, uint32_t offset, uint32_t count,
                                   void* buffer) {
  if (offset >= size) return 0;
  const int64_t position = start + offset;
  if (position >= int64_t{m_stream.GetLength()}) return 0;
  sgutil::SeekToPosition(m_stream, position);
  return m_stream.Read(buffer, std::min(count, size - offset));
}

void CMultimediaData::GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType,
                                    uint8_t& minorType, uint8_t& thirdType,
                                    std::u16string& firstText, std::u16string& secondText,
                                    uint32_t& id) {
  const std::lock_guard guard(m_lock);
  // The record is decoded completely before an output is assigned, so a throw leaves the caller's
  // variables unchanged.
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
    // Called for its checks alone; for these versions the size reported is the whole entry's
    // length from the table, as the entry is not split.
    ReadEntry(index);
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
  // The entry is decoded anew on each call, so reading an item in many small pieces repeats the
  // record read every time.
  const CEntry entry = ReadEntry(index);
  return ReadSpan(entry.contentStart, entry.contentSize, offset, count, buffer);
}

uint32_t CMultimediaData::ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                                             void* buffer) {
  const std::lock_guard guard(m_lock);
  const CEntry entry = ReadEntry(index);
  return ReadSpan(entry.taggedStart, entry.taggedSize, offset, count, buffer);
}

std::u16string CMultimediaData::GetItemLocation(uint32_t index) {
  const std::lock_guard guard(m_lock);
  if (m_recordVersion != 2) {
    // Only version 2 yields a location, but an invalid index or a corrupt record still throws here
    // as it does in the other queries.
    ReadRecord(index);
    return {};
  }
  const CEntry entry = ReadEntry(index);
  std::string bytes(entry.contentSize, '\0');
  // A short read shrinks the string, so the decoding below sees only bytes that were really read.
  bytes.resize(ReadSpan(entry.contentStart, entry.contentSize, 0,
                        static_cast<uint32_t>(bytes.size()), bytes.data()));
  std::u16string text;
  if (bytes.size() >= 2) {
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    // The text starts with its length in bytes, low byte first. The length is cut to what is
    // there: a stated 10 in an 8-byte content leaves 6 bytes, or 3 characters. An odd last byte is
    // ignored.
    const std::size_t count = std::min<std::size_t>(raw[0] | raw[1] << 8, bytes.size() - 2) / 2;
    for (std::size_t i = 0; i < count; ++i) {
      text += static_cast<char16_t>(raw[2 + 2 * i] | raw[3 + 2 * i] << 8);
    }
  }
  return ExpandLocation(std::move(text));
}

// Works in the stored codes until the placeholder and the prefix are removed, then in plain text.
// The placeholder only selects the base folder; it is not replaced inside the text. The remaining
// path is joined to that base and the result is converted back to the stored codes.
std::u16string CMultimediaData::ExpandLocation(std::u16string text) const {
  std::u16string base = m_dataFolder;
  const std::size_t open = text.find(Fenk(u"$("));
  const std::size_t close = text.find(kPlaceholderEnd);
  // A placeholder end before the "$(" ends no placeholder; the text is
  // then taken as it stands.
  if (open != std::u16string::npos && close != std::u16string::npos && close > open) {
    // With "$(" at 7 and the end code at 12, the name is the 3 codes from 9 on.
    const std::u16string name = text.substr(open + 2, close - open - 2);
    std::size_t end = close + 1;
    if (end < text.size() && IsSeparator(text[end], 3)) ++end;
    // Removed even when the name is unknown; the base then stays the data folder.
    text.erase(open, end - open);
    const auto found = m_placeholders.find(name);
    if (found != m_placeholders.end()) {
      const std::u16string value = fenk::FENKToWString(found->second, 0xFFFF, 0);
      if (value.empty()) {
        // An empty value means the data folder, a relative one a folder below it, and any other
        // value is used as it stands.
        base = m_dataFolder;
      } else if (sgutil::CPath::IsRelative(value) && !m_dataFolder.empty()) {
        base = sgutil::CPath::Combine(m_dataFolder, value);
      } else {
        base = value;
      }
    }
  }
  bool link = false;
  const std::u16string filePrefix = Fenk(u"file://");
  const std::u16string linkPrefix = Fenk(u"mmlink://");
  std::size_t prefix = text.find(filePrefix);
  std::size_t prefixLength = filePrefix.size();
  if (prefix == std::u16string::npos) {
    prefix = text.find(linkPrefix);
    prefixLength = linkPrefix.size();
    link = prefix != std::u16string::npos;
  }
  if (prefix != std::u16string::npos) {
    text.erase(prefix, prefixLength);
    // A location empty after its prefix names the base itself.
    if (!text.empty() && IsSeparator(text[0], 2)) text.erase(0, 1);
  }
  // The query part goes on as written: decoded as a path, its slashes,
  // plus signs and escapes would change, and an escaped "?" of the path
  // would start it.
  std::u16string location = fenk::FENKToWString(text, 0xFFFF, 0);
  std::u16string query;
  const std::size_t question = location.find(u'?');
  if (question != std::u16string::npos) {
    query = location.substr(question);
    location.erase(question);
  }
  std::u16string path = sgutil::FileUrlToPath(location);
  // An empty path names the base, a relative one is joined to it, and an absolute one ignores it.
  if (path.empty()) {
    path = base;
  } else if (sgutil::CPath::IsRelative(path) && !base.empty()) {
    path = sgutil::CPath::Combine(base, path);
  }
  return Fenk((link ? u"mmlink://" : u"file://") + sgutil::PathToFileUrl(path) + query);
}

// Takes plain text, not the stored codes ExpandLocation returns. path is assigned only on success.
bool CMultimediaData::GetFilePathFromUrl(const std::u16string& url, std::u16string& path) {
  std::u16string rest = url;
  const std::size_t prefix = rest.find(u"file://");
  if (prefix == std::u16string::npos) return false;
  rest.erase(prefix, 7);
  // Without a "?" find returns npos, which min turns into the size, so nothing is erased.
  rest.erase(std::min(rest.find(u'?'), rest.size()));
  std::u16string found = sgutil::FileUrlToPath(rest);
  if (found.empty()) return false;
  path = std::move(found);
  return true;
}

bool CMultimediaData::GetFirstItem(uint32_t& index) {
  index = 0;
  return m_itemCount > 0;
}

bool CMultimediaData::GetNextItem(uint32_t index, uint32_t& next) {
  // The first test also keeps index + 1 from wrapping to 0 for the largest index.
  if (index >= m_itemCount || index + 1 >= m_itemCount) return false;
  next = index + 1;
  return true;
}

// Scans the items in order, reading each record from the stream, so the cost grows with the index
// and the first of several equal ids wins. A corrupt record met on the way throws. GetFirstItem
// and GetNextItem take no lock and can be called while it is held.
int32_t CMultimediaData::FindItemById(uint32_t id) {
  const std::lock_guard guard(m_lock);
  uint32_t index = 0;
  for (bool more = GetFirstItem(index); more; more = GetNextItem(index, index)) {
    if (ReadRecord(index).id == id) return static_cast<int32_t>(index);
  }
  return -1;
}

}  // namespace ure
