/*
 * Opens a composite document from the table of contents in its stream and answers index questions
 * about it in positions of the composite text. The constructor merges what the source documents'
 * indexes know about the borrowed stretches into local tables of pages, paragraphs, footnotes,
 * text citations, general links and citation ranges. Bible and publication citations themselves
 * are fetched on demand: a composite range is cut to a segment, asked of the source index and
 * moved back. Both ways rest on segments ordered by composite start and on SegmentIndex, which
 * opens source indexes late and keeps them. Queries fill these caches, so concurrent calls would
 * race.
 */
#include "ureappframework/composite/compositedocumentindex.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "appframework/dialogs/progressmonitor.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/ureexceptions.h"

namespace ureappframework {

namespace {

// Does not return, which is why the refused methods below can have a result type and no return
// statement. The text passed in often differs from the name of the refusing method, so a logged
// message is traced by searching for its text.
[[noreturn]] void CompositeIndexRefuse(const char16_t* operation) {
  SG_THROW(sgutil::CNotSupportedException, operation);
}

[[noreturn]] void CompositeIndexOutOfRange(const char16_t* what) {
  SG_THROW(ure::CDocumentIndexElementIndexOutOfBounds, what);
}

// Tests an item against the half-open range from a up to b. An item of length 0 counts as one
// character long, otherwise a zero-length anchor could not be found: start 10, length 0 meets 10
// to 12, while start 10, length 5 does not meet a range that begins at 15.
bool CompositeOverlaps(int64_t start, int64_t length, int64_t a, int64_t b) {
  return start < b && start + std::max<int64_t>(length, 1) > a;
}

// The end is exclusive, but an item of length 0 still covers its own start: start 10, length 0
// covers 10 and not 11.
bool CompositeCovers(int64_t start, int64_t length, int64_t p) {
  return p >= start && (p < start + length || p == start);
}

// The builder's numbers are 16 bits wide and a citation takes bytes. Larger values stop at 255
// instead of wrapping, so 300 gives 255 and not 44.
uint8_t CompositeCitationByte(uint16_t value) {
  return value > 0xFF ? 0xFF : static_cast<uint8_t>(value);
}

// The end of the code at a position (or of a range), held to the largest
// position: callers' positions come from stored places.
int32_t CompositeRangeEnd(int32_t start, int64_t length) {
  // The sum is made in 64 bits before it is cut, since a 32-bit sum could overflow: start
  // 2147483646 with length 2 gives 2147483647.
  return static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length, INT32_MAX));
}

}  // namespace

// Returns true when both document and index are set. False means the building of the document was
// cut short: the caller then holds an incomplete document and an empty index. The format
// exceptions thrown here come before the output arguments are touched, so those keep their earlier
// values.
bool OpenCompositeIndexedDocument(
    const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
    const sgutil::TMngPointer<CCompositeDocumentStream>& stream,
    const ure::CResearchDocumentProperties& properties,
    sgutil::TMngPointer<fenk::IDocument>& document, sgutil::TMngPointer<ure::IDocumentIndex>& index,
    appframework::IProgressMonitor* monitor, uint32_t collectionId) {
  const uint32_t length = stream->GetAreaLength(kCompositeTocArea);
  if (length == 0) {
    SG_THROW(CCompositeIndexedDocumentInvalidException,
             u"Invalid format. Text index area does not exists");
  }
  std::string bytes(length, '\0');
  // A read may deliver less than the area's stated length. The unread tail of zero bytes is cut
  // off so that the parser sees just what was read, and the minimum keeps the string from growing
  // past the buffer that was filled.
  bytes.resize(std::min(length, stream->ReadArea(bytes.data(), length, 0, kCompositeTocArea)));
  std::optional<SCompositeTableOfContents> toc = ReadCompositeTableOfContents(bytes);
  if (!toc) {
    SG_THROW(CCompositeIndexedDocumentInvalidException,
             u"Invalid format. Table of contents chunk does not exists");
  }
  // The plain pointer is kept because IsComplete is not part of fenk::IDocument. Ownership goes to
  // the managed pointer on the next statement, before anything else can throw.
  auto* composite = new CCompositeDocument(stream, toc->segments, toc->segmentReferences,
                                           configuration, monitor, collectionId);
  sgutil::TMngPointer<fenk::IDocument> opened(composite);
  document = opened;
  // Released ahead of the completeness test, so that a cancelled opening cannot leave the caller
  // with the index of an earlier document beside the new one.
  index.Release();
  if (!composite->IsComplete()) return false;
  // The document is consulted during this construction; the methods defined here later work from
  // the data the constructor copies out of it and from the source indexes.
  index = sgutil::TMngPointer<ure::IDocumentIndex>(
      new CCompositeDocumentIndex(*composite, configuration, collectionId, properties, *toc));
  return true;
}

// The order of the steps matters. Segments, references and cache slots must have their sizes
// before MergeSegment asks for a source index, and MergeSegment must have run for the whole table
// before the paragraph loop, which reads the number flags it stores.
CCompositeDocumentIndex::CCompositeDocumentIndex(
    CCompositeDocument& document,
    const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration, uint32_t collectionId,
    const ure::CResearchDocumentProperties& properties, const SCompositeTableOfContents& toc)
    : m_resolver(configuration, collectionId),
      m_properties(properties),
      m_firstPage(properties.GetFirstPage()),
      m_lastPage(properties.GetLastPage()),
      m_toc(toc) {
  // Takes the segments from the document, which checks them against the stream at construction, in
  // place of the copy from the table of contents. FindSegment searches them by halves and needs
  // them in rising order of composite start.
  m_toc.segments = document.GetSegments();
  // References run parallel to the segments. A shorter table is padded with empty references, so
  // that indexing by segment number stays in range.
  m_toc.segmentReferences.resize(m_toc.segments.size());
  m_segmentIndexes.resize(m_toc.segments.size());
  m_segmentNumberFlags.resize(m_toc.segments.size(), 0);
  m_language = document.GetProperties()->GetLanguage();
  m_textEnd = document.GetTextLength();

  // Builder records in segment order; records naming no segment are left
  // out.
  auto bySegment = [&](auto& records) {
    std::erase_if(records, [&](const auto& r) { return r.segment >= m_toc.segments.size(); });
    // The sort is stable so that records of one segment keep the builder's order; LinkCitation
    // answers with the first match, so that order decides its result. Records for segments 2, 0, 2
    // become 0, 2, 2 with the two for segment 2 in their old sequence.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.segment < b.segment; });
  };
  bySegment(m_toc.documentLinks);
  bySegment(m_toc.referenceLinks);
  bySegment(m_toc.bibleCitations);
  // Cursors into the three sorted tables, shared by the calls below. They advance only while a
  // record names the current segment, so the calls must run from segment 0 upwards without a gap:
  // a cursor resting on segment 3 would not move again once 3 had been passed over.
  std::size_t documentLink = 0;
  std::size_t referenceLink = 0;
  std::size_t bibleCitation = 0;
  for (uint32_t s = 0; s < m_toc.segments.size(); ++s) {
    MergeSegment(s, documentLink, referenceLink, bibleCitation);
  }

  for (const SCompositeMarkLink& link : m_toc.markLinks) {
    // Stays -1 when the properties hold no document id, because GetDocumentID leaves its argument
    // alone in that case.
    int32_t documentId = -1;
    GetDocumentID(documentId);
    m_links.emplace_back(static_cast<int32_t>(m_links.size()), m_language, documentId,
                         static_cast<int32_t>(link.compositeStart),
                         static_cast<int32_t>(link.compositeLength),
                         static_cast<int32_t>(link.targetPosition), 0, 1, 1);
  }

  // One record a paragraph, numbered from the source where it has numbers.
  uint32_t s = 0;
  // Runs at least once, so an empty document still gets its single paragraph: start 0, length 0,
  // number 0. The records join without gaps from position 0, which FindParagraph relies on.
  do {
    uint32_t e = document.GetParagraphEnd(s);
    // Guards the loop against a paragraph end that does not move forward. The rest of the text
    // then becomes one paragraph, and the loop ends.
    if (e <= s) e = m_textEnd;
    int32_t number = 0;
    uint32_t segment = 0;
    if (FindSegment(s, segment)) {
      const SCompositeSegment& seg = m_toc.segments[segment];
      // The same limits as in MergeSegment, which leaves shorter segments and those without a
      // document out of the source tables, so the number flag read below has been set by a segment
      // of the same kind.
      if (seg.sourceLength > 2 && seg.HasDocument()) {
        ure::IDocumentIndex* source = SegmentIndex(segment);
        if (source != nullptr && source->HasParagraphNumbers()) {
          // Distance from the borrowed text, which begins after the prefix. A paragraph that
          // starts in the prefix gives a negative offset and is held to the first source
          // character. With composite start 100, prefix 4 and source start 500, position 100 asks
          // the source about 500, and position 130 asks about 526.
          const int64_t offset = int64_t{s} - seg.compositeStart - seg.PrefixLength();
          const int64_t q = int64_t{seg.sourceStart} + std::max<int64_t>(offset, 0);
          CTextRange paragraph;
          if (source->FindParagraph(paragraph, static_cast<int32_t>(q))) {
            number = paragraph.GetWord(3);
            CTextRange page;
            // When the source's number flag is set, a paragraph that began before the page holding
            // this position gets no number. With the page starting at 600 and the source paragraph
            // at 580, position 610 yields 0, while a paragraph starting at 600 or later keeps its
            // number.
            if (m_segmentNumberFlags[segment] != 0 && source->HasPages() &&
                source->FindPage(static_cast<int32_t>(q), page, false) &&
                paragraph.GetWord(1) < page.GetWord(2)) {
              number = 0;
            }
          }
        }
      }
    }
    m_paragraphs.emplace_back(static_cast<int32_t>(m_paragraphs.size()), static_cast<int32_t>(s),
                              static_cast<int32_t>(e - s), number);
    s = e;
  } while (s < m_textEnd);
}

CCompositeDocumentIndex::~CCompositeDocumentIndex() = default;

// Returns null for a segment without a document and for one whose index could not be had, so
// callers must test the result. The segment number must be in range; it is not checked. The
// pointer is borrowed from the caches here and must not be released by the caller.
ure::IDocumentIndex* CCompositeDocumentIndex::SegmentIndex(uint32_t segment) {
  const SCompositeSegment& s = m_toc.segments[segment];
  if (!s.HasDocument()) return nullptr;
  // The optional tells a segment not yet asked from one whose opening gave an empty pointer. The
  // second case is remembered too, so a source without an index is not tried again on each query.
  std::optional<sgutil::TMngPointer<ure::IDocumentIndex>>& slot = m_segmentIndexes[segment];
  if (!slot) {
    const SCompositeReference& r = m_toc.segmentReferences[segment];
    // Segments that borrow from the same document in the same language and reference share one
    // open index. Ten quotations from one source lead to one call of OpenIndex, and their ten
    // slots hold the same pointer.
    const auto key =
        std::make_tuple(s.language, s.documentId, r.publication, r.document, r.collection);
    auto found = m_openIndexes.find(key);
    if (found == m_openIndexes.end()) {
      found = m_openIndexes.emplace(key, m_resolver.OpenIndex(s, r)).first;
    }
    slot = found->second;
  }
  return slot->Get();
}

// Asks the sources in turn until one says yes and remembers the answer for the kind, so later
// calls cost nothing. The first call may open many indexes. The question goes to the whole source
// and not to the borrowed stretch: a true answer does not promise that the merged table has an
// entry.
bool CCompositeDocumentIndex::AnySegment(EKind kind) {
  std::optional<bool>& answer = m_kinds[kind];
  if (answer) return *answer;
  bool found = false;
  for (uint32_t s = 0; s < m_toc.segments.size() && !found; ++s) {
    ure::IDocumentIndex* index = SegmentIndex(s);
    if (index == nullptr) continue;
    switch (kind) {
      case kPagesKind:
        found = index->HasPages();
        break;
      case kTextCitationsKind:
        found = index->HasTextCitations();
        break;
      case kLinksKind:
        found = index->HasRangeLinks();
        break;
      case kGeneralLinksKind:
        found = index->HasGeneralLinks();
        break;
      case kFootnotesKind:
        found = index->HasFootnotes();
        break;
      case kDivisionsKind:
        found = index->HasDivisions();
        break;
      case kParagraphsKind:
        found = index->HasParagraphs();
        break;
      case kDivision6Kind:
        found = index->HasDivisionOfKind6();
        break;
      case kParagraphNumbersKind:
        found = index->HasParagraphNumbers();
        break;
      case kKindCount:
        break;
    }
  }
  answer = found;
  return found;
}

// Moves a source position into the composite: source 526 with source start 500, composite start
// 100 and prefix 4 gives 130. The result is not checked against the segment, so a range has to be
// clipped beforehand if it must stay inside.
int64_t CCompositeDocumentIndex::ToComposite(uint32_t segment, int64_t source) const {
  const SCompositeSegment& s = m_toc.segments[segment];
  return source - s.sourceStart + s.compositeStart + s.PrefixLength();
}

// Leaves the segment argument untouched when it answers false, which happens for negative
// positions, positions past the text and an empty segment table.
bool CCompositeDocumentIndex::FindSegment(int64_t position, uint32_t& segment) const {
  if (position < 0) return false;
  // Finds the first segment that starts after the position; the one before it is the candidate.
  // With starts 0, 40 and 90, position 40 finds the segment at 90 and steps back to the one at 40.
  // The end test that follows rejects a position beyond the last segment.
  auto it = std::upper_bound(
      m_toc.segments.begin(), m_toc.segments.end(), position,
      [](int64_t p, const SCompositeSegment& s) { return p < int64_t{s.compositeStart}; });
  if (it == m_toc.segments.begin()) return false;
  --it;
  if (position >= int64_t{it->CompositeEnd()}) return false;
  segment = static_cast<uint32_t>(it - m_toc.segments.begin());
  return true;
}

// Cuts the composite range from a to b to the borrowed text and gives it in source positions. With
// composite start 100, prefix 4, source start 500 and source length 50, the range 90 to 110
// becomes 500 to 506. A range that touches just the prefix, such as 100 to 104, becomes 500 to
// 500; callers must take sb <= sa as empty.
void CCompositeDocumentIndex::SegmentRange(uint32_t segment, int64_t a, int64_t b, int64_t& sa,
                                           int64_t& sb) const {
  const SCompositeSegment& s = m_toc.segments[segment];
  const int64_t base = int64_t{s.compositeStart} + s.PrefixLength();
  const int64_t p = s.sourceStart;
  sa = std::max(p, a - base + p);
  sb = std::min(p + s.sourceLength, b - base + p);
}

// Adds the contribution of one segment to the merged tables. Because segments arrive in rising
// order, the tables grow in segment order too, which the linear searches for a citation group or
// block depend on for their first match.
void CCompositeDocumentIndex::MergeSegment(uint32_t segment, std::size_t& documentLink,
                                           std::size_t& referenceLink, std::size_t& bibleCitation) {
  const SCompositeSegment& s = m_toc.segments[segment];
  // The records are ordered by segment: each table is walked once.
  for (; documentLink < m_toc.documentLinks.size() &&
         m_toc.documentLinks[documentLink].segment == segment;
       ++documentLink) {
    const SCompositeDocumentLink& l = m_toc.documentLinks[documentLink];
    // Positions in the builder's records are composite positions already and go in untranslated,
    // unlike the ranges taken from a source index further down.
    m_publicationRanges.push_back({l.compositeStart, l.compositeLength, segment});
  }
  for (; referenceLink < m_toc.referenceLinks.size() &&
         m_toc.referenceLinks[referenceLink].segment == segment;
       ++referenceLink) {
    const SCompositeReferenceLink& l = m_toc.referenceLinks[referenceLink];
    m_publicationRanges.push_back({l.compositeStart, l.compositeLength, segment});
  }
  for (; bibleCitation < m_toc.bibleCitations.size() &&
         m_toc.bibleCitations[bibleCitation].segment == segment;
       ++bibleCitation) {
    const SCompositeBibleCitation& c = m_toc.bibleCitations[bibleCitation];
    m_bibleRanges.push_back({c.compositeStart, c.compositeLength, segment});
  }
  // This exit must stay below the three loops above: leaving earlier would strand the shared
  // cursors on this segment's records, and the records of later segments would then be missed.
  if (s.sourceLength < 3 || !s.HasDocument()) return;
  ure::IDocumentIndex* index = SegmentIndex(segment);
  if (index == nullptr) return;
  const int64_t p = s.sourceStart;
  const int64_t end = p + s.sourceLength;
  const int32_t p32 = static_cast<int32_t>(p);
  const int32_t end32 = static_cast<int32_t>(end);
  auto to = [&](int64_t source) { return static_cast<int32_t>(ToComposite(segment, source)); };
  // Cuts a source item to the borrowed stretch and says whether something is left; cs and cl stay
  // in source positions. For a stretch from 500 to 550, an item at 490 of length 20 becomes 500
  // with length 10, and one at 560 is dropped. An item of length 0 is kept if it starts inside, so
  // 500 passes and 550 does not.
  auto clip = [&](int64_t start, int64_t length, int64_t& cs, int64_t& cl) {
    cs = std::max(start, p);
    cl = std::min(start + length, end) - cs;
    return cl > 0 || (length == 0 && start >= p && start < end);
  };

  if (index->HasParagraphNumbers()) {
    int32_t first = 0;
    int32_t last = 0;
    index->GetParagraphNumberRange(first, last, m_paragraphNumberFlag);
    // The member is written anew by the next source with paragraph numbers, so the segment keeps a
    // copy of its own for the paragraph loop in the constructor.
    m_segmentNumberFlags[segment] = m_paragraphNumberFlag ? 1 : 0;
  }
  if (index->HasFootnotes()) {
    std::vector<CElementInfo> notes;
    index->GetFootnotesAnchoredIn(p32, end32, notes);
    for (const CElementInfo& n : notes) {
      // Decides by where the anchor begins. For a stretch starting at 500, an anchor at 498 of
      // length 4 reaches into it but is left out, as its start has no composite position.
      if (n.GetWord(1) < p || n.GetWord(1) >= end) continue;
      // The note's text is translated only when the segment holds it;
      // otherwise no composite position is its text.
      const bool inside = n.GetWord(3) >= p && int64_t{n.GetWord(3)} + n.GetWord(4) <= end;
      // Word 0 becomes the note's place in this table, so that it agrees with the index
      // GetFootnote takes; the place it had in the source is not kept. A text start of -1 is the
      // mark that the queries on note text test for.
      m_footnotes.emplace_back(static_cast<int32_t>(m_footnotes.size()), n.GetShortValue(),
                               n.GetLongValue(), to(n.GetWord(1)), n.GetWord(2),
                               inside ? to(n.GetWord(3)) : -1, inside ? n.GetWord(4) : 0,
                               n.GetFirstByte(), n.GetSecondByte());
    }
  }
  if (index->HasTextCitations()) {
    std::vector<ure::CDocumentIndexTextCitationInfo> citations;
    index->GetTextCitations(p32, end32, citations);
    for (const ure::CDocumentIndexTextCitationInfo& c : citations) {
      int64_t cs = 0;
      int64_t cl = 0;
      // The third value is the citation's start and the second its length, here and in the queries
      // on text citations below.
      if (!clip(c.GetThirdValue(), c.GetSecondValue(), cs, cl)) continue;
      m_textCitations.emplace_back(static_cast<int32_t>(m_textCitations.size()),
                                   static_cast<const ure::CDocumentTextCitationInfo&>(c), to(cs),
                                   static_cast<int32_t>(cl));
    }
  }
  if (index->HasGeneralLinks()) {
    std::vector<CGeneralLinkInfo> links;
    index->GetGeneralLinks(p32, end32, links);
    for (const CGeneralLinkInfo& l : links) {
      int64_t cs = 0;
      int64_t cl = 0;
      if (!clip(l.GetWord(1), l.GetWord(2), cs, cl)) continue;
      m_generalLinks.emplace_back(static_cast<int32_t>(m_generalLinks.size()), to(cs),
                                  static_cast<int32_t>(cl), to(l.GetWord(3)), l.GetWord(4),
                                  l.GetText());
    }
  }
  if (index->HasPublicationCitations()) {
    uint32_t block = 0;
    // The search gives the block to begin with, and the walk stops at the first block starting at
    // or after the end of the stretch. This needs the source's blocks in rising order of start.
    if (index->FindPublicationCitationBlock(p32, block)) {
      for (; block < index->GetPublicationCitationBlockCount(); ++block) {
        int32_t bs = 0;
        int32_t bl = 0;
        index->GetPublicationCitationBlock(block, bs, bl);
        if (bs >= end) break;
        int64_t cs = 0;
        int64_t cl = 0;
        if (clip(bs, bl, cs, cl)) {
          m_publicationRanges.push_back(
              {static_cast<uint32_t>(to(cs)), static_cast<uint32_t>(cl), segment});
        }
      }
    }
  }
  if (index->HasBibleCitations()) {
    uint32_t group = 0;
    // Walked like the publication blocks above. The group's flag is read but not stored;
    // GetBibleCitationGroup works one out from the clipped length.
    if (index->FindBibleCitationGroup(p32, group)) {
      for (; group < index->GetBibleCitationGroupCount(); ++group) {
        uint8_t flag = 0;
        int32_t gs = 0;
        int32_t gl = 0;
        index->GetBibleCitationGroup(group, flag, gs, gl);
        if (gs >= end) break;
        int64_t cs = 0;
        int64_t cl = 0;
        if (clip(gs, gl, cs, cl)) {
          m_bibleRanges.push_back(
              {static_cast<uint32_t>(to(cs)), static_cast<uint32_t>(cl), segment});
        }
      }
    }
  }
  if (index->HasPages() && index->GetPageCount() > 0) {
    std::vector<uint32_t> pages;
    index->GetPageIndexes(p32, end32, pages);
    for (uint32_t k : pages) {
      const CTextRange page = index->GetPage(k);
      const int32_t number = page.GetWord(1);
      // A value of -1 means no page is known yet. The range starts from the document's properties
      // and can only widen: properties saying 12 to 14 and a borrowed page 10 give 10 to 14.
      if (m_firstPage == -1 || number < m_firstPage) m_firstPage = number;
      if (m_lastPage == -1 || number > m_lastPage) m_lastPage = number;
      int64_t cs = 0;
      int64_t cl = 0;
      // clip lets items of length 0 through, which suits anchors; a page without text is dropped
      // here.
      if (!clip(page.GetWord(2), page.GetWord(3), cs, cl) || cl <= 0) continue;
      // Only the page that meets the segment's start takes the prefix in.
      const bool first = cs == p;
      // Counting the prefix in leaves no hole before the first page. With composite start 100,
      // prefix 4 and source start 500, a page clipped to 500 with length 40 is stored at 100 with
      // length 44, while a page starting at 520 is stored at 124 with its length unchanged.
      m_pages.emplace_back(static_cast<int32_t>(m_pages.size()), number,
                           first ? static_cast<int32_t>(s.compositeStart) : to(cs),
                           static_cast<int32_t>(first ? cl + s.PrefixLength() : cl));
    }
  }
}

// ---- Kinds and properties -------------------------------------------------------

bool CCompositeDocumentIndex::HasPages() { return AnySegment(kPagesKind); }
bool CCompositeDocumentIndex::HasTextCitations() { return AnySegment(kTextCitationsKind); }
// The builder's own links are tested first, which saves opening source indexes when the answer is
// already yes.
bool CCompositeDocumentIndex::HasRangeLinks() {
  return !m_toc.markLinks.empty() || AnySegment(kLinksKind);
}
bool CCompositeDocumentIndex::HasGeneralLinks() { return AnySegment(kGeneralLinksKind); }
bool CCompositeDocumentIndex::HasFootnotes() { return AnySegment(kFootnotesKind); }
bool CCompositeDocumentIndex::HasDivisions() { return AnySegment(kDivisionsKind); }
bool CCompositeDocumentIndex::HasParagraphs() { return AnySegment(kParagraphsKind); }
bool CCompositeDocumentIndex::HasDivisionOfKind6() { return AnySegment(kDivision6Kind); }
bool CCompositeDocumentIndex::HasParagraphNumbers() { return AnySegment(kParagraphNumbersKind); }

namespace {
// The stored value -1 stands for not set. The argument is then left alone, so a caller can put a
// default in it beforehand, as the constructor does for the document id.
bool CompositeIndexProperty(int32_t stored, int32_t& value) {
  if (stored == -1) return false;
  value = stored;
  return true;
}
}  // namespace

bool CCompositeDocumentIndex::GetDocumentID(int32_t& value) {
  return CompositeIndexProperty(m_properties.GetDocumentId(), value);
}
bool CCompositeDocumentIndex::GetDocumentProperty2(int32_t& value) {
  return CompositeIndexProperty(m_properties.GetFirstValue(), value);
}
bool CCompositeDocumentIndex::GetDocumentProperty3(int32_t& value) {
  return CompositeIndexProperty(m_properties.GetSecondValue(), value);
}
// Fails only when the three parts are missing together. A partly known date is given with 0 for
// the missing parts: year 1998 without month and day answers 1998, 0, 0.
bool CCompositeDocumentIndex::GetDocumentDate(int32_t& year, int32_t& month, int32_t& day) {
  const int32_t y = m_properties.GetYear();
  const int32_t m = m_properties.GetMonth();
  const int32_t d = m_properties.GetDay();
  if (y == -1 && m == -1 && d == -1) return false;
  year = y == -1 ? 0 : y;
  month = m == -1 ? 0 : m;
  day = d == -1 ? 0 : d;
  return true;
}
bool CCompositeDocumentIndex::GetDocumentProperty7(int32_t& value) {
  return CompositeIndexProperty(m_properties.GetThirdValue(), value);
}
bool CCompositeDocumentIndex::GetDocumentProperty8(int32_t& value) {
  return CompositeIndexProperty(m_properties.GetFourthValue(), value);
}
// Gives the range from the properties as widened by the merged pages. If one end alone is known,
// the method still answers true and leaves the other argument as the caller set it.
bool CCompositeDocumentIndex::GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) {
  if (m_firstPage == -1 && m_lastPage == -1) return false;
  if (m_firstPage != -1) firstPage = m_firstPage;
  if (m_lastPage != -1) lastPage = m_lastPage;
  return true;
}
bool CCompositeDocumentIndex::GetDocumentProperty11(uint16_t& value) {
  value = m_properties.GetClassification();
  return true;
}
uint16_t CCompositeDocumentIndex::GetDocumentProperty12() { return m_properties.GetLastValue(); }

ure::CDocumentTextReference CCompositeDocumentIndex::MakeTextReference(int32_t start,
                                                                       int32_t length) {
  uint32_t first = 0;
  uint32_t last = 0;
  // The last character of the range, with lengths below 1 counted as 1, so that start 120 and
  // length 10 test 129 and not the first character after the range. Should either end lie in no
  // segment, the answer is a default reference.
  const int64_t end = int64_t{start} + std::max(length, 1) - 1;
  if (!FindSegment(start, first) || !FindSegment(end, last)) return ure::CDocumentTextReference();
  if (first == last) {
    const SCompositeSegment& s = m_toc.segments[first];
    const SCompositeReference& r = m_toc.segmentReferences[first];
    if (r.document != kCompositeNone && r.publication != kCompositeNone) {
      // A range within one resolved segment is answered with the whole borrowed stretch, not with
      // the part asked for.
      return ure::CDocumentTextReference(
          static_cast<int32_t>(r.document), static_cast<int32_t>(r.publication), r.collection,
          static_cast<int32_t>(s.sourceStart), static_cast<int32_t>(s.sourceLength));
    }
  }
  // Without a single source to name, because the range crosses segments or the segment's reference
  // is incomplete, the reference carries -1 for document and publication and keeps the composite
  // start and length.
  return ure::CDocumentTextReference(-1, -1, start, length);
}

// ---- Bible citations -------------------------------------------------------------

uint32_t CCompositeDocumentIndex::GetBibleCitationGroupCount() {
  return static_cast<uint32_t>(m_bibleRanges.size());
}

void CCompositeDocumentIndex::GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                                                    int32_t& length) {
  if (group >= m_bibleRanges.size())
    CompositeIndexOutOfRange(u"Bible citation group out of bounds.");
  start = static_cast<int32_t>(m_bibleRanges[group].start);
  length = static_cast<int32_t>(m_bibleRanges[group].length);
  // The flag follows from the stored length, after clipping: a source group of length 5 of which 2
  // characters fall in the segment answers 1.
  flag = length == 2 ? 1 : 0;
}

// The citations are looked up by the group's range and not by membership, so one belonging to a
// neighbouring range that overlaps it is returned as well.
void CCompositeDocumentIndex::GetBibleCitationsOfGroup(
    uint32_t group, std::vector<ure::CDocumentIndexBibleCitation>& citations) {
  if (group >= m_bibleRanges.size())
    CompositeIndexOutOfRange(u"Bible citation group out of bounds.");
  const SRange& r = m_bibleRanges[group];
  GetBibleCitations(static_cast<int32_t>(r.start), static_cast<int32_t>(r.start + r.length),
                    citations);
}

// Finds the first range that ends after the position, which need not contain it. With ranges 10 to
// 15 and 30 to 35, position 12 gives group 0, position 20 gives group 1, and position 35 gives
// false.
bool CCompositeDocumentIndex::FindBibleCitationGroup(int32_t position, uint32_t& group) {
  for (uint32_t g = 0; g < m_bibleRanges.size(); ++g) {
    if (int64_t{m_bibleRanges[g].start} + m_bibleRanges[g].length > position) {
      group = g;
      return true;
    }
  }
  return false;
}

// Looks at the builder's citations first, which are in composite positions, and then asks the
// source index. The flag is 0 for a builder's citation and the source's own answer otherwise.
bool CCompositeDocumentIndex::FindBibleCitationRange(int32_t position, uint8_t& flag,
                                                     int32_t& start, int32_t& length) {
  uint32_t segment = 0;
  if (!FindSegment(position, segment)) return false;
  for (const SCompositeBibleCitation& c : m_toc.bibleCitations) {
    if (c.segment == segment && CompositeCovers(c.compositeStart, c.compositeLength, position)) {
      start = static_cast<int32_t>(c.compositeStart);
      length = static_cast<int32_t>(c.compositeLength);
      flag = 0;
      return true;
    }
  }
  const SCompositeSegment& s = m_toc.segments[segment];
  // The prefix is not part of the source text, so a position in it has no source position to ask
  // about.
  if (position < int64_t{s.compositeStart} + s.PrefixLength()) return false;
  ure::IDocumentIndex* index = SegmentIndex(segment);
  if (index == nullptr || !index->HasBibleCitations()) return false;
  const int64_t source = int64_t{position} - s.compositeStart - s.PrefixLength() + s.sourceStart;
  int32_t fs = 0;
  int32_t fl = 0;
  if (!index->FindBibleCitationRange(static_cast<int32_t>(source), flag, fs, fl)) return false;
  // The source may report a range that reaches beyond the borrowed stretch; it is cut at both ends
  // before translation. With a stretch from 500 to 550, a range at 495 of length 10 comes back as
  // 500 with length 5.
  const int64_t cs = std::max<int64_t>(fs, s.sourceStart);
  const int64_t ce = std::min<int64_t>(int64_t{fs} + fl, int64_t{s.sourceStart} + s.sourceLength);
  start = static_cast<int32_t>(ToComposite(segment, cs));
  length = static_cast<int32_t>(std::max<int64_t>(ce - cs, 0));
  return true;
}

// Builds the full list to count it, so it costs as much as GetBibleCitations; a caller that needs
// both should fetch the list once.
uint32_t CCompositeDocumentIndex::CountBibleCitations(int32_t start, int32_t end) {
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  GetBibleCitations(start, end, citations);
  return static_cast<uint32_t>(citations.size());
}

// Asks for two characters from the position, so a citation starting one character later is
// reported too: position 10 covers 10 and 11.
void CCompositeDocumentIndex::GetBibleCitationsAt(
    int32_t position, std::vector<ure::CDocumentIndexBibleCitation>& citations) {
  GetBibleCitations(position, CompositeRangeEnd(position, 2), citations);
}

// Appends to the list without clearing it. The range is half-open and may reach outside the text:
// its start is held to 0 and its last character to the last one of the text. An empty range, a
// range wholly outside the text and an empty document add nothing.
void CCompositeDocumentIndex::GetBibleCitations(
    int32_t start, int32_t end, std::vector<ure::CDocumentIndexBibleCitation>& citations) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (end <= start) return;
  if (!FindSegment(std::max(start, 0), first)) return;
  if (!FindSegment(std::min<int64_t>(int64_t{end} - 1, int64_t{m_textEnd} - 1), last)) return;
  for (uint32_t i = first; i <= last; ++i) {
    const SCompositeSegment& s = m_toc.segments[i];
    // Without a source index to ask, the builder's records answer for this segment, and their
    // positions need no translation.
    if (!s.HasDocument()) {
      for (const SCompositeBibleCitation& c : m_toc.bibleCitations) {
        if (c.segment != i || !CompositeOverlaps(c.compositeStart, c.compositeLength, start, end))
          continue;
        citations.emplace_back(
            CompositeCitationByte(c.book), CompositeCitationByte(c.firstChapter),
            CompositeCitationByte(c.firstVerse), CompositeCitationByte(c.lastChapter),
            CompositeCitationByte(c.lastVerse), 0, static_cast<int32_t>(c.compositeStart),
            static_cast<int32_t>(c.compositeLength));
      }
      continue;
    }
    ure::IDocumentIndex* index = SegmentIndex(i);
    if (index == nullptr || !index->HasBibleCitations()) continue;
    int64_t sa = 0;
    int64_t sb = 0;
    SegmentRange(i, start, end, sa, sb);
    if (sb <= sa) continue;
    std::vector<ure::CDocumentIndexBibleCitation> found;
    index->GetBibleCitations(static_cast<int32_t>(sa), static_cast<int32_t>(sb), found);
    for (const ure::CDocumentIndexBibleCitation& c : found) {
      // In a citation from the source the second value is the start and the first value the
      // length, while the constructor below takes the start before the length.
      const int64_t cs = std::max<int64_t>(c.GetSecondValue(), s.sourceStart);
      const int64_t ce = std::min<int64_t>(int64_t{c.GetSecondValue()} + c.GetFirstValue(),
                                           int64_t{s.sourceStart} + s.sourceLength);
      citations.emplace_back(c.GetBook(), c.GetStartChapter(), c.GetStartVerse(), c.GetEndChapter(),
                             c.GetEndVerse(), c.GetByteValue(),
                             static_cast<int32_t>(ToComposite(i, cs)),
                             static_cast<int32_t>(std::max<int64_t>(ce - cs, 0)));
    }
  }
}

// ---- Publication citations -------------------------------------------------------

ure::CPublicationCitationInfo CCompositeDocumentIndex::LinkCitation(uint32_t segment, bool& found) {
  ure::CPublicationCitationInfo citation;
  found = false;
  const SCompositeSegment& s = m_toc.segments[segment];
  // The language is set before the links are searched, so a citation returned with found false
  // carries it as well.
  citation.SetIdentifier(s.language);
  for (const SCompositeDocumentLink& l : m_toc.documentLinks) {
    if (l.segment != segment) continue;
    found = true;
    citation.GetNumberList().push_back(l.documentId);
    SCompositeReference r;
    // A document link counts as found even when the own library lacks the document. The citation
    // then carries the document number and no text reference.
    if (m_resolver.FindInOwnLibrary(s.language, l.documentId, r)) {
      citation.GetTextReferences().emplace_back(
          static_cast<int32_t>(r.document), static_cast<int32_t>(r.publication), r.collection,
          static_cast<int32_t>(l.targetStart), static_cast<int32_t>(l.targetEnd));
    }
    return citation;
  }
  // Reached when the segment has no document link, so a document link wins over a reference link.
  // In both tables the first record of the segment decides and later ones are not looked at.
  for (const SCompositeReferenceLink& l : m_toc.referenceLinks) {
    if (l.segment != segment) continue;
    found = true;
    citation.GetTextReferences().emplace_back(
        static_cast<int32_t>(l.reference.document), static_cast<int32_t>(l.reference.publication),
        l.reference.collection, static_cast<int32_t>(l.targetStart),
        static_cast<int32_t>(l.targetEnd));
    return citation;
  }
  return citation;
}

uint32_t CCompositeDocumentIndex::GetPublicationCitationBlockCount() {
  return static_cast<uint32_t>(m_publicationRanges.size());
}

void CCompositeDocumentIndex::GetPublicationCitationBlock(uint32_t block, int32_t& start,
                                                          int32_t& length) {
  if (block >= m_publicationRanges.size()) {
    CompositeIndexOutOfRange(u"Publication citation block out of bounds.");
  }
  start = static_cast<int32_t>(m_publicationRanges[block].start);
  length = static_cast<int32_t>(m_publicationRanges[block].length);
}

// An out-of-range block throws in GetPublicationCitationBlock before the list is touched. As with
// Bible groups, the lookup goes by range, so citations of overlapping blocks can appear.
void CCompositeDocumentIndex::GetPublicationCitationsOfBlock(
    uint32_t block, bool escaped, std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) {
  int32_t start = 0;
  int32_t length = 0;
  GetPublicationCitationBlock(block, start, length);
  GetPublicationCitations(start, CompositeRangeEnd(start, length), escaped, out);
}

// Same contract as FindBibleCitationGroup: the block returned is the first one ending after the
// position and may start later than it.
bool CCompositeDocumentIndex::FindPublicationCitationBlock(int32_t position, uint32_t& block) {
  for (uint32_t b = 0; b < m_publicationRanges.size(); ++b) {
    if (int64_t{m_publicationRanges[b].start} + m_publicationRanges[b].length > position) {
      block = b;
      return true;
    }
  }
  return false;
}

bool CCompositeDocumentIndex::FindPublicationCitationRange(int32_t position, int32_t& start,
                                                           int32_t& length) {
  uint32_t segment = 0;
  if (!FindSegment(position, segment)) return false;
  const SCompositeSegment& s = m_toc.segments[segment];
  // A segment without a document is its own citation: if the builder linked it, the range is the
  // whole segment, whichever position in it was asked about.
  if (!s.HasDocument()) {
    bool found = false;
    LinkCitation(segment, found);
    if (!found) return false;
    start = static_cast<int32_t>(s.compositeStart);
    length = static_cast<int32_t>(s.compositeLength);
    return true;
  }
  if (position < int64_t{s.compositeStart} + s.PrefixLength()) return false;
  ure::IDocumentIndex* index = SegmentIndex(segment);
  if (index == nullptr || !index->HasPublicationCitations()) return false;
  const int64_t source = int64_t{position} - s.compositeStart - s.PrefixLength() + s.sourceStart;
  int32_t fs = 0;
  int32_t fl = 0;
  if (!index->FindPublicationCitationRange(static_cast<int32_t>(source), fs, fl)) return false;
  const int64_t cs = std::max<int64_t>(fs, s.sourceStart);
  const int64_t ce = std::min<int64_t>(int64_t{fs} + fl, int64_t{s.sourceStart} + s.sourceLength);
  start = static_cast<int32_t>(ToComposite(segment, cs));
  length = static_cast<int32_t>(std::max<int64_t>(ce - cs, 0));
  return true;
}

void CCompositeDocumentIndex::GetPublicationCitationsAt(
    int32_t position, bool escaped, std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) {
  GetPublicationCitations(position, CompositeRangeEnd(position, 2), escaped, out);
}

// Follows the path of GetBibleCitations: find the first and last segment, visit those between, and
// append. The escaped argument is handed to the source index and has no effect on citations made
// from the builder's links.
void CCompositeDocumentIndex::GetPublicationCitations(
    int32_t start, int32_t end, bool escaped,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (end <= start) return;
  if (!FindSegment(std::max(start, 0), first)) return;
  if (!FindSegment(std::min<int64_t>(int64_t{end} - 1, int64_t{m_textEnd} - 1), last)) return;
  for (uint32_t i = first; i <= last; ++i) {
    const SCompositeSegment& s = m_toc.segments[i];
    if (!s.HasDocument()) {
      bool found = false;
      ure::CPublicationCitationInfo citation = LinkCitation(i, found);
      if (found) {
        // The length comes before the start in this constructor. The entry spans the whole segment
        // even if the range asked for touches part of it.
        out.emplace_back(citation, static_cast<int32_t>(s.compositeLength),
                         static_cast<int32_t>(s.compositeStart));
      }
      continue;
    }
    ure::IDocumentIndex* index = SegmentIndex(i);
    if (index == nullptr || !index->HasPublicationCitations()) continue;
    int64_t sa = 0;
    int64_t sb = 0;
    SegmentRange(i, start, end, sa, sb);
    if (sb <= sa) continue;
    std::vector<ure::CDocumentIndexPublicationCitationInfo> found;
    index->GetPublicationCitations(static_cast<int32_t>(sa), static_cast<int32_t>(sb), escaped,
                                   found);
    for (ure::CDocumentIndexPublicationCitationInfo& c : found) {
      // The data value of a source citation is its start and the position value its length;
      // swapping them would still compile.
      const int64_t cs = std::max<int64_t>(c.GetDataValue(), s.sourceStart);
      const int64_t ce = std::min<int64_t>(int64_t{c.GetDataValue()} + c.GetPositionValue(),
                                           int64_t{s.sourceStart} + s.sourceLength);
      // Copies the citation without its source position, which the new entry replaces with the
      // clipped composite one. The identifier is set to the segment's language, as LinkCitation
      // does, so both kinds of segment answer alike.
      ure::CPublicationCitationInfo citation = c;
      citation.SetIdentifier(s.language);
      out.emplace_back(citation, static_cast<int32_t>(std::max<int64_t>(ce - cs, 0)),
                       static_cast<int32_t>(ToComposite(i, cs)));
    }
  }
}

// ---- Pages and paragraphs ---------------------------------------------------------

bool CCompositeDocumentIndex::FindPage(int32_t position, CTextRange& page, bool) {
  // Searches the merged pages in table order and takes the first that covers the position. The
  // last argument is ignored here.
  for (const CTextRange& p : m_pages) {
    if (CompositeCovers(p.GetWord(2), p.GetWord(3), position)) {
      page = p;
      return true;
    }
  }
  return false;
}

// Throws when no source has pages at all. If pages exist but none meets the range, the list is
// left as it was.
void CCompositeDocumentIndex::GetPageIndexes(int32_t start, int32_t end,
                                             std::vector<uint32_t>& pages) {
  if (!HasPages()) {
    SG_THROW(ure::CDocumentIndexDataNotIndexed,
             u"An attempt was made to access non-indexed page information.");
  }
  for (const CTextRange& p : m_pages) {
    if (CompositeOverlaps(p.GetWord(2), p.GetWord(3), start, end)) {
      pages.push_back(static_cast<uint32_t>(p.GetWord(0)));
    }
  }
}

void CCompositeDocumentIndex::GetPageAndFootnoteIndexes(int32_t start, int32_t end,
                                                        std::vector<uint32_t>& pages,
                                                        std::vector<int32_t>& footnotes) {
  GetPageIndexes(start, end, pages);
  // Keeps the two lists parallel: entries added to footnotes are -1, while those it already held
  // stay.
  footnotes.resize(pages.size(), -1);
}

ure::IDocumentIndex::CTextRange CCompositeDocumentIndex::GetPage(uint32_t index) {
  if (index >= m_pages.size()) CompositeIndexOutOfRange(u"Page out of bounds.");
  return m_pages[index];
}

bool CCompositeDocumentIndex::FindPageByNumber(int32_t, CTextRange&) {
  CompositeIndexRefuse(u"FindFirstPageOfNumber ");
}
uint32_t CCompositeDocumentIndex::GetPageParagraphCount(const CTextRange&) {
  CompositeIndexRefuse(u"GetPageParagraphCount ");
}
void CCompositeDocumentIndex::GetPageParagraph(CTextRange&, const CTextRange&, uint32_t) {
  CompositeIndexRefuse(u"GetPageParagraph ");
}

// Number 0 marks a paragraph without a number and is skipped: 0, 3, 0, 7 gives 3 to 7.
void CCompositeDocumentIndex::GetParagraphNumberRange(int32_t& first, int32_t& last,
                                                      bool& numbered) {
  uint32_t smallest = 0xFFFFFFFF;
  uint32_t largest = 0;
  for (const CTextRange& p : m_paragraphs) {
    const uint32_t number = static_cast<uint32_t>(p.GetWord(3));
    if (number == 0) continue;
    smallest = std::min(smallest, number);
    largest = std::max(largest, number);
  }
  // Without a numbered paragraph the smallest value is still its starting maximum and the largest
  // is 0; both ends are then answered as 0.
  if (largest < smallest) smallest = largest;
  first = static_cast<int32_t>(smallest);
  last = static_cast<int32_t>(largest);
  numbered = m_paragraphNumberFlag;
}

bool CCompositeDocumentIndex::FindParagraphByNumber(int32_t, CTextRange&) {
  CompositeIndexRefuse(u"FindFirstParagraphNumber ");
}
bool CCompositeDocumentIndex::FindDivision(CDivisionInfo&, int32_t) {
  CompositeIndexRefuse(u"GetSectionAtPosition ");
}
void CCompositeDocumentIndex::GetDivision(CDivisionInfo&, uint32_t) {
  CompositeIndexRefuse(u"GetSectionAtIndex ");
}
uint32_t CCompositeDocumentIndex::GetDivisionParagraphCount(const CDivisionInfo&) {
  CompositeIndexRefuse(u"GetSectionParagraphCount ");
}
void CCompositeDocumentIndex::GetDivisionParagraph(CTextRange&, const CDivisionInfo&, uint32_t) {
  CompositeIndexRefuse(u"GetSectionParagraph ");
}

// Finds the last paragraph starting at or before the position: with starts 0, 40 and 90, position
// 60 gives the one at 40. The end is not tested, so a position past the text answers the last
// paragraph, while a negative one answers false.
bool CCompositeDocumentIndex::FindParagraph(CTextRange& paragraph, int32_t position) {
  auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), position,
                             [](int32_t p, const CTextRange& r) { return p < r.GetWord(1); });
  if (it == m_paragraphs.begin()) return false;
  paragraph = *(it - 1);
  return true;
}

bool CCompositeDocumentIndex::FindParagraphPage(const CTextRange&, CTextRange&, uint32_t&) {
  CompositeIndexRefuse(u"GetParagraphPageInformation ");
}

void CCompositeDocumentIndex::GetParagraph(CTextRange& paragraph, uint32_t index) {
  if (index >= m_paragraphs.size()) CompositeIndexOutOfRange(u"Paragraph out of bounds.");
  paragraph = m_paragraphs[index];
}

void CCompositeDocumentIndex::GetWordTokenRange(const CWordPosition&, uint32_t&, uint32_t&) {
  CompositeIndexRefuse(u"GetWordPositionInfo ");
}
uint32_t CCompositeDocumentIndex::GetChapterCount() { CompositeIndexRefuse(u"GetChapterCount "); }
void CCompositeDocumentIndex::GetChapter(CChapterInfo&, uint32_t) {
  CompositeIndexRefuse(u"GetChapterAtIndex ");
}
void CCompositeDocumentIndex::GetVerse(CVerseInfo&, const CChapterInfo&, uint32_t) {
  CompositeIndexRefuse(u"GetVerseTextPosition ");
}
bool CCompositeDocumentIndex::FindChapterByNumber(int32_t, CChapterInfo&) {
  CompositeIndexRefuse(u"FindChapter ");
}
bool CCompositeDocumentIndex::FindVersesByNumber(int32_t, int32_t, std::vector<CVerseInfo>&) {
  CompositeIndexRefuse(u"FindVerse ");
}
bool CCompositeDocumentIndex::FindChapter(int32_t, bool, bool&, CChapterInfo&) {
  CompositeIndexRefuse(u"GetChapterInfo ");
}
bool CCompositeDocumentIndex::FindVerse(int32_t, bool, bool&, CVerseInfo&) {
  CompositeIndexRefuse(u"GetVerseInfo");
}

// ---- Text citations and general links ---------------------------------------------

ure::CDocumentIndexTextCitationInfo CCompositeDocumentIndex::GetTextCitation(uint32_t index) {
  if (index >= m_textCitations.size()) CompositeIndexOutOfRange(u"Text citation out of bounds.");
  return m_textCitations[index];
}

bool CCompositeDocumentIndex::IsTextCitationAt(int32_t position) {
  return std::any_of(m_textCitations.begin(), m_textCitations.end(), [&](const auto& c) {
    return CompositeCovers(c.GetThirdValue(), c.GetSecondValue(), position);
  });
}

// Looks at two characters, whereas IsTextCitationAt tests the position alone. A citation starting
// at 11 is returned for position 10 although IsTextCitationAt answers false there. The At queries
// for general links, range links and footnotes differ from their tests in the same way.
void CCompositeDocumentIndex::GetTextCitationsAt(
    int32_t position, std::vector<ure::CDocumentIndexTextCitationInfo>& citations) {
  GetTextCitations(position, CompositeRangeEnd(position, 2), citations);
}

void CCompositeDocumentIndex::GetTextCitations(
    int32_t start, int32_t end, std::vector<ure::CDocumentIndexTextCitationInfo>& citations) {
  for (const auto& c : m_textCitations) {
    if (CompositeOverlaps(c.GetThirdValue(), c.GetSecondValue(), start, end))
      citations.push_back(c);
  }
}

// Does not look into the merged links: the result has zeros in its number fields and carries the
// symbol asked for, whatever the index.
ure::IDocumentIndex::CGeneralLinkInfo CCompositeDocumentIndex::GetGeneralLinkOfType(
    uint32_t, const fenk::CFENKString& symbol) {
  return CGeneralLinkInfo(0, 0, 0, 0, 0, symbol);
}

ure::IDocumentIndex::CGeneralLinkInfo CCompositeDocumentIndex::GetGeneralLink(uint32_t index) {
  if (index >= m_generalLinks.size()) CompositeIndexOutOfRange(u"General link out of bounds.");
  return m_generalLinks[index];
}

bool CCompositeDocumentIndex::IsGeneralLinkAt(int32_t position) {
  return std::any_of(m_generalLinks.begin(), m_generalLinks.end(), [&](const auto& l) {
    return CompositeCovers(l.GetWord(1), l.GetWord(2), position);
  });
}

// Empties the caller's list, unlike GetGeneralLinksAt, which appends. A caller gathering results
// of several queries in one list loses the earlier ones here.
void CCompositeDocumentIndex::GetGeneralLinksOfTypeAt(int32_t, const fenk::CFENKString&,
                                                      std::vector<CGeneralLinkInfo>& links) {
  links.clear();
}

void CCompositeDocumentIndex::GetGeneralLinksAt(int32_t position,
                                                std::vector<CGeneralLinkInfo>& links) {
  GetGeneralLinks(position, CompositeRangeEnd(position, 2), links);
}

void CCompositeDocumentIndex::GetGeneralLinksOfType(int32_t, int32_t, const fenk::CFENKString&,
                                                    std::vector<CGeneralLinkInfo>& links) {
  links.clear();
}

void CCompositeDocumentIndex::GetGeneralLinks(int32_t start, int32_t end,
                                              std::vector<CGeneralLinkInfo>& links) {
  for (const auto& l : m_generalLinks) {
    if (CompositeOverlaps(l.GetWord(1), l.GetWord(2), start, end)) links.push_back(l);
  }
}

// Adds one symbol per link in table order, so a symbol used by three links appears three times; a
// caller wanting distinct symbols must remove the repeats.
void CCompositeDocumentIndex::GetGeneralLinkTypes(std::vector<fenk::CFENKString>& symbols) {
  for (const auto& l : m_generalLinks) symbols.push_back(l.GetText());
}

// ---- Links of the builder and footnotes -------------------------------------------

ure::IDocumentIndex::CElementInfo CCompositeDocumentIndex::GetRangeLink(uint32_t index) {
  if (index >= m_links.size()) CompositeIndexOutOfRange(u"Link out of bounds.");
  return m_links[index];
}

bool CCompositeDocumentIndex::IsRangeLinkAt(int32_t position) {
  return std::any_of(m_links.begin(), m_links.end(), [&](const auto& l) {
    return CompositeCovers(l.GetWord(1), l.GetWord(2), position);
  });
}

void CCompositeDocumentIndex::GetRangeLinksAt(int32_t position, std::vector<CElementInfo>& links) {
  GetRangeLinks(position, CompositeRangeEnd(position, 2), links);
}

// Searches the links made from the builder's mark links; range links of the source documents are
// not merged into this table.
void CCompositeDocumentIndex::GetRangeLinks(int32_t start, int32_t end,
                                            std::vector<CElementInfo>& links) {
  for (const auto& l : m_links) {
    if (CompositeOverlaps(l.GetWord(1), l.GetWord(2), start, end)) links.push_back(l);
  }
}

// A target is a single position without a length, so it is compared for equality.
bool CCompositeDocumentIndex::IsRangeLinkTargetAt(int32_t position) {
  return std::any_of(m_links.begin(), m_links.end(),
                     [&](const auto& l) { return l.GetWord(3) == position; });
}

void CCompositeDocumentIndex::GetRangeLinkTargetsAt(int32_t position,
                                                    std::vector<CElementInfo>& links) {
  GetRangeLinkTargets(position, CompositeRangeEnd(position, 2), links);
}

void CCompositeDocumentIndex::GetRangeLinkTargets(int32_t start, int32_t end,
                                                  std::vector<CElementInfo>& links) {
  for (const auto& l : m_links) {
    // The range is half-open: for 20 to 22, targets at 20 and 21 match and one at 22 does not.
    if (l.GetWord(3) >= start && l.GetWord(3) < end) links.push_back(l);
  }
}

ure::IDocumentIndex::CElementInfo CCompositeDocumentIndex::GetFootnote(uint32_t index) {
  if (index >= m_footnotes.size()) CompositeIndexOutOfRange(u"Footnote out of bounds.");
  return m_footnotes[index];
}

bool CCompositeDocumentIndex::IsFootnoteAnchorAt(int32_t position) {
  return std::any_of(m_footnotes.begin(), m_footnotes.end(), [&](const auto& n) {
    return CompositeCovers(n.GetWord(1), n.GetWord(2), position);
  });
}

void CCompositeDocumentIndex::GetFootnotesAnchoredAt(int32_t position,
                                                     std::vector<CElementInfo>& notes) {
  GetFootnotesAnchoredIn(position, CompositeRangeEnd(position, 2), notes);
}

// Words 1 and 2 are the anchor's start and length; the queries on note text below use words 3 and
// 4 of the same records.
void CCompositeDocumentIndex::GetFootnotesAnchoredIn(int32_t start, int32_t end,
                                                     std::vector<CElementInfo>& notes) {
  for (const auto& n : m_footnotes) {
    if (CompositeOverlaps(n.GetWord(1), n.GetWord(2), start, end)) notes.push_back(n);
  }
}

bool CCompositeDocumentIndex::IsFootnoteTextAt(int32_t position) {
  return std::any_of(m_footnotes.begin(), m_footnotes.end(), [&](const auto& n) {
    // A note whose text lies outside its segment has text start -1 and length 0. Without the first
    // test it would cover position -1.
    return n.GetWord(3) >= 0 && CompositeCovers(n.GetWord(3), n.GetWord(4), position);
  });
}

void CCompositeDocumentIndex::GetFootnotesWithTextAt(int32_t position,
                                                     std::vector<CElementInfo>& notes) {
  GetFootnotesWithTextIn(position, CompositeRangeEnd(position, 2), notes);
}

void CCompositeDocumentIndex::GetFootnotesWithTextIn(int32_t start, int32_t end,
                                                     std::vector<CElementInfo>& notes) {
  for (const auto& n : m_footnotes) {
    // The test for -1 matters when the range starts below 0: a missing text counts as the one
    // character at -1 and would meet a range such as -5 to 0.
    if (n.GetWord(3) >= 0 && CompositeOverlaps(n.GetWord(3), n.GetWord(4), start, end))
      notes.push_back(n);
  }
}

// ---- What a composite does not hold ------------------------------------------------

uint32_t CCompositeDocumentIndex::GetReferenceFootnoteCount() {
  // From here on, kinds of data that are not merged from the sources are refused with an
  // exception, not answered as empty. A caller must be ready for it even when asking for a count.
  CompositeIndexRefuse(u"GetReferenceFootnoteCount ");
}
ure::IDocumentIndex::CElementInfo CCompositeDocumentIndex::GetReferenceFootnote(uint32_t) {
  CompositeIndexRefuse(u"GetReferenceFootnote ");
}
bool CCompositeDocumentIndex::IsReferenceFootnoteAnchorAt(int32_t) {
  CompositeIndexRefuse(u"IsReferenceFootnoteLink ");
}
void CCompositeDocumentIndex::GetReferenceFootnotesAnchoredAt(int32_t, std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetReferenceFootnotesFromLinkPos ");
}
void CCompositeDocumentIndex::GetReferenceFootnotesAnchoredIn(int32_t, int32_t,
                                                              std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetReferenceFootnotesFromLinkPos ");
}
bool CCompositeDocumentIndex::IsReferenceFootnoteTextAt(int32_t) {
  CompositeIndexRefuse(u"IsReferenceFootnoteBodyText ");
}
void CCompositeDocumentIndex::GetReferenceFootnotesWithTextAt(int32_t, std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetReferenceFootnotesFromBodyTextPos ");
}
void CCompositeDocumentIndex::GetReferenceFootnotesWithTextIn(int32_t, int32_t,
                                                              std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetReferenceFootnotesFromBodyTextPos ");
}
uint32_t CCompositeDocumentIndex::GetQuestionTextCount() {
  CompositeIndexRefuse(u"GetQuestionTextCount ");
}
ure::IDocumentIndex::CElementInfo CCompositeDocumentIndex::GetQuestionText(uint32_t) {
  CompositeIndexRefuse(u"GetQuestionText ");
}
bool CCompositeDocumentIndex::IsQuestionAt(int32_t) {
  CompositeIndexRefuse(u"IsQuestionTextLink ");
}
void CCompositeDocumentIndex::GetQuestionTextsAt(int32_t, std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetQuestionTextFromLinkPos ");
}
void CCompositeDocumentIndex::GetQuestionTexts(int32_t, int32_t, std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetQuestionTextFromLinkPos ");
}
bool CCompositeDocumentIndex::IsQuestionTargetAt(int32_t) {
  CompositeIndexRefuse(u"IsQuestionTextBodyText ");
}
void CCompositeDocumentIndex::GetQuestionTextsByTargetAt(int32_t, std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetQuestionTextFromBodyTextPos ");
}
void CCompositeDocumentIndex::GetQuestionTextsByTarget(int32_t, int32_t,
                                                       std::vector<CElementInfo>&) {
  CompositeIndexRefuse(u"GetQuestionTextFromBodyTextPos ");
}
uint32_t CCompositeDocumentIndex::GetIndexReferenceCount() {
  CompositeIndexRefuse(u"GetIndexReferenceCount ");
}
ure::IDocumentIndex::CTextRange CCompositeDocumentIndex::GetIndexReference(uint32_t) {
  CompositeIndexRefuse(u"GetIndexReference ");
}
bool CCompositeDocumentIndex::IsIndexReferenceAt(int32_t) {
  CompositeIndexRefuse(u"IsIndexReference ");
}
bool CCompositeDocumentIndex::FindIndexReferenceByNumber(int32_t, CTextRange&) {
  CompositeIndexRefuse(u"FindIndexReference ");
}
bool CCompositeDocumentIndex::GetIndexReferencesAt(int32_t, std::vector<CTextRange>&) {
  CompositeIndexRefuse(u"FindIndexReferenceAtPosition ");
}

// Places the division at the end of the text, and writes the position even when the answer is
// false. Whether it exists depends on the merged footnotes, not on the sources' divisions.
bool CCompositeDocumentIndex::GetDivisionOfKind5Start(int32_t& position) {
  position = static_cast<int32_t>(m_textEnd);
  return !m_footnotes.empty();
}

// Here the sources are asked, so the first call may open their indexes; later calls use the answer
// AnySegment remembers.
bool CCompositeDocumentIndex::GetDivisionOfKind6Start(int32_t& position) {
  position = static_cast<int32_t>(m_textEnd);
  return HasDivisionOfKind6();
}

uint32_t CCompositeDocumentIndex::GetDatedTextCount() {
  CompositeIndexRefuse(u"GetDatedTextCount ");
}
ure::IDocumentIndex::CDatedTextInfo CCompositeDocumentIndex::GetDatedText(uint32_t) {
  CompositeIndexRefuse(u"GetDatedText ");
}
ure::IDocumentIndex::CDatedTextInfo CCompositeDocumentIndex::GetDatedTextInDateOrder(uint32_t) {
  CompositeIndexRefuse(u"GetSortedDatedText ");
}
// The list is left untouched, as the refusal comes before any work; the same holds for the other
// refused queries that take a list.
bool CCompositeDocumentIndex::GetDatedTextsOnDate(int32_t, int32_t, int32_t,
                                                  std::vector<CDatedTextInfo>&) {
  CompositeIndexRefuse(u"FindDatedText ");
}

}  // namespace ureappframework
