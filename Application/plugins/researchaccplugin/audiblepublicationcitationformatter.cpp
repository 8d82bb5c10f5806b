/*
 * Builds the wording of a publication citation from its numbers and the clue texts that the format
 * information supplies. Format makes one CRun per citation; the run walks the listed parts that
 * were also requested, turns each into a piece and joins the pieces. Several parts put the start
 * of a range in place and defer its end, which Run appends after all pieces. The adapter wraps a
 * format information so that the element part comes last and borrows some lists of the paragraph
 * part. The formatter keeps the flag that chapters and verses are done, which the run sets and
 * reads.
 */
#include "researchaccplugin/audiblepublicationcitationformatter.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "fenkapputil/contexttextfunctions.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/languages/dateinfo.h"
#include "fenkboimp/languages/ordinalsinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/time/calendar.h"
#include "sgutil/time/calendardatetime.h"
#include "sgutil/time/timestamp.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureapputil/citations/publicationcitationformatter.h"

namespace researchaccplugin {

namespace audiblecitation {

constexpr int32_t kNone = ure::CPublicationCitationInfo::kNotSet;

// The citation parts.
enum : int {
  kFirstText = 1,
  kSecondText = 2,
  kDate = 3,
  kFourthPart = 4,
  kFifthPart = 5,
  kSixthPart = 6,
  kSeventhPart = 7,
  kPages = 8,
  kParagraphs = 9,
  kChapters = 10,
  kVerses = 11,
  kElement = 12,
};

// The citation numbers behind them, and the two flags.
enum : uint32_t {
  kYear = 0,
  kMonth = 1,
  kDay = 2,
  kFifthNumber = 3,
  kFourthNumber = 4,
  kSeventhStart = 6,
  kSeventhEnd = 7,
  kParagraphStart = 10,
  kParagraphEnd = 11,
  kElementStart = 12,
  kElementEnd = 13,
  kVerseStart = 14,
  kVerseEnd = 15,
  kChapterStart = 16,
  kChapterEnd = 17,
  kSixthStart = 18,
  kSixthEnd = 19,
  kPageStart = 20,
  kPageEnd = 21,
};
// Flags are numbered apart from the numbers above: flag 4 and kFourthNumber, also 4, are read by
// different calls.
constexpr uint32_t kPageAndParagraphFlag = 4;
constexpr uint32_t kChapterFlag = 5;

// Lists of a part.
constexpr int kTemplate = 1;
// List numbers count within a part, so one value can have several meanings: 4 is the suffix of a
// text template but the range word of paragraphs, chapters and verses.
constexpr int kTemplatePrefix = 2;
constexpr int kTemplateSuffix = 4;
constexpr int kRangeWord = 4;
constexpr int kNumberPrefix = 5;
constexpr int kNumberSuffix = 9;
constexpr int kDatePrefix = 5;
constexpr int kDateSuffix = 7;
constexpr int kNumberWords = 14;
constexpr int kExtraWord = 15;
constexpr int kSecondNumberWords = 17;
// Not a list of a part: it indexes the general clues, where CRun finds the separator.
constexpr int kSpacerEntry = 3;

// Template markers.
constexpr char16_t kFirstTextCode = 0xFB8E;
constexpr char16_t kSecondTextCode = 0xFB89;
constexpr char16_t kListTextCode = 0xFB8D;
constexpr char16_t kMonthNameCode = 0xFB7C;
constexpr char16_t kMonthDigitsCode = 0xFB7B;
constexpr char16_t kDayCode = 0xFB7D;
constexpr char16_t kYearCode = 0xFB8C;
constexpr char16_t kShortYearCode = 0xFB7A;
// Not replaced in templates; ChapterVerseMark compares the first character of its mark with it.
constexpr char16_t kFullStopCode = 2115;
// Also serves as the run's language when the format information gives none that fits 16 bits.
constexpr uint16_t kDefaultDigits = 0xFFFF;

// The default year source; the longer constructor takes another one, so that short years can be
// worked out for a fixed year.
int32_t SystemYear() {
  return sgutil::CCalendarDateTime(sgutil::CCalendar(), sgutil::CTimeStamp()).GetYear();
}

fenk::CFENKString Digits(int64_t value) {
  return fenk::LongToFENKString(static_cast<int32_t>(value), kDefaultDigits, 10);
}

// An empty prefix gives false, where the usual convention would give true; EndsWith treats an
// empty suffix alike.
bool StartsWith(const fenk::CFENKString& text, const fenk::CFENKString& prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const fenk::CFENKString& text, const fenk::CFENKString& suffix) {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace audiblecitation

using namespace audiblecitation;

// --- The adapter -------------------------------------------------------

CAudiblePublicationReferenceFormatInfoAdapter::CAudiblePublicationReferenceFormatInfoAdapter(
    const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>& info)
    : m_info(info) {}

// Works on a copy of the list: {1, 12, 8} comes back as {1, 8, 12}, and {1, 8} gains the 12 as
// well. Run writes pieces in this order.
std::vector<int> CAudiblePublicationReferenceFormatInfoAdapter::GetFormatTypes() {
  std::vector<int> parts = m_info->GetFormatTypes();
  // The element comes last, and once, even where the publication lists it.
  parts.erase(std::remove(parts.begin(), parts.end(), kElement), parts.end());
  parts.push_back(kElement);
  return parts;
}

namespace audiblecitation {

// The paragraph part's list that the element part's list stands for; 0
// for a list of its own.
int ElementList(int list) {
  // Prefix and suffix trade places: the element's list 5 reads the paragraph's 9 and its 9 reads
  // the paragraph's 5, so words that follow a paragraph number precede the element. List 14, the
  // number words, gives 0 and stays the element's own.
  switch (list) {
    case 5:
      return 9;
    case 7:
      return 11;
    case 9:
      return 5;
    case 11:
      return 7;
    default:
      return 0;
  }
}

}  // namespace audiblecitation

// Must redirect exactly as GetClueText does: the formatter checks the count here before it fetches
// an item, and a count from another list could let it ask for an item that does not exist.
uint32_t CAudiblePublicationReferenceFormatInfoAdapter::GetClueNumber(int part, int list) {
  if (part == kElement && ElementList(list) != 0)
    return m_info->GetClueNumber(kParagraphs, ElementList(list));
  return m_info->GetClueNumber(part, list);
}

fenk::CFENKString CAudiblePublicationReferenceFormatInfoAdapter::GetClueText(int part, int list,
                                                                             uint32_t item) {
  if (part == kElement && ElementList(list) != 0)
    return m_info->GetClueText(kParagraphs, ElementList(list), item);
  return m_info->GetClueText(part, list, item);
}

// --- The formatter -----------------------------------------------------

// One Format: the citation, the format information and the range ends
// deferred to the end.
class CAudiblePublicationCitationFormatter::CRun {
 public:
  // The run keeps references to all three arguments, so it must not outlive the Format call that
  // makes it.
  CRun(CAudiblePublicationCitationFormatter& owner, const ure::CPublicationCitationInfo& citation,
       ure::IPublicationReferenceFormatInfo& info)
      : m_owner(owner), m_citation(citation), m_info(info) {
    // A missing or empty separator leaves m_spacer unset, and Run then joins the pieces just as
    // they are.
    if (m_info.GetGeneralClueNumber(kSpacerEntry) > 0) {
      fenk::CFENKString spacer = m_info.GetGeneralClueText(kSpacerEntry, 0);
      if (!spacer.empty()) m_spacer = std::move(spacer);
    }
    // Values from 0 to 0xFFFE are kept. Others become the default, because a plain cast would turn
    // 0x10001 into language 1.
    const int32_t language = info.GetLanguage();
    m_language =
        language >= 0 && language < 0xFFFF ? static_cast<uint16_t>(language) : kDefaultDigits;
  }

  fenk::CFENKString Run() {
    fenk::CFENKString text;
    for (const int part : SpokenParts()) {
      fenk::CFENKString piece = Piece(part);
      // Pieces can carry separators at both ends. With a space as separator, "a " and " b" join as
      // "a b", the second space being dropped.
      if (!text.empty() && !piece.empty() && m_spacer && EndsWith(text, *m_spacer) &&
          StartsWith(piece, *m_spacer)) {
        piece.erase(0, m_spacer->size());
      }
      text += piece;
    }
    // The ends follow in the order in which they were deferred. Sixth part 1 to 2 with pages 5 to
    // 8 gives 1, 5, 2, 8: the whole start first, then the whole end.
    for (const auto& [part, number] : m_deferred) {
      // A range end without words of its own would run into what comes
      // before it ("second" and "4" as "second4").
      const fenk::CFENKString end = NumberPhrase(part, number);
      if (m_spacer && !text.empty() && !EndsWith(text, *m_spacer) && !StartsWith(end, *m_spacer))
        text += *m_spacer;
      text += end;
    }
    text.TrimSpaces();
    return text;
  }

 private:
  int32_t N(uint32_t number) const { return m_citation.GetNumber(number); }
  // Zero counts as present; kNone alone marks a missing number.
  bool Has(uint32_t number) const { return N(number) != kNone; }
  bool PageAndParagraph() const { return m_citation.GetFlag(kPageAndParagraphFlag) != 0; }

  // The order comes from the format information and the request merely filters it: {3, 8, 1}
  // listed and {1, 3} requested give {3, 1}.
  std::vector<int> SpokenParts() {
    std::vector<int> parts;
    const auto& requested = m_owner.m_parts;
    for (const int part : m_info.GetFormatTypes()) {
      if (std::find(requested.begin(), requested.end(), part) == requested.end()) continue;
      // A chapter or verse start in the citation decides this, whichever parts were requested.
      if ((part == kPages || part == kParagraphs) && (Has(kChapterStart) || Has(kVerseStart)))
        continue;
      // Equal starts would put the same number into the text twice, so the seventh part gives way
      // to the pages.
      if (part == kSeventhPart && Has(kPageStart) && Has(kSeventhStart) &&
          N(kPageStart) == N(kSeventhStart)) {
        continue;
      }
      parts.push_back(part);
    }
    return parts;
  }

  fenk::CFENKString Spaced(const fenk::CFENKString& text) {
    return ureapputil::CPublicationCitationFormatter::WrapInSeparators(text, m_info);
  }
  // A part without this list gives an empty text, so callers can append the result unasked.
  fenk::CFENKString Text(int part, int list) {
    if (m_info.GetClueNumber(part, list) == 0) return {};
    return m_info.GetClueText(part, list, 0);
  }
  void Defer(int part, int32_t number) { m_deferred.emplace_back(part, number); }

  // Entry 0 holds the word for 1: in a list of twelve, 12 takes entry 11, while 0, 13 and negative
  // numbers give the empty text that makes callers fall back. Testing for 1 or more first keeps
  // the unsigned cast and the subtraction in range.
  fenk::CFENKString NumberWord(int part, int32_t number, int list) {
    if (number >= 1 && m_info.GetClueNumber(part, list) >= static_cast<uint32_t>(number)) {
      return m_info.GetClueText(part, list, static_cast<uint32_t>(number - 1));
    }
    return {};
  }
  // An empty word in the list is treated like a missing one and gives digits. The part's prefix
  // and suffix are added in both cases.
  fenk::CFENKString NumberPhrase(int part, int32_t number, int list = kNumberWords) {
    fenk::CFENKString word = NumberWord(part, number, list);
    if (word.empty()) word = Digits(number);
    return Spaced(Text(part, kNumberPrefix)) + word + Spaced(Text(part, kNumberSuffix));
  }
  // Tries three sources in turn: the part's own number words, the language's ordinals, then
  // digits. The ordinals object is made inside the try, so a failure to construct it also ends in
  // digits.
  fenk::CFENKString OrdinalPhrase(int part, int32_t number) {
    fenk::CFENKString word = NumberWord(part, number, kNumberWords);
    if (word.empty()) {
      try {
        const fenk::COrdinalsInfo ordinals(m_language);
        word = fenkapputil::GetOrdinalText(number, ordinals);
      } catch (const sgutil::CException&) {
        // A language without ordinal words: the number in digits.
        word = Digits(number);
      }
    }
    return Spaced(Text(part, kNumberPrefix)) + word + Spaced(Text(part, kNumberSuffix));
  }

  fenk::CFENKString Piece(int part) {
    switch (part) {
      case kFirstText:
      case kSecondText:
        return TemplatePiece(part);
      case kDate:
        return DatePiece();
      case kFourthPart:
        return Has(kFourthNumber) ? Spaced(NumberPhrase(part, N(kFourthNumber)))
                                  : fenk::CFENKString();
      case kFifthPart:
        return Has(kFifthNumber) ? Spaced(NumberPhrase(part, N(kFifthNumber)))
                                 : fenk::CFENKString();
      case kSixthPart:
        return SixthPiece();
      case kSeventhPart:
        return SeventhPiece();
      case kPages:
        return PagePiece();
      case kParagraphs:
        // With the flag set, PagePiece writes the paragraphs together with their pages, and
        // writing them here too would double them.
        if (PageAndParagraph() || !Has(kParagraphStart)) return {};
        return NumberOrRange(kParagraphs, N(kParagraphStart), N(kParagraphEnd));
      // Both parts lead to one combined piece. Whichever comes first in the order writes it, and
      // the other adds nothing.
      case kChapters:
      case kVerses:
        return ChapterAndVersePiece();
      case kElement:
        return ElementPiece();
      default:
        return {};
    }
  }

  // The start in place with the end deferred, or the spaced number alone.
  fenk::CFENKString NumberOrRange(int part, int32_t start, int32_t end) {
    if (end == kNone) return Spaced(NumberPhrase(part, start));
    Defer(part, end);
    return NumberPhrase(part, start);
  }

  fenk::CFENKString TemplatePiece(int part) {
    if (m_info.GetClueNumber(part, kTemplate) == 0) return {};
    fenk::CFENKString body;
    // Markers give way to the citation's title, symbol or first string, and other characters are
    // copied. Prefix and suffix are written even when the markers bring in no text.
    for (const char16_t code : Text(part, kTemplate)) {
      switch (code) {
        case kFirstTextCode:
          body += m_citation.GetTitle();
          break;
        case kSecondTextCode:
          body += m_citation.GetSymbol();
          break;
        case kListTextCode:
          if (!m_citation.GetStrings().empty()) body += m_citation.GetStrings().front();
          break;
        default:
          body.push_back(code);
      }
    }
    return Spaced(Text(part, kTemplatePrefix)) + Spaced(body) + Spaced(Text(part, kTemplateSuffix));
  }

  fenk::CFENKString ShortYear(int32_t year) {
    const fenk::CFENKString digits = Digits(year);
    // Years before 1900, and numbers longer than four digits, stay whole.
    if (digits.size() > 4 || year < 1900) return digits;
    // 2007 becomes 07, with the zero added by hand, and 2015 becomes 15.
    if (year >= 2000) {
      const int32_t rest = year - 2000;
      return rest < 10 ? Digits(0) + Digits(rest) : Digits(rest);
    }
    // Two digits are ambiguous once the current century has reached them. If the current year is
    // 2024, 1995 becomes 95, but 1920 stays whole because 20 could mean 2020. Before 2006 the
    // limit is 0, so of these years just 1900 stays whole.
    const int32_t current = m_owner.m_currentYear();
    const int32_t currentTwo = current < 2006 ? 0 : current % 100;
    return year % 100 > currentTwo ? Digits(year % 100) : digits;
  }

  // Digits are the answer both after a caught exception and when GetMonthName returns false.
  fenk::CFENKString MonthName(int32_t month) {
    try {
      const fenk::CDateInfo dates(m_language);
      fenk::CFENKString name;
      if (dates.GetMonthName(month, 0, name)) return name;
    } catch (const sgutil::CException&) {
      // A language without date texts speaks the month's number.
    }
    return Digits(month);
  }

  // A date needs its month and a day or a year. With a day the pattern is list 1, with month and
  // year alone it is list 3, and a set flag in the format information moves on to list 2 or 4. A
  // missing pattern drops the whole piece, prefix and suffix included.
  fenk::CFENKString DatePiece() {
    if (!Has(kMonth)) return {};
    int list = 0;
    if (Has(kDay)) {
      list = 1;
    } else if (Has(kYear)) {
      list = 3;
    } else {
      return {};
    }
    if (m_info.GetFlag() != 0) ++list;
    const fenk::CFENKString pattern = Text(kDate, list);
    if (pattern.empty()) return {};
    fenk::CFENKString body;
    for (const char16_t code : pattern) {
      switch (code) {
        case kMonthNameCode:
          body += MonthName(N(kMonth));
          break;
        case kMonthDigitsCode:
          body += Digits(N(kMonth));
          break;
        case kDayCode:
          if (Has(kDay)) body += Digits(N(kDay));
          break;
        // A pattern chosen for its day may hold a year marker though the citation has no year. The
        // marker then adds nothing, but the literal characters around it remain.
        case kYearCode:
          if (Has(kYear)) body += Digits(N(kYear));
          break;
        case kShortYearCode:
          if (Has(kYear)) body += ShortYear(N(kYear));
          break;
        default:
          body.push_back(code);
      }
    }
    return Spaced(Text(kDate, kDatePrefix)) + Spaced(body) + Spaced(Text(kDate, kDateSuffix));
  }

  fenk::CFENKString SixthPiece() {
    if (!Has(kSixthStart)) return {};
    if (Has(kSixthEnd)) {
      Defer(kSixthPart, N(kSixthEnd));
      return NumberPhrase(kSixthPart, N(kSixthStart));
    }
    fenk::CFENKString text = NumberPhrase(kSixthPart, N(kSixthStart));
    // This word links to the seventh number, so it is added when the citation has one. A range has
    // returned above without it.
    if (Has(kSeventhStart)) text += Text(kSixthPart, kExtraWord);
    return Spaced(text);
  }

  fenk::CFENKString SeventhPiece() {
    if (!Has(kSeventhStart)) return {};
    if (Has(kSeventhEnd)) {
      Defer(kSeventhPart, N(kSeventhEnd));
      return NumberPhrase(kSeventhPart, N(kSeventhStart));
    }
    fenk::CFENKString text;
    if (Has(kSixthStart)) text += Text(kSeventhPart, kExtraWord);
    // A missing start counts as 0 for the comparison. Chapters 3 to 5 take the number word from
    // list 17, while 3 to 3, or no chapter end, takes it from list 14.
    const int32_t chapterStart = Has(kChapterStart) ? N(kChapterStart) : 0;
    const bool severalChapters = Has(kChapterEnd) && N(kChapterEnd) != chapterStart;
    text += NumberPhrase(kSeventhPart, N(kSeventhStart),
                         severalChapters ? kSecondNumberWords : kNumberWords);
    return Spaced(text);
  }

  fenk::CFENKString ParagraphStep() {
    if (!Has(kParagraphStart)) return {};
    return NumberOrRange(kParagraphs, N(kParagraphStart), N(kParagraphEnd));
  }

  // Without the flag this writes pages alone. With it the paragraphs come along, in one of four
  // forms: no page start, no page end, two different pages, or the same page at both ends.
  fenk::CFENKString PagePiece() {
    const bool hasStart = Has(kPageStart);
    const bool hasEnd = Has(kPageEnd);
    if (!PageAndParagraph()) {
      if (!hasStart) return {};
      return NumberOrRange(kPages, N(kPageStart), hasEnd ? N(kPageEnd) : kNone);
    }
    if (!hasStart) return ParagraphStep();
    const bool paragraphStart = Has(kParagraphStart);
    // Page 7 with paragraphs 2 to 4 gives 7 and 2 here, and the 4 after all pieces.
    if (!hasEnd) {
      fenk::CFENKString text = NumberPhrase(kPages, N(kPageStart)) + ParagraphStep();
      return paragraphStart ? text : Spaced(text);
    }
    // Pages 7 to 9 with paragraphs 2 and 4 read 7, 2, range word, 9, 4. Nothing is deferred on
    // this path, so each paragraph stays beside its page.
    if (N(kPageEnd) != N(kPageStart)) {
      // Both pages with their paragraphs, in place.
      fenk::CFENKString start = NumberPhrase(kPages, N(kPageStart));
      fenk::CFENKString text = paragraphStart ? start : Spaced(start);
      if (paragraphStart) text += Spaced(NumberPhrase(kParagraphs, N(kParagraphStart)));
      text += Spaced(Text(kParagraphs, kRangeWord));
      const fenk::CFENKString end = NumberPhrase(kPages, N(kPageEnd));
      text += Has(kParagraphEnd) ? end : Spaced(end);
      if (Has(kParagraphEnd)) text += Spaced(NumberPhrase(kParagraphs, N(kParagraphEnd)));
      return text;
    }
    // Must come before ParagraphStep, which may defer the paragraph's end. Page 7, paragraph 2 to
    // page 7, paragraph 4 then reads 7, 2, 7, 4; the other order would put the final 4 ahead of
    // its page.
    Defer(kPages, N(kPageEnd));
    return NumberPhrase(kPages, N(kPageStart)) + ParagraphStep();
  }

  // The mark is used if it begins with a blank or kFullStopCode. The test for an empty mark comes
  // first because front() needs a character.
  fenk::CFENKString ChapterVerseMark() {
    const fenk::CFENKString mark = Text(kVerses, kExtraWord);
    if (!mark.empty() && (fenk::IsBlankCode(mark.front()) || mark.front() == kFullStopCode))
      return Spaced(mark);
    // The mark's own words have no text here: two spaces.
    return fenk::CFENKString(2, fenk::kRegularSpaceCode);
  }

  fenk::CFENKString ChapterAndVersePiece() {
    if (m_owner.m_chapterAndVerseSpoken) return {};
    // Set even if the piece turns out empty. ElementPiece reads it, so the element has to come
    // after chapters and verses, as the adapter arranges.
    m_owner.m_chapterAndVerseSpoken = true;
    const bool chapters = m_citation.GetFlag(kChapterFlag) != 0;
    const int32_t chapterStart = chapters ? N(kChapterStart) : kNone;
    int32_t chapterEnd = chapters ? N(kChapterEnd) : kNone;
    // An end equal to the start is no chapter range: 3:16 to 3:18 reads 3, mark, 16, range word,
    // 18, without a second 3.
    if (chapterEnd == chapterStart) chapterEnd = kNone;
    const int32_t verseStart = N(kVerseStart);
    const int32_t verseEnd = N(kVerseEnd);
    fenk::CFENKString text;
    if (chapterStart != kNone) text += NumberPhrase(kChapters, chapterStart);
    if (verseStart != kNone) {
      if (chapterStart != kNone) text += ChapterVerseMark();
      text += NumberPhrase(kVerses, verseStart);
    }
    // With two chapters, 3:16 to 4:2 reads 3, mark, 16, range word of the chapters, 4, extra word
    // of the verses, 2.
    if (chapterEnd != kNone) {
      if (chapterStart != kNone) text += Spaced(Text(kChapters, kRangeWord));
      text += NumberPhrase(kChapters, chapterEnd);
    }
    if (verseEnd != kNone) {
      if (chapterEnd != kNone) {
        text += Spaced(Text(kVerses, kExtraWord));
      } else {
        if (verseStart != kNone || chapterStart != kNone) text += Spaced(Text(kVerses, kRangeWord));
        // An end verse without a start verse needs its chapter again: chapter 3 with end verse 5
        // reads 3, range word, 3, extra word, 5.
        if (chapterStart != kNone && verseStart == kNone) {
          text += NumberPhrase(kChapters, chapterStart);
          text += Spaced(Text(kVerses, kExtraWord));
        }
      }
      text += NumberPhrase(kVerses, verseEnd);
    }
    return Spaced(text);
  }

  fenk::CFENKString ElementPiece() {
    if (PageAndParagraph() || Has(kParagraphStart) || !Has(kElementStart)) return {};
    const bool anyChapterOrVerse =
        Has(kChapterStart) || Has(kChapterEnd) || Has(kVerseStart) || Has(kVerseEnd);
    // Both conditions are needed: if neither chapters nor verses were among the spoken parts, the
    // element is still written for a citation that has them.
    if (m_owner.m_chapterAndVerseSpoken && anyChapterOrVerse) return {};
    if (Has(kElementEnd)) {
      // Run writes deferred ends with NumberPhrase, so the start is an ordinal but the end is a
      // number word or digits.
      Defer(kElement, N(kElementEnd));
      return OrdinalPhrase(kElement, N(kElementStart));
    }
    return Spaced(OrdinalPhrase(kElement, N(kElementStart)));
  }

  // Not const, because the run sets the formatter's chapter-and-verse flag.
  CAudiblePublicationCitationFormatter& m_owner;
  const ure::CPublicationCitationInfo& m_citation;
  ure::IPublicationReferenceFormatInfo& m_info;
  std::optional<fenk::CFENKString> m_spacer;
  uint16_t m_language = kDefaultDigits;
  std::vector<std::pair<int, int32_t>> m_deferred;
};

CAudiblePublicationCitationFormatter::CAudiblePublicationCitationFormatter(
    const std::vector<int>& parts, int filterMode, int style, int dateVariant, int numberVariant)
    : CAudiblePublicationCitationFormatter(parts, filterMode, style, dateVariant, numberVariant,
                                           &SystemYear) {}

// The year source is kept and called for each short year from 1900 to 1999, so whatever it refers
// to must live as long as the formatter.
CAudiblePublicationCitationFormatter::CAudiblePublicationCitationFormatter(
    const std::vector<int>& parts, int filterMode, int style, int dateVariant, int numberVariant,
    CurrentYear currentYear)
    : m_parts(parts),
      m_filterMode(filterMode),
      m_dateVariant(dateVariant),
      m_style(style),
      m_numberVariant(numberVariant),
      m_currentYear(std::move(currentYear)) {}

void CAudiblePublicationCitationFormatter::Format(
    fenk::CFENKString& text, const ure::CPublicationCitationInfo& citation,
    ure::IPublicationReferenceFormatInfo& formatInfo) {
  // Without this reset, the flag left by the previous citation would suppress the chapters and
  // verses of this one. As the flag belongs to the formatter, two Format calls on one object must
  // not overlap.
  m_chapterAndVerseSpoken = false;
  CRun run(*this, citation, formatInfo);
  text = run.Run();
}

}  // namespace researchaccplugin
