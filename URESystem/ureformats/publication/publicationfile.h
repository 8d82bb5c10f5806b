#pragma once
// CPublicationFile: the reader of a publication file (".PUB"; layout in
// docs/formats/publication.md): its header, its directory of up to 13
// chunks, and the documents, names, folder paths, titles, IDs and
// modification identifiers that the chunks hold. Opening reads the file
// header, the publication header and the directory; every other item is
// read on first use and kept for the reader's life. The file is only read.
//
// Threads: the five items built under a lock (title information record,
// location information, publication modification information, titles index
// and codec context) are built once even when several threads ask. Nothing
// else is guarded: the reader keeps one current document record, one
// document modification entry and one read position in the shared stream,
// so callers that use one reader from several threads serialise every call.
//
// Damaged data throws CPublicationFileFormatException (texts in the
// operations' comments); a failed load leaves its item unloaded, so the
// next call tries again. Document numbers run from 0 to the document count
// less 1.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/modificationinfo.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgcodec/icodeccontext.h"
#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/threads/mutex.h"
#include "ureformats/libraryindex/ientrycleaner.h"
#include "ureformats/libraryindex/indexeddocumentmodificationinfoset.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/documentidinfo.h"
#include "ureformats/publication/publicationdocumenttitlesindex.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/publication/publicationlocationinfo.h"
#include "ureformats/publication/titleinforecord.h"

namespace ure {

class CPublicationFile {
 public:
  // Opens the file over the shared buffer, which the reader keeps. Throws
  // CUREInvalidHeaderFormatException for a missing file header and
  // CPublicationFileFormatException for another file type ("The file was
  // not a Publication file."), another version ("Invalid Publication file
  // version."), a short publication header ("Invalid header for a
  // Publication file."), a directory cut short, a chunk other than the
  // document-ID chunk that does not lie inside the file (a damaged
  // document-ID chunk fails only the ID lookups), and a document table of another version ("Invalid
  // document area position chunk version.") or too short for its offsets.
  explicit CPublicationFile(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer);
  ~CPublicationFile();
  CPublicationFile(const CPublicationFile&) = delete;
  CPublicationFile& operator=(const CPublicationFile&) = delete;

  // The FENK language index of the publication.
  uint16_t GetLanguage() const { return m_language; }
  uint32_t GetDocumentCount() const { return m_documentCount; }

  // The catalogue record (chunk 0); its defaults without the chunk.
  const CTitleInfoRecord& GetTitleInfo();
  // The location record (chunk 2); every value absent without the chunk.
  const CPublicationLocationInfo& GetLocationInfo();

  bool HasTitlesIndex() const { return m_chunks[kTitlesIndex].IsUsable(); }
  // Built on first call, with the decompressor of the publication's codec
  // when its titles are compressed. Without the chunk throws
  // sgutil::CLogicException "Document title information was accessed when
  // it does not exist.".
  CPublicationDocumentTitlesIndex& GetTitlesIndex();

  // The file position and length of chunk 5, 6 or 7; false when the chunk
  // is missing or empty.
  bool GetSymbolTableChunk(uint32_t& position, uint32_t& length) const;
  bool GetChapterTableChunk(uint32_t& position, uint32_t& length) const;
  bool GetSectionTableChunk(uint32_t& position, uint32_t& length) const;

  // True only for segment 0 of publications whose text segments are
  // compressed with the codec of chunk 8.
  bool IsSegmentCompressed(uint32_t segment) const;
  // The publication's codec context (chunk 8), made on first call through
  // the default session's context factory, which throws for a missing or
  // damaged context.
  sgutil::TMngPointer<sgcodec::ICODECContext> GetCodecContext();

  // Segment `segment` of the document's record: its key, length and file
  // position. Every failure, an invalid document number included, throws
  // "Publication file segment information is corrupted.".
  void GetSegment(uint32_t document, uint32_t segment, uint32_t& key, uint32_t& length,
                  uint32_t& position);
  uint32_t GetSegmentPosition(uint32_t document, uint32_t segment);
  uint32_t GetSegmentLength(uint32_t document, uint32_t segment);
  // The first segment of the key; CPublicationFileNoSuchSegmentException
  // when none. Both throw CDocumentInvalidIndexException for a document
  // number at or above the count, and "Publication file document
  // information is corrupted." for a damaged record.
  uint32_t FindSegment(uint32_t document, uint32_t key);
  bool HasSegment(uint32_t document, uint32_t key);

  // The record's name, decoded from the ANSI code page.
  std::u16string GetDocumentName(uint32_t document);
  // The names of the folders that hold the document, each followed by a
  // backslash, then its name. Throws CDocumentInvalidIndexException, and
  // CPublicationFileFormatException for folder info of another version
  // ("Invalid folder info version."), cut short, or that covers not the
  // document or not the levels above it.
  std::u16string GetDocumentPath(uint32_t document);
  // The title from the titles index (the first text when the catalogue
  // record's title mode is 1, else the plain title); when that is empty,
  // the name in FENK codes.
  fenk::CFENKString GetDocumentTitle(uint32_t document);

  // The document's ID: from the document ID information (chunk 12) when
  // the file has it, else from the document's information segment; false
  // when it has none.
  bool GetDocumentID(uint32_t document, uint32_t& id);
  // The number of the document with the ID; false when none has it.
  bool GetDocumentNumber(uint32_t id, uint32_t& document);

  // The publication's identifier (chunk 10; nil without it). Throws
  // "Invalid publication modification info version." for another version.
  fenk::CModificationInfo GetPublicationModificationInfo();
  // The document's identifier (chunk 11), else the publication's. Throws
  // CDocumentInvalidIndexException.
  fenk::CModificationInfo GetDocumentModificationInfo(uint32_t document);

  // Title accessors: empty without a titles index, else the index's
  // answers.
  fenk::CFENKString GetPlainTitle(uint32_t document);
  fenk::CFENKString GetMarkedTitle(uint32_t document);
  fenk::CFENKString GetFirstText(uint32_t document);
  // The title of the first document that the kind entry names (its first
  // text when the title mode is 1, else its plain title), or empty when it
  // names none. Without a titles index the text is left as it was.
  void GetKindEntryTitle(uint32_t item, uint32_t kind, uint32_t subKind, uint32_t mode,
                         fenk::CFENKString& title);
  uint32_t GetKeywordCount();
  fenk::CFENKString GetKeyword(uint32_t item);
  // Find-as-you-type over the keywords and over the entries of a kind
  // record (sorted in the publication language's collation). Entries are
  // matched with their marked ranges removed; the cleaned forms try the
  // cleaner's levels in turn. The keyword finds give the lowest selected
  // keyword; the title finds fill the list with the selected entries
  // (result mode 2) or with the values that the entries' documents map to
  // in the result mode. Each returns whether a match was found: false, with
  // entry 0 or an empty list, without a titles index.
  bool FindKeywords(const fenk::CFENKString& text, uint32_t& entry);
  bool FindCleanedKeywords(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                           uint32_t& entry);
  bool FindTitles(const fenk::CFENKString& text, uint32_t kind, uint32_t subKind,
                  uint32_t resultMode, std::vector<uint32_t>& entries);
  bool FindCleanedTitles(const fenk::CFENKString& text, uint32_t kind, uint32_t subKind,
                         uint32_t resultMode, const IEntryCleaner& cleaner,
                         std::vector<uint32_t>& entries);
  // Replaces the list with the texts of the document's list; returns their
  // count.
  uint32_t GetDocumentTitles(uint32_t document, std::vector<fenk::CFENKString>& titles);

  // Whether the file holds the documents' prefaces (chunk 9).
  bool HasPrefaceArchive() const { return m_chunks[kPrefaceArchive].IsUsable(); }
  // Applies the document's preface to the open document: its level and
  // every area it holds. Nothing without a preface archive. Throws
  // CPublicationFileFormatException for an archive of another version
  // ("Invalid preface archive version."), of another count than the
  // documents ("Archived preface count does not match document count."),
  // a compressed preface cut short ("Invalid encoded data size. Reached end
  // of stream.") or of another decoded length ("Decoded archive length does
  // not match .PUB file original archive length."), and for prefaces whose
  // records run past their end or hold areas no document has.
  void ReadPreface(uint32_t document, fenk::TDocumentStream<fenk::IDocumentStream>& stream);
  // Writes the document into the target as a complete FENK document from
  // position 0: its text (segment key 0) and, with withPreface and an
  // archive, its preface; a document whose paragraph table then disagrees
  // with its text is converted when a converter is available, else reduced
  // to the program's level. Without the preface the edit history is made
  // from the titles and the language. False, the target untouched, when
  // the document has no text segment. On failure the target is left empty
  // and the error passes on; a reduction that fails throws
  // CPublicationFileFormatException.
  bool ReadDocument(uint32_t document, sgutil::TIStream<char>& target, bool withPreface);

 private:
  static constexpr uint32_t kChunkSlots = 13;
  static constexpr uint32_t kTitleInfo = 0;
  static constexpr uint32_t kTitlesIndex = 1;
  static constexpr uint32_t kLocationInfo = 2;
  static constexpr uint32_t kFolderInfo = 3;
  static constexpr uint32_t kDocumentTable = 4;
  static constexpr uint32_t kCodecContext = 8;
  static constexpr uint32_t kPrefaceArchive = 9;
  static constexpr uint32_t kModificationInfo = 10;
  static constexpr uint32_t kDocumentModifications = 11;
  static constexpr uint32_t kDocumentIDs = 12;
  // The record's header and name together.
  static constexpr uint32_t kMaxRecordHead = 287;
  static constexpr uint32_t kFirstRead = 32;

  struct SSegment {
    uint32_t key = 0;
    uint32_t length = 0;
    uint32_t position = 0;
  };

  // The record of the document last read.
  struct SRecord {
    int64_t document = -1;
    uint32_t segmentCount = 0;
    uint32_t second = 0;
    uint32_t nameLength = 0;
    uint32_t nameAt = 0;
    std::array<uint8_t, kMaxRecordHead + 1> bytes{};
    std::array<SSegment, 2> segments{};
  };

  void ReadDocumentRecord(uint32_t document);
  // The segment of the document's record; every failure reads as corrupted
  // segment information.
  const SSegment& Segment(uint32_t document, uint32_t segment);
  void DecodeDocumentRecord(uint32_t document);
  bool GetChunk(uint32_t id, uint32_t& position, uint32_t& length) const;
  // The chunk's bytes; throws when the stream delivers them short.
  std::vector<uint8_t> ReadChunkBytes(uint32_t id);
  void LoadFolderInfo();
  void ReadPrefaceDirectory();
  // The bytes of the document's text, decompressed when the file says so.
  std::string ReadText(uint32_t document);
  // Replaces area 9 with an edit history of the document's titles and the
  // publication's language, and sets the language.
  void WriteEditHistory(uint32_t document, fenk::TDocumentStream<fenk::IDocumentStream>& stream);
  // Brings a document whose paragraphs disagree with its text into a
  // state that readers take.
  void RepairDocument(sgutil::TIStream<char>& target);
  const std::u16string& AnsiToUnicode(const uint8_t* bytes, uint32_t count,
                                      std::u16string& out) const;

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  sgutil::TStream<char> m_stream;
  uint16_t m_language = 0;
  uint32_t m_documentCount = 0;
  uint8_t m_flags = 0;
  std::array<SChunk, kChunkSlots> m_chunks{};
  // The file position of the document table's record offsets; 0 without
  // a table.
  uint64_t m_recordOffsets = 0;
  SRecord m_record;

  CTitleInfoRecord m_titleInfo;
  std::atomic<bool> m_titleInfoLoaded{false};
  sgutil::CMutex m_titleInfoMutex{0};
  CPublicationLocationInfo m_locationInfo;
  std::atomic<bool> m_locationInfoLoaded{false};
  sgutil::CMutex m_locationInfoMutex{0};
  fenk::CModificationInfo m_modificationInfo;
  std::atomic<bool> m_modificationInfoLoaded{false};
  sgutil::CMutex m_modificationInfoMutex{0};
  std::unique_ptr<CPublicationDocumentTitlesIndex> m_titlesIndex;
  std::atomic<bool> m_titlesIndexBuilt{false};
  sgutil::CMutex m_titlesIndexMutex{0};
  sgutil::TMngPointer<sgcodec::ICODECContext> m_codecContext;
  std::atomic<bool> m_codecContextMade{false};
  sgutil::CMutex m_codecContextMutex{0};

  std::unique_ptr<CIndexedDocumentModificationInfoSet> m_documentModifications;
  int64_t m_cachedModificationDocument = -1;
  fenk::CModificationInfo m_cachedModification;

  bool m_folderInfoLoaded = false;
  std::vector<uint8_t> m_folderInfo;
  uint32_t m_folderNameCount = 0;

  std::unique_ptr<CDocumentIDInfo> m_documentIDs;

  // The preface archive's directory, read on first use.
  struct SPrefaceDirectory {
    bool read = false;
    bool compressed = false;
    std::vector<uint32_t> ends;
    // File positions of the preface data and of the chunk's end.
    uint64_t data = 0;
    uint64_t end = 0;
    sgutil::TMngPointer<sgcodec::ICODECContext> context;
    sgutil::TMngPointer<sgcodec::ICODECDecompressor> decompressor;
  };
  SPrefaceDirectory m_prefaces;
};

}  // namespace ure
