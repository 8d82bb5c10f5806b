/*
 * Answers questions about one document's text: which page, paragraph, verse, note, link or
 * citation lies at a position, in a range, or under an index or number. A typical query first
 * loads the area's header into a member struct, then finds a record by binary search or by index,
 * unpacks it from the packed bits, and converts it to the interface's result type. The private
 * Load, Search, Read and Make helpers are these steps, in that order. Areas of similar layout
 * share a struct and its helpers: pages, index references and both kinds of footnotes are
 * three-field tables, while chapters and verses share another table type. Positions are 32-bit in
 * the interface and mostly 64-bit inside, so that ends can be added up without overflow.
 */
#pragma once
// CDocumentIndex: the reader of one document's index segment (layout in
// docs/formats/documentindex.md): a properties block, a tag width and a
// directory of tagged, bit-packed areas. Construction reads the properties
// and the directory; each area's header is read by the first query that
// needs it, and records are then read straight from the packed segment.
//
// The segment is untrusted: a properties block or directory that runs past
// the segment throws CDocumentIndexAreaFormatException at construction, a
// header whose records cannot fit its area throws it when first read, and
// an element index past its table throws CDocumentIndexElementIndexOutOfBounds.
// Exceptions leave the index usable.
// Queries change the lazy state and the stream's position, so one index is
// used by one thread at a time.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/internal/areareader.h"
#include "ure/search/internal/segmentbits.h"
#include "ureformats/publication/documentreference.h"

namespace sgutil {
class IRBitPackedStream;
}

namespace ure {

class CPublicationSymbolTable;

// A shared, zeroed byte array of the length (and one byte more, so that an
// empty segment has bytes too), as the index is made over.
sgutil::TMngPointer<uint8_t> MakeSharedBytes(uint32_t length);

// Reads the properties block at the stream's position and leaves the
// stream after it; throws CDocumentIndexAreaFormatException when the block
// runs past the stream.
CResearchDocumentProperties ReadDocumentIndexProperties(sgutil::IRBitPackedStream& stream);

class CDocumentIndex : public IDocumentIndex {
 public:
  // Over the segment that starts at `start` bits into the stream; keeps a
  // reference on the stream and the symbol table.
  CDocumentIndex(const sgutil::TMngPointer<sgutil::IRBitPackedStream>& stream, uint32_t start,
                 const sgutil::TMngPointer<CPublicationSymbolTable>& symbols, uint16_t language,
                 const CDocumentReference& reference);
  // Over a segment's bytes (shared), as a publication reads them, without
  // a symbol table.
  CDocumentIndex(const sgutil::TMngPointer<uint8_t>& bytes, uint32_t length, uint16_t language,
                 const CDocumentReference& reference);
  // A copy would share the stream, and every query on one index would then move the position under
  // the other. Declaring these two also leaves the class without move operations.
  CDocumentIndex(const CDocumentIndex&) = delete;
  CDocumentIndex& operator=(const CDocumentIndex&) = delete;
  // Only declared here, so the release of the pointers to the two forward-declared classes is
  // compiled where their definitions can be included.
  ~CDocumentIndex() override;

  // The tests of this form look only at the directory read during construction. They do not load
  // the area's header, so a true answer does not mean that the header will prove well formed.
  bool HasPages() override { return Area(kPages).present; }
  bool HasTextCitations() override { return Area(kTextCitations).present; }
  bool HasRangeLinks() override { return Area(kRangeLinks).present; }
  bool HasGeneralLinks() override { return Area(kGeneralLinks).present; }
  bool HasFootnotes() override { return Area(kFootnotes).present; }
  bool HasReferenceFootnotes() override { return Area(kReferenceFootnotes).present; }
  bool HasQuestionTexts() override { return Area(kQuestionTexts).present; }
  // Divisions have no area of their own: they are stored in the header of the paragraph area, so
  // this gives the same answer as HasParagraphs.
  bool HasDivisions() override { return Area(kParagraphs).present; }
  bool HasIndexReferences() override { return Area(kIndexReferences).present; }
  bool HasBibleCitations() override { return Area(kBibleCitations).present; }
  bool HasPublicationCitations() override { return Area(kPublicationCitations).present; }
  bool HasParagraphs() override { return Area(kParagraphs).present; }
  bool HasDatedTexts() override { return Area(kDatedTexts).present; }
  bool HasChapters() override { return Area(kChapters).present; }
  bool HasVerses() override { return Area(kVerses).present; }
  // The directory does not tell the kinds of divisions, nor whether paragraphs are numbered. Both
  // are kept in SParagraphArea, so these two tests need more than the presence flag.
  bool HasDivisionOfKind6() override;
  bool HasParagraphNumbers() override;
  uint16_t GetLanguage() override { return m_language; }
  const CResearchDocumentProperties& GetProperties() const { return m_properties; }
  const CDocumentReference& GetReference() const { return m_reference; }

  bool GetDocumentID(int32_t& value) override;
  bool GetDocumentProperty2(int32_t& value) override;
  bool GetDocumentProperty3(int32_t& value) override;
  bool GetDocumentDate(int32_t& year, int32_t& month, int32_t& day) override;
  bool GetDocumentProperty7(int32_t& value) override;
  bool GetDocumentProperty8(int32_t& value) override;
  bool GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) override;
  bool GetDocumentProperty11(uint16_t& value) override;
  // There is no way to report a missing value here, unlike the getters that return bool: 0 is what
  // callers get when the properties did not set it.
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
  // k counts within the page, not within the document. PageParagraphs gives the first paragraph
  // and the count, so for a page with first 12 and count 3, k runs from 0 to 2 and stands for
  // paragraphs 12 to 14.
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
  bool FindParagraphPage(const CTextRange& paragraph, CTextRange& page, uint32_t& ordinal) override;
  void GetParagraph(CTextRange& paragraph, uint32_t index) override;
  void GetWordTokenRange(const CWordPosition& word, uint32_t& offset, uint32_t& count) override;

  uint32_t GetFootnoteCount() override { return NoteCount(kFootnotes); }
  CElementInfo GetFootnote(uint32_t index) override { return GetNote(kFootnotes, index); }
  bool IsFootnoteAnchorAt(int32_t position) override;
  void GetFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetFootnotesAnchoredIn(int32_t start, int32_t end,
                              std::vector<CElementInfo>& notes) override;
  bool IsFootnoteTextAt(int32_t position) override;
  void GetFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetFootnotesWithTextIn(int32_t start, int32_t end,
                              std::vector<CElementInfo>& notes) override;
  uint32_t GetReferenceFootnoteCount() override { return NoteCount(kReferenceFootnotes); }
  CElementInfo GetReferenceFootnote(uint32_t index) override {
    return GetNote(kReferenceFootnotes, index);
  }
  bool IsReferenceFootnoteAnchorAt(int32_t position) override;
  void GetReferenceFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& notes) override;
  bool IsReferenceFootnoteTextAt(int32_t position) override;
  void GetReferenceFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetReferenceFootnotesWithTextIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& notes) override;

  uint32_t GetIndexReferenceCount() override;
  CTextRange GetIndexReference(uint32_t index) override;
  bool IsIndexReferenceAt(int32_t position) override;
  bool FindIndexReferenceByNumber(int32_t number, CTextRange& reference) override;
  bool GetIndexReferencesAt(int32_t position, std::vector<CTextRange>& references) override;

  bool GetDivisionOfKind5Start(int32_t& position) override;
  bool GetDivisionOfKind6Start(int32_t& position) override;

  uint32_t GetChapterCount() override;
  void GetChapter(CChapterInfo& chapter, uint32_t index) override;
  void GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index) override;
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) override;
  bool FindVersesByNumber(int32_t chapter, int32_t verse, std::vector<CVerseInfo>& verses) override;
  bool FindChapter(int32_t position, bool footnoteAnchor, bool& exact,
                   CChapterInfo& chapter) override;
  bool FindVerse(int32_t position, bool footnoteAnchor, bool& exact, CVerseInfo& verse) override;

  uint32_t GetBibleCitationGroupCount() override;
  void GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                             int32_t& length) override;
  void GetBibleCitationsOfGroup(uint32_t group,
                                std::vector<CDocumentIndexBibleCitation>& citations) override;
  bool FindBibleCitationGroup(int32_t position, uint32_t& group) override;
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override;
  uint32_t CountBibleCitations(int32_t start, int32_t end) override;
  void GetBibleCitationsAt(int32_t position,
                           std::vector<CDocumentIndexBibleCitation>& citations) override;
  void GetBibleCitations(int32_t start, int32_t end,
                         std::vector<CDocumentIndexBibleCitation>& citations) override;

  uint32_t GetPublicationCitationBlockCount() override;
  void GetPublicationCitationBlock(uint32_t block, int32_t& start, int32_t& length) override;
  void GetPublicationCitationsOfBlock(
      uint32_t block, bool escaped,
      std::vector<CDocumentIndexPublicationCitationInfo>& out) override;
  bool FindPublicationCitationBlock(int32_t position, uint32_t& block) override;
  bool FindPublicationCitationRange(int32_t position, int32_t& start, int32_t& length) override;
  void GetPublicationCitationsAt(int32_t position, bool escaped,
                                 std::vector<CDocumentIndexPublicationCitationInfo>& out) override;
  void GetPublicationCitations(int32_t start, int32_t end, bool escaped,
                               std::vector<CDocumentIndexPublicationCitationInfo>& out) override;

  uint32_t GetTextCitationCount() override;
  CDocumentIndexTextCitationInfo GetTextCitation(uint32_t index) override;
  bool IsTextCitationAt(int32_t position) override;
  void GetTextCitationsAt(int32_t position,
                          std::vector<CDocumentIndexTextCitationInfo>& citations) override;
  void GetTextCitations(int32_t start, int32_t end,
                        std::vector<CDocumentIndexTextCitationInfo>& citations) override;

  uint32_t GetGeneralLinkCountOfType(const fenk::CFENKString& symbol) override;
  uint32_t GetGeneralLinkCount() override;
  // k counts only the links of this type. With the links of a type being 3, 8 and 9, k = 1 stands
  // for general link 8.
  CGeneralLinkInfo GetGeneralLinkOfType(uint32_t k, const fenk::CFENKString& symbol) override;
  CGeneralLinkInfo GetGeneralLink(uint32_t index) override;
  bool IsGeneralLinkOfTypeAt(int32_t position, const fenk::CFENKString& symbol) override;
  bool IsGeneralLinkAt(int32_t position) override;
  void GetGeneralLinksOfTypeAt(int32_t position, const fenk::CFENKString& symbol,
                               std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinksAt(int32_t position, std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinksOfType(int32_t start, int32_t end, const fenk::CFENKString& symbol,
                             std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinks(int32_t start, int32_t end, std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinkTypes(std::vector<fenk::CFENKString>& symbols) override;

  uint32_t GetRangeLinkCount() override;
  CElementInfo GetRangeLink(uint32_t index) override;
  bool IsRangeLinkAt(int32_t position) override;
  void GetRangeLinksAt(int32_t position, std::vector<CElementInfo>& links) override;
  void GetRangeLinks(int32_t start, int32_t end, std::vector<CElementInfo>& links) override;
  bool IsRangeLinkTargetAt(int32_t position) override;
  void GetRangeLinkTargetsAt(int32_t position, std::vector<CElementInfo>& links) override;
  void GetRangeLinkTargets(int32_t start, int32_t end, std::vector<CElementInfo>& links) override;

  uint32_t GetQuestionTextCount() override;
  CElementInfo GetQuestionText(uint32_t index) override;
  bool IsQuestionAt(int32_t position) override;
  void GetQuestionTextsAt(int32_t position, std::vector<CElementInfo>& questions) override;
  void GetQuestionTexts(int32_t start, int32_t end, std::vector<CElementInfo>& questions) override;
  bool IsQuestionTargetAt(int32_t position) override;
  void GetQuestionTextsByTargetAt(int32_t position, std::vector<CElementInfo>& questions) override;
  void GetQuestionTextsByTarget(int32_t start, int32_t end,
                                std::vector<CElementInfo>& questions) override;

  uint32_t GetDatedTextCount() override;
  CDatedTextInfo GetDatedText(uint32_t index) override;
  // The rank is a place in date order, while GetDatedText takes the place in the record table. The
  // two numbers are not interchangeable; DatedTextAtRank turns the first into the second.
  CDatedTextInfo GetDatedTextInDateOrder(uint32_t rank) override;
  bool GetDatedTextsOnDate(int32_t year, int32_t month, int32_t day,
                           std::vector<CDatedTextInfo>& texts) override;

 private:
  // Directory tags of the areas.
  enum ETag : uint32_t {
    // These values are stored in the segment's directory, so they are part of the format and
    // cannot be renumbered. They also serve as indexes into m_areas and m_tables.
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
  // One more than the highest tag, because the arrays are indexed by the tag itself and slot 0
  // belongs to no area. A new tag of 15 would need this raised to 16.
  static constexpr uint32_t kTagCount = 15;

  // present comes from the directory, loaded from the first reading of the header. As the index
  // stays usable after an exception, loaded may be set only once the header has been read and
  // checked completely.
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
    // The product of a record index and this value is 64-bit because this value is. Record
    // 200,000,000 of 40 bits each starts 8,000,000,000 bits into the table, which 32 bits could
    // not hold.
    uint64_t recordBits = 0;
  };
  // The raw fields of one record. Their meaning depends on the table they came from, so the record
  // has to be passed on to the conversion that suits its tag.
  struct SRecord {
    uint32_t first;
    uint32_t second;
    uint32_t third;
  };
  // A footnote: anchor and text, in bytes.
  struct SNote {
    // Signed 64-bit, so that textStart + textLength is exact even when both come from full 32-bit
    // fields.
    int64_t anchor;
    int64_t textStart;
    int64_t textLength;
  };
  struct SParagraph {
    uint32_t index;
    int64_t start;
    int64_t length;
    uint32_t number;
    // The body is left packed: these two give its place and size in the segment. The size differs
    // between records, so the start of a record cannot be had by multiplying its index.
    uint64_t body;
    uint64_t bodyBits;
  };
  // What a binary search over sorted records answers.
  struct SSearch {
    bool after = false;  // some record ends after the position
    bool found = false;  // that record holds the position
    // For records covering 0 to 10 and 20 to 30, position 5 gives after and found with record 0.
    // Position 15 gives after without found, with record 1 as the next one. Position 35 gives
    // neither, as no record ends after it.
    int64_t index = -1;
  };
  // The header of the paragraph area, which serves divisions and paragraphs alike. The divisions
  // are unpacked into vectors, while the paragraphs stay in the segment and are read one at a
  // time.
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
    // Because the entries never decrease, the unsigned difference of two neighbours cannot wrap
    // around. Equal neighbours mean a division without paragraphs.
    std::vector<uint32_t> firsts;
    int64_t textLength = 0;
  };

  // The tag is not checked, so it must be below kTagCount. Callers pass ETag constants; a tag read
  // from the segment has to be compared with kTagCount before it comes here.
  SArea& Area(uint32_t tag) { return m_areas[tag]; }
  // Has to run before ReadDirectory, since the tag width and the directory follow the properties
  // block, whose end is known only after it has been read.
  void ReadProperties();
  void ReadDirectory();
  // Does not return, so a caller needs no fallback value after a failed check.
  [[noreturn]] void ThrowFormat(const char16_t* what) const;

  // For the three-field tables only. The tables live in a fixed array, so loading a second one
  // does not move the first.
  const STable& LoadTable(uint32_t tag);
  SRecord ReadRecord(const STable& table, uint64_t index);
  const STable& RequirePages();
  const STable& RequireNotes(uint32_t tag);
  const STable& RequireIndexReferences();
  SNote ReadNote(const STable& table, uint64_t index);
  // The const conversions work on a record already read and touch neither the stream nor the lazy
  // state, so they can be called between reads.
  CElementInfo MakeNote(const SNote& note, uint32_t index) const;
  CTextRange MakeRange(const SRecord& record, uint32_t index) const;

  SSearch SearchPage(const STable& pages, int64_t position);
  // The same note records are searched here by anchor and in SearchText by text. A binary search
  // needs sorted records, so both fields have to ascend together.
  SSearch SearchAnchor(const STable& notes, int64_t position);
  SSearch SearchText(const STable& notes, int64_t position);
  // The tag must be kFootnotes or kReferenceFootnotes. The two areas have the same layout, and the
  // public methods for each differ only in the tag they pass.
  uint32_t NoteCount(uint32_t tag) { return RequireNotes(tag).count; }
  CElementInfo GetNote(uint32_t tag, uint32_t index);
  bool IsAnchorAt(uint32_t tag, int32_t position);
  // With 64-bit bounds a single position p can be given as the range from p to p + 1 even when p
  // is 2,147,483,647.
  void GetAnchoredIn(uint32_t tag, int64_t start, int64_t end, std::vector<CElementInfo>& notes);
  bool IsTextAt(uint32_t tag, int32_t position);
  void GetWithTextIn(uint32_t tag, int64_t start, int64_t end, std::vector<CElementInfo>& notes);

  const SParagraphArea& LoadParagraphs();
  SParagraph ReadParagraph(uint32_t index);
  // Reads the record at the bit position and moves it past the record.
  SParagraph ReadParagraphRecord(uint64_t& position);
  // Empty when no paragraph is found for the position, so the result must be tested before use.
  std::optional<SParagraph> FindParagraphAt(int64_t position);
  CTextRange MakeParagraph(const SParagraph& paragraph) const;
  int64_t DivisionStart(uint32_t division);
  // If a division starts at paragraph 5 and the next one at 9, it has 9 - 5 = 4 paragraphs,
  // numbers 5 to 8.
  uint32_t DivisionParagraphs(uint32_t division);
  // The first and count of paragraphs that begin on the page.
  std::pair<uint32_t, uint32_t> PageParagraphs(uint32_t page);
  // The cache argument is a member that belongs to this kind, m_kind5Start or m_kind6Start.
  // Passing the one of another kind would mix up their answers.
  bool DivisionOfKindStart(uint32_t kind, int64_t& cache, int32_t& position);
  // Takes the end of the body but no start: it goes on from the current reading position, so no
  // other read may come between it and the step before. Failure is reported through ok.
  uint32_t ReadSentenceTokens(uint64_t bodyEnd, bool& ok);

  // The chapter and verse tables: records of a flag bit and fields of the
  // widths the header gives.
  struct SFieldTable {
    bool loaded = false;
    uint32_t count = 0;
    uint64_t records = 0;
    // Only 32 bits wide, unlike in STable, so an index has to be widened to 64 bits before it is
    // multiplied by this value.
    uint32_t recordBits = 0;
    std::vector<uint32_t> widths;
  };
  struct SChapter {
    uint32_t index = 0;
    int32_t number = 0;
    int32_t flag = 0;
    int32_t start = 0;
    int32_t length = 0;
    int32_t leadStart = 0;
    int32_t leadLength = 0;
    int32_t thirdStart = 0;
    int32_t thirdLength = 0;
    // The verses of a chapter are a run in the verse table, a separate area. With firstVerse 10
    // and verseCount 4 they are the entries 10 to 13, so the run has to be kept within
    // GetVerseTableCount.
    uint32_t firstVerse = 0;
    uint32_t verseCount = 0;
  };
  struct SVerse {
    uint32_t index = 0;
    int32_t number = 0;
    uint8_t flag = 0;
    int32_t start = 0;
    int32_t length = 0;
    int32_t secondStart = 0;
    int32_t secondLength = 0;
  };

  // Used for both chapters and verses, which differ in their tag and fields; the caller supplies
  // the table to fill.
  void LoadFieldTable(uint32_t tag, SFieldTable& table, const std::vector<uint32_t>& fieldBits);
  SChapter ReadChapter(uint32_t index);
  SVerse ReadVerse(uint32_t index);
  uint32_t GetVerseTableCount();
  void RequireChapters();
  void RequireVerses();
  // The answer is kept in the three m_cached members, so that asking again for the same position
  // needs no second search.
  bool SearchChapter(int32_t position, bool& exact, SChapter& found);
  // A position in a footnote's text moved to the footnote's anchor.
  int32_t AnchorOf(int32_t position);
  static CChapterInfo ToInfo(const SChapter& chapter);
  // An SVerse does not know its chapter, so the chapter's first verse has to be passed along.
  static CVerseInfo ToInfo(const SVerse& verse, uint32_t firstVerse);

  // The areas whose record starts are predicted from the record index:
  // start i = base + (i x span, wrapping at 32 bits) / divisor + a stored
  // difference; the divisor is count - 1 (1 for one record).
  struct SSpread {
    uint32_t span = 0;
    uint32_t base = 0;
    // Never 0, as At divides by it. With a single record, count - 1 would be 0, hence the 1.
    uint32_t divisor = 1;
    // With base 100, span 50, divisor 4 and difference 3, record 2 starts at 100 + 100 / 4 + 3 =
    // 128. The product must stay 32-bit, since the stored differences are made for the wrapped
    // value: i = 3 and span 1,610,612,736 give 536,870,912, not 4,831,838,208. The sum wraps in
    // the same way, which lets a difference act as a negative one.
    uint32_t At(uint32_t i, uint32_t difference) const {
      return base + static_cast<uint32_t>(i * span) / divisor + difference;
    }
  };
  // The part common to areas whose records all have the same size. The derived structs add the
  // values that a record's stored fields are counted from.
  struct SFixedArea {
    bool loaded = false;
    uint32_t count = 0;
    uint64_t records = 0;
    uint64_t recordBits = 0;
    std::vector<uint32_t> widths;
  };
  // Each question has two predicted starts, so it can be found by either of its two places in the
  // text.
  struct SQuestionArea : SFixedArea {
    SSpread first;
    SSpread second;
    uint32_t numberBase = 0;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
  };
  struct SDatedArea : SFixedArea {
    SSpread day;
    SSpread start;
    uint32_t valueBase = 0;
    uint32_t lengthBase = 0;
    uint32_t orderBits = 0;
    // Where the date order begins in the segment. The records themselves stay in the order of the
    // table, and this list of orderBits-wide entries leads from a rank to a record.
    uint64_t order = 0;
  };
  // Serves both text citations and range links, each with its own member. The bases vector leaves
  // the number of fields open, so the two can differ in it.
  struct SCitationArea : SFixedArea {
    SSpread start;
    std::vector<uint32_t> bases;
  };
  struct SLinkType {
    uint32_t count = 0;
    fenk::CFENKString symbol;
    // Indexes into the whole general link table, not positions in the text.
    std::vector<uint32_t> links;
  };
  struct SGeneralLinkArea : SFixedArea {
    SSpread start;
    uint32_t lengthBase = 0;
    uint32_t offsetBase = 0;
    uint32_t innerBase = 0;
    std::vector<SLinkType> types;
  };
  // 64-bit for the sake of the end: 2,147,483,000 + 1,000 is already past the largest int32_t.
  struct SRange {
    int64_t start;
    int64_t length;
  };
  // Groups vary in size, so the place of each is remembered here instead of being computed from
  // its number.
  struct SBibleGroup {
    uint64_t position = 0;
    int32_t start = 0;
    int32_t length = 0;
    uint32_t citations = 0;
  };
  struct SBibleArea {
    bool loaded = false;
    uint32_t count = 0;
    std::array<uint32_t, 7> widths{};
    // count + 1 entries: the last holds only the closing record's position.
    std::vector<SBibleGroup> groups;
    // Loops over the groups have to stop at count, not at groups.size(): the extra last entry has
    // no text range or citations.
    std::vector<uint8_t> flags;
  };
  struct SCitationLevel {
    uint32_t tagBits = 0;
    uint32_t tags = 1;
    // Room for 16 tags, so a tag may have at most 4 bits. A header with a larger tagBits has to be
    // rejected before these arrays are filled.
    std::array<uint32_t, 16> kinds{};
    std::array<uint32_t, 16> parameterBits{};
  };
  // The citations are described by two levels of tags, whose tables come from the header and are
  // needed before any block can be decoded.
  struct SPublicationArea {
    bool loaded = false;
    uint32_t count = 0;
    uint32_t startBits = 0;
    uint32_t lengthBits = 0;
    uint32_t citationLengthBits = 0;
    std::array<SCitationLevel, 2> levels;
    uint32_t numberCount = 0;
    uint32_t numberBits = 0;
    uint64_t numbers = 0;
    uint32_t yearBase = 0;
    std::vector<uint64_t> blocks;
  };
  // Declared here so that it can use the private types; its definition can change without touching
  // this header.
  struct SPublicationDecoder;

  internal::CAreaReader AreaReader(uint32_t tag);
  const SQuestionArea& LoadQuestions();
  CElementInfo ReadQuestion(uint32_t index);
  // The bool selects which of the two starts in SQuestionArea is searched, and GetQuestionsIn
  // takes the same choice.
  SSearch SearchQuestions(int64_t position, bool second);
  void GetQuestionsIn(int64_t start, int64_t end, bool second, std::vector<CElementInfo>& out);
  const SDatedArea& LoadDatedTexts();
  const SDatedArea& RequireDatedTexts();
  // Returns the day as a single number beside the result, so that dates can be compared without
  // splitting them into year, month and day.
  std::pair<int64_t, CDatedTextInfo> ReadDatedText(uint32_t index);
  uint32_t DatedTextAtRank(uint32_t rank);
  const SCitationArea& LoadTextCitations();
  SRange TextCitationRange(uint32_t index);
  CDocumentIndexTextCitationInfo ReadTextCitation(uint32_t index);
  const SCitationArea& LoadRangeLinks();
  CElementInfo ReadRangeLink(uint32_t index);
  const SGeneralLinkArea& LoadGeneralLinks();
  CGeneralLinkInfo ReadGeneralLink(uint32_t index);
  // The result points into the loaded area, so the list of types must not be changed while it is
  // in use. A symbol that no type carries has to be expected.
  const SLinkType* FindLinkType(const fenk::CFENKString& symbol);
  const SBibleArea& LoadBibleCitations();
  const SBibleArea& RequireBibleCitations();
  SSearch SearchBibleGroups(int64_t position, uint8_t& flag);
  uint32_t DecodeBibleGroup(uint32_t group, int64_t r0, int64_t r1,
                            std::vector<CDocumentIndexBibleCitation>* out);
  const SPublicationArea& LoadPublicationCitations();
  const SPublicationArea& RequirePublicationCitations();
  SSearch SearchPublicationBlocks(int64_t position);
  // Works on one block at a time, so a range of text that spans several blocks takes one call for
  // each. The bounds r0 and r1 limit which citations are wanted.
  void DecodePublicationBlock(uint32_t block, int64_t r0, int64_t r1, bool escaped,
                              std::vector<CDocumentIndexPublicationCitationInfo>& out);

  sgutil::TMngPointer<sgutil::IRBitPackedStream> m_stream;
  // Declared after m_stream, so it is built after the stream pointer is set and destroyed before
  // the stream is released.
  internal::CSegmentBits m_bits;
  // An index made from bytes has no symbol table, so code that uses this member has to allow for
  // its absence.
  sgutil::TMngPointer<CPublicationSymbolTable> m_symbols;
  uint32_t m_tagWidth = 0;
  std::array<SArea, kTagCount> m_areas;
  // Indexed by tag like m_areas, though only the slots of three-field areas are used; the other
  // areas have their own members below.
  std::array<STable, kTagCount> m_tables;
  SParagraphArea m_paragraphs;
  // This and the next two hold answers that take work to find. They begin at -1, which is no valid
  // text offset.
  int64_t m_mainTextEnd = -1;
  int64_t m_kind5Start = -1;
  int64_t m_kind6Start = -1;
  CResearchDocumentProperties m_properties;
  uint16_t m_property11 = 0xFFFF;
  uint16_t m_property12 = 0;
  int32_t m_documentNumber = -1;
  // Has no default value, so both constructors must set it.
  uint16_t m_language;
  CDocumentReference m_reference;
  SFieldTable m_chapterTable;
  SFieldTable m_verseTable;
  // The last position the chapter search answered, and its answer.
  int64_t m_cachedPosition = -1;
  // Belongs to m_cachedPosition and m_cachedChapter. The three have to change together, or a
  // repeated query would get the chapter of another position.
  bool m_cachedExact = false;
  SChapter m_cachedChapter;
  SQuestionArea m_questions;
  SDatedArea m_datedTexts;
  SCitationArea m_textCitations;
  SCitationArea m_rangeLinks;
  SGeneralLinkArea m_generalLinks;
  SBibleArea m_bible;
  SPublicationArea m_publicationCitations;
};

}  // namespace ure
