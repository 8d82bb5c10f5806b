/*
 * Answers questions about a composite's text by position, number or table index, from two sorts of
 * data. Pages, footnotes, links and text citations sit in vectors whose sizes are the counts
 * reported to callers, so those counts open no source document. Bible and publication citations
 * are kept as ranges tagged with a segment, and the citations themselves come from that segment's
 * source index, obtained through SegmentIndex. Source indexes and yes-or-no answers per kind are
 * remembered in the object, so even a plain query can change its state. The private helpers carry
 * positions between the composite and its sources.
 */
#pragma once
// CCompositeDocumentIndex: the document index of a composite indexed
// document. It answers from what the builder recorded (Bible citations and
// links of literal text) and from the indexes of the library documents
// behind the segments, translated into composite positions. Pages,
// footnotes, text citations and general links of the sources are merged
// into tables at construction; Bible and publication citations are asked
// of the sources when queried. Operations a composite cannot answer
// (chapters and verses, sections, questions, reference footnotes, index
// references, dated texts) throw sgutil::CNotSupportedException with the
// operation's name.
//
// OpenCompositeIndexedDocument opens a finished composite stream: the
// document always, the index only when the document was built completely.
// A segment no collection resolves throws
// CCompositeIndexedDocumentInvalidException "Invalid document ID number
// referenced." from the query that needed it. Used by one thread at a time.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/composite/compositedocument.h"
#include "ureappframework/composite/compositesegmentresolver.h"

namespace appframework {
// A forward declaration is enough because the monitor is passed by pointer; code that calls
// methods on it must include the full definition.
class IProgressMonitor;
}

namespace ureappframework {

// Throws CCompositeIndexedDocumentInvalidException "Invalid format. Text
// index area does not exists" for an empty area 25 and "Invalid format.
// Table of contents chunk does not exists" without a segment chunk.
bool OpenCompositeIndexedDocument(
    const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
    const sgutil::TMngPointer<CCompositeDocumentStream>& stream,
    const ure::CResearchDocumentProperties& properties,
    sgutil::TMngPointer<fenk::IDocument>& document, sgutil::TMngPointer<ure::IDocumentIndex>& index,
    appframework::IProgressMonitor* monitor, uint32_t collectionId = 0);

// The interface methods are not const, since a query may have to fill the caches declared at the
// end of the class. Range queries take two positions, start and end, while groups, blocks and
// MakeTextReference use start and length. A group reported as start 100, length 20 therefore
// cannot be passed on as (100, 20), which would end before it starts.
class CCompositeDocumentIndex : public ure::IDocumentIndex {
 public:
  // The document is read during construction only.
  CCompositeDocumentIndex(CCompositeDocument& document,
                          const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                          uint32_t collectionId, const ure::CResearchDocumentProperties& properties,
                          const SCompositeTableOfContents& toc);
  ~CCompositeDocumentIndex() override;
  // Copying is ruled out, so one object owns its caches and merged tables, and it has to be shared
  // through a pointer.
  CCompositeDocumentIndex(const CCompositeDocumentIndex&) = delete;
  CCompositeDocumentIndex& operator=(const CCompositeDocumentIndex&) = delete;

  // Nine of these tests are defined out of line, one for each entry of EKind; the others are
  // constants and look at no segment. A false constant marks a group of queries the composite
  // cannot answer, so test it before calling into that group.
  bool HasPages() override;
  bool HasTextCitations() override;
  bool HasRangeLinks() override;
  bool HasGeneralLinks() override;
  bool HasFootnotes() override;
  bool HasReferenceFootnotes() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasDivisions() override;
  bool HasIndexReferences() override { return false; }
  // True whatever the composite contains, as is the publication test below. It says that the
  // queries are supported, not that a citation exists, so callers must still cope with a count of
  // zero.
  bool HasBibleCitations() override { return true; }
  bool HasPublicationCitations() override { return true; }
  bool HasParagraphs() override;
  bool HasDatedTexts() override { return false; }
  bool HasChapters() override { return false; }
  bool HasVerses() override { return false; }
  bool HasDivisionOfKind6() override;
  bool HasParagraphNumbers() override;
  uint16_t GetLanguage() override { return m_language; }

  // The getters that return bool report absence through the result, so read the output arguments
  // after a true result and not otherwise.
  bool GetDocumentID(int32_t& value) override;
  bool GetDocumentProperty2(int32_t& value) override;
  bool GetDocumentProperty3(int32_t& value) override;
  bool GetDocumentDate(int32_t& year, int32_t& month, int32_t& day) override;
  bool GetDocumentProperty7(int32_t& value) override;
  bool GetDocumentProperty8(int32_t& value) override;
  bool GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) override;
  bool GetDocumentProperty11(uint16_t& value) override;
  // Unlike its neighbours this returns the value directly, so it has no separate way to say that
  // the property is missing.
  uint16_t GetDocumentProperty12() override;
  // (start, length): the segment's library reference for a range inside
  // one segment that has one, else an empty reference with the range.
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override;

  // The stored end is unsigned and is narrowed to a signed value here. It has to stay at or below
  // 2147483647, or callers would see a negative length.
  int32_t GetIndexedTextLength() override { return static_cast<int32_t>(m_textEnd); }
  // Gives the same figure as GetIndexedTextLength: with m_textEnd at 5000 both return 5000. Judged
  // by these two values, no indexed text lies beyond the main text.
  int32_t GetMainTextEnd() override { return static_cast<int32_t>(m_textEnd); }

  // Group numbers are places in the composite's own list, not the numbers a source index uses for
  // its groups, so do not pass one to the other.
  uint32_t GetBibleCitationGroupCount() override;
  void GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                             int32_t& length) override;
  void GetBibleCitationsOfGroup(uint32_t group,
                                std::vector<ure::CDocumentIndexBibleCitation>& citations) override;
  bool FindBibleCitationGroup(int32_t position, uint32_t& group) override;
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override;
  uint32_t CountBibleCitations(int32_t start, int32_t end) override;
  void GetBibleCitationsAt(int32_t position,
                           std::vector<ure::CDocumentIndexBibleCitation>& citations) override;
  void GetBibleCitations(int32_t start, int32_t end,
                         std::vector<ure::CDocumentIndexBibleCitation>& citations) override;

  // Blocks are numbered for the composite as a whole, like the Bible citation groups. The escaped
  // flag appears on the methods that hand out citations and is absent from those that report
  // positions or counts.
  uint32_t GetPublicationCitationBlockCount() override;
  void GetPublicationCitationBlock(uint32_t block, int32_t& start, int32_t& length) override;
  void GetPublicationCitationsOfBlock(
      uint32_t block, bool escaped,
      std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override;
  bool FindPublicationCitationBlock(int32_t position, uint32_t& block) override;
  bool FindPublicationCitationRange(int32_t position, int32_t& start, int32_t& length) override;
  void GetPublicationCitationsAt(
      int32_t position, bool escaped,
      std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override;
  void GetPublicationCitations(
      int32_t start, int32_t end, bool escaped,
      std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override;

  // Reads the merged table, so it is cheap to call in a loop and opens no source index. Valid page
  // indexes run from 0 to one less than this; an empty table gives 0.
  uint32_t GetPageCount() override { return static_cast<uint32_t>(m_pages.size()); }
  bool FindPage(int32_t position, CTextRange& page, bool footnoteAnchor) override;
  void GetPageIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages) override;
  void GetPageAndFootnoteIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages,
                                 std::vector<int32_t>& footnotes) override;
  CTextRange GetPage(uint32_t index) override;
  bool FindPageByNumber(int32_t number, CTextRange& page) override;

  // A page is named here by its range rather than its index, so pass a range obtained from this
  // object. A range taken from a source index is in that source's positions and would name other
  // text.
  uint32_t GetPageParagraphCount(const CTextRange& page) override;
  void GetPageParagraph(CTextRange& paragraph, const CTextRange& page, uint32_t k) override;
  void GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) override;
  bool FindParagraphByNumber(int32_t number, CTextRange& paragraph) override;

  // A loop bounded by this count has no passes, so it does not reach GetDivision. HasDivisions is
  // answered separately and must not be derived from this number.
  uint32_t GetDivisionCount() override { return 0; }
  bool FindDivision(CDivisionInfo& division, int32_t position) override;
  void GetDivision(CDivisionInfo& division, uint32_t index) override;
  uint32_t GetDivisionParagraphCount(const CDivisionInfo& division) override;
  void GetDivisionParagraph(CTextRange& paragraph, const CDivisionInfo& division,
                            uint32_t k) override;
  uint32_t GetParagraphCount() override { return static_cast<uint32_t>(m_paragraphs.size()); }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override;
  bool FindParagraphPage(const CTextRange& paragraph, CTextRange& page, uint32_t& ordinal) override;
  void GetParagraph(CTextRange& paragraph, uint32_t index) override;
  void GetWordTokenRange(const CWordPosition& word, uint32_t& offset, uint32_t& count) override;

  // Guard this group with HasChapters and HasVerses, which are both false for a composite, rather
  // than by asking for the count first.
  uint32_t GetChapterCount() override;
  void GetChapter(CChapterInfo& chapter, uint32_t index) override;
  void GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index) override;
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) override;
  bool FindVersesByNumber(int32_t chapter, int32_t verse, std::vector<CVerseInfo>& verses) override;
  bool FindChapter(int32_t position, bool footnoteAnchor, bool& exact,
                   CChapterInfo& chapter) override;
  bool FindVerse(int32_t position, bool footnoteAnchor, bool& exact, CVerseInfo& verse) override;

  uint32_t GetTextCitationCount() override { return static_cast<uint32_t>(m_textCitations.size()); }
  ure::CDocumentIndexTextCitationInfo GetTextCitation(uint32_t index) override;
  bool IsTextCitationAt(int32_t position) override;
  void GetTextCitationsAt(int32_t position,
                          std::vector<ure::CDocumentIndexTextCitationInfo>& citations) override;
  void GetTextCitations(int32_t start, int32_t end,
                        std::vector<ure::CDocumentIndexTextCitationInfo>& citations) override;

  // Zero for any symbol, even when general links were merged. With three entries in
  // m_generalLinks, GetGeneralLinkCount gives 3 and this gives 0, so code that wants the links of
  // a composite has to use the calls without a symbol.
  uint32_t GetGeneralLinkCountOfType(const fenk::CFENKString&) override { return 0; }
  uint32_t GetGeneralLinkCount() override { return static_cast<uint32_t>(m_generalLinks.size()); }
  CGeneralLinkInfo GetGeneralLinkOfType(uint32_t k, const fenk::CFENKString& symbol) override;
  CGeneralLinkInfo GetGeneralLink(uint32_t index) override;
  // Agrees with the zero count by type: no position is reported as carrying a link of a given
  // symbol. IsGeneralLinkAt is the test that can find one.
  bool IsGeneralLinkOfTypeAt(int32_t, const fenk::CFENKString&) override { return false; }
  bool IsGeneralLinkAt(int32_t position) override;
  void GetGeneralLinksOfTypeAt(int32_t position, const fenk::CFENKString& symbol,
                               std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinksAt(int32_t position, std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinksOfType(int32_t start, int32_t end, const fenk::CFENKString& symbol,
                             std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinks(int32_t start, int32_t end, std::vector<CGeneralLinkInfo>& links) override;
  void GetGeneralLinkTypes(std::vector<fenk::CFENKString>& symbols) override;

  // Links can be looked up from either end: the plain queries go by where the link stands, the
  // target queries by where it leads. An index counts entries in m_links, whichever end was asked
  // about.
  uint32_t GetRangeLinkCount() override { return static_cast<uint32_t>(m_links.size()); }
  CElementInfo GetRangeLink(uint32_t index) override;
  bool IsRangeLinkAt(int32_t position) override;
  void GetRangeLinksAt(int32_t position, std::vector<CElementInfo>& links) override;
  void GetRangeLinks(int32_t start, int32_t end, std::vector<CElementInfo>& links) override;
  bool IsRangeLinkTargetAt(int32_t position) override;
  void GetRangeLinkTargetsAt(int32_t position, std::vector<CElementInfo>& links) override;
  void GetRangeLinkTargets(int32_t start, int32_t end, std::vector<CElementInfo>& links) override;

  // As with links, a note has two places, its anchor and its text, and there is a set of queries
  // for each. A position inside the note's text is not a position of its anchor, so choose the set
  // by what the position means.
  uint32_t GetFootnoteCount() override { return static_cast<uint32_t>(m_footnotes.size()); }
  CElementInfo GetFootnote(uint32_t index) override;
  bool IsFootnoteAnchorAt(int32_t position) override;
  void GetFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetFootnotesAnchoredIn(int32_t start, int32_t end,
                              std::vector<CElementInfo>& notes) override;
  bool IsFootnoteTextAt(int32_t position) override;
  void GetFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetFootnotesWithTextIn(int32_t start, int32_t end,
                              std::vector<CElementInfo>& notes) override;
  // HasReferenceFootnotes is false, so callers that test it first do not get here; the same holds
  // for the question, index reference and dated text groups below with their own tests.
  uint32_t GetReferenceFootnoteCount() override;
  CElementInfo GetReferenceFootnote(uint32_t index) override;
  bool IsReferenceFootnoteAnchorAt(int32_t position) override;
  void GetReferenceFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& notes) override;
  bool IsReferenceFootnoteTextAt(int32_t position) override;
  void GetReferenceFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) override;
  void GetReferenceFootnotesWithTextIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& notes) override;

  uint32_t GetQuestionTextCount() override;
  CElementInfo GetQuestionText(uint32_t index) override;
  bool IsQuestionAt(int32_t position) override;
  void GetQuestionTextsAt(int32_t position, std::vector<CElementInfo>& questions) override;
  void GetQuestionTexts(int32_t start, int32_t end, std::vector<CElementInfo>& questions) override;
  bool IsQuestionTargetAt(int32_t position) override;
  void GetQuestionTextsByTargetAt(int32_t position, std::vector<CElementInfo>& questions) override;
  void GetQuestionTextsByTarget(int32_t start, int32_t end,
                                std::vector<CElementInfo>& questions) override;

  uint32_t GetIndexReferenceCount() override;
  CTextRange GetIndexReference(uint32_t index) override;
  bool IsIndexReferenceAt(int32_t position) override;
  bool FindIndexReferenceByNumber(int32_t number, CTextRange& reference) override;
  bool GetIndexReferencesAt(int32_t position, std::vector<CTextRange>& references) override;

  // The text end, when the composite has footnotes (kind 5) or a source
  // has a division of kind 6.
  bool GetDivisionOfKind5Start(int32_t& position) override;
  // The bool result matters, because a start equal to the text end is an ordinary position value
  // and cannot itself signal that the division is absent.
  bool GetDivisionOfKind6Start(int32_t& position) override;

  uint32_t GetDatedTextCount() override;
  CDatedTextInfo GetDatedText(uint32_t index) override;
  CDatedTextInfo GetDatedTextInDateOrder(uint32_t rank) override;
  bool GetDatedTextsOnDate(int32_t year, int32_t month, int32_t day,
                           std::vector<CDatedTextInfo>& texts) override;

 private:
  // Covers the positions from start up to, but not including, start plus length: start 100 and
  // length 20 cover 100 to 119. The segment is stored with the range so that the source to ask is
  // known without a search by position.
  struct SRange {
    uint32_t start;
    uint32_t length;
    uint32_t segment;
  };
  // The values index m_kinds, so they must run from 0 without gaps and kKindCount must stay last.
  // Nine kinds take 0 to 8 and make kKindCount 9; a new kind belongs before it, which enlarges the
  // array by itself.
  enum EKind {
    kPagesKind,
    kTextCitationsKind,
    kLinksKind,
    kGeneralLinksKind,
    kFootnotesKind,
    kDivisionsKind,
    kParagraphsKind,
    kDivision6Kind,
    kParagraphNumbersKind,
    kKindCount
  };

  // Returns a plain pointer that the caller must not release; the managed pointers in the caches
  // hold the index. Not const because the first request for a segment may have to open its
  // document, which can throw.
  ure::IDocumentIndex* SegmentIndex(uint32_t segment);
  // Not const, as it may open source indexes and record the answer in m_kinds.
  bool AnySegment(EKind kind);
  // Uses 64-bit signed values so that sums of 32-bit unsigned positions neither wrap nor lose a
  // negative result. For example, 3000000000 fits here but not in the int32_t of the interface, so
  // check the range before narrowing.
  int64_t ToComposite(uint32_t segment, int64_t source) const;
  // The three counters are passed by reference so that a call can move them on and the next
  // segment continues from there. Keep the same variables through the whole run and take the
  // segments in order, or recorded links and citations would be matched with the wrong segment.
  void MergeSegment(uint32_t segment, std::size_t& documentLink, std::size_t& referenceLink,
                    std::size_t& bibleCitation);
  // The segment number is meaningful when the result is true. Being const, this cannot fill the
  // caches, so finding a segment does not open its document.
  bool FindSegment(int64_t position, uint32_t& segment) const;
  void SegmentRange(uint32_t segment, int64_t a, int64_t b, int64_t& sa, int64_t& sb) const;
  // An object is returned in any case, so test found before using it.
  ure::CPublicationCitationInfo LinkCitation(uint32_t segment, bool& found);

  // Members are destroyed in reverse order of declaration, so the index caches below are released
  // before the resolver. Keep it ahead of them.
  CCompositeSegmentResolver m_resolver;
  ure::CResearchDocumentProperties m_properties;
  // This and m_lastPage have no default value, unlike m_language, so any constructor must set both
  // before they are read.
  int32_t m_firstPage;
  int32_t m_lastPage;
  uint16_t m_language = 0;
  uint32_t m_textEnd = 0;
  SCompositeTableOfContents m_toc;
  // One entry per segment with three states: no value means not looked up yet, a null pointer
  // means looked up without an index, and otherwise the index is there. Testing the pointer alone
  // would mix up the first two. Segments whose five key numbers in m_openIndexes are all equal
  // share one index; a difference in one number makes a separate entry.
  std::vector<std::optional<sgutil::TMngPointer<ure::IDocumentIndex>>> m_segmentIndexes;
  // Indexes already opened, by what names their document: the many
  // segments of one source share one index.
  std::map<std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>,
           sgutil::TMngPointer<ure::IDocumentIndex>>
      m_openIndexes;

  std::vector<CTextRange> m_paragraphs;
  std::vector<CTextRange> m_pages;
  // A single flag for the whole composite; m_segmentNumberFlags keeps the answer for each source,
  // since the sources may differ.
  bool m_paragraphNumberFlag = false;
  // The flag each segment's source reported with its paragraph numbers
  // (the paragraph rule asks the source of the paragraph's own segment).
  std::vector<char> m_segmentNumberFlags;
  // The index a caller passes to GetFootnote belongs to this order, so reordering or removing
  // entries after construction would change what a held index means. The same goes for the other
  // merged tables.
  std::vector<CElementInfo> m_footnotes;
  std::vector<ure::CDocumentIndexTextCitationInfo> m_textCitations;
  std::vector<CGeneralLinkInfo> m_generalLinks;
  std::vector<CElementInfo> m_links;
  // Holds places and segments but no citations, so reading the citations can still need a source
  // index long after construction. The publication ranges work alike.
  std::vector<SRange> m_bibleRanges;
  std::vector<SRange> m_publicationRanges;
  // An empty entry means not yet determined, which differs from a stored false. Test has_value
  // before the value, or an unasked kind would be taken as absent.
  std::array<std::optional<bool>, kKindCount> m_kinds;
};

}  // namespace ureappframework
