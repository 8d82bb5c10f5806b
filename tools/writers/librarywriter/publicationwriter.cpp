/*
 * Serialises publication files and their chunks into byte strings. CPublicationWriter collects
 * documents and ready-made chunks; its Build turns the documents into chunk 4 through
 * DocumentRecord and leaves the directory and offsets to CChunkedFileWriter. The free functions
 * and the title record writer only return bytes, which the caller places in a chunk or segment.
 * Bit-packed parts go through CBitWriter and are filled to whole bytes before they join the
 * byte-wise fields.
 */
#include "librarywriter/publicationwriter.h"

#include <algorithm>
#include <stdexcept>

#include "librarywriter/btecencoder.h"
#include "librarywriter/bytes.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

// Id (1 byte), length (4) and offset (4). It must match what CChunkedFileWriter::Build writes per
// entry, or every chunk offset shifts.
constexpr uint32_t kPublicationEntrySize = 9;

std::string UnitBytes(const std::u16string& codes) {
  std::string bytes;
  for (const char16_t code : codes) bytes += U16(code);
  return bytes;
}

// Works in two passes: the first finds the widest value of each field, the second encodes the
// records into writers of their own. The records' bit lengths must be known first because the
// table of their ends precedes them.
void WriteRangeMap(CBitWriter& bits, const SIDRangeMap& map) {
  WriteBTEC1(bits, map.total);
  WriteBTEC1(bits, static_cast<uint32_t>(map.ranges.size()));
  if (map.identity) {
    // 7 stands where other maps have the width of their widths, and nothing follows it.
    bits.Write(7, 3);
    return;
  }
  // The width of each field, and the width of those widths.
  std::vector<CBitWriter> records;
  unsigned lengthWidth = 0;
  unsigned sourceWidth = 0;
  unsigned targetWidth = 0;
  unsigned elementWidthWidth = 0;
  for (const SIDRange& r : map.ranges) {
    // Lengths are at least 1 and stored less 1, so a length of 8 needs 3 bits, not 4.
    lengthWidth = std::max(lengthWidth, BitWidth(r.length - 1));
    sourceWidth = std::max(sourceWidth, BitWidth(r.sourceStart));
    targetWidth = std::max(targetWidth, BitWidth(r.targetStart));
    elementWidthWidth = std::max(elementWidthWidth, BitWidth(r.elementWidth));
  }
  // The extra pairs are written with the records' source and target widths, so they have to take
  // part in the maximum.
  for (const auto& [source, target] : map.extraPairs) {
    sourceWidth = std::max(sourceWidth, BitWidth(source));
    targetWidth = std::max(targetWidth, BitWidth(target));
  }
  for (const SIDRange& r : map.ranges) {
    records.emplace_back();
    CBitWriter& record = records.back();
    record.Write(r.length - 1, lengthWidth);
    record.Write(r.sourceStart, sourceWidth);
    record.Write(r.targetStart, targetWidth);
    record.Write(r.elementWidth, elementWidthWidth);
    if (r.elementWidth != 0) {
      if (r.elements.size() != r.length) throw std::invalid_argument("one element per value");
      for (const uint32_t e : r.elements) record.Write(e, r.elementWidth);
    }
  }
  // Running ends in bits, counted from the start of the first record: records of 30 and 45 bits
  // give 30 and 75.
  std::vector<uint64_t> ends;
  uint64_t end = 0;
  for (const CBitWriter& record : records) ends.push_back(end += record.GetBitCount());
  unsigned endWidth = 0;
  for (const uint64_t e : ends) endWidth = std::max(endWidth, BitWidth(e));
  // One width serves all five field widths: if the largest of them is 12, each is written in 4
  // bits.
  const unsigned width = std::max({BitWidth(endWidth), BitWidth(lengthWidth), BitWidth(sourceWidth),
                                   BitWidth(targetWidth), BitWidth(elementWidthWidth)});
  // 7 is also the identity mark, so a real width has to stay below it.
  if (width >= 7) throw std::invalid_argument("field widths above 63 bits");
  bits.Write(width, 3);
  bits.Write(map.hasExtraPairs ? 1 : 0, 1);
  for (const unsigned w : {endWidth, lengthWidth, sourceWidth, targetWidth, elementWidthWidth}) {
    bits.Write(w, width);
  }
  for (const uint64_t e : ends) bits.Write(e, endWidth);
  for (const CBitWriter& record : records) bits.Append(record);
  if (map.hasExtraPairs) {
    WriteBTEC1(bits, static_cast<uint32_t>(map.extraPairs.size()));
    for (const auto& [source, target] : map.extraPairs) {
      bits.Write(source, sourceWidth);
      bits.Write(target, targetWidth);
    }
  }
}

}  // namespace

// The offset of 0 is a placeholder that Build replaces. The entry is made first because it needs
// the size of the bytes before they are moved away, and the count of chunks before this one is its
// index.
void CChunkedFileWriter::SetChunk(uint32_t id, std::string bytes) {
  m_entries.push_back(
      {id, 0, static_cast<uint32_t>(bytes.size()), static_cast<int>(m_chunks.size())});
  m_chunks.push_back(std::move(bytes));
}

void CChunkedFileWriter::AddEntry(uint32_t id, uint32_t offset, uint32_t length) {
  m_entries.push_back({id, offset, length, -1});
}

// Looks at the entries, not the stored chunks, so an id given through AddEntry counts too. An
// entry for 4 therefore keeps CPublicationWriter::Build from adding its document table.
bool CChunkedFileWriter::HasChunk(uint32_t id) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [id](const SEntry& e) { return e.id == id; });
}

std::string CChunkedFileWriter::Build(const std::string& headerBytes) const {
  if (m_entries.size() > 255) throw std::invalid_argument("a directory holds 255 entries");
  // Offsets count from the end of the URES header. With the 7 header bytes of a publication and
  // two entries, the first chunk lies at 7 + 1 + 18 = 26; if it has 100 bytes, the second lies at
  // 126.
  uint32_t offset = static_cast<uint32_t>(headerBytes.size()) + 1 +
                    kPublicationEntrySize * static_cast<uint32_t>(m_entries.size());
  std::vector<uint32_t> chunkOffsets;
  for (const std::string& chunk : m_chunks) {
    chunkOffsets.push_back(offset);
    offset += static_cast<uint32_t>(chunk.size());
  }
  std::string file = UreHeader(m_fileType, m_version) + headerBytes + U8(m_entries.size());
  for (const SEntry& entry : m_entries) {
    const uint32_t at = entry.chunk < 0 ? entry.offset : chunkOffsets[entry.chunk];
    file += U8(entry.id) + U32(entry.length) + U32(at);
  }
  for (const std::string& chunk : m_chunks) file += chunk;
  return file;
}

std::string DocumentRecord(const SPublicationDocument& document) {
  if (document.rawRecord) return *document.rawRecord;
  CBitWriter header;
  WriteBTEC1(header, static_cast<uint32_t>(document.segments.size()));
  WriteBTEC1(header, document.second);
  WriteBTEC1(header, static_cast<uint32_t>(document.name.size()));
  for (const auto& [key, bytes] : document.segments) {
    WriteBTEC1(header, key);
    WriteBTEC1(header, static_cast<uint32_t>(bytes.size()));
  }
  // The name and segments have no separators; the lengths in the header alone tell where each
  // begins.
  std::string record = header.GetBytes() + document.name;
  for (const auto& segment : document.segments) record += segment.second;
  return record;
}

uint32_t CPublicationWriter::AddDocument(SPublicationDocument document) {
  m_documents.push_back(std::move(document));
  return static_cast<uint32_t>(m_documents.size() - 1);
}

uint32_t CPublicationWriter::AddDocument(std::string name, std::string text) {
  SPublicationDocument document;
  document.name = std::move(name);
  document.segments.emplace_back(0, std::move(text));
  return AddDocument(std::move(document));
}

// Holds one offset more than there are documents, counted from the start of the records: records
// of 100 and 60 bytes give 0, 100, 160, and document i lies between offsets i and i + 1. The count
// is not in the chunk; Build puts it in the file header.
std::string CPublicationWriter::DocumentTable(uint32_t version) const {
  std::string offsets = U32(0);
  std::string records;
  for (const SPublicationDocument& document : m_documents) {
    records += DocumentRecord(document);
    offsets += U32(static_cast<uint32_t>(records.size()));
  }
  return U8(version) + offsets + records;
}

std::string CPublicationWriter::Build() const {
  // The table goes into a copy, so Build leaves the writer unchanged and can be called again after
  // more documents are added.
  CChunkedFileWriter file = m_file;
  if (!m_omitDocumentTable && !file.HasChunk(4)) file.SetChunk(4, DocumentTable());
  const uint32_t count = m_statedCount.value_or(static_cast<uint32_t>(m_documents.size()));
  return file.Build(U16(m_language) + U32(count) + U8(m_flags));
}

// The high bit of the level byte is clear for a name and set for a run of documents, which is how
// the two kinds of record differ.
std::string FolderName(uint32_t level, const std::string& name) {
  return U8(level & 0x7F) + U8(name.size()) + name;
}

std::string FolderRun(uint32_t level, uint32_t documents) {
  // The level shares the low byte with the mark, which leaves 24 bits for the documents: level 2
  // with 5 documents gives 0x582.
  return U32(0x80 | (level & 0x7F) | documents << 8);
}

std::string FolderInfoChunk(const std::vector<std::string>& records, uint32_t version) {
  std::string chunk = U8(version);
  for (const std::string& record : records) chunk += record;
  return chunk;
}

std::string PublicationModificationChunk(const Guid& id, uint32_t version) {
  return U8(version) + std::string(id.begin(), id.end());
}

// The caller adds the 1 itself: ID 41 is passed as 42.
std::string InformationSegment(uint32_t stored) {
  CBitWriter bits;
  bits.Write(0x5A, 8);
  WriteBTEC1(bits, stored);
  return bits.GetBytes();
}

std::string DocumentIDChunk(uint32_t numberBase, uint32_t idBase, const SIDRangeMap& idToNumber,
                            const SIDRangeMap& numberToID, uint32_t version) {
  CBitWriter bits;
  WriteBTEC1(bits, numberBase);
  WriteBTEC1(bits, idBase);
  WriteRangeMap(bits, idToNumber);
  // Both maps share one bit stream with no filling between them. With an identity map numberToID
  // is not read and may be empty.
  if (!idToNumber.identity) WriteRangeMap(bits, numberToID);
  return U8(version) + bits.GetBytes();
}

std::string SymbolTableChunk(const std::vector<std::u16string>& symbols, uint32_t version) {
  std::string offsets;
  std::string bytes;
  for (const std::u16string& symbol : symbols) {
    bytes += UnitBytes(symbol);
    // Ends are in bytes, not codes, and there is no leading 0: symbols of two codes and one code
    // give 4 and 6.
    offsets += U32(static_cast<uint32_t>(bytes.size()));
  }
  return U8(version) + U16(static_cast<uint32_t>(symbols.size())) + offsets + bytes;
}

std::string Preface(uint16_t level, const std::vector<std::pair<uint16_t, std::string>>& areas) {
  std::string preface = U16(level);
  for (const auto& [area, bytes] : areas) {
    preface += U16(area) + U32(static_cast<uint32_t>(bytes.size())) + bytes;
  }
  return preface;
}

std::string PrefaceArchiveChunk(const std::vector<std::string>& prefaces,
                                const codecwriters::CMtec3Dictionary* dictionary,
                                std::optional<uint32_t> statedCount, uint32_t version) {
  // The 16-bit value is nonzero exactly when a dictionary is given; the context's length and bytes
  // then follow the count. A stated count changes neither the ends nor the data.
  std::string chunk = U8(version) + U16(dictionary != nullptr ? 2000 : 0) +
                      U32(statedCount.value_or(static_cast<uint32_t>(prefaces.size())));
  if (dictionary != nullptr) {
    const std::string context = dictionary->Context();
    chunk += U32(static_cast<uint32_t>(context.size())) + context;
  }
  std::string data;
  std::string ends;
  for (const std::string& preface : prefaces) {
    if (dictionary == nullptr) {
      data += preface;
    } else {
      // The codes of the preface read as 16-bit units.
      if (preface.size() % 2 != 0)
        throw std::invalid_argument("a compressed preface has whole units");
      std::u16string units;
      for (size_t i = 0; i < preface.size(); i += 2) {
        // The casts to uint8_t stop a byte of 0x80 or more from extending its sign over the other
        // half. Bytes 0x34, 0x12 give 0x1234.
        units.push_back(static_cast<char16_t>(static_cast<uint8_t>(preface[i]) |
                                              static_cast<uint8_t>(preface[i + 1]) << 8));
      }
      // The decoded length is in bytes, not units, and counts towards this preface's end. Filling
      // the codes to whole bytes lets the ends be byte offsets.
      data += U32(static_cast<uint32_t>(preface.size())) + dictionary->EncodeBits(units).GetBytes();
    }
    ends += U32(static_cast<uint32_t>(data.size()));
  }
  return chunk + ends + data;
}

CTitleInfoRecordWriter::CTitleInfoRecordWriter(uint16_t leading) : m_bytes(U16(leading)) {}

// The other setters all end here, so values stand in the order of the calls. Returning the writer
// lets calls be chained.
CTitleInfoRecordWriter& CTitleInfoRecordWriter::Tag(uint8_t tag, const std::string& raw) {
  m_bytes += U8(tag) + raw;
  return *this;
}

CTitleInfoRecordWriter& CTitleInfoRecordWriter::Byte(uint8_t tag, uint8_t value) {
  return Tag(tag, U8(value));
}

CTitleInfoRecordWriter& CTitleInfoRecordWriter::Word(uint8_t tag, uint16_t value) {
  return Tag(tag, U16(value));
}

CTitleInfoRecordWriter& CTitleInfoRecordWriter::Long(uint8_t tag, uint32_t value) {
  return Tag(tag, U32(value));
}

// The length takes 16 bits, so the bytes may number at most 65535.
CTitleInfoRecordWriter& CTitleInfoRecordWriter::Counted(uint8_t tag, const std::string& bytes) {
  return Tag(tag, U16(static_cast<uint32_t>(bytes.size())) + bytes);
}

// The length written is in bytes: three codes give 6.
CTitleInfoRecordWriter& CTitleInfoRecordWriter::String(uint8_t tag, const std::u16string& codes) {
  return Counted(tag, UnitBytes(codes));
}

}  // namespace librarywriter
