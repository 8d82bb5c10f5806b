#pragma once
// CDocumentIndex: the reader of one document's index segment (layout in
// docs/formats/documentindex.md): a properties block, a tag width and a
// directory of tagged, bit-packed areas. Construction reads the properties
// and the directory; each area's header is read by the first query that
// needs it, and records are then read straight from the packed segment.
//
// The segment is untrusted: every area is cut to the segment, a header
// whose records cannot fit its area throws CDocumentIndexAreaFormatException
// when first read, and an element index past its table throws
// CDocumentIndexElementIndexOutOfBounds. Exceptions leave the index usable.
// Queries change the lazy state and the stream's position, so one index is
// used by one thread at a time.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sgutil/mngpointer.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/internal/segmentbits.h"
#include "ureformats/documentreference.h"

namespace sgutil {
class IRBitPackedStream;
}

namespace ure {

class CPublicationSymbolTable;

class CDocumentIndex : public IDocumentIndex {
 public:
  // Over the segment that starts at `start` bits into the stream; keeps a
  // reference on the stream and the symbol table.
  CDocumentIndex(const sgutil::TMngPointer<sgutil::IRBitPackedStream>& stream, uint32_t start,
                 const sgutil::TMngPointer<CPublicationSymbolTable>& symbols, uint16_t language,
                 const CDocumentReference& reference);
  CDocumentIndex(const CDocumentIndex&) = delete;
  CDocumentIndex& operator=(const CDocumentIndex&) = delete;
  ~CDocumentIndex() override;

  bool HasPages() override { return Area(kPages).present; }
  bool HasTextCitations() override { return Area(kTextCitations).present; }
  bool HasRangeLinks() override { return Area(kRangeLinks).present; }
  bool HasGeneralLinks() override { return Area(kGeneralLinks).present; }
  bool HasFootnotes() override { return Area(kFootnotes).present; }
  bool HasReferenceFootnotes() override { return Area(kReferenceFootnotes).present; }
  bool HasQuestionTexts() override { return Area(kQuestionTexts).present; }
  bool HasDivisions() override { return Area(kParagraphs).present; }
  bool HasIndexReferences() override { return Area(kIndexReferences).present; }
  bool HasBibleCitations() override { return Area(kBibleCitations).present; }
  bool HasPublicationCitations() override { return Area(kPublicationCitations).present; }
  bool HasParagraphs() override { return Area(kParagraphs).present; }
  bool HasDatedTexts() override { return Area(kDatedTexts).present; }
  bool HasChapters() override { return Area(kChapters).present; }
  bool HasVerses() override { return Area(kVerses).present; }
  bool HasDivisionOfKind6() override;
  bool HasParagraphNumbers() override;
  uint16_t GetLanguage() override { return m_language; }

  bool GetDocumentID(int32_t& value) override;
  bool GetDocumentProperty2(int32_t& value) override;
  bool GetDocumentProperty3(int32_t& value) override;
  bool GetDocumentDate(int32_t& year, int32_t& month, int32_t& day) override;
  bool GetDocumentProperty7(int32_t& value) override;
  bool GetDocumentProperty8(int32_t& value) override;
  bool GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) override;
  bool GetDocumentProperty11(uint16_t& value) override;
  uint16_t GetDocumentProperty12() override { return m_property12; }
  CDocumentTextReference MakeTextReference(int32_t start, int32_t end) override;

  int32_t GetIndexedTextLength() override;
  int32_t GetMainTextEnd() override;

  uint32_t GetPageCount() override;
  bool FindPage(int32_t position, CTextRange& page, bool footnoteAnchor) override;
  void GetPageIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages) override;
  void GetPageAndFootnoteIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages,
                                 std::vector<int32_t>& footnotes) override;
  CTextRange GetPage(uint32_t index) override;
  bool FindPageByNumber(int32_t number, CTextRange& page) override;

  uint32_t GetPageParagraphCount(const CTextRange& page) override;
  void GetPageParagraph(CTextRange& paragraph, const CTextRange& page, uint32_t k) override;
  void GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) override;
  bool FindParagraphByNumber(int32_t number, CTextRange& paragraph) override;
  uint32_t GetDivisionCount() override;
  bool FindDivision(CDivisionInfo& division, int32_t position) override;
  void GetDivision(CDivisionInfo& division, uint32_t index) override;
  uint32_t GetDivisionParagraphCount(const CDivisionInfo& division) override;
  void GetDivisionParagraph(CTextRange& paragraph, const CDivisionInfo& division,
                            uint32_t k) override;
  uint32_t GetParagraphCount() override;
  bool FindParagraph(CTextRange& paragraph, int32_t position) override;
  bool FindParagraphPage(const CTextRange& paragraph, CTextRange& page,
                         uint32_t& ordinal) override;
  void GetParagraph(CTextRange& paragraph, uint32_t index) override;
  void GetWordTokenRange(const CWordPosition& word, uint32_t& offset, uint32_t& count) override;

  uint32_t GetFootnoteCount() override { return NoteCount(kFootnotes); }
  CFootnoteInfo GetFootnote(uint32_t index) override { return GetNote(kFootnotes, index); }
  bool IsFootnoteAnchorAt(int32_t position) override;
  void GetFootnotesAnchoredAt(int32_t position, std::vector<CFootnoteInfo>& notes) override;
  void GetFootnotesAnchoredIn(int32_t start, int32_t end,
                              std::vector<CFootnoteInfo>& notes) override;
  bool IsFootnoteTextAt(int32_t position) override;
  void GetFootnotesWithTextAt(int32_t position, std::vector<CFootnoteInfo>& notes) override;
  void GetFootnotesWithTextIn(int32_t start, int32_t end,
                              std::vector<CFootnoteInfo>& notes) override;
  uint32_t GetReferenceFootnoteCount() override { return NoteCount(kReferenceFootnotes); }
  CFootnoteInfo GetReferenceFootnote(uint32_t index) override {
    return GetNote(kReferenceFootnotes, index);
  }
  bool IsReferenceFootnoteAnchorAt(int32_t position) override;
  void GetReferenceFootnotesAnchoredAt(int32_t position,
                                       std::vector<CFootnoteInfo>& notes) override;
  void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                       std::vector<CFootnoteInfo>& notes) override;
  bool IsReferenceFootnoteTextAt(int32_t position) override;
  void GetReferenceFootnotesWithTextAt(int32_t position,
                                       std::vector<CFootnoteInfo>& notes) override;
  void GetReferenceFootnotesWithTextIn(int32_t start, int32_t end,
                                       std::vector<CFootnoteInfo>& notes) override;

  uint32_t GetIndexReferenceCount() override;
  CTextRange GetIndexReference(uint32_t index) override;
  bool IsIndexReferenceAt(int32_t position) override;
  bool FindIndexReferenceByNumber(int32_t number, CTextRange& reference) override;
  bool GetIndexReferencesAt(int32_t position, std::vector<CTextRange>& references) override;

  bool GetDivisionOfKind5Start(int32_t& position) override;
  bool GetDivisionOfKind6Start(int32_t& position) override;

 private:
  // Directory tags of the areas.
  enum ETag : uint32_t {
    kParagraphs = 1,
    kPages = 2,
    kIndexReferences = 3,
    kBibleCitations = 4,
    kFootnotes = 5,
    kPublicationCitations = 6,
    kVerses = 7,
    kChapters = 8,
    kReferenceFootnotes = 9,
    kDatedTexts = 10,
    kQuestionTexts = 11,
    kTextCitations = 12,
    kGeneralLinks = 13,
    kRangeLinks = 14,
  };
  static constexpr uint32_t kTagCount = 15;

  struct SArea {
    bool present = false;
    bool loaded = false;
    uint64_t position = 0;
    uint64_t length = 0;
  };
  // A table of three-field records (pages, index references, footnotes).
  struct STable {
    uint32_t count = 0;
    std::array<uint32_t, 3> widths{};
    uint64_t records = 0;
    uint64_t recordBits = 0;
  };
  struct SRecord {
    uint32_t first;
    uint32_t second;
    uint32_t third;
  };
  // A footnote: anchor and text, in bytes.
  struct SNote {
    int64_t anchor;
    int64_t textStart;
    int64_t textLength;
  };
  struct SParagraph {
    uint32_t index;
    int64_t start;
    int64_t length;
    uint32_t number;
    uint64_t body;
    uint64_t bodyBits;
  };
  // What a binary search over sorted records answers.
  struct SSearch {
    bool after = false;  // some record ends after the position
    bool found = false;  // that record holds the position
    int64_t index = -1;
  };
  struct SParagraphArea {
    uint32_t divisionCount = 0;
    uint32_t paragraphCount = 0;
    bool numbered = false;
    uint32_t numberBits = 0;
    uint32_t firstNumber = 0;
    uint32_t lastNumber = 0;
    uint32_t tokenBits = 0;
    uint32_t startBits = 0;
    uint32_t offsetBits = 0;
    uint64_t blocks = 0;
    uint64_t records = 0;
    // Per division: its kind and its first paragraph, ends clamped so that
    // they never decrease nor pass the paragraph count.
    std::vector<uint32_t> kinds;
    std::vector<uint32_t> firsts;
    int64_t textLength = 0;
  };

  SArea& Area(uint32_t tag) { return m_areas[tag]; }
  void ReadProperties();
  void ReadDirectory();
  [[noreturn]] void ThrowFormat(const char16_t* what) const;

  const STable& LoadTable(uint32_t tag);
  SRecord ReadRecord(const STable& table, uint64_t index);
  const STable& RequirePages();
  const STable& RequireNotes(uint32_t tag);
  const STable& RequireIndexReferences();
  SNote ReadNote(const STable& table, uint64_t index);
  CFootnoteInfo MakeNote(const SNote& note, uint32_t index) const;
  CTextRange MakeRange(const SRecord& record, uint32_t index) const;

  SSearch SearchPage(const STable& pages, int64_t position);
  SSearch SearchAnchor(const STable& notes, int64_t position);
  SSearch SearchText(const STable& notes, int64_t position);
  uint32_t NoteCount(uint32_t tag) { return RequireNotes(tag).count; }
  CFootnoteInfo GetNote(uint32_t tag, uint32_t index);
  bool IsAnchorAt(uint32_t tag, int32_t position);
  void GetAnchoredIn(uint32_t tag, int64_t start, int64_t end, std::vector<CFootnoteInfo>& notes);
  bool IsTextAt(uint32_t tag, int32_t position);
  void GetWithTextIn(uint32_t tag, int64_t start, int64_t end, std::vector<CFootnoteInfo>& notes);

  const SParagraphArea& LoadParagraphs();
  SParagraph ReadParagraph(uint32_t index);
  // Reads the record at the bit position and moves it past the record.
  SParagraph ReadParagraphRecord(uint64_t& position);
  std::optional<SParagraph> FindParagraphAt(int64_t position);
  CTextRange MakeParagraph(const SParagraph& paragraph) const;
  int64_t DivisionStart(uint32_t division);
  uint32_t DivisionParagraphs(uint32_t division);
  // The first and count of paragraphs that begin on the page.
  std::pair<uint32_t, uint32_t> PageParagraphs(uint32_t page);
  bool DivisionOfKindStart(uint32_t kind, int64_t& cache, int32_t& position);
  uint32_t ReadSentenceTokens(uint64_t bodyEnd, bool& ok);

  sgutil::TMngPointer<sgutil::IRBitPackedStream> m_stream;
  internal::CSegmentBits m_bits;
  sgutil::TMngPointer<CPublicationSymbolTable> m_symbols;
  uint32_t m_tagWidth = 0;
  std::array<SArea, kTagCount> m_areas;
  std::array<STable, kTagCount> m_tables;
  SParagraphArea m_paragraphs;
  int64_t m_mainTextEnd = -1;
  int64_t m_kind5Start = -1;
  int64_t m_kind6Start = -1;
  CResearchDocumentProperties m_properties;
  uint16_t m_property11 = 0xFFFF;
  uint16_t m_property12 = 0;
  int32_t m_documentNumber = -1;
  uint16_t m_language;
  CDocumentReference m_reference;
};

}  // namespace ure
