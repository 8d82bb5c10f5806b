#pragma once
// CPublication: a publication that lives in a publication file (".PUB"):
// Bibles, periodicals, reference works and every other publication. One
// object answers the publication and each of its facets; which facet a
// caller uses is the collection's choice, the publication does not check
// its kind (see publication/ipublication.h for how the facets share it).
//
// The constructor opens the file's stream buffer through the session's
// data access and reads nothing; the file's header is read on the first
// operation that needs the file ("opened" below), and every other part of
// the file on first use, then kept. A missing file fails construction with
// CPublicationNotAvailableException; a damaged one constructs and fails
// with the reader's CPublicationFileFormatException on first use.
//
// Documents, streams and storages handed out keep the file's reader alive
// and outlive the publication. Opening the file is safe from several
// threads; everything else is used by one thread at a time.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/publication/publicationtocformats.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/publicationreference.h"
#include "ure/search/idocumentindex.h"

namespace fenk {
class IBibleInfo;
class IDocument;
class IDocumentStream;
}  // namespace fenk

namespace sgdas {
class IFileStorage;
}

namespace sgutil {
class CSession;
}

namespace ure {

class CDocumentIndex;
class CDocumentReference;
class IIndexedDocumentClassificationInfo;
class IIndexedDocumentIDInfo;
class IIndexedDocumentInfo;
class IIndexedTitles;
class ILibraryIndex;
class CDocumentRunTable;
class CPublicationFile;
class CPublicationLocationInfo;
class IEntryCleaner;
class IMultimediaManager;
class IMultimediaManagerFactory;

class CPublication : public virtual IBiblePublication,
                     public virtual IPeriodicalPublication,
                     public virtual IReferenceWorkPublication,
                     public virtual IOutlinePublication,
                     public IPublicationTOC,
                     public IPublicationIndex {
 public:
  // The file is folder\fileName.PUB under the location's association.
  CPublication(sgutil::CSession* session, const std::u16string& location,
               const std::u16string& folder, const std::u16string& fileName,
               const CPublicationReference& reference);
  ~CPublication() override;
  CPublication(const CPublication&) = delete;
  CPublication& operator=(const CPublication&) = delete;

  // Settings the library or collection gives after construction.
  void SetLibrarySymbol(const fenk::CFENKString& symbol) { m_librarySymbol = symbol; }
  void SetIndexTitle(const fenk::CFENKString& title) { m_indexTitle = title; }
  // Replaces the factory of the multimedia manager, which by default works
  // over the publication's own folder and file name.
  void SetMultimediaManagerFactory(const sgutil::TMngPointer<IMultimediaManagerFactory>& factory);
  // Links the publication to its library's index, where it is publication
  // libraryIndex: the sections the index has answer per-document questions
  // (titles, document ids) before the file does. The link is weak: once the
  // index is gone the publication answers from its file.
  void ConnectLibraryIndex(const sgutil::TWeakPointer<ILibraryIndex>& index, int32_t libraryIndex);
  // A section handed over on its own, held by the publication.
  void SetTitlesSection(const sgutil::TMngPointer<IIndexedTitles>& section, int32_t libraryIndex);
  void SetDocumentInfoSection(const sgutil::TMngPointer<IIndexedDocumentInfo>& section,
                              int32_t libraryIndex);
  void SetDocumentIDSection(const sgutil::TMngPointer<IIndexedDocumentIDInfo>& section,
                            int32_t libraryIndex);
  void SetClassificationSection(
      const sgutil::TMngPointer<IIndexedDocumentClassificationInfo>& section, int32_t libraryIndex);

  // --- The publication's information (opened) ---------------------------
  fenk::CFENKString GetTitle() override;
  fenk::CFENKString GetShortTitle() override;
  fenk::CFENKString GetDisplayTitle() override;
  fenk::CFENKString GetSymbol() override;
  // The index title set, else information string 5, else (with the flag)
  // the symbol.
  fenk::CFENKString GetTitleForIndex(bool fallBackToSymbol) override;
  fenk::CFENKString GetInfoString4() override;
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t collection) override;
  const std::vector<fenk::CFENKString>& GetInfoStringList() override;
  int32_t GetYear() override;
  int32_t GetFirstYear() override;
  const std::vector<uint32_t>& GetYears() override;
  const std::vector<uint32_t>& GetPreferredYears() override;
  bool GetIssueNumber(uint32_t& value) override;
  // Throws sgutil::CFormatException "The language for this publication is
  // undefined." when the information gives none.
  uint16_t GetLanguage() override;
  fenk::CFENKString GetFirstCategory() override;
  std::vector<fenk::CFENKString> GetCategories() override;
  const CPublicationLocationInfo& GetLocationInfo() override;
  // Made on first call over the clues of the publication's language.
  sgutil::TMngPointer<IPublicationReferenceFormatInfo> GetReferenceFormatInfo() override;

  // This publication's table of contents and keyword index facets.
  IPublicationTOC* GetTOC() override { return this; }
  const IPublicationTOC* GetTOC() const override { return this; }
  IPublicationIndex* GetIndex() override { return this; }
  const IPublicationIndex* GetIndex() const override { return this; }

  // --- Chapter and section tables ------------------------------------------
  // Each table is read on first use; a table of another version throws
  // CChapterTableFormatException (CSectionTableFormatException) and is read
  // again next time. Without the table every query answers false and
  // leaves its outputs.
  bool HasChapterTable() override;
  bool GetChapterDocuments(uint32_t chapter, std::vector<uint32_t>& firsts,
                           std::vector<uint32_t>& counts) override;
  bool FindDocumentChapter(uint32_t document, uint32_t& chapter) override;
  bool HasSectionTable() override;
  bool GetSectionDocuments(uint32_t section, std::vector<uint32_t>& firsts,
                           std::vector<uint32_t>& counts) override;
  // The runs of the chapter that begin inside a run of the section.
  bool GetChapterDocumentsInSection(uint32_t section, uint32_t chapter,
                                    std::vector<uint32_t>& firsts,
                                    std::vector<uint32_t>& counts) override;
  bool FindDocumentSection(uint32_t document, uint32_t& section) override;

  // --- Documents (opened) --------------------------------------------------
  uint32_t GetDocumentCount() override;
  // Replaces the list with the document's titles of the titles index.
  uint32_t GetDocumentTitles(uint32_t document, std::vector<fenk::CFENKString>& titles) override;
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override;
  // From the head of the document's index segment; unknown without one.
  CResearchDocumentProperties GetDocumentProperties(uint32_t document) override;
  // The document read from the file: held in memory up to 32768 bytes of
  // text (8096 when the file's texts are compressed), else streamed from
  // the file; a document stored beside the file is opened there.
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override;
  bool HasDocumentIndex(uint32_t document) override;
  // A new index on every call; CPublicationMissingDocumentIndexException
  // for a document without one.
  sgutil::TMngPointer<IDocumentIndex> GetDocumentIndex(uint32_t document) override;
  // The same, its positions naming the reference given (a volume set's
  // document, say).
  sgutil::TMngPointer<CDocumentIndex> GetDocumentIndex(uint32_t document,
                                                       const CDocumentReference& reference);
  // The manager of the publication's multimedia files (with the library's
  // symbol, the publication's and its year), made on first request and
  // kept; an empty manager without files or factory.
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() override;
  // The documents, ascending, whose pages meet the range (page numbers
  // compared unsigned): one whose page range lies partly inside it at
  // once, one that reaches past both ends only when one of its pages lies
  // inside.
  std::vector<uint32_t> FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage) override;
  bool GetDocumentID(uint32_t document, uint32_t& id) override;
  bool GetDocumentNumber(uint32_t id, uint32_t& document) override;
  // The document as a file: extracted on request when the file holds it,
  // else the file beside the publication, never writable. False, the out
  // pointer untouched, when neither exists.
  bool GetDocumentFileStorage(uint32_t document,
                              sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;

  // --- Table of contents and keyword index ----------------------------------
  // From the file's titles index: a position's first value is the level,
  // its second the mode (0 and 1 lead to one document each, 2 to a run),
  // its third the variant. Without a titles index the table of contents has
  // one level whose entry i is document i (at levels 0 and 1), and the
  // keyword index is empty.
  uint32_t GetLevelCount() override;
  void GetLevelInfo(uint32_t level, uint32_t& first, uint32_t& second) override;
  uint32_t GetEntryCount(const CPosition& position) override;
  // The entry's documents; replaces the list and returns its size.
  uint32_t GetEntryDocuments(uint32_t entry, const CPosition& position,
                             std::vector<uint32_t>& documents) override;
  bool FindEntryOfDocument(uint32_t document, const CPosition& position, uint32_t& entry) override;
  bool FindCleanedTitles(const fenk::CFENKString& text, const CPosition& position,
                         const IEntryCleaner& cleaner, std::vector<uint32_t>& entries) override;
  bool FindTitles(const fenk::CFENKString& text, const CPosition& position,
                  std::vector<uint32_t>& entries) override;
  // The entry's line: its first document's title composed by the format
  // that the publication's TOC formats choose for the document. An entry
  // that leads to no document formats an empty title with unknown
  // properties.
  void GetEntryText(uint32_t entry, const CPosition& position, fenk::CFENKString& text) override;
  // The entry's title composed by the format (the title itself for an
  // empty format).
  void FormatEntryText(uint32_t entry, const fenk::CFENKString& format, const CPosition& position,
                       fenk::CFENKString& text) override;
  // The format that the TOC formats choose for the entry's document.
  fenk::CFENKString GetEntryFormat(uint32_t entry, const CPosition& position) override;
  // The document's title composed by the format, and the format that the
  // TOC formats choose for the document (what a volume set asks of its
  // volumes).
  void FormatDocumentText(uint32_t document, const fenk::CFENKString& format,
                          fenk::CFENKString& text);
  fenk::CFENKString GetDocumentFormat(uint32_t document);

  uint32_t GetKeywordCount() override;
  void GetKeyword(uint32_t keyword, fenk::CFENKString& text) override;
  // The first matching keyword; false and keyword 0 without a titles index.
  bool FindCleanedKeyword(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                          uint32_t& keyword) override;
  bool FindKeyword(const fenk::CFENKString& text, uint32_t& keyword) override;
  // A position (entry, -1, -1) per entry of the keyword; replaces the list
  // and returns its size.
  uint32_t GetKeywordPositions(uint32_t keyword, std::vector<CPosition>& positions) override;
  // The keyword's entries; replaces the list; false without a titles index.
  bool GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) override;

  // --- The Bible facet --------------------------------------------------------
  // Books are those of the Bible information of "ELQ"; a document's book is
  // the second value of its properties. Without Bible information no
  // document has a book.
  //
  // The document of the book (the last one that has it); false for a book
  // outside the Bible or without a document.
  bool FindBookDocument(uint32_t book, uint32_t& document) override;
  // CDocumentInvalidIndexException for a document at or past the count.
  bool IsBookDocument(uint32_t document) override;
  // The citation's range in its book's document: false when the book has
  // no indexed document or the index lacks a chapter or verse it names. A
  // single point at verse 0 is the whole chapter; a verse of 255 names
  // none.
  bool GetCitationStart(const fenk::CBibleCitation& citation, uint32_t& document,
                        int32_t& start) override;
  bool GetCitationEnd(const fenk::CBibleCitation& citation, uint32_t& document,
                      int32_t& end) override;
  bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document, int32_t& start,
                        int32_t& end) override;
  // Flags of the processor's ProcessVerse: kLastPiece in, on the last piece
  // of the citation's last verse; kWantText out, to be handed the piece's
  // text; with it kAfterVerseRecord, to have the text start after the
  // printed number of the verse that begins at the piece.
  static constexpr uint32_t kLastPiece = 4;
  static constexpr uint32_t kWantText = 1;
  static constexpr uint32_t kAfterVerseRecord = 2;
  // Hands the citations' text to the processor verse by verse: a verse may
  // lie in several pieces; verse 0 is its chapter's lead text (a heading),
  // except in a citation of a single point at verse 0, which is the whole
  // chapter. A walk goes from the start verse to the end verse and never
  // past the end chapter or the book's last chapter; a start after the end
  // walks nothing; an answer false from ProcessText ends the citation's
  // walk, from ProcessVerse skips the piece's text. A citation whose book
  // has no indexed document gets BeginCitation and EndCitation only.
  // Returns the processor's last answer to EndCitation (or BeginCitation).
  bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                            IScriptureTextProcessor& processor) override;

  // --- The periodical facet ---------------------------------------------------
  // Issues group the documents by their dates and issue numbers (from the
  // library index when linked, else from the documents' properties): a
  // change of date, or of issue number once documents carry one, starts an
  // issue. The tables are built on first use. An issue past the count
  // throws std::out_of_range, as does a numbered record past the records.
  //
  // Whether the pages start again: the first page of the last issue's first
  // document below the last page of the first issue's last document.
  bool ArePagesNumberedPerIssue() override;
  uint32_t GetIssueCount() override;
  // The issue's number from the numbered records; 0 without them.
  void GetIssueNumber(uint32_t issue, uint32_t& number) override;
  // With numbered records the record's month and day, else those of the
  // issue's first document (0 when it has no date).
  void GetIssueDate(uint32_t issue, uint32_t& month, uint32_t& day) override;
  uint32_t GetIssueDocumentCount(uint32_t issue) override;
  // The issue's first document plus k (k is not checked).
  uint32_t GetIssueDocument(uint32_t issue, uint32_t k) override;
  // Both outputs 0 first; false, and 0, when no issue holds the document.
  bool FindIssueOfDocument(uint32_t document, uint32_t& issue, uint32_t& offset) override;
  bool FindIssueByNumber(uint32_t number, uint32_t& issue) override;
  // The first numbered record of that month and day, else the dated issue.
  bool FindIssueByDate(uint32_t month, uint32_t day, uint32_t& issue) override;
  // FindDocumentsByPage within the issue's documents.
  std::vector<uint32_t> FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage,
                                            uint32_t issue) override;

  // --- The volume-set facet: a publication is a set of one volume ------------
  uint32_t GetVolumeCount() override { return 1; }
  // Volume 0 and the same document; CDocumentInvalidIndexException past the
  // document count.
  void GetVolumeOfDocument(uint32_t document, uint32_t& volume, uint32_t& volumeDocument) override;
  // The publication's symbol for volume 0; CVolumeInvalidIndexException for
  // any other.
  void GetVolumeSymbol(std::u16string& symbol, uint32_t volume) override;
  // A second publication over the same file, linked to the same library
  // index, made on first call and kept; the volume is not looked at.
  sgutil::TMngPointer<IPublication> GetVolume(uint32_t volume) override;
  int32_t GetVolumeYear(uint32_t /*volume*/) override { return GetYear(); }

  // --- The outline facet -------------------------------------------------------
  // The document's index holds chapters, verses and divisions.
  bool IsOutlineDocument(uint32_t document) override;

  // The stream of a document, by the policy of GetDocument.
  sgutil::TMngPointer<fenk::IDocumentStream> OpenDocumentStream(uint32_t document);

 private:
  struct SRunTable {
    bool loaded = false;
    std::unique_ptr<CDocumentRunTable> table;
  };

  CPublicationFile& File();
  std::u16string FilePath() const;
  // The entry's first document (the entry itself without a titles index);
  // false when it lists none.
  bool EntryDocument(uint32_t entry, const CPosition& position, uint32_t& document);
  // Made on first use from the catalogue record.
  CPublicationTOCFormats& TOCFormats();
  sgutil::TMngPointer<sgutil::IStreamBuffer> OpenBuffer() const;
  // The bytes of the document's index segment.
  sgutil::TMngPointer<uint8_t> ReadIndexSegment(uint32_t document, uint32_t& length);
  void BuildBookTables();
  // The text ranges of a verse of the walk (verse 0: the lead text, or the
  // whole chapter for a single point at verse 0).
  std::vector<std::pair<int32_t, int32_t>> VersePieces(IDocumentIndex& index, int32_t chapter,
                                                       int32_t verse, bool wholeChapterAtZero);
  // Walks one citation over its book's document; false when the processor
  // stopped the walk.
  void WalkCitation(const fenk::CBibleCitation& citation, uint32_t bookDocument,
                    IDocumentIndex& index, fenk::IDocument& document,
                    IScriptureTextProcessor& processor);
  const CDocumentRunTable* RunTable(SRunTable& table, bool chapters);

  sgutil::CSession* m_session;
  std::u16string m_location;
  std::u16string m_folder;
  std::u16string m_fileName;
  CPublicationReference m_reference;
  sgutil::TMngPointer<IPublicationReferenceFormatInfo> m_referenceFormatInfo;
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  sgutil::TMngPointer<CPublicationFile> m_file;
  sgutil::CMutex m_openMutex{0};
  std::atomic<bool> m_opened{false};
  SRunTable m_chapterTable;
  SRunTable m_sectionTable;
  fenk::CFENKString m_librarySymbol;
  fenk::CFENKString m_indexTitle;
  sgutil::TMngPointer<IMultimediaManagerFactory> m_multimediaFactory;
  sgutil::TMngPointer<IMultimediaManager> m_multimedia;
  sgutil::TMngPointer<CPublicationTOCFormats> m_tocFormats;
  // A section of the library index: borrowed from the linked index (valid
  // while the index lives) or held.
  template <class Section>
  struct SIndexSection {
    Section* raw = nullptr;
    sgutil::TMngPointer<Section> held;
  };
  // One question to the linked index: holds the index, and its section
  // lock, while the caller uses a section borrowed from it.
  struct SIndexQuestion {
    sgutil::TMngPointer<ILibraryIndex> index;
    std::optional<sgutil::CMutexLock> lock;
  };
  // The section to ask, or null to ask the file.
  template <class Section>
  Section* LinkedSection(const SIndexSection<Section>& section, SIndexQuestion& question) const;
  sgutil::TWeakPointer<ILibraryIndex> m_libraryIndex;
  int32_t m_libraryPublicationIndex = -1;
  SIndexSection<IIndexedTitles> m_titlesSection;
  SIndexSection<IIndexedDocumentInfo> m_documentInfoSection;
  SIndexSection<IIndexedDocumentIDInfo> m_documentIDSection;
  SIndexSection<IIndexedDocumentClassificationInfo> m_classificationSection;
  fenk::IBibleInfo* m_bibleInfo = nullptr;
  // Per document its book or -1; per book (book - 1) its document or -1.
  std::vector<int32_t> m_bookOfDocument;
  std::vector<int32_t> m_documentOfBook;
  bool m_bookTablesBuilt = false;

  // A document's date and issue number, each present or not.
  struct SIssueKey {
    bool datePresent = false;
    uint32_t year = 0;
    uint32_t month = 0;
    uint32_t day = 0;
    bool numbered = false;
    uint32_t number = 0;
  };
  struct SNumberedIssue {
    uint32_t number;
    uint32_t month;
    uint32_t day;
  };
  SIssueKey IssueKey(uint32_t document);
  // The document's first (or last) page; false when it is absent.
  bool DocumentPage(uint32_t document, bool last, uint32_t& page);
  void BuildIssueTables();
  bool m_issuesBuilt = false;
  std::vector<uint32_t> m_issueFirsts;
  std::vector<uint32_t> m_issueCounts;
  std::vector<SNumberedIssue> m_numberedIssues;
  std::map<uint32_t, uint32_t> m_datedIssues;
  sgutil::TMngPointer<IPublication> m_volume;
};

}  // namespace ure
