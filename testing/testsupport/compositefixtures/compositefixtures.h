#pragma once
// Stand-ins for the library behind a composite document: documents held as
// codes in memory (a paragraph ends after each 0xFB68; a paragraph's style
// is its leading code 0xFA80 + n, else the document's default style), a
// document index with pages, footnotes and Bible citation groups given as
// plain values, a collection that finds them by (language, document id),
// and a research configuration over such collections. Also the bytes of a
// composite table of contents written here, apart from the builder.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/document/document.h"
#include "librarystubs.h"
#include "stubpublication.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"

namespace compositefixtures {

class CMemoryDocument : public fenk::IDocument {
 public:
  explicit CMemoryDocument(std::u16string codes, int defaultStyle = 0, uint16_t language = 0);

  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const fenk::IDocumentProperties&) override {}
  uint32_t GetTextLength() override { return static_cast<uint32_t>(m_codes.size() * 2); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override;
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override;
  int GetParagraphStyle(uint32_t position) override;
  uint32_t GetBlockStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetSentenceStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetSentenceEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return GetTextLength(); }

  // Bytes read through ReadText and ReadBytes so far.
  uint64_t BytesRead() const { return m_bytesRead; }
  // Every later GetParagraphEnd answers its argument (damaged text).
  void SetStuckParagraphs() { m_stuck = true; }

 private:
  std::u16string m_codes;
  int m_defaultStyle;
  fenk::CDocumentProperties m_properties;
  uint64_t m_bytesRead = 0;
  bool m_stuck = false;
};

// Index data in byte positions of the document.
struct SIndexData {
  int32_t documentId = -1;
  // (number, start, length)
  std::vector<std::tuple<int32_t, int32_t, int32_t>> pages;
  // (anchor, text start, text length)
  std::vector<std::tuple<int32_t, int32_t, int32_t>> footnotes;
  // (start, length) of a group and the citation it holds
  std::vector<std::tuple<int32_t, int32_t, fenk::CBibleCitation>> bibleGroups;
  // (start, length, printed number) of numbered paragraphs, and the flag
  // the index reports with their range
  std::vector<std::tuple<int32_t, int32_t, int32_t>> paragraphs;
  bool paragraphNumberFlag = false;
  // Chapter number to the length of its lead text (a Psalm's title); the
  // index has chapters when any is given.
  std::map<int32_t, int32_t> chapterLeads;
  // (text start, text length) of dated texts
  std::vector<std::pair<int32_t, int32_t>> datedTexts;
};

class CMemoryIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CMemoryIndex(SIndexData data) : m_data(std::move(data)) {}

  bool HasPages() override { return !m_data.pages.empty(); }
  bool HasTextCitations() override { return false; }
  bool HasRangeLinks() override { return false; }
  bool HasGeneralLinks() override { return false; }
  bool HasFootnotes() override { return !m_data.footnotes.empty(); }
  bool HasDivisions() override { return false; }
  bool HasBibleCitations() override { return !m_data.bibleGroups.empty(); }
  bool HasPublicationCitations() override { return false; }
  bool HasParagraphs() override { return true; }
  bool HasDivisionOfKind6() override { return false; }
  bool HasParagraphNumbers() override { return !m_data.paragraphs.empty(); }
  bool GetDocumentID(int32_t& value) override;
  void GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) override;
  bool FindParagraph(CTextRange& paragraph, int32_t position) override;
  bool FindPage(int32_t position, CTextRange& page, bool footnoteAnchor) override;
  uint32_t GetPageCount() override { return static_cast<uint32_t>(m_data.pages.size()); }
  void GetPageIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages) override;
  CTextRange GetPage(uint32_t index) override;
  void GetFootnotesAnchoredIn(int32_t start, int32_t end,
                              std::vector<CElementInfo>& notes) override;
  uint32_t GetBibleCitationGroupCount() override {
    return static_cast<uint32_t>(m_data.bibleGroups.size());
  }
  void GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                             int32_t& length) override;
  bool FindBibleCitationGroup(int32_t position, uint32_t& group) override;
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override;
  void GetBibleCitations(int32_t start, int32_t end,
                         std::vector<ure::CDocumentIndexBibleCitation>& citations) override;
  bool HasChapters() override { return !m_data.chapterLeads.empty(); }
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) override;
  bool HasDatedTexts() override { return !m_data.datedTexts.empty(); }
  uint32_t GetDatedTextCount() override { return static_cast<uint32_t>(m_data.datedTexts.size()); }
  // The date fields are 0.
  CDatedTextInfo GetDatedText(uint32_t index) override {
    const auto& [start, length] = m_data.datedTexts.at(index);
    return CDatedTextInfo(0, 0, 0, 0, start, length);
  }

 private:
  SIndexData m_data;
};

// One publication of a collection: documents by number, an index beside
// each that has one.
class CMemoryPublication : public uretest::CStubPublication {
 public:
  std::map<uint32_t, sgutil::TMngPointer<fenk::IDocument>> documents;
  std::map<uint32_t, sgutil::TMngPointer<ure::IDocumentIndex>> indexes;

  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override;
  bool HasDocumentIndex(uint32_t document) override { return indexes.count(document) != 0; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t document) override;
};

// A collection of one publication (entry 0) whose documents are found by
// (language, document id).
class CMemoryCollection : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  CMemoryCollection();
  // Adds document number `number` with its id and language.
  void Add(uint16_t language, uint32_t documentId, uint32_t number,
           const sgutil::TMngPointer<fenk::IDocument>& document,
           const sgutil::TMngPointer<ure::IDocumentIndex>& index = {});

  bool FindDocument(uint16_t language, uint32_t documentId,
                    ure::CDocumentReference& reference) override;
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t entry) override;

  int lookups = 0;

 private:
  sgutil::TMngPointer<CMemoryPublication> m_publication;
  std::map<std::pair<uint16_t, uint32_t>, uint32_t> m_numbers;
};

// Collections by id. The current library, reference-work and Bible
// collections are set by id (0: none); the library list is given.
class CFakeResearchConfiguration : public ure::IResearchConfiguration {
 public:
  std::map<uint32_t, sgutil::TMngPointer<ure::IPublicationCollection>> collections;
  uint32_t currentLibrary = 0;
  uint32_t currentReferenceWorks = 0;
  uint32_t currentBibles = 0;
  std::vector<uint32_t> libraries;

  bool Open(const sgutil::TMngPointer<ure::ICollectionIDProvider>&) override { return true; }
  bool IsOpen() override { return true; }
  bool GetCreationFlag() override { return false; }
  bool IsBlocked() override { return false; }
  void Close() override {}
  bool HasCollection(uint32_t id) override { return collections.count(id) != 0; }
  bool IsCollectionAvailable(uint32_t id) override { return HasCollection(id); }
  fenk::CFENKString GetCollectionTitle(uint32_t) override { return {}; }
  fenk::CFENKString GetCollectionSymbol(uint32_t) override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t id) override;
  int GetCollectionKind(uint32_t) override { return kLibrary; }
  bool GetCollectionFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    return false;
  }
  uint32_t NewCollectionID() override { return 0; }
  bool RegisterCollection(ure::CCollectionRegistration) override { return false; }
  uint32_t GetLibraryCount() override { return static_cast<uint32_t>(libraries.size()); }
  uint32_t GetLibraryID(uint32_t index) override {
    return index < libraries.size() ? libraries[index] : 0;
  }
  void SelectLibrary(uint32_t) override {}
  uint32_t GetCurrentLibraryID() override { return currentLibrary; }
  bool GetLibraryInformation(uint32_t, fenk::CFENKString&, fenk::CFENKString&, uint16_t&) override {
    return false;
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t) override { stubs::Unused(); }
  uint32_t GetReferenceWorkChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override {
    return 0;
  }
  ure::CPublicationReference GetPreferredReferenceWork(uint32_t) override { return {}; }
  void SetReferenceWorkChoices(uint32_t, const std::vector<ure::CPublicationChoice>&,
                               uint32_t) override {}
  uint32_t GetBibleChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override { return 0; }
  ure::CPublicationReference GetPreferredBible(uint32_t) override { return {}; }
  void SetBibleChoices(uint32_t, const std::vector<ure::CPublicationChoice>&, uint32_t) override {}
  uint32_t GetMultimediaEntries(uint32_t, std::vector<ure::CMultimediaEntryReference>&) override {
    return 0;
  }
  void SetMultimediaEntries(uint32_t, const std::vector<ure::CMultimediaEntryReference>&) override {
  }
  uint32_t GetReferenceWorkCollectionCount() override { return 0; }
  uint32_t GetReferenceWorkCollectionID(uint32_t) override { return 0; }
  void SelectReferenceWorkCollection(uint32_t) override {}
  uint32_t GetCurrentReferenceWorkCollectionID() override { return currentReferenceWorks; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection(uint32_t) override {
    stubs::Unused();
  }
  uint32_t GetBibleCollectionCount() override { return 0; }
  uint32_t GetBibleCollectionID(uint32_t) override { return 0; }
  void SelectBibleCollection(uint32_t) override {}
  uint32_t GetCurrentBibleCollectionID() override { return currentBibles; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection(uint32_t) override {
    stubs::Unused();
  }
  uint32_t GetPublicationCollectionCount() override { return 0; }
  uint32_t GetPublicationCollectionID(uint32_t) override { return 0; }
  uint32_t GetMultimediaCollectionCount() override { return 0; }
  void SelectMultimediaCollection(uint32_t) override {}
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetCurrentMultimediaCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t) override {
    return {};
  }
  bool FindMultimediaCollection(const fenk::CFENKString&, uint32_t&) override { return false; }
};

// A piece of a verse as the Bible walk hands it on: its place in a book
// document and where its verse number lies relative to its start.
struct SVersePiece {
  uint32_t document = 0;
  int32_t start = 0;
  int32_t length = 0;
  int32_t headingOffset = 0;
  int32_t headingLength = 0;
};
// A citation of the walk: its verses, each a list of pieces.
struct SWalkCitation {
  fenk::CBibleCitation citation;
  std::vector<std::vector<SVersePiece>> verses;
};

// A Bible whose walk is scripted: the books it has, the book documents
// (with an index each, whose document id is given), and for each citation
// the pieces to hand on. The walk stops at the first false answer and
// reads a piece's text for ProcessText as the processor asks.
class CFakeBibleWalk : public uretest::CStubPublication, public virtual ure::IBiblePublication {
 public:
  std::vector<uint32_t> books;
  std::map<uint32_t, sgutil::TMngPointer<fenk::IDocument>> documents;
  std::map<uint32_t, int32_t> documentIds;
  std::vector<SWalkCitation> script;
  fenk::CFENKString symbol;
  int versesHandedOn = 0;
  // The chapters the books' indexes hold, each with the length of its lead
  // text (none by default: the indexes have no chapters).
  std::map<int32_t, int32_t> chapterLeads;

  bool FindBookDocument(uint32_t book, uint32_t& document) override;
  bool IsBookDocument(uint32_t) override { return false; }
  bool GetCitationStart(const fenk::CBibleCitation&, uint32_t&, int32_t&) override { return false; }
  bool GetCitationEnd(const fenk::CBibleCitation&, uint32_t&, int32_t&) override { return false; }
  bool GetCitationRange(const fenk::CBibleCitation&, uint32_t&, int32_t&, int32_t&) override {
    return false;
  }
  bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                            IScriptureTextProcessor& processor) override;
  fenk::CFENKString GetSymbol() override { return symbol; }
  uint16_t GetLanguage() override { return 0; }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override;
  bool HasDocumentIndex(uint32_t document) override { return documentIds.count(document) != 0; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t document) override;
};

// A library of one language that finds the documents whose ids it holds.
class CFakeLibrary : public stubs::CStubLibrary {
 public:
  uint16_t language = 0;
  std::vector<uint32_t> documentIds;
  uint16_t GetLanguage() override { return language; }
  bool FindDocument(uint16_t lang, uint32_t documentId,
                    ure::CDocumentReference& reference) override;
};

// The table of contents in plain records, written here by hand so that the
// builder's writer is checked against an independent one.
struct STocSegment {
  uint16_t language;
  uint32_t documentId, sourceStart, compositeStart, streamStart, sourceLength, compositeLength;
};
struct STocMarkLink {
  uint32_t compositeStart, compositeLength, targetPosition, targetMark;
};
struct STocReference {
  uint32_t publication, document, collection;
};
std::string TocBytes(const std::vector<STocSegment>& segments,
                     const std::vector<STocMarkLink>& markLinks,
                     const std::vector<STocReference>& references,
                     const std::string& bibleChunk = {}, const std::string& documentLinkChunk = {},
                     const std::string& referenceLinkChunk = {});

}  // namespace compositefixtures
