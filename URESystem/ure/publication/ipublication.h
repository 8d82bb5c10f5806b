#pragma once
// IPublication: a publication of a collection, and the facets under which
// one publication object is also seen: Bible, periodical, volume set,
// reference work, outline, table of contents and keyword index.
//
// Ownership: a publication object is held by managed pointers (one atomic
// count for the whole object). The kind facets share one IPublication
// through virtual inheritance; a facet pointer is obtained by casting a
// managed pointer with TMngPointer::DynamicCast, which shares the object's
// count, so that a facet keeps the whole publication alive and is never
// left pointing into a destroyed one. The object is destroyed through
// whichever pointer is released last; every facet's destructor is virtual
// and chains to the publication's. GetTOC and GetIndex answer raw pointers
// into the same object: they are valid while the caller holds the
// publication.
//
// Operations marked "opened" read the publication's file on first use; the
// file's format exceptions reach the caller of the first one. Strings and
// lists are copies unless returned by reference; a reference stays valid
// while the publication lives. A publication is used by one thread at a
// time.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ure/records/researchdocumentproperties.h"

namespace fenk {
class IDocument;
}

namespace sgdas {
class IFileStorage;
}

namespace ure {

class CPublicationLocationInfo;
class IDocumentIndex;
class IEntryCleaner;
class IMultimediaManager;
class IPublicationIndex;
class IPublicationReferenceFormatInfo;
class IPublicationTOC;

class IPublication {
 public:
  virtual ~IPublication() = default;

  // --- The publication's information (opened) ---------------------------
  virtual fenk::CFENKString GetTitle() = 0;
  virtual fenk::CFENKString GetShortTitle() = 0;
  // The display title, else the short title, else the title.
  virtual fenk::CFENKString GetDisplayTitle() = 0;
  virtual fenk::CFENKString GetSymbol() = 0;
  // The index title, else (with the flag) the symbol.
  virtual fenk::CFENKString GetTitleForIndex(bool fallBackToSymbol) = 0;
  virtual fenk::CFENKString GetInfoString4() = 0;
  virtual const std::vector<fenk::CFENKString>& GetInfoStringList() = 0;
  // The title a reference work is listed under: the title of its record,
  // as its collection gives it for the entry. `collection` is the
  // collection the caller found the publication in; a publication has the
  // same title in every collection.
  virtual void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t collection) = 0;
  // The last year; 0 without years.
  virtual int32_t GetYear() = 0;
  virtual const std::vector<uint32_t>& GetYears() = 0;
  // The preferred years, else the years.
  virtual const std::vector<uint32_t>& GetPreferredYears() = 0;
  // The issue number's flag, the number through the out value.
  virtual bool GetIssueNumber(uint32_t& value) = 0;
  // sgutil::CFormatException when the publication names no language.
  virtual uint16_t GetLanguage() = 0;
  // The first category, else the default category.
  virtual fenk::CFENKString GetFirstCategory() = 0;
  virtual std::vector<fenk::CFENKString> GetCategories() = 0;
  virtual const CPublicationLocationInfo& GetLocationInfo() = 0;
  // Made on first call over the clues of the publication's language, then
  // kept.
  virtual sgutil::TMngPointer<IPublicationReferenceFormatInfo> GetReferenceFormatInfo() = 0;

  // --- Chapter and section tables -----------------------------------------
  // Without the table every query answers false and leaves its outputs.
  virtual bool HasChapterTable() = 0;
  // Appends the runs (first document, count) of the chapter.
  virtual bool GetChapterDocuments(uint32_t chapter, std::vector<uint32_t>& firsts,
                                   std::vector<uint32_t>& counts) = 0;
  virtual bool FindDocumentChapter(uint32_t document, uint32_t& chapter) = 0;
  virtual bool HasSectionTable() = 0;
  virtual bool GetSectionDocuments(uint32_t section, std::vector<uint32_t>& firsts,
                                   std::vector<uint32_t>& counts) = 0;
  // The runs of the chapter that begin inside a run of the section.
  virtual bool GetChapterDocumentsInSection(uint32_t section, uint32_t chapter,
                                            std::vector<uint32_t>& firsts,
                                            std::vector<uint32_t>& counts) = 0;
  virtual bool FindDocumentSection(uint32_t document, uint32_t& section) = 0;

  // This publication's table of contents and keyword index: the same
  // object, valid while the publication is held.
  virtual IPublicationTOC* GetTOC() = 0;
  virtual const IPublicationTOC* GetTOC() const = 0;
  virtual IPublicationIndex* GetIndex() = 0;
  virtual const IPublicationIndex* GetIndex() const = 0;

  // --- Documents, numbered from 0 -------------------------------------------
  virtual uint32_t GetDocumentCount() = 0;
  // Replaces the list with the document's titles; returns its length.
  virtual uint32_t GetDocumentTitles(uint32_t document, std::vector<fenk::CFENKString>& titles) = 0;
  virtual void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) = 0;
  // Unknown fields where nothing records them.
  virtual CResearchDocumentProperties GetDocumentProperties(uint32_t document) = 0;
  virtual sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) = 0;
  virtual bool HasDocumentIndex(uint32_t document) = 0;
  // A new index on every call, its positions naming this publication;
  // CPublicationMissingDocumentIndexException for a document without one.
  virtual sgutil::TMngPointer<IDocumentIndex> GetDocumentIndex(uint32_t document) = 0;
  // Made on first request and kept.
  virtual sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() = 0;
  // The documents, ascending, whose pages meet the range.
  virtual std::vector<uint32_t> FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage) = 0;
  virtual bool GetDocumentID(uint32_t document, uint32_t& id) = 0;
  virtual bool GetDocumentNumber(uint32_t id, uint32_t& document) = 0;
  // The document as a file; false, the out pointer untouched, when there is
  // none.
  virtual bool GetDocumentFileStorage(uint32_t document,
                                      sgutil::TMngPointer<sgdas::IFileStorage>& storage) = 0;

  // The first year; 0 without years.
  virtual int32_t GetFirstYear() = 0;
};

// The Bible view of a publication: books mapped to its documents.
class IBiblePublication : public virtual IPublication {
 public:
  // Receives the scripture text of a list of citations from a Bible
  // publication, verse record by verse record: Begin, then per citation
  // BeginCitation, its verses and texts, EndCitation; then End. An answer
  // false stops the walk.
  class IScriptureTextProcessor {
   public:
    virtual ~IScriptureTextProcessor() = default;
    virtual void Begin(const std::vector<fenk::CBibleCitation>& citations) = 0;
    virtual bool BeginCitation(const fenk::CBibleCitation& citation) = 0;
    virtual bool EndCitation(const fenk::CBibleCitation& citation) = 0;
    // A piece of the book's document: its text range, where the verse
    // record at its start lies relative to it, and which of the citation's
    // pieces it is.
    virtual bool ProcessVerse(const fenk::CBibleCitation& citation, int32_t bookDocument,
                              int32_t pieceStart, int32_t pieceLength, int32_t verseStart,
                              int32_t verseLength, int32_t piecePosition, int32_t pieceCount,
                              uint32_t flags, uint32_t& outFlags) = 0;
    // The piece's text codes.
    virtual bool ProcessText(const fenk::CBibleCitation& citation, const char16_t* codes,
                             int32_t count, int32_t piecePosition, int32_t pieceCount) = 0;
    virtual void End() = 0;
  };

  // The document of the book; false for a book outside the Bible or one no
  // document holds.
  virtual bool FindBookDocument(uint32_t book, uint32_t& document) = 0;
  // CDocumentInvalidIndexException for a document at or past the count.
  virtual bool IsBookDocument(uint32_t document) = 0;
  // The citation's text range in its book's document; false when the book
  // has no indexed document or the index lacks a chapter or verse it names.
  virtual bool GetCitationStart(const fenk::CBibleCitation& citation, uint32_t& document,
                                int32_t& start) = 0;
  virtual bool GetCitationEnd(const fenk::CBibleCitation& citation, uint32_t& document,
                              int32_t& end) = 0;
  virtual bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document,
                                int32_t& start, int32_t& end) = 0;
  // Hands the citations' text to the processor verse by verse; returns the
  // processor's last answer.
  virtual bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                                    IScriptureTextProcessor& processor) = 0;
};

// The periodical view: the documents grouped into issues. An issue at or
// past the count throws std::out_of_range.
class IPeriodicalPublication : public virtual IPublication {
 public:
  // The publication's own issue number and page search stay in reach.
  using IPublication::FindDocumentsByPage;
  using IPublication::GetIssueNumber;

  // Whether the pages start again with each issue.
  virtual bool ArePagesNumberedPerIssue() = 0;
  virtual uint32_t GetIssueCount() = 0;
  // 0 when the issues carry no numbers.
  virtual void GetIssueNumber(uint32_t issue, uint32_t& number) = 0;
  virtual void GetIssueDate(uint32_t issue, uint32_t& month, uint32_t& day) = 0;
  virtual uint32_t GetIssueDocumentCount(uint32_t issue) = 0;
  // The issue's first document plus k (k is not checked).
  virtual uint32_t GetIssueDocument(uint32_t issue, uint32_t k) = 0;
  // The issue holding the document and the document's offset in it.
  virtual bool FindIssueOfDocument(uint32_t document, uint32_t& issue, uint32_t& offset) = 0;
  virtual bool FindIssueByNumber(uint32_t number, uint32_t& issue) = 0;
  virtual bool FindIssueByDate(uint32_t month, uint32_t day, uint32_t& issue) = 0;
  // FindDocumentsByPage within the issue's documents.
  virtual std::vector<uint32_t> FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage,
                                                    uint32_t issue) = 0;
};

// The volume-set view: every publication is a set of at least one volume.
class IVolumeSetPublication : public virtual IPublication {
 public:
  virtual uint32_t GetVolumeCount() = 0;
  // The volume holding the set's document and its number there;
  // CDocumentInvalidIndexException past the documents.
  virtual void GetVolumeOfDocument(uint32_t document, uint32_t& volume,
                                   uint32_t& volumeDocument) = 0;
  // CVolumeInvalidIndexException for a volume at or past the count.
  virtual void GetVolumeSymbol(std::u16string& symbol, uint32_t volume) = 0;
  // The volume, sharing its count with the set's hold on it.
  virtual sgutil::TMngPointer<IPublication> GetVolume(uint32_t volume) = 0;
  virtual int32_t GetVolumeYear(uint32_t volume) = 0;
};

// The reference-work view: the keyword index and the entries of a keyword.
class IReferenceWorkPublication : public IVolumeSetPublication, public virtual IPublication {
 public:
  virtual uint32_t GetKeywordCount() = 0;
  virtual void GetKeyword(uint32_t keyword, fenk::CFENKString& text) = 0;
  virtual bool FindCleanedKeyword(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                                  uint32_t& keyword) = 0;
  virtual bool FindKeyword(const fenk::CFENKString& text, uint32_t& keyword) = 0;
  // Replaces the list with the keyword's entries; false when it has none.
  virtual bool GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) = 0;
};

// The outline view.
class IOutlinePublication : public virtual IPublication {
 public:
  // The document's index holds chapters, verses and divisions.
  virtual bool IsOutlineDocument(uint32_t document) = 0;
};

// The table of contents of a publication: levels of entries that lead to
// documents. A publication without one has a single level whose entry i is
// document i.
class IPublicationTOC {
 public:
  // A place in the table of contents: the level, the mode (0 and 1 lead to
  // one document each, 2 to a run of documents) and the variant.
  struct CPosition {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
  };

  virtual ~IPublicationTOC() = default;

  virtual uint32_t GetLevelCount() = 0;
  virtual void GetLevelInfo(uint32_t level, uint32_t& first, uint32_t& second) = 0;
  virtual uint32_t GetEntryCount(const CPosition& position) = 0;
  // The entry's title composed by the format (the title itself for an
  // empty format); an entry that leads to no document has an empty title.
  virtual void FormatEntryText(uint32_t entry, const fenk::CFENKString& format,
                               const CPosition& position, fenk::CFENKString& text) = 0;
  // FormatEntryText with the format of GetEntryFormat.
  virtual void GetEntryText(uint32_t entry, const CPosition& position, fenk::CFENKString& text) = 0;
  // Replaces the list with the entry's documents; returns its length.
  virtual uint32_t GetEntryDocuments(uint32_t entry, const CPosition& position,
                                     std::vector<uint32_t>& documents) = 0;
  virtual bool FindEntryOfDocument(uint32_t document, const CPosition& position,
                                   uint32_t& entry) = 0;
  // The entries whose (cleaned) titles match the text; whether any did.
  virtual bool FindCleanedTitles(const fenk::CFENKString& text, const CPosition& position,
                                 const IEntryCleaner& cleaner, std::vector<uint32_t>& entries) = 0;
  virtual bool FindTitles(const fenk::CFENKString& text, const CPosition& position,
                          std::vector<uint32_t>& entries) = 0;
  // The format that the publication's TOC formats choose for the entry's
  // first document.
  virtual fenk::CFENKString GetEntryFormat(uint32_t entry, const CPosition& position) = 0;
};

// The keyword index of a publication; empty when it has none.
class IPublicationIndex {
 public:
  virtual ~IPublicationIndex() = default;

  virtual uint32_t GetKeywordCount() = 0;
  // Empty for a keyword the index does not map.
  virtual void GetKeyword(uint32_t keyword, fenk::CFENKString& text) = 0;
  // Whether the text matched, and the first keyword it selects.
  virtual bool FindCleanedKeyword(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                                  uint32_t& keyword) = 0;
  virtual bool FindKeyword(const fenk::CFENKString& text, uint32_t& keyword) = 0;
  // A position (entry, -1, -1) per entry of the keyword; returns how many
  // were added.
  virtual uint32_t GetKeywordPositions(uint32_t keyword,
                                       std::vector<IPublicationTOC::CPosition>& positions) = 0;
};

}  // namespace ure
