/*
 * Reads a publication file: a header, a directory of chunks, and a document table whose records
 * give each document's name and the position of its segments. The constructor checks the header
 * and the chunk bounds; titles, folders, IDs, modification data and prefaces are read when first
 * asked for and then kept. Document queries go through ReadDocumentRecord, which holds one decoded
 * record in m_record that the next document overwrites. ReadDocument joins the pieces: it decodes
 * the text, applies the archived preface or writes an edit history, and repairs the result if its
 * paragraph table does not match the text. Reads of the file share the one position of m_stream,
 * so each part seeks before it reads.
 */
#include "ureformats/publication/publicationfile.h"

#include <algorithm>
#include <optional>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkbase/document/fenkfileconverter.h"
#include "fenkbase/document/fenkheader.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/filestream.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/membitpackedstream.h"
#include "sgutil/text/unicodecodepageconvert.h"
#include "sgutil/threads/mutexlock.h"
#include "ureformats/internal/modificationsection.h"
#include "ureformats/occurrences/bteccodecs.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/bitfieldreader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

SG_DEFINE_EXCEPTION(CPublicationFileFormatException, sgutil::CFormatException,
                    u"The format of the publication file is invalid.");
SG_DEFINE_EXCEPTION(CPublicationFileNoSuchSegmentException, sgutil::CLogicException,
                    u"An attempt was made to access a non-existent document segment.");
SG_DEFINE_EXCEPTION(CDocumentInvalidIndexException, sgutil::CLogicException,
                    u"An invalid index for a document was specified.");

namespace {

constexpr const char16_t* kSource = u"PublicationFile";
constexpr uint32_t kPublicationType = 4;
constexpr uint32_t kPublicationVersion = 3;
// Language, document count, flags and the entry count.
constexpr uint32_t kHeaderSize = 8;
constexpr uint8_t kDocumentTableVersion = 2;
constexpr uint8_t kFolderInfoVersion = 1;
constexpr uint8_t kModificationInfoVersion = 1;
// The most folder levels a record can name.
constexpr uint32_t kFolderLevels = 128;
constexpr uint8_t kPrefaceArchiveVersion = 1;
// The marker in the preface directory that says the prefaces are coded; with any other value they
// are read as they lie.
constexpr uint16_t kCompressedPrefaces = 2000;
// The largest decoded preface believed; a larger stated length is damage.
constexpr uint32_t kMaxPrefaceSize = 1u << 26;
// The level of the documents that ReadDocument builds, and the codes that
// bracket a marked title.
constexpr int32_t kDocumentLevel = fenk::CFENKHeader::kProgramLevel;
constexpr char16_t kPublicationFileBracketOpen = 0xFBA0;
constexpr char16_t kPublicationFileBracketClose = 0xFBA1;

sgutil::CSession* DefaultSession() {
  return sgutil::CSessionManager::GetInstance().GetDefaultSession();
}

[[noreturn]] void Fail(const std::u16string& what, int32_t line) {
  throw CPublicationFileFormatException(what, kSource, line);
}

// Builds an item once: the first caller loads it under the item's lock,
// later callers see the flag.
template <class Load>
void LoadOnce(std::atomic<bool>& loaded, sgutil::CMutex& mutex, const Load& load) {
  // The acquire here pairs with the release store below, so a caller that sees the flag also sees
  // the finished item without taking the lock.
  if (loaded.load(std::memory_order_acquire)) return;
  sgutil::CMutexLock lock(mutex);
  // Another caller may have finished the load while this one waited for the lock. The lock itself
  // orders the memory, so a relaxed read is enough.
  if (loaded.load(std::memory_order_relaxed)) return;
  // The flag is set only after the load returns. A load that throws leaves it clear, and the next
  // caller tries again.
  load();
  loaded.store(true, std::memory_order_release);
}

// Every byte of a stream, from its start.
std::string ReadAll(sgutil::TIRStream<char>& stream) {
  std::string bytes(stream.GetLength(), '\0');
  // The callers have just written or opened the stream, so its position cannot be relied on.
  stream.SeekToBegin();
  if (!ReadExactly(stream, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    Fail(u"A stream delivered fewer bytes than its length.", __LINE__);
  }
  return bytes;
}

}  // namespace

// Validates what later reads depend on and leaves the rest to the getters. Any mismatch throws, so
// an object that exists has a known type and version, and its checked chunks lie inside the file.
CPublicationFile::CPublicationFile(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer)
    : m_buffer(buffer), m_stream(m_buffer.Get()) {
  const CUREFileHeader header(m_stream, 0);
  if (header.GetFileType() != kPublicationType) {
    Fail(u"The file was not a Publication file.", __LINE__);
  }
  if (header.GetVersion() != kPublicationVersion)
    Fail(u"Invalid Publication file version.", __LINE__);
  uint8_t bytes[kHeaderSize];
  if (!SeekTo(m_stream, CUREFileHeader::GetHeaderSize()) ||
      !ReadExactly(m_stream, bytes, kHeaderSize)) {
    Fail(u"Invalid header for a Publication file.", __LINE__);
  }
  // The eight header bytes are a 16-bit language, a 32-bit document count at offset 2, the flags
  // at 6 and the number of directory entries at 7.
  m_language = sgutil::LoadU16(bytes);
  m_documentCount = sgutil::LoadU32(bytes + 2);
  m_flags = bytes[6];
  if (!ReadChunkDirectory(m_stream, bytes[7], m_chunks)) {
    Fail(u"The publication's chunk directory is cut short.", __LINE__);
  }
  // Every chunk that a reader may be handed lies inside the file; an empty
  // one counts as missing, wherever it points. The document-ID chunk is read
  // and checked on its first lookup, so that a damaged one costs only the ID
  // lookups, not the documents.
  for (uint32_t id = 0; id < kChunkSlots; ++id) {
    const SChunk& chunk = m_chunks[id];
    if (id != kDocumentIDs && chunk.IsUsable() &&
        chunk.GetPosition() + chunk.length > m_stream.GetLength()) {
      Fail(u"Chunk " + Decimal(id) + u" of " + Decimal(chunk.length) + u" bytes at " +
               Decimal(chunk.GetPosition()) + u" does not lie inside the file of " +
               Decimal(m_stream.GetLength()) + u" bytes.",
           __LINE__);
    }
  }
  const SChunk& table = m_chunks[kDocumentTable];
  // A file without a usable table is still accepted. m_recordOffsets is set only in this branch,
  // and DecodeDocumentRecord takes a zero there as having no records to read.
  if (table.IsUsable()) {
    uint8_t version = 0;
    if (!SeekTo(m_stream, table.GetPosition()) || !ReadU8(m_stream, version)) {
      Fail(u"The document table cannot be read.", __LINE__);
    }
    if (version != kDocumentTableVersion) {
      Fail(u"Invalid document area position chunk version.", __LINE__);
    }
    // The table holds one offset more than there are documents, so that the last record has an end
    // too. Three documents need 1 + 4 * 4 = 17 bytes. The sum is done in 64 bits because a damaged
    // count could wrap a 32-bit one.
    if (1 + (uint64_t{m_documentCount} + 1) * 4 > table.length) {
      Fail(u"The document table of " + Decimal(table.length) +
               u" bytes is too short for the offsets of " + Decimal(m_documentCount) +
               u" documents.",
           __LINE__);
    }
    // The offsets begin right after the version byte.
    m_recordOffsets = table.GetPosition() + 1;
  }
  const SChunk& ids = m_chunks[kDocumentIDs];
  // The object is made even when the chunk is missing; GetDocumentID and GetDocumentNumber ask it
  // only when the directory has the chunk.
  m_documentIDs = std::make_unique<CDocumentIDInfo>(m_stream, ids.offset, ids.length);
}

CPublicationFile::~CPublicationFile() = default;

// Reads a whole chunk into memory and moves m_stream on the way. Callers test IsUsable first, and
// those that look at bytes[0] rely on that test for a chunk that is not empty.
std::vector<uint8_t> CPublicationFile::ReadChunkBytes(uint32_t id) {
  std::vector<uint8_t> bytes;
  if (!ReadChunk(m_stream, m_chunks[id], bytes)) {
    Fail(u"Chunk " + Decimal(id) + u" is cut short by the end of the file.", __LINE__);
  }
  return bytes;
}

// Returns false for a missing or empty chunk and then leaves both outputs as they were.
bool CPublicationFile::GetChunk(uint32_t id, uint32_t& position, uint32_t& length) const {
  const SChunk& chunk = m_chunks[id];
  if (!chunk.IsUsable()) return false;
  position = static_cast<uint32_t>(chunk.GetPosition());
  length = chunk.length;
  return true;
}

bool CPublicationFile::GetSymbolTableChunk(uint32_t& position, uint32_t& length) const {
  return GetChunk(5, position, length);
}

bool CPublicationFile::GetChapterTableChunk(uint32_t& position, uint32_t& length) const {
  return GetChunk(6, position, length);
}

bool CPublicationFile::GetSectionTableChunk(uint32_t& position, uint32_t& length) const {
  return GetChunk(7, position, length);
}

const CTitleInfoRecord& CPublicationFile::GetTitleInfo() {
  LoadOnce(m_titleInfoLoaded, m_titleInfoMutex, [this] {
    // Without the chunk the record keeps its initial state, and the load still counts as done, so
    // the chunk is not looked for again.
    if (!m_chunks[kTitleInfo].IsUsable()) return;
    CTitleInfoRecord record;
    CChunkStream stream(ReadChunkBytes(kTitleInfo));
    ReadTitleInfoRecord(stream, record);
    // The record is parsed into a local and moved only when complete, so a parse that throws does
    // not leave a half-filled m_titleInfo.
    m_titleInfo = std::move(record);
  });
  return m_titleInfo;
}

const CPublicationLocationInfo& CPublicationFile::GetLocationInfo() {
  LoadOnce(m_locationInfoLoaded, m_locationInfoMutex, [this] {
    if (!m_chunks[kLocationInfo].IsUsable()) return;
    CChunkStream stream(ReadChunkBytes(kLocationInfo));
    CPublicationLocationInfo info;
    ReadPublicationLocationInfo(stream, info);
    m_locationInfo = info;
  });
  return m_locationInfo;
}

// Callers must test HasTitlesIndex first, as the title getters below do; a call without an index
// is treated as a programming error and throws a logic exception, not a format one.
CPublicationDocumentTitlesIndex& CPublicationFile::GetTitlesIndex() {
  if (!HasTitlesIndex()) {
    throw sgutil::CLogicException(
        u"Document title information was accessed when it does not exist.", kSource, __LINE__);
  }
  LoadOnce(m_titlesIndexBuilt, m_titlesIndexMutex, [this] {
    auto index = OpenTitlesIndex(ReadChunkBytes(kTitlesIndex));
    if (index->IsCompressed()) {
      // GetCodecContext takes its own lock while the titles lock is held. That order must stay one
      // way: the codec context's loader must not call back into the titles index.
      index->SetDecompressor(
          sgcodec::GetDecompressorFactory(DefaultSession())->CreateDecompressor(GetCodecContext()));
    }
    m_titlesIndex = std::move(index);
  });
  return *m_titlesIndex;
}

bool CPublicationFile::IsSegmentCompressed(uint32_t segment) const {
  // Three things must hold: the segment is number 0, there is a codec context to decode with, and
  // the lowest flag bit is set. Flags of 3 mean compressed, flags of 2 do not.
  return segment == 0 && m_chunks[kCodecContext].IsUsable() && (m_flags & 1) != 0;
}

sgutil::TMngPointer<sgcodec::ICODECContext> CPublicationFile::GetCodecContext() {
  LoadOnce(m_codecContextMade, m_codecContextMutex, [this] {
    std::vector<uint8_t> bytes;
    // Without the chunk the context is created from an empty stream, so the factory is called in
    // both cases.
    if (m_chunks[kCodecContext].IsUsable()) bytes = ReadChunkBytes(kCodecContext);
    CChunkStream stream(std::move(bytes));
    m_codecContext = sgcodec::GetContextFactory(DefaultSession())->CreateContext(stream, 0);
  });
  return m_codecContext;
}

// Makes m_record describe the given document. Repeated queries on one document cost nothing more,
// but any reference into m_record changes its meaning once another document is read.
void CPublicationFile::ReadDocumentRecord(uint32_t document) {
  if (m_record.document == document) return;
  // Thrown outside the try block, so a wrong index keeps its own exception type and is not
  // reported as damage.
  if (document >= m_documentCount) throw CDocumentInvalidIndexException(kSource, __LINE__);
  // The record is marked as holding no document while it is being overwritten. If decoding throws
  // halfway, the next call decodes afresh and does not take the half-filled record for a cached
  // one.
  m_record.document = -1;
  try {
    DecodeDocumentRecord(document);
  } catch (const sgutil::CException&) {
    // Damage and failures of the stream alike.
    throw CPublicationFileFormatException(u"Publication file document information is corrupted.",
                                          kSource, __LINE__);
  }
  m_record.document = document;
}

// Finds the record through two neighbouring offsets, decodes its bit-packed header, then places
// the name and the segments one after another behind it. Every length is checked against the
// record before it is used. Call it through ReadDocumentRecord, which keeps the cache mark right.
void CPublicationFile::DecodeDocumentRecord(uint32_t document) {
  const SChunk& table = m_chunks[kDocumentTable];
  uint32_t start = 0;
  uint32_t end = 0;
  // The record's end is the start of the next one, so two offsets are read in one go. For document
  // 3 they lie 12 and 16 bytes after m_recordOffsets. Equal offsets pass this test and give a
  // record of length zero.
  if (m_recordOffsets == 0 || !SeekTo(m_stream, m_recordOffsets + uint64_t{document} * 4) ||
      !ReadU32(m_stream, start) || !ReadU32(m_stream, end) || end < start) {
    Fail(u"The record offsets are cut short or out of order.", __LINE__);
  }
  // Offsets count from the end of the offset list, not from the table's start. With 10 documents
  // the records begin 11 * 4 = 44 bytes after m_recordOffsets.
  const uint64_t records = m_recordOffsets + (uint64_t{m_documentCount} + 1) * 4;
  const uint64_t position = records + start;
  const uint32_t length = end - start;
  if (position + length > table.GetPosition() + table.length) {
    Fail(u"The record runs past its document table.", __LINE__);
  }
  // A record shorter than kFirstRead is read only to its own end, so bytes of the next record are
  // never decoded as part of this header.
  const uint32_t first = std::min(kFirstRead, length);
  if (!SeekTo(m_stream, position) || !ReadExactly(m_stream, m_record.bytes.data(), first)) {
    Fail(u"The record is cut short.", __LINE__);
  }
  // The header lies in the bytes read, and only those are decoded.
  sgutil::CMemBitPackedStream bits(m_record.bytes.data(), first * 8, 0);
  CBitFieldReader header(bits, kSource);
  m_record.segmentCount = header.ReadBTEC1();
  // Must come before the loop below, which writes into the fixed array of segments by this count.
  if (m_record.segmentCount > m_record.segments.size()) Fail(u"Too many segments.", __LINE__);
  m_record.second = header.ReadBTEC1();
  m_record.nameLength = header.ReadBTEC1();
  for (uint32_t s = 0; s < m_record.segmentCount; ++s) {
    m_record.segments[s].key = header.ReadBTEC1();
    m_record.segments[s].length = header.ReadBTEC1();
  }
  // The name starts on a whole byte, so the header's bit length is rounded up: 17 bits take 3
  // bytes, 16 bits take 2.
  const uint32_t headerBytes = (header.GetPosition() + 7) / 8;
  // Compared by subtraction, since adding a damaged, very large name length to headerBytes could
  // wrap round and pass.
  if (m_record.nameLength > kMaxRecordHead - headerBytes) Fail(u"The name is too long.", __LINE__);
  const uint32_t head = headerBytes + m_record.nameLength;
  if (head > length) Fail(u"The name runs past the record.", __LINE__);
  // The stream still stands just behind the first bytes, so the rest of a long name is read on
  // without another seek.
  if (head > first && !ReadExactly(m_stream, m_record.bytes.data() + first, head - first)) {
    Fail(u"The record's name is cut short.", __LINE__);
  }
  m_record.nameAt = headerBytes;
  // The segments follow the name without gaps and end within the record.
  uint64_t at = position + head;
  for (uint32_t s = 0; s < m_record.segmentCount; ++s) {
    SSegment& segment = m_record.segments[s];
    // The position in at never passes the record's end, so the subtraction cannot wrap. With a
    // record at 1000 of 50 bytes and a head of 12, a first segment of 30 bytes lies at 1012, and
    // the second, at 1042, may have at most 8.
    if (segment.length > position + length - at) Fail(u"A segment runs past the record.", __LINE__);
    segment.position = static_cast<uint32_t>(at);
    at += segment.length;
  }
}

// Looks a segment up by its place in the record, not by its key; FindSegment turns a key into a
// place. The reference points into m_record and holds only until another document's record is
// read.
const CPublicationFile::SSegment& CPublicationFile::Segment(uint32_t document, uint32_t segment) {
  try {
    ReadDocumentRecord(document);
    if (segment >= m_record.segmentCount) Fail(u"No such segment.", __LINE__);
  } catch (const sgutil::CException&) {
    throw CPublicationFileFormatException(u"Publication file segment information is corrupted.",
                                          kSource, __LINE__);
  }
  return m_record.segments[segment];
}

void CPublicationFile::GetSegment(uint32_t document, uint32_t segment, uint32_t& key,
                                  uint32_t& length, uint32_t& position) {
  const SSegment& found = Segment(document, segment);
  key = found.key;
  length = found.length;
  position = found.position;
}

uint32_t CPublicationFile::GetSegmentPosition(uint32_t document, uint32_t segment) {
  return Segment(document, segment).position;
}

uint32_t CPublicationFile::GetSegmentLength(uint32_t document, uint32_t segment) {
  return Segment(document, segment).length;
}

// Returns the place of the first segment with the key, so with duplicate keys the earlier one
// wins. A missing key throws; callers that expect one to be absent ask HasSegment first.
uint32_t CPublicationFile::FindSegment(uint32_t document, uint32_t key) {
  ReadDocumentRecord(document);
  for (uint32_t s = 0; s < m_record.segmentCount; ++s) {
    if (m_record.segments[s].key == key) return s;
  }
  throw CPublicationFileNoSuchSegmentException(kSource, __LINE__);
}

bool CPublicationFile::HasSegment(uint32_t document, uint32_t key) {
  ReadDocumentRecord(document);
  for (uint32_t s = 0; s < m_record.segmentCount; ++s) {
    if (m_record.segments[s].key == key) return true;
  }
  return false;
}

// Appends to the output without clearing it, which lets GetDocumentPath build a path name by name.
// The bytes go in one at a time because a character may span several; the converter hands text out
// when it has some, and the flush fetches what is still held back.
const std::u16string& CPublicationFile::AnsiToUnicode(const uint8_t* bytes, uint32_t count,
                                                      std::u16string& out) const {
  sgutil::CCodePageToUnicodeConverter converter(0);
  for (uint32_t i = 0; i < count; ++i) {
    if (converter.Put(bytes[i]) && converter.GetResult() != nullptr) out += converter.GetResult();
  }
  if (converter.Flush() && converter.GetResult() != nullptr) out += converter.GetResult();
  return out;
}

std::u16string CPublicationFile::GetDocumentName(uint32_t document) {
  ReadDocumentRecord(document);
  std::u16string name;
  return AnsiToUnicode(m_record.bytes.data() + m_record.nameAt, m_record.nameLength, name);
}

void CPublicationFile::LoadFolderInfo() {
  if (m_folderInfoLoaded) return;
  std::vector<uint8_t> bytes;
  uint32_t names = 0;
  if (m_chunks[kFolderInfo].IsUsable()) {
    bytes = ReadChunkBytes(kFolderInfo);
    if (bytes[0] != kFolderInfoVersion) Fail(u"Invalid folder info version.", __LINE__);
    // With the version byte gone, the entries start at index 0, which is how GetDocumentPath walks
    // them too.
    bytes.erase(bytes.begin());
    for (size_t at = 0; at < bytes.size();) {
      // A folder name: level, length, the name; a run: four bytes.
      if ((bytes[at] & 0x80) != 0) {
        at += 4;
      } else {
        ++names;
        // This pass only counts names. A name that is cut short moves the index past the end and
        // stops the loop; GetDocumentPath is the one that reports it.
        at += at + 1 < bytes.size() ? 2 + size_t{bytes[at + 1]} : 2;
      }
    }
  }
  m_folderInfo = std::move(bytes);
  m_folderNameCount = names;
  m_folderInfoLoaded = true;
}

std::u16string CPublicationFile::GetDocumentPath(uint32_t document) {
  if (document >= m_documentCount) throw CDocumentInvalidIndexException(kSource, __LINE__);
  LoadFolderInfo();
  std::u16string path;
  // With no folder names at all the path is just the document's name, and the runs are not
  // checked.
  if (m_folderNameCount != 0) {
    std::array<std::optional<std::pair<size_t, uint32_t>>, kFolderLevels> latest;
    uint64_t covered = 0;
    std::optional<uint32_t> depth;
    const std::vector<uint8_t>& info = m_folderInfo;
    for (size_t at = 0; at < info.size() && !depth;) {
      const uint32_t level = info[at] & 0x7F;
      if ((info[at] & 0x80) != 0) {
        if (info.size() - at < 4) throw CPublicationFileFormatException(kSource, __LINE__);
        // The low byte holds the run mark and the level, the upper 24 bits the number of
        // documents. The bytes 82 05 00 00 (hex) are a run of 5 documents at level 2.
        covered += sgutil::LoadU32(&info[at]) >> 8;
        if (document < covered) depth = level;
        at += 4;
      } else {
        if (info.size() - at < 2 || info.size() - at - 2 < info[at + 1]) {
          throw CPublicationFileFormatException(kSource, __LINE__);
        }
        // A new name replaces the earlier one of its level. Names at deeper levels stay in the
        // array but do no harm, because the loop below reads only levels under the run's own.
        latest[level] = std::make_pair(at + 2, uint32_t{info[at + 1]});
        at += 2 + size_t{info[at + 1]};
      }
    }
    // A document beyond the runs, or a level above it without a name.
    if (!depth) throw CPublicationFileFormatException(kSource, __LINE__);
    for (uint32_t level = 0; level < *depth; ++level) {
      if (!latest[level]) throw CPublicationFileFormatException(kSource, __LINE__);
      AnsiToUnicode(&info[latest[level]->first], latest[level]->second, path);
      path += u'\\';
    }
  }
  return path + GetDocumentName(document);
}

fenk::CFENKString CPublicationFile::GetDocumentTitle(uint32_t document) {
  fenk::CFENKString title =
      GetTitleInfo().GetTitleMode() == 1 ? GetFirstText(document) : GetPlainTitle(document);
  if (!title.empty()) return title;
  // The name, decoded from the code page, in the FENK codes of the
  // publication's language, with no further transforms.
  return fenk::WStringToFENK(GetDocumentName(document), m_language, -1);
}

bool CPublicationFile::GetDocumentID(uint32_t document, uint32_t& id) {
  // The test is for presence, not usability: when the directory names an ID chunk, its answer
  // stands, and the segments are not consulted even if the lookup fails.
  if (m_chunks[kDocumentIDs].present) return m_documentIDs->TranslateNumberToID(document, id);
  if (!HasSegment(document, 1)) return false;
  // HasSegment has just loaded this document's record, so FindSegment works on the cached one, and
  // the segment reference stays valid through the reads below.
  const SSegment& segment = m_record.segments[FindSegment(document, 1)];
  // A skipped byte, then a code of at most 37 bits.
  uint8_t bytes[8] = {};
  // Eight bytes are enough for the skipped byte and the longest code, 45 bits together; a shorter
  // segment limits the bit stream to the bytes it has.
  const uint32_t count = std::min<uint32_t>(segment.length, sizeof bytes);
  if (!SeekTo(m_stream, segment.position) || !ReadExactly(m_stream, bytes, count)) {
    Fail(u"The document's information segment is cut short.", __LINE__);
  }
  sgutil::CMemBitPackedStream bits(bytes, count * 8, 0);
  CBitFieldReader reader(bits, kSource);
  reader.Read(8);
  const uint32_t stored = reader.ReadBTEC1();
  // IDs are stored one higher so that zero can mean none: a stored 8 is ID 7.
  if (stored == 0) return false;
  id = stored - 1;
  return true;
}

bool CPublicationFile::GetDocumentNumber(uint32_t id, uint32_t& document) {
  if (m_chunks[kDocumentIDs].present) return m_documentIDs->TranslateIDToNumber(id, document);
  uint32_t first = 0;
  uint32_t last = 0;
  // The first location pair is taken as the inclusive range of valid IDs. It spares a scan for IDs
  // that cannot occur, and without the pair nothing is found.
  if (!GetLocationInfo().GetPair(0, first, last) || id < first || id > last) return false;
  // Without an ID chunk the documents are searched one by one, each costing a record read.
  // Documents without an ID are passed over, and if two share one, the lower number is returned.
  for (uint32_t d = 0; d < m_documentCount; ++d) {
    uint32_t found = 0;
    if (GetDocumentID(d, found) && found == id) {
      document = d;
      return true;
    }
  }
  return false;
}

fenk::CModificationInfo CPublicationFile::GetPublicationModificationInfo() {
  LoadOnce(m_modificationInfoLoaded, m_modificationInfoMutex, [this] {
    if (!m_chunks[kModificationInfo].IsUsable()) return;
    const std::vector<uint8_t> bytes = ReadChunkBytes(kModificationInfo);
    if (bytes[0] != kModificationInfoVersion) {
      Fail(u"Invalid publication modification info version.", __LINE__);
    }
    if (bytes.size() < 1 + internal::kIdentifierSize) {
      Fail(u"The publication modification info is cut short.", __LINE__);
    }
    m_modificationInfo = internal::IdentifierAt(&bytes[1]);
  });
  return m_modificationInfo;
}

// Gives the document's own modification info, or the publication's where the document has none.
// The last answer is cached, whichever of the two it was.
fenk::CModificationInfo CPublicationFile::GetDocumentModificationInfo(uint32_t document) {
  if (m_cachedModificationDocument == document) return m_cachedModification;
  if (document >= m_documentCount) throw CDocumentInvalidIndexException(kSource, __LINE__);
  if (!m_documentModifications) {
    const SChunk& chunk = m_chunks[kDocumentModifications];
    // A missing chunk is passed as length zero, so the set is made in either case.
    m_documentModifications = std::make_unique<CIndexedDocumentModificationInfoSet>(
        *m_buffer, static_cast<uint32_t>(chunk.GetPosition()), chunk.present ? chunk.length : 0);
  }
  fenk::CModificationInfo info;
  if (!m_documentModifications->GetModificationInfo(0, document, info)) {
    info = GetPublicationModificationInfo();
  }
  m_cachedModification = info;
  m_cachedModificationDocument = document;
  return info;
}

fenk::CFENKString CPublicationFile::GetPlainTitle(uint32_t document) {
  fenk::CFENKString title;
  if (HasTitlesIndex()) GetTitlesIndex().GetPlainTitle(document, title);
  return title;
}

fenk::CFENKString CPublicationFile::GetMarkedTitle(uint32_t document) {
  fenk::CFENKString title;
  if (HasTitlesIndex()) GetTitlesIndex().GetMarkedTitle(document, title);
  return title;
}

fenk::CFENKString CPublicationFile::GetFirstText(uint32_t document) {
  fenk::CFENKString text;
  if (HasTitlesIndex()) GetTitlesIndex().GetFirstText(document, text);
  return text;
}

void CPublicationFile::GetKindEntryTitle(uint32_t item, uint32_t kind, uint32_t subKind,
                                         uint32_t mode, fenk::CFENKString& title) {
  // Without a titles index the caller's title is left as it is, whereas an index with no matching
  // document clears it.
  if (!HasTitlesIndex()) return;
  std::vector<uint32_t> documents;
  if (GetTitlesIndex().GetKindValues(item, kind, subKind, mode, documents) == 0) {
    title.clear();
    return;
  }
  title =
      GetTitleInfo().GetTitleMode() == 1 ? GetFirstText(documents[0]) : GetPlainTitle(documents[0]);
}

uint32_t CPublicationFile::GetKeywordCount() {
  return HasTitlesIndex() ? GetTitlesIndex().GetListItemCount() : 0;
}

fenk::CFENKString CPublicationFile::GetKeyword(uint32_t item) {
  fenk::CFENKString keyword;
  if (HasTitlesIndex()) GetTitlesIndex().GetItemText(item, keyword);
  return keyword;
}

uint32_t CPublicationFile::GetDocumentTitles(uint32_t document,
                                             std::vector<fenk::CFENKString>& titles) {
  titles.clear();
  if (HasTitlesIndex()) GetTitlesIndex().GetTextsOfList(document, titles);
  return static_cast<uint32_t>(titles.size());
}

// Reads the version, the marker, the count, an optional codec context and the list of preface
// ends, in that order. The directory is built in a local and moved into m_prefaces at the end, so
// a failure leaves nothing marked as read and the next call starts again.
void CPublicationFile::ReadPrefaceDirectory() {
  const SChunk& chunk = m_chunks[kPrefaceArchive];
  const uint64_t end = chunk.GetPosition() + chunk.length;
  const auto cut = [] { Fail(u"The preface archive's directory is cut short.", __LINE__); };
  uint8_t version = 0;
  if (!SeekTo(m_stream, chunk.GetPosition()) || !ReadU8(m_stream, version)) cut();
  if (version != kPrefaceArchiveVersion) Fail(u"Invalid preface archive version.", __LINE__);
  uint16_t marker = 0;
  uint32_t count = 0;
  if (!ReadU16(m_stream, marker) || !ReadU32(m_stream, count)) cut();
  if (count != m_documentCount) {
    Fail(u"Archived preface count does not match document count.", __LINE__);
  }
  SPrefaceDirectory directory;
  directory.compressed = marker == kCompressedPrefaces;
  if (directory.compressed) {
    uint32_t contextLength = 0;
    if (!ReadU32(m_stream, contextLength) || contextLength > end - m_stream.GetPosition()) {
      cut();
    }
    std::vector<uint8_t> context(contextLength);
    if (!ReadExactly(m_stream, context.data(), contextLength)) cut();
    CChunkStream contextStream(std::move(context));
    directory.context =
        sgcodec::GetContextFactory(DefaultSession())->CreateContext(contextStream, 0);
    directory.decompressor =
        sgcodec::GetDecompressorFactory(DefaultSession())->CreateDecompressor(directory.context);
  }
  if (uint64_t{count} * 4 > end - m_stream.GetPosition()) cut();
  directory.ends.resize(count);
  for (uint32_t& preface : directory.ends) {
    if (!ReadU32(m_stream, preface)) cut();
  }
  // The prefaces follow the list of ends directly, so the stream's position after the last one is
  // the base that the ends count from.
  directory.data = m_stream.GetPosition();
  directory.end = end;
  // Every preface lies after the one before it and inside the chunk.
  uint32_t previous = 0;
  for (const uint32_t preface : directory.ends) {
    // Equal neighbours are accepted. Ends of 10, 10 and 25 give prefaces of 10, 0 and 15 bytes.
    if (preface < previous || preface > end - directory.data) {
      Fail(u"A preface ends at " + Decimal(preface) + u", outside the archive's " +
               Decimal(end - directory.data) + u" bytes of prefaces.",
           __LINE__);
    }
    previous = preface;
  }
  directory.read = true;
  m_prefaces = std::move(directory);
}

// Fills the areas of an open document from its archived preface. A preface is a 16-bit level
// followed by blocks, each with a 16-bit area number, a 32-bit length and that many bytes. Without
// an archive the stream is left untouched.
void CPublicationFile::ReadPreface(uint32_t document,
                                   fenk::TDocumentStream<fenk::IDocumentStream>& stream) {
  if (!HasPrefaceArchive()) return;
  if (!m_prefaces.read) ReadPrefaceDirectory();
  if (document >= m_prefaces.ends.size()) return;
  // Only ends are stored, so a preface starts where the one before it stops, and the first one at
  // zero.
  const uint32_t start = document == 0 ? 0 : m_prefaces.ends[document - 1];
  const uint32_t length = m_prefaces.ends[document] - start;
  SeekTo(m_stream, m_prefaces.data + start);

  // The preface's bytes are read from the file as they lie, or decoded.
  std::unique_ptr<CChunkStream> decoded;
  sgutil::TIRStream<char>* source = &m_stream;
  uint64_t end = m_prefaces.data + start + length;
  if (m_prefaces.compressed) {
    uint32_t decodedLength = 0;
    const uint32_t codeLength = length < 4 ? 0 : length - 4;
    std::vector<uint8_t> codes;
    uint32_t granule = 0;
    uint32_t inputExtra = 0;
    uint32_t outputGranule = 0;
    uint32_t outputExtra = 0;
    m_prefaces.decompressor->GetBufferRequirements(granule, inputExtra, outputGranule, outputExtra);
    codes.resize(codeLength + inputExtra / 8 + 8);
    if (length < 4 || !ReadU32(m_stream, decodedLength) ||
        !ReadExactly(m_stream, codes.data(), codeLength)) {
      Fail(u"Invalid encoded data size. Reached end of stream.", __LINE__);
    }
    // The lengths are limited before memory is taken for the output. The second limit keeps
    // codeLength * 8, the length in bits, within 32 bits: 2^29 bytes would make exactly 2^32.
    if (decodedLength > kMaxPrefaceSize || codeLength >= (1u << 29)) {
      Fail(u"Decoded archive length does not match .PUB file original archive length.", __LINE__);
    }
    std::vector<uint8_t> bytes(size_t{decodedLength} + outputExtra + 8);
    uint32_t used = 0;
    const uint32_t written = m_prefaces.decompressor->Decompress(
        bytes.data(), decodedLength, codes.data(), 0, codeLength * 8, used);
    if (written != decodedLength) {
      Fail(u"Decoded archive length does not match .PUB file original archive length.", __LINE__);
    }
    bytes.resize(decodedLength);
    decoded = std::make_unique<CChunkStream>(std::move(bytes));
    // From here on source and end belong together: positions count from the start of the decoded
    // bytes, no longer from the start of the file.
    source = decoded.get();
    end = decodedLength;
  }

  const auto cut = [&] {
    Fail(u"The preface of document " + Decimal(document) + u" is cut short.", __LINE__);
  };
  uint16_t level = 0;
  if (end - source->GetPosition() < 2 || !ReadU16(*source, level)) cut();
  stream.SetLevel(level);
  for (;;) {
    uint16_t area = 0;
    uint32_t bytes = 0;
    // Six bytes are the block's header. At least one block is required, so a preface with a level
    // and nothing else is reported as cut short.
    if (end - source->GetPosition() < 6 || !ReadU16(*source, area) || !ReadU32(*source, bytes)) {
      cut();
    }
    const uint32_t position = source->GetPosition();
    if (bytes > end - position) cut();
    try {
      stream.ReplaceArea(*source, position, bytes, area);
    } catch (const sgutil::CLogicException&) {
      // An area that no document has, or a length that none takes.
      Fail(u"The preface of document " + Decimal(document) + u" gives area " + Decimal(area) +
               u" " + Decimal(bytes) + u" bytes, which it cannot take.",
           __LINE__);
    }
    // The length was checked against end, so the last block stops exactly there. Bytes left over
    // after a block are taken for another header.
    if (position + uint64_t{bytes} >= end) break;
    // Goes to the next header by its computed position, so the loop does not depend on where
    // ReplaceArea leaves the source.
    SeekTo(*source, position + uint64_t{bytes});
  }
}

std::string CPublicationFile::ReadText(uint32_t document) {
  // FindSegment loads the record before its segments are indexed, and throws if the document has
  // no text segment.
  const SSegment& segment = m_record.segments[FindSegment(document, 0)];
  std::vector<uint8_t> stored(segment.length);
  if (!SeekTo(m_stream, segment.position) ||
      !ReadExactly(m_stream, stored.data(), segment.length)) {
    Fail(u"The text of document " + Decimal(document) + u" is cut short.", __LINE__);
  }
  if (!IsSegmentCompressed(0)) return std::string(stored.begin(), stored.end());
  // The coded item may not reach past its segment: it is decoded from the
  // segment's bytes alone.
  const auto decompressor =
      sgcodec::GetDecompressorFactory(DefaultSession())->CreateDecompressor(GetCodecContext());
  CChunkStream item(std::move(stored));
  sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, item, 0);
  std::string text(adapter.GetLength(), '\0');
  uint32_t done = 0;
  // The adapter may deliver less than was asked for, so reading goes on until the stated length is
  // reached. A read of zero must throw, or the loop would never end.
  while (done < text.size()) {
    const uint32_t read =
        adapter.ReadBytes(text.data() + done, static_cast<uint32_t>(text.size() - done));
    if (read == 0) Fail(u"The compressed text ends before its length.", __LINE__);
    done += read;
  }
  return text;
}

// Stands in for a preface: it sets the language and replaces the edit history area with a table
// made from the document's titles. ReadDocument calls it when no archived preface is applied.
void CPublicationFile::WriteEditHistory(uint32_t document,
                                        fenk::TDocumentStream<fenk::IDocumentStream>& stream) {
  stream.SetLanguage(m_language);
  const fenk::CFENKString title = GetMarkedTitle(document);
  fenk::CFENKString description = GetPlainTitle(document);
  // If the marked title opens with the bracket code, the plain one is put in the same pair of
  // brackets, so title and description are marked alike.
  if (!title.empty() && title[0] == kPublicationFileBracketOpen) {
    description = kPublicationFileBracketOpen + description + kPublicationFileBracketClose;
  }
  sgutil::TMemStream<char> table;
  fenk::WriteEditHistoryTable(table, title, description, {}, {}, {}, {},
                              GetLanguageSymbol(m_language), false, 0);
  stream.ReplaceArea(table, fenk::kEditHistoryArea);
}

// Tries the file converter first and falls back to reducing the document in place. The fallback is
// used when there is no converter, when the conversion throws and when it yields an empty file.
void CPublicationFile::RepairDocument(sgutil::TIStream<char>& target) {
  // A converter rewrites the document in a file of its own; the target
  // takes the result only once all of it has been read back, so that a
  // failure on the way leaves the target as it was.
  std::string converted;
  if (fenk::IsFileConverterAvailable()) {
    std::u16string path;
    try {
      path = sgutil::CreateTempFile(sgutil::GetTempDirectory());
      {
        sgutil::TFileStream<char> file(
            path, sgutil::kFileStreamRead | sgutil::kFileStreamWrite | sgutil::kFileStreamCreate);
        const std::string bytes = ReadAll(target);
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
      }
      fenk::ConvertFileToFENKDocument(path, path);
      sgutil::TFileStream<char> file(path,
                                     sgutil::kFileStreamRead | sgutil::kFileStreamDeleteOnClose);
      converted = ReadAll(file);
      // An empty path means nothing is left to delete: the open file removes itself on closing. If
      // an exception came earlier, the path is still set and the file is deleted below.
      path.clear();
    } catch (const sgutil::CException&) {
      // A conversion that fails ends in the reduced document below.
      converted.clear();
    }
    if (!path.empty()) {
      try {
        sgutil::DeleteFilePath(path);
      } catch (const sgutil::CException&) {
        // The temporary folder keeps it.
      }
    }
  }
  try {
    if (!converted.empty()) {
      target.SetLength(0);
      target.Write(converted.data(), static_cast<uint32_t>(converted.size()));
      target.Flush();
      return;
    }
    fenk::TDocumentStream<fenk::IDocumentStream> document(target, fenk::CFENKHeader::kSize, true,
                                                          0);
    document.Reduce();
    document.Flush();
  } catch (const sgutil::CException& failure) {
    throw CPublicationFileFormatException(
        u"The document could not be brought to a readable state: " + failure.GetMessage(), kSource,
        __LINE__);
  }
}

// Builds the whole document in target, replacing what it held. Returns false, with target
// untouched, if the document has no text segment.
bool CPublicationFile::ReadDocument(uint32_t document, sgutil::TIStream<char>& target,
                                    bool withPreface) {
  if (!HasSegment(document, 0)) return false;
  // The text is read and decoded before target is changed, so damage found there leaves the
  // target's old contents alone.
  const std::string text = ReadText(document);
  try {
    target.SetLength(0);
    fenk::WriteEmptyFENKDocument(target, kDocumentLevel, 0);
    const bool withPrefaceArchive = withPreface && HasPrefaceArchive();
    bool fits = true;
    {
      fenk::TDocumentStream<fenk::IDocumentStream> stream(target, fenk::CFENKHeader::kSize, true,
                                                          0);
      // Clears the text before the preface and the text are put in, so that the document holds
      // only this document's content.
      stream.SetLength(0);
      if (withPrefaceArchive) ReadPreface(document, stream);
      stream.Seek(0, sgutil::kSeekFromBegin);
      stream.Insert(text.data(), static_cast<uint32_t>(text.size()));
      if (!withPrefaceArchive) WriteEditHistory(document, stream);
      stream.Flush();
      if (withPrefaceArchive) {
        // The last paragraph of the preface's table must end where the text
        // does (a byte position plus a length in codes).
        fenk::IDocumentEParagraph& paragraphs = stream.GetParagraphsOfArea0();
        uint64_t expected = stream.GetLength();
        if (const uint32_t count = paragraphs.GetParagraphCount(); count != 0) {
          // The start is in bytes and the length in two-byte codes. A last paragraph at byte 100
          // with 20 codes ends at 140, so the text must be 140 bytes long. A table without
          // paragraphs counts as fitting.
          expected = uint64_t{paragraphs.GetParagraphStart(count - 1)} +
                     2 * uint64_t{paragraphs.GetParagraphLength(count - 1)};
        }
        fits = expected == stream.GetLength();
      }
    }
    // The stream is released before the document is changed under it.
    if (!fits) RepairDocument(target);
    return true;
  } catch (...) {
    // No partial document is left behind.
    try {
      target.SetLength(0);
    } catch (...) {
      // The target refuses even that; the first error is the one to report.
    }
    throw;
  }
}

}  // namespace ure
