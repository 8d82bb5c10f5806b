#pragma once
// Writers of publication files (".PUB") and volume-set files (".SET";
// docs/formats/publication.md) and of their chunks: document records, the
// document table, folder info, document ID maps, symbol tables, preface
// archives and catalogue records.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "librarywriter/libraryindexwriter.h"

namespace librarywriter {

// A file of numbered chunks: the URES header, header bytes of the file type,
// the entry count, the directory (id, length, offset from the end of the
// URES header) and the chunks in the order set.
class CChunkedFileWriter {
 public:
  CChunkedFileWriter(uint32_t fileType, uint32_t version)
      : m_fileType(fileType), m_version(version) {}

  void SetFileType(uint32_t fileType, uint32_t version) {
    m_fileType = fileType;
    m_version = version;
  }
  // A chunk whose bytes follow the directory, with an entry pointing at
  // them. A later chunk of the same id gets an entry of its own.
  void SetChunk(uint32_t id, std::string bytes);
  // An entry as given, pointing anywhere.
  void AddEntry(uint32_t id, uint32_t offset, uint32_t length);
  bool HasChunk(uint32_t id) const;

  // The file, with headerBytes between the URES header and the entry count.
  std::string Build(const std::string& headerBytes) const;

 private:
  struct SEntry {
    uint32_t id;
    uint32_t offset;
    uint32_t length;
    int chunk;  // index into m_chunks, or -1
  };

  uint32_t m_fileType;
  uint32_t m_version;
  std::vector<SEntry> m_entries;
  std::vector<std::string> m_chunks;
};

struct SPublicationDocument {
  // The name in the ANSI code page.
  std::string name;
  // (key, bytes) of each segment; key 0 is the text, key 1 the information
  // record.
  std::vector<std::pair<uint32_t, std::string>> segments;
  // The record's second header value.
  uint32_t second = 0;
  // Record bytes written as given, in place of the fields above.
  std::optional<std::string> rawRecord;
};

// The record: the BTEC1 header (segment count, second value, name length,
// then key and length of each segment) filled to a whole byte, the name,
// the segments.
std::string DocumentRecord(const SPublicationDocument& document);

class CPublicationWriter {
 public:
  CPublicationWriter() : m_file(4, 3) {}

  void SetFileType(uint32_t fileType, uint32_t version) { m_file.SetFileType(fileType, version); }
  void SetLanguage(uint16_t language) { m_language = language; }
  // Bit 0: the text segments are compressed with the codec of chunk 8.
  void SetFlags(uint8_t flags) { m_flags = flags; }
  // A document count other than the documents added.
  void SetDocumentCount(uint32_t count) { m_statedCount = count; }

  uint32_t AddDocument(SPublicationDocument document);
  // A document whose one segment, key 0, is the text bytes.
  uint32_t AddDocument(std::string name, std::string text);

  // Chunks other than the document table; setting chunk 4 replaces the one
  // built from the documents, and OmitDocumentTable leaves it out.
  void SetChunk(uint32_t id, std::string bytes) { m_file.SetChunk(id, std::move(bytes)); }
  void AddEntry(uint32_t id, uint32_t offset, uint32_t length) {
    m_file.AddEntry(id, offset, length);
  }
  void OmitDocumentTable() { m_omitDocumentTable = true; }

  // Chunk 4: version 2, the record offsets, the records.
  std::string DocumentTable(uint32_t version = 2) const;
  std::string Build() const;

 private:
  CChunkedFileWriter m_file;
  uint16_t m_language = 0;
  uint8_t m_flags = 0;
  std::optional<uint32_t> m_statedCount;
  bool m_omitDocumentTable = false;
  std::vector<SPublicationDocument> m_documents;
};

class CVolumeSetWriter {
 public:
  CVolumeSetWriter() : m_file(5, 2) {}
  void SetFileType(uint32_t fileType, uint32_t version) { m_file.SetFileType(fileType, version); }
  void SetChunk(uint32_t id, std::string bytes) { m_file.SetChunk(id, std::move(bytes)); }
  void AddEntry(uint32_t id, uint32_t offset, uint32_t length) {
    m_file.AddEntry(id, offset, length);
  }
  std::string Build() const { return m_file.Build(""); }

 private:
  CChunkedFileWriter m_file;
};

// Folder info records (chunk 3): a folder name of a level, and a run of
// documents at a level.
std::string FolderName(uint32_t level, const std::string& name);
std::string FolderRun(uint32_t level, uint32_t documents);
std::string FolderInfoChunk(const std::vector<std::string>& records, uint32_t version = 1);

// Chunk 10: version, then the publication's identifier.
std::string PublicationModificationChunk(const Guid& id, uint32_t version = 1);

// A document information segment: the skipped byte, then the BTEC1 value
// stored (the ID plus 1; 0 for none).
std::string InformationSegment(uint32_t stored);

// A range map of chunk 12.
struct SIDRange {
  uint32_t length = 1;
  uint32_t sourceStart = 0;
  uint32_t targetStart = 0;
  uint32_t elementWidth = 0;
  // One per source value when elementWidth is not 0: 0 for none, else the
  // target's distance from targetStart plus 1.
  std::vector<uint32_t> elements;
};

struct SIDRangeMap {
  bool identity = false;
  uint32_t total = 0;
  std::vector<SIDRange> ranges;
  bool hasExtraPairs = false;
  std::vector<std::pair<uint32_t, uint32_t>> extraPairs;
};

// Chunk 12: version, then the bases and the ID-to-number map, followed by
// the number-to-ID map unless the first is an identity map.
std::string DocumentIDChunk(uint32_t numberBase, uint32_t idBase, const SIDRangeMap& idToNumber,
                            const SIDRangeMap& numberToID, uint32_t version = 1);

// Chunk 5: version, count, end offsets, the symbols' codes.
std::string SymbolTableChunk(const std::vector<std::u16string>& symbols, uint32_t version = 1);

// A stored preface: the level, then the area records (number, byte length,
// bytes).
std::string Preface(uint16_t level, const std::vector<std::pair<uint16_t, std::string>>& areas);

// Chunk 9: stored prefaces, or with a dictionary each compressed (its
// decoded length, then its codes) under the dictionary's context.
std::string PrefaceArchiveChunk(const std::vector<std::string>& prefaces,
                                const codecwriters::CMtec3Dictionary* dictionary = nullptr,
                                std::optional<uint32_t> statedCount = std::nullopt,
                                uint32_t version = 1);

// A catalogue record: the leading value, then tagged values; nothing ends
// it but what the caller writes.
class CTitleInfoRecordWriter {
 public:
  explicit CTitleInfoRecordWriter(uint16_t leading = 0);

  // A tag of no value (0 to 32), or any tag with raw bytes after it.
  CTitleInfoRecordWriter& Tag(uint8_t tag, const std::string& raw = "");
  CTitleInfoRecordWriter& Byte(uint8_t tag, uint8_t value);
  CTitleInfoRecordWriter& Word(uint8_t tag, uint16_t value);
  CTitleInfoRecordWriter& Long(uint8_t tag, uint32_t value);
  CTitleInfoRecordWriter& Counted(uint8_t tag, const std::string& bytes);
  CTitleInfoRecordWriter& String(uint8_t tag, const std::u16string& codes);

  const std::string& Build() const { return m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace librarywriter
