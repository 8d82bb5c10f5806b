/*
 * Turns a publication, its documents or a text range into a citation, and in Locate turns a
 * citation back into a text start and length. The builders write into a citation that the caller
 * owns, and m_fields limits which parts they fill. BuildFromDocumentIndex works in a fixed order:
 * the pages it finds decide how paragraph numbers are read, and the paragraphs may then pull the
 * last page back; chapters and verses are worked out separately. Locate tries the whole document,
 * an index reference, chapters with verses, and last pages with paragraphs. Both directions share
 * the slot numbers, the flags and the position helpers below.
 */
#include "ure/references/publicationcitationbuilder.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "ure/publication/ipublication.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"

namespace ure {

namespace {

using CTextRange = IDocumentIndex::CTextRange;
using CChapterInfo = IDocumentIndex::CChapterInfo;
using CVerseInfo = IDocumentIndex::CVerseInfo;

// Marks a citation number as empty. Document properties, chapters and verses are compared with it
// too, and it has to stay distinct from 0, because verse 0 is a real value here: the chapter's
// lead text.
constexpr int32_t kNone = CPublicationCitationInfo::kNotSet;

// Citation numbers.
namespace number {
// Slots for SetNumber and GetNumber. The two OnPage slots hold a paragraph's position counted from
// 1, while kStartParagraph and kEndParagraph hold the number stored in the paragraph's record;
// Locate resolves the two kinds by different lookups. The builder below leaves the OnPage slots
// and kIndexReference alone, and Locate reads them.
enum : uint32_t {
  kYear = 0,
  kMonth = 1,
  kDay = 2,
  kFourthValue = 3,
  kThirdValue = 4,
  kIndexReference = 5,
  kSecondValueFirst = 6,
  kSecondValueLast = 7,
  kStartParagraphOnPage = 8,
  kEndParagraphOnPage = 9,
  kStartParagraph = 10,
  kEndParagraph = 11,
  kStartVerse = 14,
  kEndVerse = 15,
  kStartChapter = 16,
  kEndChapter = 17,
  kFirstValueFirst = 18,
  kFirstValueLast = 19,
  kFirstPage = 20,
  kLastPage = 21,
};
}  // namespace number

// Citation flags.
namespace flag {
// BuildFromDocumentIndex writes kWholeDocument, kNumberedParagraphs and kSeveralChapters. Locate
// reads kWholeDocument, kFromBeginning and kToEnd, and works out afresh from the index whether
// paragraphs are counted per page.
enum : uint32_t {
  kWholeDocument = 0,
  kFromBeginning = 1,
  kToEnd = 2,
  kNumberedParagraphs = 4,
  kSeveralChapters = 5,
};
}  // namespace flag

// Page records: (index, number, text start, text length); paragraph
// records: (index, text start, text length, number).
int32_t PageNumber(const CTextRange& page) { return page.GetWord(1); }
int64_t PageStart(const CTextRange& page) { return page.GetWord(2); }
int64_t PageEnd(const CTextRange& page) { return int64_t{page.GetWord(2)} + page.GetWord(3); }
int64_t ParagraphStart(const CTextRange& paragraph) { return paragraph.GetWord(1); }
int64_t ParagraphEnd(const CTextRange& paragraph) {
  return int64_t{paragraph.GetWord(1)} + paragraph.GetWord(2);
}
int32_t ParagraphNumber(const CTextRange& paragraph) { return paragraph.GetWord(3); }

// Whether a citation of the document names its chapters. A book of one
// chapter is cited by its verses alone ("Jude 3"); a document that holds
// one chapter of a longer book (a text given in part) names it, or its
// verses would read as the first chapter's.
bool NamesItsChapters(IDocumentIndex& index) {
  // No chapters gives false. With a single chapter its number decides: a lone chapter 1 gives
  // false, a lone chapter 5 gives true.
  const uint32_t chapters = index.GetChapterCount();
  if (chapters != 1) return chapters > 1;
  IDocumentIndex::CChapterInfo only;
  index.GetChapter(only, 0);
  return only.GetNumber() != 1;
}

int64_t ChapterEnd(const CChapterInfo& chapter) {
  return int64_t{chapter.GetTextStart()} + chapter.GetTextLength();
}
int64_t VerseEnd(const CVerseInfo& verse) {
  return int64_t{verse.GetTextStart()} + verse.GetTextLength();
}

// Positions are computed in 64 bits, so that a start and length near the
// ends of the 32-bit range cannot wrap, and handed to the index clamped.
int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::u16string DocumentTitle(IPublication& publication, int32_t document) {
  fenk::CFENKString title;
  publication.GetDocumentTitle(static_cast<uint32_t>(document), title);
  return title;
}

// A text range as the builder looks at it: s the first position, e the
// position of its last code.
struct SRange {
  // Normalise fills e as described above, but FindVerseRange returns the same struct with e just
  // past the text, ready for SetOut. The two kinds must not be mixed, or lengths come out 2 off.
  int64_t s;
  int64_t e;
};

// A start of -1 means the beginning, and a length of -1 means up to the end of the main text,
// whatever the start is.
SRange Normalise(IDocumentIndex& index, int32_t start, int32_t length) {
  SRange range{start == -1 ? 0 : int64_t{start}, 0};
  range.e = length == -1 ? int64_t{index.GetMainTextEnd()} : range.s + length;
  // A code takes 2 positions, so the step back moves e from the end of the text onto its last
  // code: start 100 and length 20 give s = 100 and e = 118. An empty range keeps e equal to s,
  // which callers use to recognise it.
  if (range.e > range.s && range.e != 0) range.e -= 2;
  return range;
}

// Gives false when either position lies in no division, so two places outside the divisions do not
// count as one block.
bool InSameBlock(IDocumentIndex& index, int64_t a, int64_t b) {
  IDocumentIndex::CDivisionInfo first;
  IDocumentIndex::CDivisionInfo second;
  return index.FindDivision(first, Clamp(a)) && index.FindDivision(second, Clamp(b)) &&
         first.GetIndex() == second.GetIndex();
}

// The pages a range touches. The two flags say whether the first and the last page may be cited;
// when both are false the records are still filled, but the caller must not take page numbers from
// them.
struct SPageRange {
  bool startsOnPage = false;
  bool endsOnPage = false;
  CTextRange first;
  CTextRange last;
  // Where the first page's text starts: its own start, or for a page met
  // through a footnote the footnote's text start.
  int64_t firstStart = 0;
};

// Gives nothing when the range touches no page. Otherwise it first tests both ends against the
// pages found, then withdraws both flags when the pages do not form one continuous run of text.
std::optional<SPageRange> FindPageRange(IDocumentIndex& index, const SRange& range) {
  std::vector<uint32_t> pages;
  std::vector<int32_t> notes;
  // Adding 2 turns e back into an end past the last code; for an empty range it makes the lookup
  // cover one code. The two lists run in parallel: notes[k] is -1 when pages[k] was met in the
  // main text, otherwise it is the footnote through which the page was met.
  index.GetPageAndFootnoteIndexes(Clamp(range.s), Clamp(range.e + 2), pages, notes);
  if (pages.empty() || notes.size() != pages.size()) return std::nullopt;
  SPageRange found;
  found.first = index.GetPage(pages.front());
  found.last = index.GetPage(pages.back());
  found.firstStart = PageStart(found.first);
  if (notes.front() != -1) {
    found.firstStart = index.GetFootnote(static_cast<uint32_t>(notes.front())).GetWord(3);
  }
  int64_t lastEnd = PageEnd(found.last);
  if (notes.back() != -1) {
    const IDocumentIndex::CElementInfo note =
        index.GetFootnote(static_cast<uint32_t>(notes.back()));
    lastEnd = int64_t{note.GetWord(3)} + note.GetWord(4);
  }
  found.startsOnPage = range.s >= found.firstStart;
  found.endsOnPage = lastEnd >= range.e;

  // The position of the last code of the main text. Beyond it, page starts no longer follow the
  // reading order of the main text, so three cases are told apart: a range wholly past it, one
  // that crosses it, and one wholly inside.
  const int64_t m = int64_t{index.GetMainTextEnd()} - 2;
  bool keep = true;
  if (range.e > m) {
    if (range.s > m) {
      // Wholly past the main text, the pages count when both ends share a division, or when a
      // single page covers the two ends.
      keep = InSameBlock(index, range.s, range.e) ||
             (pages.front() == pages.back() && found.startsOnPage && found.endsOnPage);
    } else {
      // A range that crosses the end of the main text keeps its pages when the last page was met
      // directly, reaches the range's end and itself starts inside the main text.
      keep = found.endsOnPage && notes.back() == -1 && m >= PageStart(found.last);
    }
  } else if (PageNumber(found.last) < PageNumber(found.first)) {
    keep = false;
  } else {
    // Inside the main text the pages must join without a gap. If page 5 covers 0 to 100, page 6
    // must start at 100; a start at 104 drops both flags. Pages met through footnotes are skipped,
    // since their text lies elsewhere.
    std::optional<int64_t> previousEnd;
    for (size_t k = 0; k < pages.size() && keep; ++k) {
      if (notes[k] != -1) continue;
      const CTextRange page = index.GetPage(pages[k]);
      if (previousEnd && PageStart(page) != *previousEnd) keep = false;
      previousEnd = PageEnd(page);
    }
  }
  if (!keep) {
    found.startsOnPage = false;
    found.endsOnPage = false;
  }
  return found;
}

struct SChapterVerse {
  int32_t chapter = kNone;
  int32_t verse = kNone;
};

// The first verse of a chapter, -1 when it has none.
int32_t FirstVerseNumber(IDocumentIndex& index, const CChapterInfo& chapter) {
  // The count is tested first because the verse at position 0 is read without a check of its own.
  if (chapter.GetVerseCount() <= 0) return kNone;
  CVerseInfo verse;
  index.GetVerse(verse, chapter, 0);
  return verse.GetNumber();
}

// The chapter after the given one and its first verse; nothing after the
// last chapter.
SChapterVerse NextChapterStart(IDocumentIndex& index, const CChapterInfo& chapter) {
  const int64_t next = int64_t{chapter.GetIndex()} + 1;
  if (chapter.GetIndex() < 0 || next >= index.GetChapterCount()) return {};
  CChapterInfo following;
  index.GetChapter(following, static_cast<uint32_t>(next));
  return {following.GetNumber(), FirstVerseNumber(index, following)};
}

bool IsLastChapter(IDocumentIndex& index, const CChapterInfo& chapter) {
  return int64_t{chapter.GetIndex()} + 1 >= index.GetChapterCount();
}

// Finds the chapter and verse to cite for a position. An empty result means that no chapter fits;
// a chapter with verse 0 means its lead text; a chapter with verse kNone means a place in the
// chapter that no verse covers. A place between verses is cited by what follows it, so the result
// can name a later verse or the next chapter.
SChapterVerse ChapterVerseAt(IDocumentIndex& index, int64_t position) {
  if (!index.HasVerses() || !index.HasChapters()) return {};
  int32_t p = Clamp(position);
  // A place in a footnote's text is cited by its anchor in the main text.
  if (index.HasFootnotes()) {
    std::vector<IDocumentIndex::CElementInfo> notes;
    index.GetFootnotesWithTextAt(p, notes);
    if (!notes.empty()) p = notes.front().GetWord(1);
  }
  bool chapterExact = false;
  CChapterInfo chapter;
  if (!index.FindChapter(p, false, chapterExact, chapter)) return {};
  bool verseExact = false;
  CVerseInfo verse;
  const bool hasVerse = index.FindVerse(p, false, verseExact, verse);

  // Without an exact chapter, the position moves on to the next chapter when it lies at or past
  // the end of the one found and another follows. Past the main text this also takes an exact
  // verse; otherwise nothing is cited.
  if (!chapterExact) {
    if (chapter.Contains(p)) return {};
    if (p < ChapterEnd(chapter) || IsLastChapter(index, chapter)) return {};
    if (p < index.GetMainTextEnd() || (hasVerse && verseExact)) {
      return NextChapterStart(index, chapter);
    }
    return {};
  }
  if (hasVerse && verseExact) return {chapter.GetNumber(), verse.GetNumber()};
  if (chapter.Contains(p)) return {chapter.GetNumber(), 0};
  // Still short of the end of the verse found, or with no verse at all: before the chapter's own
  // text this is lead text if the chapter has some, otherwise the chapter is named without a
  // verse.
  if ((!hasVerse || p < VerseEnd(verse)) && p < ChapterEnd(chapter)) {
    const bool inLead = p < chapter.GetTextStart() && chapter.GetLeadTextLength() > 0;
    return {chapter.GetNumber(), inLead ? 0 : kNone};
  }
  // The position lies past the verse found, so the citation moves on to the next record. After the
  // chapter's last verse that is the start of the next chapter, or nothing when the document ends
  // there. The verse's index counts within its chapter, which is why it can be compared with the
  // chapter's verse count.
  if (!hasVerse || int64_t{verse.GetIndex()} + 1 >= chapter.GetVerseCount()) {
    return NextChapterStart(index, chapter);
  }
  CVerseInfo next;
  index.GetVerse(next, chapter, static_cast<uint32_t>(verse.GetIndex() + 1));
  return {chapter.GetNumber(), next.GetNumber()};
}

// A verse named by number, several records joined into one range; verse 0
// is the chapter's lead text.
std::optional<SRange> FindVerseRange(IDocumentIndex& index, const CChapterInfo& chapter,
                                     int32_t number) {
  if (number == 0) {
    if (chapter.GetLeadTextLength() <= 0) return std::nullopt;
    return SRange{chapter.GetLeadTextStart(),
                  int64_t{chapter.GetLeadTextStart()} + chapter.GetLeadTextLength()};
  }
  // A verse number can have several records. With records at 200 to 240 and 240 to 300 the result
  // is 200 to 300, taken from the first start and the last end, so this relies on the records
  // coming in text order.
  std::vector<CVerseInfo> verses;
  if (!index.FindVersesByNumber(chapter.GetNumber(), number, verses) || verses.empty()) {
    return std::nullopt;
  }
  return SRange{verses.front().GetTextStart(), VerseEnd(verses.back())};
}

// Takes an end just past the text: 100 and 140 give start 100 and length 40, and equal values give
// an empty range that still succeeds. On false the outputs keep their old values.
bool SetOut(int64_t start, int64_t end, int32_t& outStart, int32_t& outLength) {
  // A citation whose end lies before its start names no text.
  if (end < start) return false;
  outStart = Clamp(start);
  outLength = Clamp(end - start);
  return true;
}

// The page records by number, the first record of each number, read once
// per Locate: page numbers come from typed citations, so searches walk the
// pages the document has, never the numbers between two that were typed.
class CPagesByNumber {
 public:
  explicit CPagesByNumber(IDocumentIndex& index) {
    const uint32_t count = index.GetPageCount();
    for (uint32_t i = 0; i < count; ++i) {
      const CTextRange page = index.GetPage(i);
      // emplace leaves an existing entry alone, which is what keeps the first record when two
      // pages carry the same number.
      m_pages.emplace(PageNumber(page), page);
    }
  }
  // The page of the lowest number in [low, high].
  std::optional<CTextRange> Lowest(int32_t low, int32_t high) const {
    // With pages 3, 5 and 9, the range 4 to 8 gives page 5 and the range 6 to 8 gives nothing. A
    // low above high also gives nothing, so callers need not order the two.
    const auto it = m_pages.lower_bound(low);
    if (it == m_pages.end() || it->first > high) return std::nullopt;
    return it->second;
  }
  // The page of the highest number in [low, high].
  std::optional<CTextRange> Highest(int32_t low, int32_t high) const {
    // upper_bound lands just after the last number not above high, so one step back reaches the
    // candidate. The test against begin must come first, because there is nothing to step back to
    // when the pages all have higher numbers.
    auto it = m_pages.upper_bound(high);
    if (it == m_pages.begin()) return std::nullopt;
    --it;
    if (it->first < low) return std::nullopt;
    return it->second;
  }
  const std::map<int32_t, CTextRange>& All() const { return m_pages; }

 private:
  std::map<int32_t, CTextRange> m_pages;
};

// Searches a single page, as needed where paragraph numbers start again on each page and a number
// alone does not name one paragraph. If the number occurs twice on the page, the first one wins.
std::optional<CTextRange> ParagraphOfPageByNumber(IDocumentIndex& index, const CTextRange& page,
                                                  int32_t number) {
  const uint32_t count = index.GetPageParagraphCount(page);
  for (uint32_t k = 0; k < count; ++k) {
    CTextRange paragraph;
    index.GetPageParagraph(paragraph, page, k);
    if (ParagraphNumber(paragraph) == number) return paragraph;
  }
  return std::nullopt;
}

// Turns a position counted from 1 into an index: 3 becomes 2. Zero and negative positions are read
// as the first paragraph.
uint32_t ParagraphPosition(int32_t number) {
  return number > 0 ? static_cast<uint32_t>(number - 1) : 0;
}

}  // namespace

bool CPublicationCitationBuilder::IsRequested(uint32_t field) const {
  // An empty list of fields requests everything.
  return m_fields.empty() || std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end();
}

// The unqualified names are the request fields that IsRequested tests; those under number:: are
// the citation's slots, so the same word names two different things. A property the index does not
// have leaves its slot as it was.
void CPublicationCitationBuilder::FillDocumentFields(IDocumentIndex& index,
                                                     CPublicationCitationInfo& citation) {
  int32_t value = 0;
  if (IsRequested(kThirdValue) && index.GetDocumentProperty7(value)) {
    citation.SetNumber(number::kThirdValue, value);
  }
  if (IsRequested(kFourthValue) && index.GetDocumentProperty8(value)) {
    citation.SetNumber(number::kFourthValue, value);
  }
  if (IsRequested(kFirstValue) && index.GetDocumentProperty2(value)) {
    citation.SetNumber(number::kFirstValueFirst, value);
  }
  if (IsRequested(kSecondValue) && index.GetDocumentProperty3(value)) {
    citation.SetNumber(number::kSecondValueFirst, value);
  }
}

void CPublicationCitationBuilder::BuildFromPublication(IPublication& publication,
                                                       IDocumentIndex& index,
                                                       CPublicationCitationInfo& citation) {
  if (IsRequested(kSymbolAndTitle)) {
    citation.SetSymbol(publication.GetSymbol());
    citation.SetTitle(publication.GetDisplayTitle());
  }
  if (IsRequested(kDate)) {
    // The year comes from the publication, and only month and day are taken from the document's
    // date. A day is written only together with a month, since it would mean nothing alone.
    citation.SetNumber(number::kYear, publication.GetFirstYear());
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    if (index.GetDocumentDate(year, month, day) && month != 0) {
      citation.SetNumber(number::kMonth, month);
      if (day != 0) citation.SetNumber(number::kDay, day);
    }
  }
  FillDocumentFields(index, citation);
}

void CPublicationCitationBuilder::BuildForDocument(IPublication& publication, int32_t document,
                                                   CPublicationCitationInfo& citation) {
  BuildForDocuments(publication, std::vector<int32_t>{document}, citation);
}

// The first document supplies the date and the start of the value ranges, the last one the end of
// those ranges; documents between them contribute their titles alone. An empty list still sets
// symbol and title, but leaves existing titles and numbers untouched.
void CPublicationCitationBuilder::BuildForDocuments(IPublication& publication,
                                                    const std::vector<int32_t>& documents,
                                                    CPublicationCitationInfo& citation) {
  if (IsRequested(kSymbolAndTitle)) {
    citation.SetSymbol(publication.GetSymbol());
    citation.SetTitle(publication.GetDisplayTitle());
  }
  if (IsRequested(kDocumentTitles) && !documents.empty()) {
    std::vector<std::u16string> titles;
    titles.reserve(documents.size());
    for (const int32_t document : documents) titles.push_back(DocumentTitle(publication, document));
    citation.GetStrings() = std::move(titles);
  }
  // The code below reads front() and back(), which need at least one document.
  if (documents.empty()) return;

  const CResearchDocumentProperties first =
      publication.GetDocumentProperties(static_cast<uint32_t>(documents.front()));
  if (IsRequested(kDate)) {
    citation.SetNumber(number::kYear, publication.GetFirstYear());
    if (first.GetYear() != kNone || first.GetMonth() != kNone || first.GetDay() != kNone) {
      // An unset month or day is treated like 0, so a date with a day but no month adds just the
      // year.
      const int32_t month = first.GetMonth() == kNone ? 0 : first.GetMonth();
      const int32_t day = first.GetDay() == kNone ? 0 : first.GetDay();
      if (month != 0) {
        citation.SetNumber(number::kMonth, month);
        if (day != 0) citation.SetNumber(number::kDay, day);
      }
    }
  }
  // Writes a slot when its field is requested and the document has a value; otherwise the slot
  // keeps what it held before.
  const auto setKnown = [&](uint32_t field, uint32_t number, int32_t value) {
    if (IsRequested(field) && value != kNone) citation.SetNumber(number, value);
  };
  setKnown(kThirdValue, number::kThirdValue, first.GetThirdValue());
  setKnown(kFourthValue, number::kFourthValue, first.GetFourthValue());
  setKnown(kFirstValue, number::kFirstValueFirst, first.GetFirstValue());
  setKnown(kSecondValue, number::kSecondValueFirst, first.GetSecondValue());
  // Two or more documents give a range: first values 3 and 7 fill kFirstValueFirst with 3 and
  // kFirstValueLast with 7. The end is written even when it equals the start. With one document
  // the Last slots are not touched.
  if (documents.size() >= 2) {
    const CResearchDocumentProperties last =
        publication.GetDocumentProperties(static_cast<uint32_t>(documents.back()));
    setKnown(kFirstValue, number::kFirstValueLast, last.GetFirstValue());
    setKnown(kSecondValue, number::kSecondValueLast, last.GetSecondValue());
  }
}

void CPublicationCitationBuilder::BuildForTextReferences(
    IPublication& publication, const std::vector<CDocumentTextReference>& references,
    CPublicationCitationInfo& citation) {
  std::vector<int32_t> documents;
  documents.reserve(references.size());
  // Order and repeats are kept, so two references into one document put its title into the
  // citation twice.
  for (const CDocumentTextReference& reference : references) {
    documents.push_back(reference.GetDocument());
  }
  BuildForDocuments(publication, documents, citation);
}

// The citation's text references must be set before this call, because their count decides whether
// an open range stands for the whole document. Requested page, paragraph, chapter and verse slots
// are cleared before they are filled, so a part that cannot be worked out does not keep an older
// value.
void CPublicationCitationBuilder::BuildFromDocumentIndex(IDocumentIndex& index, int32_t start,
                                                         int32_t length,
                                                         CPublicationCitationInfo& citation) {
  FillDocumentFields(index, citation);
  if (start == -1 && length == -1 && citation.GetTextReferences().size() == 1) {
    citation.SetFlag(flag::kWholeDocument, 1);
  }
  // Read back from the citation rather than from the test above, so a flag that the caller had
  // already set counts too.
  const bool whole = citation.GetFlag(flag::kWholeDocument) != 0;

  // Pages.
  std::optional<int32_t> firstPage;
  std::optional<int32_t> lastPage;
  // True when the range begins exactly where its first page begins. The paragraph part below uses
  // it to cite a range whose first paragraph has no number.
  bool startsOnPageStart = false;
  if (IsRequested(kPages)) {
    citation.SetNumber(number::kFirstPage, kNone);
    citation.SetNumber(number::kLastPage, kNone);
    if (index.HasPages() && index.GetPageCount() != 0) {
      if (whole) {
        int32_t first = kNone;
        int32_t last = kNone;
        if (index.GetDocumentPageRange(first, last)) {
          if (first != kNone) firstPage = first;
          if (last != kNone) lastPage = last;
          startsOnPageStart = true;
        }
      } else {
        const SRange range = Normalise(index, start, length);
        const std::optional<SPageRange> pages = FindPageRange(index, range);
        if (pages && pages->startsOnPage) {
          firstPage = PageNumber(pages->first);
          // Being somewhere on the page is enough to cite it, but the paragraph part needs to know
          // whether the range starts at the very top.
          startsOnPageStart = pages->firstStart == range.s;
        }
        if (pages && pages->endsOnPage) lastPage = PageNumber(pages->last);
        // The id itself is not used; the call only tests that the document has one. The fallback
        // applies when neither end could be tied to a page and the range is not empty.
        int32_t id = 0;
        if (!(pages && (pages->startsOnPage || pages->endsOnPage)) && range.s < range.e &&
            index.GetDocumentID(id)) {
          // A range that runs from the first page to the last is the
          // document's whole page range.
          const CTextRange front = index.GetPage(0);
          const CTextRange back = index.GetPage(index.GetPageCount() - 1);
          int32_t first = kNone;
          int32_t last = kNone;
          if (PageEnd(front) >= range.s && range.e >= PageStart(back) &&
              index.GetDocumentPageRange(first, last)) {
            if (first != kNone) firstPage = first;
            if (last != kNone) lastPage = last;
          }
        }
      }
      if (firstPage) citation.SetNumber(number::kFirstPage, *firstPage);
      // A range on one page is cited by its first page alone: 12 to 12 leaves kLastPage empty.
      // When the first page is unknown, the last page is written by itself.
      if (lastPage && (!firstPage || *lastPage > *firstPage)) {
        citation.SetNumber(number::kLastPage, *lastPage);
      }
    }
  }
  const bool lastBeyondFirst = firstPage && lastPage && *lastPage > *firstPage;

  // Paragraph numbers.
  if (IsRequested(kParagraphs)) {
    citation.SetNumber(number::kStartParagraph, kNone);
    citation.SetNumber(number::kEndParagraph, kNone);
    if (index.HasParagraphNumbers()) {
      int32_t firstNumber = 0;
      int32_t lastNumber = 0;
      bool numbered = false;
      index.GetParagraphNumberRange(firstNumber, lastNumber, numbered);
      citation.SetFlag(flag::kNumberedParagraphs, numbered ? 1 : 0);
      const SRange range = Normalise(index, start, length);
      // Paragraph number 0 marks an unnumbered paragraph, so 0 stands for
      // "no number" here.
      int32_t startNumber = 0;
      CTextRange startParagraph;
      if (index.FindParagraph(startParagraph, Clamp(range.s))) {
        startNumber = ParagraphNumber(startParagraph);
      }
      // Without a number at the start, paragraphs can still be cited if the range begins at the
      // top of a page, since the page then marks the start.
      if (startNumber != 0 || startsOnPageStart) {
        CTextRange page;
        // With numbers counted per page, a paragraph carried over from the
        // page before belongs to that page's numbering.
        if (firstPage && startNumber != 0 && index.FindPage(Clamp(range.s), page, false) &&
            numbered && ParagraphStart(startParagraph) < PageStart(page)) {
          startNumber = 0;
        }
        int32_t endNumber = 0;
        CTextRange endParagraph;
        const bool hasEndParagraph = index.FindParagraph(endParagraph, Clamp(range.e));
        if (hasEndParagraph) endNumber = ParagraphNumber(endParagraph);
        // A local copy, because the end paragraph may move the last page back. While it is true,
        // firstPage and lastPage both hold values, so they can be read without a test below.
        bool lastBeyond = lastBeyondFirst;
        if (lastBeyond && numbered && hasEndParagraph &&
            index.FindPage(Clamp(range.e), page, false) &&
            ParagraphStart(endParagraph) < PageStart(page)) {
          // The end paragraph began on an earlier page: the citation ends
          // on that page, or on its first page when the paragraph began
          // before that.
          CTextRange paragraphPage;
          // For a range on pages 10 to 12, an end paragraph that began on page 11 makes 11 the
          // last page. If it began on page 10, kLastPage is cleared and the range counts as lying
          // on one page.
          if (index.FindPage(Clamp(ParagraphStart(endParagraph)), paragraphPage, false)) {
            lastPage = PageNumber(paragraphPage);
            if (*lastPage <= *firstPage) {
              citation.SetNumber(number::kLastPage, kNone);
              lastBeyond = false;
            } else {
              citation.SetNumber(number::kLastPage, *lastPage);
              lastBeyond = *lastPage > *firstPage;
            }
          }
        }
        const bool both = startNumber != 0 && endNumber != 0;
        // Where numbers are counted per page, paragraph 5 on page 10 to paragraph 2 on page 11 is
        // a valid range although 2 is below 5, so a later last page is accepted in place of rising
        // numbers. Without such counting, one paragraph 5 that runs over two pages writes just its
        // start number.
        if (both && (startNumber < endNumber || lastBeyond)) {
          citation.SetNumber(number::kStartParagraph, startNumber);
          if (startNumber < endNumber || numbered)
            citation.SetNumber(number::kEndParagraph, endNumber);
        } else if (both && citation.GetNumber(number::kLastPage) == kNone &&
                   startNumber == endNumber) {
          // A range inside a single paragraph on one page needs no end number.
          citation.SetNumber(number::kStartParagraph, startNumber);
        } else if (startsOnPageStart && lastBeyond && endNumber != 0) {
          // Reached when the start has no number: the page top stands for the start and just the
          // end is written. Locate reads this form back as first page plus end paragraph.
          citation.SetNumber(number::kEndParagraph, endNumber);
        }
      }
    }
  }

  // Chapters and verses.
  if (IsRequested(kChapters) || IsRequested(kVerses)) {
    // Requesting either chapters or verses clears and fills all four slots, as a verse number
    // needs its chapter to be understood.
    for (const uint32_t n :
         {number::kStartVerse, number::kEndVerse, number::kStartChapter, number::kEndChapter}) {
      citation.SetNumber(n, kNone);
    }
    if (!index.HasVerses() || !index.HasChapters() || index.GetChapterCount() < 1) return;
    const SRange range = Normalise(index, start, length);
    // A range that runs past the end of the main text gets no chapters or verses unless both ends
    // lie in one division, because its end would otherwise be cited by an unrelated place. An
    // empty range is let through.
    if (range.e > int64_t{index.GetMainTextEnd()} - 2 && range.e != range.s &&
        !InSameBlock(index, range.s, range.e)) {
      return;
    }
    const SChapterVerse from = ChapterVerseAt(index, range.s);
    const SChapterVerse to = ChapterVerseAt(index, range.e);
    if (from.chapter != kNone) {
      citation.SetNumber(number::kStartChapter, from.chapter);
      if (from.verse != kNone) citation.SetNumber(number::kStartVerse, from.verse);
      // Within one chapter an end is written only when the verse differs: 3:16 to 3:18 fills the
      // end with chapter 3 and verse 18, while a range inside 3:16 leaves the end empty.
      if (to.chapter != kNone && to.chapter == from.chapter) {
        if (to.verse != kNone && to.verse != from.verse) {
          citation.SetNumber(number::kEndChapter, to.chapter);
          citation.SetNumber(number::kEndVerse, to.verse);
        }
      } else if (to.chapter != kNone) {
        citation.SetNumber(number::kEndChapter, to.chapter);
        if (to.verse != kNone) citation.SetNumber(number::kEndVerse, to.verse);
      }
    } else if (to.chapter != kNone) {
      // The end has a chapter but the start has none. The chapter that the index finds for the
      // start position is used instead, and when there is none, the end's chapter and verse serve
      // as the start.
      const int32_t s = Clamp(range.s);
      bool exact = false;
      CChapterInfo chapter;
      if (index.FindChapter(s, false, exact, chapter)) {
        citation.SetNumber(number::kStartChapter, chapter.GetNumber());
        if (chapter.GetNumber() != to.chapter) citation.SetNumber(number::kEndChapter, to.chapter);
        if (chapter.Contains(s)) {
          citation.SetNumber(number::kStartVerse, 0);
          if (to.verse != kNone && to.verse != 0) citation.SetNumber(number::kEndVerse, to.verse);
        } else {
          bool verseExact = false;
          CVerseInfo verse;
          // An inexact verse is accepted when it is the chapter's first; for a later one the start
          // verse stays empty.
          if (index.FindVerse(s, false, verseExact, verse) &&
              (verseExact || verse.GetIndex() == 0)) {
            citation.SetNumber(number::kStartVerse, verse.GetNumber());
          }
          if (to.verse != kNone) citation.SetNumber(number::kEndVerse, to.verse);
        }
      } else {
        citation.SetNumber(number::kStartChapter, to.chapter);
        if (to.verse != kNone) citation.SetNumber(number::kStartVerse, to.verse);
      }
    }
    citation.SetFlag(flag::kSeveralChapters, NamesItsChapters(index) ? 1 : 0);
  }
}

// Returns false when the citation names something the document does not have, and in that case
// start and length are left as they were. A kind of reference that the index does not support is
// passed over, so the search goes on to the next kind.
bool CPublicationCitationBuilder::Locate(const CPublicationCitationInfo& citation,
                                         IDocumentIndex& index, int32_t& start, int32_t& length) {
  const auto isSet = [&](uint32_t number) { return citation.GetNumber(number) != kNone; };
  const bool fromBeginning = citation.GetFlag(flag::kFromBeginning) != 0;
  const bool toEnd = citation.GetFlag(flag::kToEnd) != 0;

  if (citation.GetFlag(flag::kWholeDocument) != 0) {
    start = 0;
    length = index.GetIndexedTextLength();
    return true;
  }

  if (isSet(number::kIndexReference) && index.HasIndexReferences()) {
    CTextRange reference;
    if (!index.FindIndexReferenceByNumber(citation.GetNumber(number::kIndexReference), reference)) {
      return false;
    }
    start = reference.GetWord(2);
    length = reference.GetWord(3);
    return true;
  }

  if (isSet(number::kStartChapter) && index.HasChapters()) {
    CChapterInfo startChapter;
    if (!index.FindChapterByNumber(citation.GetNumber(number::kStartChapter), startChapter))
      return false;
    std::optional<CChapterInfo> endChapter;
    if (isSet(number::kEndChapter)) {
      CChapterInfo found;
      if (!index.FindChapterByNumber(citation.GetNumber(number::kEndChapter), found)) return false;
      endChapter = found;
    }
    std::optional<SRange> startVerse;
    std::optional<SRange> endVerse;
    // A verse that is named but not found fails the call rather than widening the result to the
    // whole chapter. In a document without verses the verse numbers are ignored and the chapters
    // alone decide.
    if (index.HasVerses()) {
      if (isSet(number::kStartVerse)) {
        startVerse = FindVerseRange(index, startChapter, citation.GetNumber(number::kStartVerse));
        if (!startVerse) return false;
      }
      if (isSet(number::kEndVerse)) {
        // An end verse without an end chapter belongs to the start chapter, as in 3:16-18.
        endVerse = FindVerseRange(index, endChapter ? *endChapter : startChapter,
                                  citation.GetNumber(number::kEndVerse));
        if (!endVerse) return false;
      }
    }
    const int64_t startChapterStart = startChapter.GetTextStart();
    if (startVerse) {
      if (fromBeginning) return SetOut(0, startVerse->e, start, length);
      // The end is picked in this order: the document's end, the end verse, the end chapter's end,
      // the start verse's own end. A citation from the beginning has already returned, so
      // kFromBeginning outranks kToEnd.
      const int64_t end = toEnd        ? int64_t{index.GetIndexedTextLength()}
                          : endVerse   ? endVerse->e
                          : endChapter ? ChapterEnd(*endChapter)
                                       : startVerse->e;
      return SetOut(startVerse->s, end, start, length);
    }
    // Without a start verse the range opens with the chapter's text. An end chapter is handled
    // before the two flags are looked at.
    if (endChapter) {
      return SetOut(startChapterStart, endVerse ? endVerse->e : ChapterEnd(*endChapter), start,
                    length);
    }
    if (fromBeginning) return SetOut(0, ChapterEnd(startChapter), start, length);
    return SetOut(startChapterStart,
                  toEnd ? int64_t{index.GetIndexedTextLength()} : ChapterEnd(startChapter), start,
                  length);
  }

  // Pages and paragraphs.
  const bool hasPages = index.HasPages();
  const int64_t mainEnd = index.GetMainTextEnd();
  // Whether a page was named is kept apart from whether it was found. A named page that is missing
  // must not be taken for one that was not given, or a paragraph would be looked up in the wrong
  // place below.
  const bool startPageSet = isSet(number::kFirstPage);
  const bool endPageSet = isSet(number::kLastPage);
  std::optional<CTextRange> startPage;
  std::optional<CTextRange> endPage;
  CTextRange page;
  if (hasPages && startPageSet &&
      index.FindPageByNumber(citation.GetNumber(number::kFirstPage), page)) {
    startPage = page;
  }
  if (hasPages && endPageSet &&
      index.FindPageByNumber(citation.GetNumber(number::kLastPage), page)) {
    endPage = page;
  }
  std::optional<CPagesByNumber> pagesByNumber;
  // Builds the table on first use, so citations that do not need it avoid reading the document's
  // page records.
  const auto pages = [&]() -> const CPagesByNumber& {
    if (!pagesByNumber) pagesByNumber.emplace(index);
    return *pagesByNumber;
  };

  if (startPage && endPage) {
    // A page belongs to the main text when it starts before the end of that text, even if it runs
    // beyond it.
    const bool startPast = PageStart(*startPage) >= mainEnd;
    const bool endPast = PageStart(*endPage) >= mainEnd;
    if (startPast != endPast) {
      // One page lies in the main text and the other past it: the end
      // becomes the highest page between them that starts after the start
      // page (and, when the end page lay past the main text, inside it).
      std::optional<CTextRange> replacement;
      const int32_t low = PageNumber(*startPage);
      const int32_t high = PageNumber(*endPage);
      for (const auto& [number, candidate] : pages().All()) {
        if (number < low || number > high) continue;
        // The comparison also lets the start page itself qualify. With the main text ending at
        // 1000, pages 10, 11 and 12 starting at 800, 900 and 1200 give page 11 as the end of a
        // citation of 10 to 12. The map runs in rising order, so the last match kept is the
        // highest number.
        if (PageStart(candidate) >= PageStart(*startPage) &&
            (!endPast || PageStart(candidate) < mainEnd)) {
          replacement = candidate;
        }
      }
      endPage = replacement ? *replacement : *startPage;
    }
  }

  bool numbered = false;
  if (index.HasParagraphs()) {
    int32_t firstNumber = 0;
    int32_t lastNumber = 0;
    index.GetParagraphNumberRange(firstNumber, lastNumber, numbered);
  }

  // Collects failed paragraph lookups, so that a paragraph which was named but not found fails the
  // call instead of falling back to its page.
  bool missing = false;
  // Looks up a paragraph by position, on the given page or, without a page, in the whole document.
  // A position beyond the count gives nothing.
  const auto paragraphAt = [&](const std::optional<CTextRange>& onPage,
                               int32_t position) -> std::optional<CTextRange> {
    const uint32_t k = ParagraphPosition(position);
    CTextRange paragraph;
    if (onPage) {
      if (k >= index.GetPageParagraphCount(*onPage)) return std::nullopt;
      index.GetPageParagraph(paragraph, *onPage, k);
      return paragraph;
    }
    if (!index.HasParagraphs() || k >= index.GetParagraphCount()) return std::nullopt;
    index.GetParagraph(paragraph, k);
    return paragraph;
  };

  std::optional<CTextRange> startParagraph;
  std::optional<CTextRange> endParagraph;
  if (isSet(number::kStartParagraphOnPage)) {
    const int32_t position = citation.GetNumber(number::kStartParagraphOnPage);
    // With no page named the position counts through the document. A page that was named but not
    // found leaves the paragraph empty, and so fails the call.
    if (!startPageSet) {
      startParagraph = paragraphAt(std::nullopt, position);
    } else if (startPage) {
      startParagraph = paragraphAt(startPage, position);
    }
    missing |= !startParagraph;
  }
  if (isSet(number::kEndParagraphOnPage)) {
    const int32_t position = citation.GetNumber(number::kEndParagraphOnPage);
    // The end paragraph belongs to the end page if one is named, otherwise to the start page, and
    // without pages to the document.
    if (endPageSet) {
      if (endPage) endParagraph = paragraphAt(endPage, position);
    } else if (!startPageSet) {
      endParagraph = paragraphAt(std::nullopt, position);
    } else if (startPage) {
      endParagraph = paragraphAt(startPage, position);
    }
    missing |= !endParagraph;
  }
  const bool byNumber = index.HasParagraphNumbers() && index.HasParagraphs();
  const auto paragraphByNumber = [&](const std::optional<CTextRange>& onPage,
                                     int32_t number) -> std::optional<CTextRange> {
    // Numbers that run through the document name a paragraph by themselves, and the page is
    // ignored. Numbers counted per page need a page that was found.
    if (!numbered) {
      CTextRange paragraph;
      if (index.FindParagraphByNumber(number, paragraph)) return paragraph;
      return std::nullopt;
    }
    if (!onPage) return std::nullopt;
    return ParagraphOfPageByNumber(index, *onPage, number);
  };
  // A paragraph given by number replaces one found by position above. If the index has no
  // paragraph numbers, the number is ignored and does not count as missing.
  if (isSet(number::kStartParagraph) && byNumber) {
    startParagraph = paragraphByNumber(startPage, citation.GetNumber(number::kStartParagraph));
    missing |= !startParagraph;
  }
  if (isSet(number::kEndParagraph) && byNumber) {
    // Tests endPageSet rather than endPage, so a named end page that does not exist fails instead
    // of searching the start page.
    endParagraph = paragraphByNumber(endPageSet ? endPage : startPage,
                                     citation.GetNumber(number::kEndParagraph));
    missing |= !endParagraph;
  }
  if (missing) return false;

  if (startParagraph) {
    if (fromBeginning) return SetOut(0, ParagraphEnd(*startParagraph), start, length);
    if (toEnd) {
      return SetOut(ParagraphStart(*startParagraph), index.GetIndexedTextLength(), start, length);
    }
    // Without an end paragraph the range runs to the end of the end page, or stops with the start
    // paragraph itself.
    const int64_t end = endParagraph ? ParagraphEnd(*endParagraph)
                        : endPage    ? PageEnd(*endPage)
                                     : ParagraphEnd(*startParagraph);
    return SetOut(ParagraphStart(*startParagraph), end, start, length);
  }
  // Covers the citation that runs from the top of a page to a numbered paragraph, as the builder
  // writes it when the first paragraph has no number.
  if (endParagraph && startPage) {
    return SetOut(PageStart(*startPage), ParagraphEnd(*endParagraph), start, length);
  }
  // Works from the cited numbers instead of the pages found above, so numbers that the document
  // skips still lead to text: with pages 3, 5 and 9, a citation of 4 to 8 gives page 5.
  if (startPageSet && endPageSet && hasPages) {
    int32_t low = citation.GetNumber(number::kFirstPage);
    int32_t high = citation.GetNumber(number::kLastPage);
    int32_t documentFirst = low;
    int32_t documentLast = high;
    if (!index.GetDocumentPageRange(documentFirst, documentLast)) return false;
    // When the cited numbers overlap the document's, they are cut to its range: 1 to 5 in a
    // document of pages 3 to 9 becomes 3 to 5. Without an overlap they stay as cited, and the
    // lookup below decides.
    if (low <= documentLast && high >= documentFirst) {
      low = std::max(low, documentFirst);
      high = std::min(high, documentLast);
    }
    // The nearest pages the document has inside the requested numbers; the
    // start moves up while the end page begins before it.
    std::optional<CTextRange> first = pages().Lowest(low, high);
    const std::optional<CTextRange> last = pages().Highest(low, high);
    if (!first || !last) return false;
    // Page numbers need not follow the text order. With page 1 at 500, page 2 at 100 and page 3 at
    // 300, a citation of 1 to 3 moves its start from page 1 to page 2 and covers the text from 100
    // to the end of page 3. The start number rises on each turn and may not pass the last page's,
    // so the loop ends.
    while (PageStart(*last) < PageStart(*first)) {
      if (PageNumber(*first) >= PageNumber(*last)) return false;
      first = pages().Lowest(PageNumber(*first) + 1, PageNumber(*last));
      if (!first) return false;
    }
    return SetOut(PageStart(*first), PageEnd(*last), start, length);
  }
  // At most one page number is set here in a document with pages, because the branch above returns
  // when both are. That page is cited as a whole, or extended to the document's beginning or end
  // by the flags.
  const std::optional<CTextRange>& single = startPage ? startPage : endPage;
  if (!single) return false;
  if (fromBeginning) return SetOut(0, PageEnd(*single), start, length);
  if (toEnd) return SetOut(PageStart(*single), index.GetIndexedTextLength(), start, length);
  return SetOut(PageStart(*single), PageEnd(*single), start, length);
}

}  // namespace ure
