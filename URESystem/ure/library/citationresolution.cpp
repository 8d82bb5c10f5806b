/*
 * Turns a citation, held as numbered fields, into documents and text ranges, and rebuilds the
 * fields from such references. ResolveDocuments comes first and appends references whose range may
 * still be open, marked by -1. ResolveTextRanges then closes the open ones through TextRange,
 * which hands the work to ChapterRange or ItemRange depending on which numbers are set and what
 * the document index offers. Rebuild goes the other way, taking start numbers from the first
 * reference and end numbers from the last. The lookups share the members for the provider, library
 * and librarian, and a failed lookup mostly shows as a false result or an empty list.
 */
#include "ure/library/citationresolution.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "fenkbase/document/document.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/documentwords.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/references/ipublicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ure {

namespace {

using CTextRange = IDocumentIndex::CTextRange;

// Citation numbers are read by index, mostly in start and end pairs: 6/7 chapters and 18/19
// sections of a publication, 16/17 chapters of a document index, 14/15 verses, 20/21 items
// (pages), 8/9 paragraphs by position, 10/11 paragraphs by mark, 12/13 words. A number equal to
// kNotSet is absent, so test it with IsSet before casting it to unsigned.
constexpr int32_t kNotSet = CPublicationCitationInfo::kNotSet;
constexpr uint32_t kPeriodicalKind = 0x02;

// CollectRange receives this as a plain int and treats a value other than kChapter as a section.
enum EKind { kChapter, kSection };

bool IsSet(int32_t value) { return value != kNotSet; }

// The number, or `otherwise` when it is not set.
int32_t Or(int32_t value, int32_t otherwise) { return IsSet(value) ? value : otherwise; }

// Item (page) records by number; each is one of the text ranges of the
// page table. Positions are added up in 64 bits, so that the records of a
// damaged index cannot wrap them, and handed out clamped.
int64_t ItemStart(const CTextRange& item) { return item.GetWord(2); }
// Ends are exclusive: an item with start 100 and length 50 ends at 150, which is where the next
// one may begin.
int64_t ItemEnd(const CTextRange& item) { return int64_t{item.GetWord(2)} + item.GetWord(3); }
// Paragraph records keep start and length in words 1 and 2, one word earlier than item records do.
// Both share the type CTextRange, so the compiler does not notice when the wrong pair of helpers
// is used.
int64_t RangeStart(const CTextRange& paragraph) { return paragraph.GetWord(1); }
int64_t RangeEnd(const CTextRange& paragraph) {
  return int64_t{paragraph.GetWord(1)} + paragraph.GetWord(2);
}
int64_t ChapterEnd(const IDocumentIndex::CChapterInfo& chapter) {
  return int64_t{chapter.GetTextStart()} + chapter.GetTextLength();
}
// References store 32-bit values, so a position of 3000000000 becomes 2147483647 here instead of
// turning negative in the cast.
int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The page numbers of the document's page table within [from, to],
// ascending and each once: what a walk over the numbers could find.
std::vector<int32_t> PageNumbersWithin(IDocumentIndex& index, int32_t from, int32_t to) {
  // The table is walked rather than the numbers from..to, so a citation of items 1 to 2000000000
  // costs no more than the table is long. A table with 3, 5, 5, 9 and the limits 4 to 9 gives 5,
  // 9; limits in the wrong order give an empty list.
  std::vector<int32_t> numbers;
  const uint32_t count = index.GetPageCount();
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t number = index.GetPage(i).GetWord(1);
    if (number >= from && number <= to) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// A paragraph run [start, end) of the text.
struct SRun {
  // Half open and in 64 bits, so the length is end - start and two runs join by taking the start
  // of one and the end of the other.
  int64_t start;
  int64_t end;
};

// The run of consecutive paragraphs of the page whose mark is `mark`.
bool PageMarkRun(IDocumentIndex& index, const CTextRange& page, int32_t mark, SRun& run) {
  const uint32_t count = index.GetPageParagraphCount(page);
  // Only the first unbroken run counts. With the marks 1, 2, 2, 3, 2 and mark 2, the run covers
  // the second and third paragraphs and the walk stops at the 3. Without a match `run` is left
  // untouched, so callers must look at the result first.
  bool found = false;
  for (uint32_t k = 0; k < count; ++k) {
    CTextRange paragraph;
    index.GetPageParagraph(paragraph, page, k);
    int32_t extra = 0;
    paragraph.GetExtra(extra);
    if (extra == mark) {
      if (!found) run.start = RangeStart(paragraph);
      run.end = RangeEnd(paragraph);
      found = true;
    } else if (found) {
      break;
    }
  }
  return found;
}

// The paragraph numbered `mark` and those after it with the same mark.
bool DocumentMarkRun(IDocumentIndex& index, int32_t mark, SRun& run) {
  CTextRange paragraph;
  // The index finds the first paragraph; the loop below only extends the run over direct
  // neighbours, since one mark may cover several paragraph records.
  if (!index.FindParagraphByNumber(mark, paragraph)) return false;
  run = {RangeStart(paragraph), RangeEnd(paragraph)};
  const uint32_t count = index.GetParagraphCount();
  // Word 0 serves as the paragraph's own place in the paragraph table, and the walk begins one
  // after it. A negative value is raised to 0 before the cast, which would otherwise make it a
  // huge index.
  for (uint32_t k = static_cast<uint32_t>(std::max(paragraph.GetWord(0), 0)) + 1; k < count; ++k) {
    CTextRange next;
    index.GetParagraph(next, k);
    int32_t extra = 0;
    next.GetExtra(extra);
    if (extra != mark) break;
    run.end = RangeEnd(next);
  }
  return true;
}

// Paragraph `number` (counted from 1; 0 counts as 1) of the page or, without
// one, of the document.
bool ParagraphByPosition(IDocumentIndex& index, const CTextRange* page, int32_t number, SRun& run) {
  // Taking the maximum before subtracting keeps 0 and negative numbers from wrapping to a huge
  // unsigned index: 0 and 1 both give index 0, and 5 gives index 4.
  const uint32_t k = static_cast<uint32_t>(std::max(number, 1) - 1);
  CTextRange paragraph;
  if (page != nullptr) {
    if (k >= index.GetPageParagraphCount(*page)) return false;
    index.GetPageParagraph(paragraph, *page, k);
  } else {
    if (!index.HasParagraphs() || k >= index.GetParagraphCount()) return false;
    index.GetParagraph(paragraph, k);
  }
  run = {RangeStart(paragraph), RangeEnd(paragraph)};
  return true;
}

}  // namespace

// Null stands for both a reference without a valid publication or document number and a document
// without an index, so callers have one test to make. The sign check has to come before the cast,
// which would turn -1 into a very large entry number.
sgutil::TMngPointer<IDocumentIndex> CCitationResolution::IndexOf(
    const CDocumentTextReference& reference) {
  if (reference.GetPublication() < 0 || reference.GetDocument() < 0) return {};
  const auto entry = static_cast<uint32_t>(reference.GetPublication());
  if (!m_provider.HasDocumentIndex(entry, reference.GetDocument())) return {};
  return m_provider.GetDocumentIndex(entry, reference.GetDocument());
}

// ---- Documents -----------------------------------------------------------------------

bool CCitationResolution::ResolveDocuments(const CPublicationCitationInfo& citation,
                                           std::vector<CDocumentTextReference>& references) {
  // The sources are tried from the most exact to the least: finished references, then document
  // ids, then the symbol with its numbers. Finished references are copied with the ranges they
  // carry, and ResolveTextRanges later touches them only where a range is open or lies between two
  // open ones.
  if (!citation.GetTextReferences().empty()) {
    references.insert(references.end(), citation.GetTextReferences().begin(),
                      citation.GetTextReferences().end());
    return true;
  }
  if (!citation.GetNumberList().empty()) {
    // The vector may already hold references, so success is measured by growth. Ids the librarian
    // does not know are skipped: three ids with one unknown add two references and still return
    // true.
    const size_t before = references.size();
    for (const uint32_t id : citation.GetNumberList()) {
      CDocumentReference reference;
      if (m_librarian.GetDocumentReference(id, reference))
        references.emplace_back(reference, -1, -1);
    }
    return references.size() > before;
  }
  if (citation.GetSymbol().empty()) return false;

  // The publication of the symbol: with several entries, the one of the
  // year, then the one of the issue.
  ICardCatalog* catalog = m_library.GetCardCatalog();
  if (catalog == nullptr) return false;
  const fenk::CFENKString symbol(citation.GetSymbol());
  std::vector<uint32_t> entries;
  catalog->FindEntriesBySymbol(entries, symbol, false, 0, 0);
  // A symbol with a single entry is accepted without comparing year or issue; the numbers only
  // serve to choose among several. When neither number is set, the first entry found is used.
  if (entries.size() >= 2) {
    if (IsSet(citation.GetNumber(0))) {
      uint32_t card = 0;
      const bool found = catalog->FindCardBySymbol(
          symbol, static_cast<uint32_t>(citation.GetNumber(0)), card, false, 0, 0);
      // The year replaces the whole list with at most one entry. A year that is not found leaves
      // the list empty, so the citation fails instead of resolving to another year.
      entries.clear();
      if (found) entries.push_back(card);
    }
    if (IsSet(citation.GetNumber(4))) {
      const auto issue = static_cast<uint32_t>(citation.GetNumber(4));
      std::vector<uint32_t> kept;
      for (const uint32_t entry : entries) {
        uint32_t number = 0;
        if (catalog->GetCard(entry)->GetIssueNumber(number) && number == issue) {
          kept.push_back(entry);
          break;
        }
      }
      // The issue narrows what the year left over, and the list becomes empty when no issue
      // matches, which ends the search below.
      entries = std::move(kept);
    }
  }
  if (entries.empty()) return false;
  IPublicationCard* card = catalog->GetCard(entries.front());
  // The entry number used from here on is the one the card reports, and a card that is not
  // included ends the search before the publication is requested.
  if (card == nullptr || !card->IsIncluded()) return false;
  const uint32_t entry = card->GetEntry();

  sgutil::TMngPointer<IPublication> publication;
  m_provider.GetPublication(publication, entry);
  if (publication == nullptr) return false;

  std::vector<uint32_t> documents;
  const int32_t page = citation.GetNumber(20);
  // Without a page exactly one way is taken, in the order chapter, section, located number. With a
  // page, chapter and section numbers only help to find the end of the range.
  if (!IsSet(page)) {
    if (IsSet(citation.GetNumber(6))) {
      CollectRange(*publication, citation.GetNumber(6),
                   Or(citation.GetNumber(7), citation.GetNumber(6)), kChapter, documents);
      // A range may begin with a chapter and end with a section. The section is added to the
      // chapter's documents, so CollectRange takes just the section's first run that lies after
      // them.
      if (!IsSet(citation.GetNumber(7)) && IsSet(citation.GetNumber(19))) {
        CollectRange(*publication, citation.GetNumber(19), citation.GetNumber(19), kSection,
                     documents);
      }
    } else if (IsSet(citation.GetNumber(18))) {
      CollectRange(*publication, citation.GetNumber(18),
                   Or(citation.GetNumber(19), citation.GetNumber(18)), kSection, documents);
    } else if (IsSet(citation.GetNumber(16))) {
      CollectLocated(*publication, entry, citation.GetNumber(16),
                     Or(citation.GetNumber(17), citation.GetNumber(16)), documents);
    }
  } else {
    std::vector<uint32_t> candidates = PageCandidates(citation, *publication, entry);
    // A range may start at a page and end with a chapter or section. Without an end page, the
    // documents of that end number are appended behind those of the page.
    if (!IsSet(citation.GetNumber(21))) {
      if (IsSet(citation.GetNumber(7))) {
        CollectRange(*publication, citation.GetNumber(7), citation.GetNumber(7), kChapter,
                     candidates);
      } else if (IsSet(citation.GetNumber(19))) {
        CollectRange(*publication, citation.GetNumber(19), citation.GetNumber(19), kSection,
                     candidates);
      }
    }
    // The first candidate whose page holds the start paragraph, and the
    // last whose page holds the end paragraph.
    const int32_t startCount = citation.GetNumber(8);
    const int32_t startMark = citation.GetNumber(10);
    const int32_t endCount = citation.GetNumber(9);
    const int32_t endMark = citation.GetNumber(11);
    const bool startNamed = IsSet(startCount) || IsSet(startMark);
    const bool endNamed = IsSet(endCount) || IsSet(endMark);
    const auto size = static_cast<int64_t>(candidates.size());
    // With no paragraph named, every candidate is kept; with only the start named, just the one
    // document that holds it. For candidates 4, 5, 6 with the start paragraph found in 5 and the
    // end paragraph in 6, first is 1 and last is 2, which leaves 5 and 6.
    int64_t first = 0;
    if (startNamed) {
      first = -1;
      for (int64_t i = 0; i < size && first < 0; ++i) {
        if (HasPageParagraph(entry, candidates[i], page, startCount, startMark)) first = i;
      }
    }
    int64_t last = size - 1;
    if (!endNamed) {
      if (startNamed) last = first;
    } else {
      last = -1;
      // An end paragraph without an end page of its own belongs to the start page, as in
      // paragraphs 2 to 5 of one page.
      const int32_t endPage = Or(citation.GetNumber(21), page);
      for (int64_t i = size - 1; i >= 0 && last < 0; --i) {
        if (HasPageParagraph(entry, candidates[i], endPage, endCount, endMark)) last = i;
      }
    }
    // A named paragraph that no candidate holds leaves -1 in first or last, and an empty candidate
    // list leaves last at -1. Both fail this test, so `documents` stays empty and the method
    // returns false.
    if (first >= 0 && last >= first) {
      documents.assign(candidates.begin() + first, candidates.begin() + last + 1);
    }
  }

  // The two -1 values mark start and length as open, which is what ResolveTextRanges looks for.
  for (const uint32_t document : documents) {
    references.emplace_back(static_cast<int32_t>(document), static_cast<int32_t>(entry), m_identity,
                            -1, -1);
  }
  return !documents.empty();
}

// Finds the documents on the cited pages, within a single issue when the publication is a
// periodical and the citation names one. Number 20 must be set, because it is cast without a test;
// a missing end page makes the range one page long.
std::vector<uint32_t> CCitationResolution::PageCandidates(const CPublicationCitationInfo& citation,
                                                          IPublication& publication,
                                                          uint32_t entry) {
  const auto first = static_cast<uint32_t>(citation.GetNumber(20));
  const auto last = static_cast<uint32_t>(Or(citation.GetNumber(21), citation.GetNumber(20)));
  if (m_provider.IsEntryOfKind(entry, kPeriodicalKind)) {
    sgutil::TMngPointer<IPeriodicalPublication> periodical;
    try {
      m_provider.GetPeriodicalPublication(periodical, entry);
    } catch (const CPublicationNotAvailableException&) {
      periodical = {};
    }
    if (periodical != nullptr) {
      IPeriodicalPublication& issues = *periodical;
      uint32_t issue = 0;
      const int32_t number = citation.GetNumber(3);
      const int32_t month = citation.GetNumber(1);
      // The issue number is tried before the date, and the date also when the number finds
      // nothing. `issue` is used only if one of the two succeeded. A month without a year is
      // passed on with 0 as the year.
      const bool found =
          (IsSet(number) && issues.FindIssueByNumber(static_cast<uint32_t>(number), issue)) ||
          (IsSet(month) &&
           issues.FindIssueByDate(static_cast<uint32_t>(month),
                                  static_cast<uint32_t>(Or(citation.GetNumber(2), 0)), issue));
      if (found) return issues.FindDocumentsByPage(first, last, issue);
      // Pages that start again in every issue name nothing without one.
      if (issues.ArePagesNumberedPerIssue()) return {};
    }
  }
  // Reached by publications of other kinds and by periodicals whose pages run on across issues,
  // where a page number is enough without an issue.
  return publication.FindDocumentsByPage(first, last);
}

// Tells whether the document has the page and the page holds the paragraph. The position decides
// when it is set, and the mark is read only otherwise, so the caller must make sure that one of
// the two is set.
bool CCitationResolution::HasPageParagraph(uint32_t entry, uint32_t document, int32_t page,
                                           int32_t count, int32_t mark) {
  if (!m_provider.HasDocumentIndex(entry, static_cast<int32_t>(document))) return false;
  const sgutil::TMngPointer<IDocumentIndex> index =
      m_provider.GetDocumentIndex(entry, static_cast<int32_t>(document));
  if (index == nullptr || !index->HasParagraphs() || !index->HasParagraphNumbers() ||
      !index->HasPages()) {
    return false;
  }
  CTextRange record;
  if (!index->FindPageByNumber(page, record)) return false;
  if (IsSet(count))
    // Paragraph 0 counts as the first, which the page must hold too.
    return index->GetPageParagraphCount(record) >= static_cast<uint32_t>(std::max(count, 1));
  SRun run{};
  return PageMarkRun(*index, record, mark, run);
}

void CCitationResolution::CollectRange(IPublication& publication, int32_t from, int32_t to,
                                       int kind, std::vector<uint32_t>& documents) {
  // Refusing negative and reversed ranges here is what makes the unsigned casts and the
  // subtraction below valid.
  if (from < 0 || to < from) return;
  // The numbers worth asking for: all of them for a range no wider than
  // the publication has documents, else those its documents carry.
  std::vector<uint32_t> numbers;
  const uint32_t count = publication.GetDocumentCount();
  // With 10 documents, the range 1 to 4 is asked number by number, since 3 is less than 10. The
  // range 1 to 1000000 instead reads the number of each document, so a wide range costs no more
  // than the publication's size.
  if (static_cast<uint64_t>(to) - static_cast<uint64_t>(from) < count) {
    // The counter has 64 bits because `to` may be the largest 32-bit value, which a 32-bit counter
    // could not step past.
    for (int64_t n = from; n <= to; ++n) numbers.push_back(static_cast<uint32_t>(n));
  } else {
    for (uint32_t d = 0; d < count; ++d) {
      uint32_t number = 0;
      const bool has = kind == kChapter ? publication.FindDocumentChapter(d, number)
                                        : publication.FindDocumentSection(d, number);
      if (has && number >= static_cast<uint32_t>(from) && number <= static_cast<uint32_t>(to)) {
        numbers.push_back(number);
      }
    }
    // Several documents can carry the same number, and the loop below needs each number once and
    // in ascending order.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  }
  for (const uint32_t number : numbers) {
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> counts;
    const bool has = kind == kChapter ? publication.GetChapterDocuments(number, firsts, counts)
                                      : publication.GetSectionDocuments(number, firsts, counts);
    if (!has) continue;
    // The first value takes every run; each later one only the first run
    // after the documents so far, so that successive numbers give
    // successive documents.
    const bool empty = documents.empty();
    // Suppose chapter 1 has runs at 0 (two documents) and 10 (one), and chapter 2 has runs at 2
    // and 12 (one). Chapter 1 gives 0, 1, 10; chapter 2 skips the run at 2, as it is not after 10,
    // and adds 12. `empty` is read before the loop, so the first value keeps taking runs after it
    // has added some.
    for (size_t r = 0; r < firsts.size() && r < counts.size(); ++r) {
      if (!empty && firsts[r] <= documents.back()) continue;
      // A run of a damaged table may reach past the documents.
      const uint64_t end = std::min<uint64_t>(uint64_t{firsts[r]} + counts[r], count);
      for (uint64_t d = firsts[r]; d < end; ++d) documents.push_back(static_cast<uint32_t>(d));
      if (!empty) break;
    }
  }
}

// Finds documents by the chapter numbers in their indexes, for citations that give neither page
// nor publication chapter nor section. It needs the index of each document, which makes it the
// costliest of the lookups.
void CCitationResolution::CollectLocated(IPublication& publication, uint32_t entry, int32_t from,
                                         int32_t to, std::vector<uint32_t>& documents) {
  if (from < 0 || to < from) return;
  // Only numbers within the publication's first location range exist.
  uint32_t low = 0;
  uint32_t high = 0;
  if (!publication.GetLocationInfo().GetPair(CPublicationLocationInfo::kFirstLocationRange, low,
                                             high)) {
    return;
  }
  // The cited range is cut to the existing one: 5 to 40 against 10 to 30 leaves 10 to 30.
  const int64_t begin = std::max<int64_t>(from, low);
  const int64_t end = std::min<int64_t>(to, high);
  if (begin > end) return;
  // The first and last numbered item of each document, read once.
  struct SSpan {
    // Both limits are inclusive and 64 bits wide, so last + 1 cannot overflow.
    uint32_t document;
    int64_t first;
    int64_t last;
  };
  std::vector<SSpan> spans;
  const uint32_t count = publication.GetDocumentCount();
  for (uint32_t d = 0; d < count; ++d) {
    if (!m_provider.HasDocumentIndex(entry, static_cast<int32_t>(d))) continue;
    const auto index = m_provider.GetDocumentIndex(entry, static_cast<int32_t>(d));
    if (index == nullptr) continue;
    const uint32_t chapters = index->GetChapterCount();
    // A document without chapters has no numbers and cannot own one, so it gets no span.
    if (chapters == 0) continue;
    IDocumentIndex::CChapterInfo firstChapter;
    IDocumentIndex::CChapterInfo lastChapter;
    index->GetChapter(firstChapter, 0);
    index->GetChapter(lastChapter, chapters - 1);
    spans.push_back({d, firstChapter.GetNumber(), lastChapter.GetNumber()});
  }
  // Each number belongs to the first document whose items enclose it.
  // Numbers that share that document add nothing after the first, so the
  // walk jumps to where another document could take over.
  int64_t value = begin;
  // Take the spans 1-10 and 5-20 and the range 3 to 20. At 3 the first span owns the value and the
  // walk jumps to 11; there the second owns it and the walk jumps to 21, which ends it after two
  // rounds.
  while (value <= end) {
    size_t owner = spans.size();
    for (size_t s = 0; s < spans.size(); ++s) {
      if (spans[s].first <= value && value <= spans[s].last) {
        owner = s;
        break;
      }
    }
    int64_t next = std::numeric_limits<int64_t>::max();
    // While the owner still encloses the value, only a span earlier in the list can displace it,
    // because the first match wins. Without an owner, any span that begins later may be the next
    // one.
    const size_t limit = owner == spans.size() ? spans.size() : owner;
    for (size_t s = 0; s < limit; ++s) {
      if (spans[s].first > value) next = std::min(next, spans[s].first);
    }
    if (owner != spans.size()) {
      const uint32_t document = spans[owner].document;
      // The list stays ascending and free of duplicates: a document that owns a number again after
      // a later document is not added a second time.
      if (documents.empty() || document > documents.back()) documents.push_back(document);
      next = std::min(next, spans[owner].last + 1);
    }
    // Each candidate for `next` is greater than `value`, so the walk moves forward in every round.
    // If there is no candidate, `next` keeps the 64-bit maximum and the loop ends.
    value = next;
  }
}

// ---- Text ranges ---------------------------------------------------------------------

bool CCitationResolution::ResolveTextRanges(const CPublicationCitationInfo& citation,
                                            std::vector<CDocumentTextReference>& references) {
  // One missing half is enough to make a range open.
  const auto open = [](const CDocumentTextReference& r) {
    return r.GetTextStart() == -1 || r.GetTextLength() == -1;
  };
  const auto first = std::find_if(references.begin(), references.end(), open);
  if (first == references.end()) return true;
  // base() of a reverse iterator points one past the element it stands for, hence the step back to
  // the last open reference. One is known to exist at this point.
  const auto last = std::find_if(references.rbegin(), references.rend(), open).base() - 1;
  // A single open reference must satisfy both ends of the citation, so the citation is used
  // unchanged.
  if (last == first) return TextRange(citation, *first);
  // Across several documents the first runs to its end and the last starts
  // at its beginning: the end numbers lie in the last document and the
  // start numbers in the first, so neither can close a range alone.
  CPublicationCitationInfo opening(citation);
  // Flag 2 lets a range run to the end of the document and flag 1 lets it start at the beginning.
  // They are set on copies, because the caller's citation is const and each end needs a different
  // flag.
  opening.SetFlag(2, 1);
  CPublicationCitationInfo closing(citation);
  closing.SetFlag(1, 1);
  // The result is kept rather than returned at once, so that the last reference is still worked
  // out when the first one fails.
  const bool opened = TextRange(opening, *first);
  // Documents in between lie wholly inside the citation, so a range they already carried is
  // dropped and both values become -1.
  for (auto between = first + 1; between != last; ++between) {
    *between = CDocumentTextReference(static_cast<const CDocumentReference&>(*between), -1, -1);
  }
  const bool closed = TextRange(closing, *last);
  return opened && closed;
}

// Works out the range of one document and writes it back only on success. Flag 0 takes the whole
// indexed text; after that come the index reference number, the chapter and verse numbers, and
// last items and paragraphs. A number whose kind of record the index lacks is passed over in
// favour of the next way.
bool CCitationResolution::TextRange(const CPublicationCitationInfo& citation,
                                    CDocumentTextReference& reference) {
  const sgutil::TMngPointer<IDocumentIndex> index = IndexOf(reference);
  if (index == nullptr) return false;
  int64_t start = 0;
  int64_t end = 0;
  bool found = true;
  if (citation.GetFlag(0) != 0) {
    end = index->GetIndexedTextLength();
  } else if (IsSet(citation.GetNumber(5)) && index->HasIndexReferences()) {
    CTextRange record;
    found = index->FindIndexReferenceByNumber(citation.GetNumber(5), record);
    start = record.GetWord(2);
    end = int64_t{record.GetWord(2)} + record.GetWord(3);
  } else if (IsSet(citation.GetNumber(16)) && index->HasChapters()) {
    found = ChapterRange(citation, *index, start, end);
  } else {
    bool named = true;
    found = ItemRange(citation, reference, *index, start, end, named);
    // A citation that names no place inside the document leaves its range.
    if (found && !named) return true;
  }
  // A place whose end lies before its start names no text.
  if (!found || end < start) return false;
  // Converting to the base class keeps the document's identity and drops the old range. An empty
  // range, where end equals start, is accepted with length 0.
  reference = CDocumentTextReference(static_cast<const CDocumentReference&>(reference),
                                     Clamp(start), Clamp(end - start));
  return true;
}

// Places a chapter and verse citation in one document. `start` and `end` are set only when the
// result is true. A missing start or end chapter is tolerated only where flag 1 or flag 2 makes
// that end unnecessary.
bool CCitationResolution::ChapterRange(const CPublicationCitationInfo& citation,
                                       IDocumentIndex& index, int64_t& start, int64_t& end) {
  using CChapter = IDocumentIndex::CChapterInfo;
  using CVerse = IDocumentIndex::CVerseInfo;
  // A range that runs to the end of the text needs no end of its own, and
  // one that starts at the beginning may end in a document that lacks its
  // start (the documents of a range over several).
  const bool fromStart = citation.GetFlag(1) != 0;
  const bool toEnd = citation.GetFlag(2) != 0;
  CChapter startChapter;
  const bool hasStartChapter = index.FindChapterByNumber(citation.GetNumber(16), startChapter);
  if (!hasStartChapter && !(fromStart && IsSet(citation.GetNumber(17)))) return false;
  CChapter endChapter;
  bool hasEndChapter = IsSet(citation.GetNumber(17));
  if (hasEndChapter && !index.FindChapterByNumber(citation.GetNumber(17), endChapter)) {
    // The end chapter may be missing only if the range runs to the end of the text and the start
    // chapter is here, which is the case for the first document of a range over several.
    if (!toEnd || !hasStartChapter) return false;
    hasEndChapter = false;
  }
  // A verse as one range: verse 0 is the chapter's lead text; records of
  // one verse are joined.
  const auto verseOf = [&](const CChapter& chapter, int32_t number, SRun& run) {
    if (number == 0) {
      if (chapter.GetLeadTextLength() <= 0) return false;
      run = {chapter.GetLeadTextStart(),
             int64_t{chapter.GetLeadTextStart()} + chapter.GetLeadTextLength()};
      return true;
    }
    std::vector<CVerse> verses;
    if (!index.FindVersesByNumber(chapter.GetNumber(), number, verses) || verses.empty()) {
      return false;
    }
    // Joining reaches from the start of the first record to the end of the last, so text lying
    // between the records is included as well.
    run = {verses.front().GetTextStart(),
           int64_t{verses.back().GetTextStart()} + verses.back().GetTextLength()};
    return true;
  };
  const bool verses = index.HasVerses();
  SRun startVerse{};
  SRun endVerse{};
  bool hasEndVerse = verses && IsSet(citation.GetNumber(15));
  // The end verse belongs to the end chapter or, without one, to the start chapter: for 16=3,
  // 14=16, 15=18, verse 18 is looked up in chapter 3.
  if (hasEndVerse &&
      !verseOf(hasEndChapter ? endChapter : startChapter, citation.GetNumber(15), endVerse)) {
    if (!toEnd) return false;
    hasEndVerse = false;
  }
  if (!hasStartChapter) {
    // From the beginning to the end chapter, which this document holds.
    start = 0;
    // endChapter is filled in here: without a start chapter, the checks above let the method
    // continue only if the end chapter was found.
    end = hasEndVerse ? endVerse.end : ChapterEnd(endChapter);
    return true;
  }
  const bool hasStartVerse = verses && IsSet(citation.GetNumber(14));
  if (hasStartVerse && !verseOf(startChapter, citation.GetNumber(14), startVerse)) return false;
  const int64_t chapterEnd = ChapterEnd(startChapter);
  const int64_t lastEnd = hasEndChapter ? ChapterEnd(endChapter) : chapterEnd;
  if (hasStartVerse) {
    if (fromStart) {
      start = 0;
      end = startVerse.end;
    } else {
      // For chapter 3 with verses 16 to 18, the range goes from the start of 16 to the end of 18.
      // Without an end verse it goes to the end of the end chapter, and without that too it covers
      // verse 16 alone. Flag 2 comes before all of these.
      start = startVerse.start;
      end = toEnd           ? index.GetIndexedTextLength()
            : hasEndVerse   ? endVerse.end
            : hasEndChapter ? lastEnd
                            : startVerse.end;
    }
  } else if (hasEndChapter) {
    start = startChapter.GetTextStart();
    end = hasEndVerse ? endVerse.end : lastEnd;
  } else if (fromStart) {
    start = 0;
    end = chapterEnd;
  } else {
    start = startChapter.GetTextStart();
    end = toEnd ? index.GetIndexedTextLength() : hasEndVerse ? endVerse.end : chapterEnd;
  }
  return true;
}

// Places a citation by items, paragraphs and words; the narrowest part that was found sets each
// end. A true result with `named` false means the citation names no place in the document, and the
// caller must then leave the reference alone, because start and end were not set.
bool CCitationResolution::ItemRange(const CPublicationCitationInfo& citation,
                                    const CDocumentTextReference& reference, IDocumentIndex& index,
                                    int64_t& start, int64_t& end, bool& named) {
  named = true;
  const int32_t n20 = citation.GetNumber(20);
  const int32_t n21 = citation.GetNumber(21);
  const bool fromStart = citation.GetFlag(1) != 0;
  const bool toEnd = citation.GetFlag(2) != 0;
  const bool pages = index.HasPages();

  // Items.
  CTextRange startItem;
  CTextRange endItem;
  bool hasStartItem = false;
  bool hasEndItem = false;
  if (IsSet(n20) && pages) {
    hasStartItem = index.FindPageByNumber(n20, startItem);
    if (IsSet(n21)) hasEndItem = index.FindPageByNumber(n21, endItem);
    const int64_t mainEnd = index.GetMainTextEnd();
    const bool startMarked = hasStartItem && ItemStart(startItem) >= mainEnd;
    const bool endMarked = hasEndItem && ItemStart(endItem) >= mainEnd;
    if (hasStartItem && hasEndItem && startMarked != endMarked) {
      // One item lies past the main text and the other inside it: the end
      // becomes the last item from the start on that lies on the start's
      // side.
      const std::vector<int32_t> numbers = PageNumbersWithin(index, n20, n21);
      bool replaced = false;
      for (auto n = numbers.rbegin(); n != numbers.rend() && !replaced; ++n) {
        CTextRange candidate;
        if (!index.FindPageByNumber(*n, candidate)) continue;
        if (ItemStart(candidate) >= ItemStart(startItem) &&
            (startMarked || ItemStart(candidate) < mainEnd)) {
          endItem = candidate;
          replaced = true;
        }
      }
      // If the end number is below the start number, the list is empty and the range shrinks to
      // the start item.
      if (!replaced) endItem = startItem;
    }
  }
  const bool startItemNamed = IsSet(n20);

  // Paragraphs, by position and by mark.
  const bool paragraphs = index.HasParagraphs();
  SRun startParagraph{};
  SRun endParagraph{};
  bool hasStartParagraph = false;
  bool hasEndParagraph = false;
  // When an item is named but missing, the paragraph must not be looked up at all: a null item
  // means counting from the start of the document, which would find an unrelated paragraph.
  if (IsSet(citation.GetNumber(8)) && (!startItemNamed || hasStartItem)) {
    hasStartParagraph = ParagraphByPosition(index, startItemNamed ? &startItem : nullptr,
                                            citation.GetNumber(8), startParagraph);
  }
  if (IsSet(citation.GetNumber(9))) {
    // An end paragraph without an end item is counted on the start item. Only a citation that
    // names no start item counts through the document.
    const CTextRange* item = hasEndItem ? &endItem : hasStartItem ? &startItem : nullptr;
    if (item != nullptr || !startItemNamed) {
      hasEndParagraph = ParagraphByPosition(index, item, citation.GetNumber(9), endParagraph);
    }
  }
  if (paragraphs && index.HasParagraphNumbers()) {
    int32_t firstNumber = 0;
    int32_t lastNumber = 0;
    bool itemBound = false;
    // Marks repeat from item to item unless the document numbers its
    // paragraphs throughout, so a document whose items start past the
    // citation's item cannot hold the citation's mark.
    const auto markRun = [&](int32_t mark, const CTextRange* item, int32_t itemNumber, SRun& run) {
      // When marks are counted per item, the search stays within the item. Otherwise the whole
      // document is searched, but only if its items do not begin after the cited one: a citation
      // of item 12 finds nothing in a document that starts at item 40.
      if (itemBound && item != nullptr) return PageMarkRun(index, *item, mark, run);
      // Marks counted afresh on each item name nothing when the item named
      // is missing: the same mark on another item is another paragraph.
      if (itemBound && IsSet(itemNumber)) return false;
      int32_t firstItem = 0;
      int32_t lastItem = 0;
      if (IsSet(itemNumber) && index.GetDocumentPageRange(firstItem, lastItem) &&
          firstItem > itemNumber) {
        return false;
      }
      return DocumentMarkRun(index, mark, run);
    };
    if (IsSet(citation.GetNumber(10)) || IsSet(citation.GetNumber(11))) {
      index.GetParagraphNumberRange(firstNumber, lastNumber, itemBound);
    }
    if (IsSet(citation.GetNumber(10))) {
      // The mark is looked up after the position and its result replaces that one, including a
      // miss.
      hasStartParagraph =
          markRun(citation.GetNumber(10), hasStartItem ? &startItem : nullptr, n20, startParagraph);
    }
    if (IsSet(citation.GetNumber(11))) {
      const CTextRange* item = hasEndItem ? &endItem : hasStartItem ? &startItem : nullptr;
      hasEndParagraph = markRun(citation.GetNumber(11), item, Or(n21, n20), endParagraph);
    }
  }

  // Words within the paragraphs.
  SRun startWord{};
  SRun endWord{};
  bool hasStartWord = false;
  bool hasEndWord = false;
  // The document text is fetched only when a word number is set and there is a paragraph to count
  // in, since the other steps manage with the index alone.
  if ((IsSet(citation.GetNumber(12)) && hasStartParagraph) ||
      (IsSet(citation.GetNumber(13)) && (hasEndParagraph || hasStartParagraph))) {
    const sgutil::TMngPointer<fenk::IDocument> document = m_provider.GetDocument(
        static_cast<uint32_t>(reference.GetPublication()), reference.GetDocument());
    if (document == nullptr) return false;
    uint32_t wordStart = 0;
    uint32_t wordEnd = 0;
    if (IsSet(citation.GetNumber(12)) && hasStartParagraph) {
      hasStartWord = ureappframework::FindWordInRange(
          *document, static_cast<uint32_t>(startParagraph.start),
          static_cast<uint32_t>(startParagraph.end), static_cast<uint32_t>(citation.GetNumber(12)),
          wordStart, wordEnd);
      // A word that is not found is no failure: the flag stays false and the paragraph's own limit
      // is used below.
      if (hasStartWord) startWord = {wordStart, wordEnd};
    }
    if (IsSet(citation.GetNumber(13)) && (hasEndParagraph || hasStartParagraph)) {
      // An end word without an end paragraph is counted in the start paragraph, as in words 3 to 7
      // of one paragraph.
      const SRun& paragraph = hasEndParagraph ? endParagraph : startParagraph;
      hasEndWord = ureappframework::FindWordInRange(
          *document, static_cast<uint32_t>(paragraph.start), static_cast<uint32_t>(paragraph.end),
          static_cast<uint32_t>(citation.GetNumber(13)), wordStart, wordEnd);
      if (hasEndWord) endWord = {wordStart, wordEnd};
    }
  }

  // Each end takes the narrowest place found, after the flags. A start paragraph at 200 to 300 and
  // an end paragraph at 400 to 450 give 200 to 450; if only an end item was found, the range runs
  // to the end of that item.
  if (hasStartParagraph) {
    start = fromStart ? 0 : hasStartWord ? startWord.start : startParagraph.start;
    end = toEnd             ? index.GetIndexedTextLength()
          : hasEndWord      ? endWord.end
          : hasEndParagraph ? endParagraph.end
          : hasEndItem      ? ItemEnd(endItem)
          : hasStartWord    ? startWord.end
                            : startParagraph.end;
    return true;
  }
  // Only the end was found, so the range begins at the start item or, if this document lacks it,
  // at the beginning of the text.
  if (hasEndParagraph) {
    start = hasStartItem ? ItemStart(startItem) : 0;
    end = hasEndWord ? endWord.end : endParagraph.end;
    return true;
  }
  if (IsSet(n20) && IsSet(n21)) {
    if (!pages) return false;
    int32_t first = 0;
    int32_t last = 0;
    if (!index.GetDocumentPageRange(first, last)) return false;
    // When the citation matches the document's items exactly, the whole indexed text is taken, so
    // text before the first item or after the last one is not cut off.
    if (first == n20 && last == n21) {
      start = 0;
      end = index.GetIndexedTextLength();
      return true;
    }
    // The citation's pages that this document holds; nothing when they do
    // not meet.
    const int32_t from = std::max(n20, first);
    const int32_t to = std::min(n21, last);
    if (from > to) return false;
    const std::vector<int32_t> numbers = PageNumbersWithin(index, from, to);
    if (numbers.empty()) return false;
    CTextRange lastItem;
    if (!index.FindPageByNumber(numbers.back(), lastItem)) return false;
    // Item numbers need not follow the order of the text. If items 5, 6 and 7 start at 900, 100
    // and 300, item 5 is passed over because it starts after item 7, and the range runs from 100
    // to the end of item 7.
    for (const int32_t number : numbers) {
      CTextRange item;
      if (!index.FindPageByNumber(number, item)) continue;
      // The start moves up while it starts after the end.
      if (ItemStart(item) <= ItemStart(lastItem)) {
        start = ItemStart(item);
        end = ItemEnd(lastItem);
        return true;
      }
    }
    return false;
  }
  if (hasStartItem || hasEndItem) {
    const CTextRange& item = hasStartItem ? startItem : endItem;
    // For a single item the flags widen the range to the beginning or the end of the document,
    // which closes a range over several documents.
    start = fromStart ? 0 : ItemStart(item);
    end = toEnd ? index.GetIndexedTextLength() : ItemEnd(item);
    return true;
  }
  // Numbers that name items or paragraphs the document does not have find
  // nothing; a citation that names none leaves the range as it was.
  named = false;
  // These are the numbers that count as naming a place; a word number alone does not. If one is
  // set although nothing was found above, the result is false, otherwise true with `named` false.
  for (const uint32_t number : {8u, 9u, 10u, 11u, 20u, 21u}) {
    named = named || IsSet(citation.GetNumber(number));
  }
  return !named;
}

// ---- Rebuilding ------------------------------------------------------------------------

bool CCitationResolution::Rebuild(IPublicationCitationBuilder& builder,
                                  CPublicationCitationInfo& citation) {
  // This is a copy, because the builder is handed the citation to change while the references are
  // still being read.
  const std::vector<CDocumentTextReference> references = citation.GetTextReferences();
  if (references.empty()) return false;
  // An id list of the same length is taken to match the references and is kept.
  if (citation.GetNumberList().size() != references.size()) {
    std::vector<uint32_t> ids;
    for (const CDocumentTextReference& reference : references) {
      uint32_t id = 0;
      if (m_librarian.GetDocumentID(reference, id)) {
        ids.push_back(id);
        continue;
      }
      // The id in the document's own index is the second choice, used when the librarian has none.
      // A document without either is left out, so the new list can be shorter than the references.
      const auto index = IndexOf(reference);
      int32_t value = -1;
      if (index != nullptr && index->GetDocumentID(value) && value >= 0) {
        ids.push_back(static_cast<uint32_t>(value));
      }
    }
    // If no id was found, the old list stays instead of being emptied.
    if (!ids.empty()) citation.GetNumberList() = std::move(ids);
  }

  const CDocumentTextReference& first = references.front();
  if (first.GetPublication() < 0) return false;
  sgutil::TMngPointer<IPublication> publication;
  try {
    m_provider.GetPublication(publication, static_cast<uint32_t>(first.GetPublication()));
  } catch (const CPublicationNotAvailableException&) {
    return false;
  }
  if (publication == nullptr) return false;
  builder.BuildForTextReferences(*publication, references, citation);
  if (const auto index = IndexOf(first); index != nullptr) {
    builder.BuildFromDocumentIndex(*index, first.GetTextStart(), first.GetTextLength(), citation);
  }

  if (references.size() > 1) {
    const CDocumentTextReference& last = references.back();
    const auto index = IndexOf(last);
    // The start numbers are already in place by now, so a last document without an index still
    // counts as success; only the end numbers are not derived.
    if (index == nullptr) return true;
    // The last document is described in a citation of its own, so that its start numbers cannot
    // overwrite those of the first document.
    CPublicationCitationInfo scratch;
    scratch.GetTextReferences() = references;
    builder.BuildFromDocumentIndex(*index, last.GetTextStart(), last.GetTextLength(), scratch);
    // An end number: the scratch's end, else its start; dropped when it
    // says no more than the citation's start.
    const auto endOf = [&](uint32_t endNumber, uint32_t startNumber, int32_t against) {
      const int32_t value = Or(scratch.GetNumber(endNumber), scratch.GetNumber(startNumber));
      return value == against ? kNotSet : value;
    };
    // With the first document on item 10 and the last on item 14, the scratch has 14 as its start
    // and number 21 becomes 14. If the last one were on item 10 too, number 21 would be cleared.
    const int32_t n21 = endOf(21, 20, citation.GetNumber(20));
    citation.SetNumber(21, n21);
    const int32_t n10 = Or(citation.GetNumber(10), last.GetDocument());
    int32_t n11 = Or(scratch.GetNumber(11), scratch.GetNumber(10));
    if (n11 == n10 && !IsSet(n21)) n11 = kNotSet;
    citation.SetNumber(11, n11);
    const int32_t n17 = endOf(17, 16, citation.GetNumber(16));
    citation.SetNumber(17, n17);
    int32_t n15 = Or(scratch.GetNumber(15), scratch.GetNumber(14));
    // An end verse equal to the start verse is redundant only within one chapter. From 3:16 to
    // 5:16, number 17 is 5 and the 16 must stay, which is why number 17 is worked out first.
    if (n15 == citation.GetNumber(14) && !IsSet(n17)) n15 = kNotSet;
    citation.SetNumber(15, n15);
  }
  return true;
}

}  // namespace ure
