/*
 * Supplies the links of a stretch of text: those of a base provider plus links on chapter and
 * verse numbers that other documents cite. For a range, the document's index yields the number
 * texts, their trailing codes are trimmed, and a number becomes a link when it overlaps the range
 * and the citation source knows a citing document. Marked links are kept apart as sorted ranges,
 * and flags are set from them on each request. A second provider simply joins the answers of two
 * others. Positions count two per UTF-16 code, and ranges exclude their end.
 */
#include "ureappframework/browser/textlinkproviders.h"

#include <algorithm>
#include <utility>

#include "fenkbase/document/document.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibraryindex.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/caches/versecitationindexcache.h"

namespace ureappframework {

namespace text_link_providers {

// Codes of the block 0xFA00..0xFBFF end number texts (styles, blanks,
// paragraph ends) without being part of the number.
// The longest chapter of the Bible has 176 verses: a count past this is a
// damaged record, and walking it would stall the view.
constexpr uint32_t kMaxVersesPerChapter = 1000;

bool IsTrailingCode(char16_t code) { return code >= 0xFA00 && code <= 0xFBFF; }

bool ByPosition(const fenk::CTextLink& a, const fenk::CTextLink& b) {
  if (a.GetStart() != b.GetStart()) return a.GetStart() < b.GetStart();
  return a.GetEnd() < b.GetEnd();
}

// The library's own answers. The index of citing places is made on the
// first question, and only where the library's index holds citation lists:
// a library without them has no citing documents, and showing its Bibles
// must not wait for nor depend on walking its catalogue.
class CLibraryVerseCitations : public IVerseCitations {
 public:
  explicit CLibraryVerseCitations(sgutil::TMngPointer<ure::ILibrary> library)
      : m_library(std::move(library)) {}
  bool HasCitingDocuments(int32_t book, int32_t chapter, int32_t verse) override {
    ureapputil::CVerseCitationIndex* index = Index();
    return index != nullptr && index->HasCitingDocuments(book, chapter, verse);
  }
  void FindCitingDocuments(int32_t book, int32_t chapter, int32_t verse,
                           std::vector<SCitingDocument>& documents) override {
    // Places are appended to what the caller's list already holds; without an index the list stays
    // as it is.
    ureapputil::CVerseCitationIndex* index = Index();
    if (index == nullptr) return;
    std::vector<ureapputil::SVersePlace> places;
    index->FindCitingDocuments(book, chapter, verse, places);
    for (const ureapputil::SVersePlace& place : places) {
      documents.push_back({place.publication, place.document, place.position, place.verse});
    }
  }

 private:
  ureapputil::CVerseCitationIndex* Index() {
    if (!m_looked) {
      // Set before the lookup, so that a library without citation lists, or a lookup that throws,
      // is not asked again; from then on the index stays null and the answers are "none".
      m_looked = true;
      const sgutil::TMngPointer<ure::ILibraryIndex> lists = m_library->GetLibraryIndex();
      if (lists != nullptr && lists->HasBibleCitations())
        m_index = ureapputil::GetCachedVerseCitationIndex(m_library);
    }
    return m_index.Get();
  }

  sgutil::TMngPointer<ure::ILibrary> m_library;
  bool m_looked = false;
  sgutil::TMngPointer<ureapputil::CVerseCitationIndex> m_index;
};

}  // namespace text_link_providers

namespace tlp = text_link_providers;

sgutil::TMngPointer<IVerseCitations> MakeLibraryVerseCitations(
    const sgutil::TMngPointer<ure::ILibrary>& library) {
  // A null library gives a null source, which AddNumberLink treats as having no citing documents.
  if (library == nullptr) return {};
  return sgutil::TMngPointer<IVerseCitations>(new tlp::CLibraryVerseCitations(library));
}

// --- Combined ---

CCombinedTextLinkProvider::CCombinedTextLinkProvider(
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& primary,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& secondary)
    : m_primary(primary), m_secondary(secondary) {}

void CCombinedTextLinkProvider::GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                                         std::vector<fenk::CTextLink>& links) {
  if (m_primary != nullptr) m_primary->GetLinksOverlappingRange(start, end, links);
  if (m_secondary == nullptr) return;
  // The secondary gets a list of its own, so that a provider that clears or reorders its output
  // cannot disturb the primary's links. The joined list is not sorted across the two.
  std::vector<fenk::CTextLink> second;
  m_secondary->GetLinksOverlappingRange(start, end, second);
  links.insert(links.end(), second.begin(), second.end());
}

// Both providers are told, whichever of them the link came from, so each must cope with links it
// did not make.
void CCombinedTextLinkProvider::MarkLink(const fenk::CTextLink& link) {
  if (m_primary != nullptr) m_primary->MarkLink(link);
  if (m_secondary != nullptr) m_secondary->MarkLink(link);
}

// --- Publication index ---

CPublicationIndexTextLinkProvider::CPublicationIndexTextLinkProvider(
    const sgutil::TMngPointer<IVerseCitations>& citations,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& base,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<fenk::IDocument>& document, int32_t book)
    : m_citations(citations), m_base(base), m_index(index), m_document(document), m_book(book) {}

void CPublicationIndexTextLinkProvider::GetLinksOverlappingRange(
    uint32_t start, uint32_t end, std::vector<fenk::CTextLink>& links) {
  // Flags are not cached: a link marked now shows so at once. The cached
  // list is appended after what the caller gathered already.
  const size_t before = links.size();
  const std::vector<fenk::CTextLink>& cached = m_linkCache.Get({start, end});
  links.insert(links.end(), cached.begin(), cached.end());
  // Starts at the first link added here, so the flags of links gathered earlier by the caller
  // stay. Links from the base provider get their flag replaced as well.
  for (size_t i = before; i < links.size(); ++i)
    links[i].SetFlag(IsMarkedAt(links[i].GetStart()) ? 1 : 0);
}

void CPublicationIndexTextLinkProvider::MarkLink(const fenk::CTextLink& link) {
  RecordLinkRange(link, m_marked);
  // Kind-7 links are this provider's own; the base provider has never
  // heard of them.
  if (link.GetKind() != kPublicationIndexLink && m_base != nullptr) m_base->MarkLink(link);
}

// Keeps the ranges disjoint, non-empty and sorted by start, with the newest link winning where it
// overlaps older ones. With {10, 20} recorded, a link 12 to 15 leaves {10, 12}, {12, 15} and {15,
// 20}.
void CPublicationIndexTextLinkProvider::RecordLinkRange(const fenk::CTextLink& link,
                                                        std::vector<SMarkedRange>& ranges) {
  const uint32_t start = link.GetStart();
  const uint32_t end = link.GetEnd();
  if (end <= start) return;
  std::vector<SMarkedRange> kept;
  // As the ranges are disjoint, at most one can stick out on both sides and be split in two; with
  // the new range that makes two more entries at most.
  kept.reserve(ranges.size() + 2);
  for (const SMarkedRange& range : ranges) {
    if (range.end <= start || range.start >= end) {
      kept.push_back(range);
      continue;
    }
    // What sticks out on either side stays.
    if (range.start < start) kept.push_back({range.start, start, range.flag});
    if (range.end > end) kept.push_back({end, range.end, range.flag});
  }
  kept.push_back({start, end, link.GetFlag()});
  // IsMarkedAt searches by halving and needs this order; the new range was appended at the end,
  // wherever it belongs.
  std::sort(kept.begin(), kept.end(),
            [](const SMarkedRange& a, const SMarkedRange& b) { return a.start < b.start; });
  ranges = std::move(kept);
}

// A range must begin exactly at the position: with {100, 104} recorded, 100 is marked and 102 is
// not.
bool CPublicationIndexTextLinkProvider::IsMarkedAt(uint32_t start) const {
  const auto found = std::lower_bound(
      m_marked.begin(), m_marked.end(), start,
      [](const SMarkedRange& range, uint32_t value) { return range.start < value; });
  return found != m_marked.end() && found->start == start;
}

// Gives the length of a number text without its trailing codes, in text positions: a raw length of
// 8 covers four codes, and if the last two are trailing codes the result is 4. An unusable start,
// or a text of trailing codes alone, gives 0, which AddNumberLink takes as no link.
uint32_t CPublicationIndexTextLinkProvider::MeasureTextLength(int32_t start,
                                                              uint32_t rawLength) const {
  if (rawLength == 0 || m_document == nullptr || start < 0) return 0;
  // Records are library data: the stretch is read only as far as the text goes.
  const int64_t textLength = m_document->GetTextLength();
  if (start >= textLength) return 0;
  const int64_t available = textLength - start;
  const int64_t length = std::min<int64_t>(rawLength, available);
  std::u16string codes(static_cast<size_t>(length / 2), u'\0');
  if (codes.empty()) return 0;
  uint32_t count = m_document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()),
                                        static_cast<uint32_t>(start));
  // The count is used as an index into the buffer below, so it must not exceed the buffer's size
  // whatever the document returns.
  count = std::min<uint32_t>(count, static_cast<uint32_t>(codes.size()));
  while (count > 0 && tlp::IsTrailingCode(codes[count - 1])) --count;
  return count * 2;
}

void CPublicationIndexTextLinkProvider::AddNumberLink(int64_t s, int64_t rawLength, uint32_t start,
                                                      uint32_t end,
                                                      std::vector<fenk::CTextLink>& links,
                                                      int32_t chapter, int32_t verse) {
  if (s < 0 || rawLength <= 0 || s > UINT32_MAX || rawLength > UINT32_MAX) return;
  // The trimmed length decides the overlap: a raw stretch 10 to 18 trimmed to 10 to 14 does not
  // touch a range starting at 14.
  const uint32_t length =
      m_lengthCache.Get({static_cast<int32_t>(s), static_cast<uint32_t>(rawLength)});
  if (length == 0) return;
  const int64_t e = s + length;
  if (!(start < e && s < end)) return;
  // Asked last because the first question may have the library's citation index made; numbers
  // outside the range never cause that.
  if (m_citations == nullptr || !m_citations->HasCitingDocuments(m_book, chapter, verse)) return;
  links.emplace_back(static_cast<uint32_t>(s), static_cast<uint32_t>(e), kPublicationIndexLink,
                     IsMarkedAt(static_cast<uint32_t>(s)) ? 1 : 0);
}

// Fills the list afresh for one range: the base provider's links first, then the number links,
// then one sort over both. Without an index, chapters or a positive book number, only the base
// links remain.
void CPublicationIndexTextLinkProvider::GetLinksOverlappingRangeHelper(
    uint32_t start, uint32_t end, std::vector<fenk::CTextLink>& links) {
  links.clear();
  if (m_base != nullptr) m_base->GetLinksOverlappingRange(start, end, links);
  if (m_index != nullptr && m_book > 0 && m_index->HasChapters()) {
    bool exact = false;
    ure::IDocumentIndex::CChapterInfo first;
    if (m_index->FindChapter(static_cast<int32_t>(std::min<uint32_t>(start, INT32_MAX)), true,
                             exact, first)) {
      // The verse the range starts in: earlier verses of the first
      // chapter lie before it; later chapters start at their verse 0.
      uint32_t firstVerse = 0;
      ure::IDocumentIndex::CVerseInfo found;
      bool verseExact = false;
      // When the chapter or verse is not found, firstVerse stays 0 and the chapter is walked from
      // its beginning; this costs time but loses no link, as AddNumberLink tests the overlap
      // itself.
      if (exact && m_index->HasVerses() &&
          m_index->FindVerse(static_cast<int32_t>(std::min<uint32_t>(start, INT32_MAX)), true,
                             verseExact, found) &&
          found.GetIndex() > 0) {
        firstVerse = static_cast<uint32_t>(found.GetIndex());
      }
      const uint32_t count = m_index->GetChapterCount();
      bool behind = false;
      for (uint32_t n = static_cast<uint32_t>(std::max(first.GetIndex(), 0)); n < count && !behind;
           ++n) {
        ure::IDocumentIndex::CChapterInfo chapter;
        m_index->GetChapter(chapter, n);
        // The chapter's number text: its third range.
        const int64_t numberStart = chapter.GetWord(8);
        const int64_t numberLength = chapter.GetWord(9);
        // A chapter begins at its number or its text, whichever comes first: a number at 100 and
        // text at 108 give 100. Without a usable number text, the text start counts alone.
        const int64_t chapterStart = numberLength > 0 && numberStart >= 0
                                         ? std::min<int64_t>(numberStart, chapter.GetTextStart())
                                         : chapter.GetTextStart();
        // Relies on chapters lying in text order. The chapter that was found is exempt, so it is
        // looked at even if it starts at or behind the end of the range.
        if (n != static_cast<uint32_t>(first.GetIndex()) && chapterStart >= int64_t{end}) break;
        AddNumberLink(numberStart, numberLength, start, end, links, chapter.GetNumber(), 0);
        // Moves on instead of stopping, since later chapters can still have number links of their
        // own.
        if (!m_index->HasVerses()) continue;
        // A negative count is raised to 0 before the cast; -1 would otherwise become 4294967295
        // and be cut to 1000 verses rather than none.
        const uint32_t verses = std::min(
            static_cast<uint32_t>(std::max(chapter.GetVerseCount(), 0)), tlp::kMaxVersesPerChapter);
        for (uint32_t v = n == static_cast<uint32_t>(first.GetIndex()) ? firstVerse : 0; v < verses;
             ++v) {
          ure::IDocumentIndex::CVerseInfo verse;
          m_index->GetVerse(verse, chapter, v);
          // The verse's number text: its second range.
          if (verse.GetSecondLength() <= 0) continue;
          if (int64_t{verse.GetSecondStart()} >= int64_t{end}) {
            // Verses follow each other in the text, so nothing later can overlap; the flag ends
            // the chapter loop too.
            behind = true;
            break;
          }
          AddNumberLink(verse.GetSecondStart(), verse.GetSecondLength(), start, end, links,
                        chapter.GetNumber(), verse.GetNumber());
        }
      }
    }
  }
  // Number links were appended behind the base links and must be merged by position. A stable sort
  // keeps the base link first where both cover the same stretch.
  std::stable_sort(links.begin(), links.end(), tlp::ByPosition);
}

}  // namespace ureappframework
