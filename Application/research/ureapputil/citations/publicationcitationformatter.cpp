/*
 * Writes a publication citation as text from the citation's numbers, flags and titles and the
 * wording entries of the publication's format info. Format makes a short-lived CRun, which picks
 * the parts to print, builds the text of each, joins them with the general separator or a blank,
 * and appends the last numbers that label styles 3 and 4 put off to the end. Chapters and verses
 * are two parts but print as one text, so the formatter object holds a flag that each Format call
 * resets; one object can therefore serve only one Format call at a time.
 */
#include "ureapputil/citations/publicationcitationformatter.h"

#include <algorithm>
#include <optional>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/languages/dateinfo.h"
#include "sgutil/time/calendar.h"
#include "sgutil/time/calendardatetime.h"
#include "sgutil/time/timestamp.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/publicationcitationinfo.h"

namespace ureapputil {

namespace citationformat {

using EPart = CDocumentDescriptionFormat::EPart;

constexpr int32_t kNone = ure::CPublicationCitationInfo::kNotSet;

// Citation numbers and flags.
enum : uint32_t {
  kYear = 0,
  kMonth = 1,
  kDay = 2,
  kSecondIssue = 3,
  kFirstIssue = 4,
  kRangeBFirst = 6,
  kRangeBLast = 7,
  kParagraphFirst = 10,
  kParagraphLast = 11,
  kVerseFirst = 14,
  kVerseLast = 15,
  kChapterFirst = 16,
  kChapterLast = 17,
  kRangeAFirst = 18,
  kRangeALast = 19,
  kPageFirst = 20,
  kPageLast = 21,
};
// These two are indexes for GetFlag. With the first set, FormatPages writes the paragraphs beside
// their pages and the paragraphs part prints nothing; without the second, chapter numbers stay out
// of the chapter and verse text.
constexpr uint32_t kPagesCarryParagraphsFlag = 4;
constexpr uint32_t kShowChapterFlag = 5;

// Template and marker codes.
constexpr char16_t kNoSeparatorMark = 0xFB58;
constexpr char16_t kMonthNameCode = 0xFB7C;
constexpr char16_t kMonthNumberCode = 0xFB7B;
constexpr char16_t kDayCode = 0xFB7D;
constexpr char16_t kYearCode = 0xFB8C;
constexpr char16_t kShortYearCode = 0xFB7A;
constexpr char16_t kTitleCode = 0xFB8E;
constexpr char16_t kShortTitleCode = 0xFB89;
constexpr char16_t kDocumentTitleCode = 0xFB8D;
constexpr char16_t kDocumentNumberCode = 0xFB8A;

constexpr int kGeneralSeparatorKey = 3;
constexpr int kJoinerKey = 15;

int32_t SystemYear() {
  return sgutil::CCalendarDateTime(sgutil::CCalendar(), sgutil::CTimeStamp()).GetYear();
}

bool IsOneOf(uint32_t part, std::initializer_list<uint32_t> parts) {
  return std::find(parts.begin(), parts.end(), part) != parts.end();
}

// An empty prefix never matches, as an empty suffix never does in EndsWith, so a match means there
// is really a separator to drop or leave out.
bool StartsWith(const fenk::CFENKString& text, const fenk::CFENKString& prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const fenk::CFENKString& text, const fenk::CFENKString& suffix) {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A missing entry and an empty one both count as no separator, so a separator that is returned is
// never empty.
std::optional<fenk::CFENKString> GeneralSeparator(ure::IPublicationReferenceFormatInfo& info) {
  if (info.GetGeneralClueNumber(kGeneralSeparatorKey) == 0) return std::nullopt;
  fenk::CFENKString separator = info.GetGeneralClueText(kGeneralSeparatorKey, 0);
  if (separator.empty()) return std::nullopt;
  return separator;
}

}  // namespace citationformat

using namespace citationformat;

// One Format call: the citation, the format info and the numbers deferred
// to the end.
class CPublicationCitationFormatter::CRun {
 public:
  // The run keeps references to the owner, the citation and the format info, so it must not
  // outlive the Format call that made it.
  CRun(CPublicationCitationFormatter& owner, const ure::CPublicationCitationInfo& citation,
       ure::IPublicationReferenceFormatInfo& info)
      : m_owner(owner),
        m_format(owner.m_format),
        m_citation(citation),
        m_info(info),
        m_separator(GeneralSeparator(info)) {
    // The range is tested before the cast, because a negative or large language would otherwise be
    // cut to some other valid index.
    const int32_t language = info.GetLanguage();
    m_language = language >= 0 && language < fenk::kNoLanguageIndex
                     ? static_cast<uint16_t>(language)
                     : fenk::kNoLanguageIndex;
  }

  fenk::CFENKString Run() {
    fenk::CFENKString text;
    for (uint32_t part : EffectiveParts()) {
      fenk::CFENKString partText = FormatPart(part);
      if (!m_separator) {
        // Without a general separator the parts bring none of their own.
        text = Apart(text, partText);
        continue;
      }
      // Wrapped parts carry the separator on both sides, so one of the two that meet is dropped.
      // With a blank as separator, " 5 " and " 7 " become " 5 7 ".
      if (!text.empty() && !partText.empty() && EndsWith(text, *m_separator) &&
          StartsWith(partText, *m_separator)) {
        partText.erase(0, m_separator->size());
      }
      text += partText;
    }
    // The deferred last numbers follow in the order of their parts. In label style 3, pages 5 to 7
    // and paragraphs 2 to 4 write 5 and 2 first, then 7 and 4.
    for (const auto& [value, part] : m_deferred) {
      text = Apart(text, FormatNumber(value, part, true));
    }
    text.TrimSpaces();
    return text;
  }

 private:
  int32_t N(uint32_t number) const { return m_citation.GetNumber(number); }
  bool Has(uint32_t number) const { return N(number) != kNone; }
  int32_t Style() const { return m_format.LabelStyle; }
  bool Style13() const { return Style() == 1 || Style() == 3; }
  bool Style24() const { return Style() == 2 || Style() == 4; }
  bool Style34() const { return Style() == 3 || Style() == 4; }

  // Asks for the number of entries first, so a missing entry or an index past the end gives an
  // empty text and callers can add the result without a test.
  fenk::CFENKString Entry(uint32_t part, int key, uint32_t index = 0) {
    if (m_info.GetClueNumber(static_cast<int>(part), key) <= index) return {};
    return m_info.GetClueText(static_cast<int>(part), key, index);
  }
  bool HasEntry(uint32_t part, int key) {
    return m_info.GetClueNumber(static_cast<int>(part), key) > 0;
  }
  fenk::CFENKString Wrap(const fenk::CFENKString& text) { return WrapInSeparators(text, m_info); }
  // The two texts with a separator between them when neither brings one:
  // the general separator, or a blank where the publication's texts have
  // none. Parts and numbers without labels would otherwise run together
  // ("Genesis" and "1:1" as "Genesis1:1", "5" and "7" as "57"). A side
  // marked to take no separator keeps its mark's meaning.
  fenk::CFENKString Apart(const fenk::CFENKString& first, const fenk::CFENKString& second) {
    // The tests for empty texts must stay in front: back and front may not be called on an empty
    // string.
    if (first.empty() || second.empty() || first.back() == kNoSeparatorMark ||
        second.front() == kNoSeparatorMark || first.back() == fenk::kRegularSpaceCode ||
        second.front() == fenk::kRegularSpaceCode) {
      return first + second;
    }
    if (m_separator) {
      if (EndsWith(first, *m_separator) || StartsWith(second, *m_separator)) return first + second;
      return first + *m_separator + second;
    }
    return first + fenk::kRegularSpaceCode + second;
  }

  // --- Which parts print -------------------------------------------------

  bool IsPresent(uint32_t part) const {
    // A part prints only if it was among the parts given to the constructor, even when the format
    // or the format info lists it.
    if (std::find(m_owner.m_parts.begin(), m_owner.m_parts.end(), part) == m_owner.m_parts.end()) {
      return false;
    }
    return HasValue(part);
  }

  // Parts without a number of their own, such as the titles, count as present. A year alone is not
  // a date. The part formatters rely on this test having passed and read the first number of their
  // range without asking again.
  bool HasValue(uint32_t part) const {
    switch (part) {
      case EPart::kDate:
        return Has(kMonth) || Has(kDay);
      case EPart::kFirstIssueNumber:
        return Has(kFirstIssue);
      case EPart::kSecondIssueNumber:
        return Has(kSecondIssue);
      case EPart::kRangeA:
        return Has(kRangeAFirst);
      case EPart::kRangeB:
        return Has(kRangeBFirst);
      case EPart::kPages:
        return Has(kPageFirst);
      case EPart::kParagraphs:
        return Has(kParagraphFirst);
      case EPart::kChapters:
        return Has(kChapterFirst);
      case EPart::kVerses:
        return Has(kVerseFirst);
      default:
        return true;
    }
  }

  // Candidates come from the format, or from the format info when the format names none, and their
  // order is the order of printing. Selection mode 0 drops parts that another candidate covers,
  // mode 2 applies the fixed rules below, and other modes keep each present part.
  std::vector<uint32_t> EffectiveParts() {
    std::vector<uint32_t> candidates = m_format.Parts;
    if (candidates.empty()) {
      for (int type : m_info.GetFormatTypes()) candidates.push_back(static_cast<uint32_t>(type));
    }
    std::vector<uint32_t> parts;
    for (uint32_t part : candidates) {
      if (!IsPresent(part)) continue;
      bool keep = true;
      if (m_format.SelectionMode == 0) {
        keep = !IsCovered(part, candidates);
      } else if (m_format.SelectionMode == 2) {
        // Mode 2 keeps the coarsest useful place: issue numbers and paragraphs are dropped, the
        // two ranges give way to pages, and pages give way to chapters or verses.
        if (IsOneOf(part,
                    {EPart::kFirstIssueNumber, EPart::kSecondIssueNumber, EPart::kParagraphs})) {
          keep = false;
        } else if (IsOneOf(part, {EPart::kRangeA, EPart::kRangeB})) {
          keep = !Has(kPageFirst);
        } else if (part == EPart::kPages) {
          keep = !Has(kChapterFirst) && !Has(kVerseFirst);
        }
      }
      if (keep) parts.push_back(part);
    }
    return parts;
  }

  // Tells whether another part already says the same as this one. It collects the part and its
  // alternatives in a group, looks for the group's primary part, and answers true when there is
  // one and it is a different part. With chapter 3 and page 40 both candidates and no primary
  // pairs, the chapters are primary: the pages are covered and the chapters print. A group without
  // a primary covers nothing.
  bool IsCovered(uint32_t part, const std::vector<uint32_t>& candidates) {
    const auto isCandidate = [&](uint32_t p) {
      return std::find(candidates.begin(), candidates.end(), p) != candidates.end();
    };
    std::vector<uint32_t> group = {part};
    const auto addCandidates = [&](std::initializer_list<uint32_t> related, bool presentOnly) {
      for (uint32_t p : related) {
        if (isCandidate(p) && (!presentOnly || HasValue(p))) group.push_back(p);
      }
    };
    const bool chaptersOrVerses = Has(kChapterFirst) || Has(kVerseFirst);
    const bool pagesOrParagraphs = Has(kPageFirst) || Has(kParagraphFirst);
    switch (part) {
      case EPart::kDate:
        if ((Has(kFirstIssue) || Has(kSecondIssue)) &&
            (isCandidate(EPart::kFirstIssueNumber) || isCandidate(EPart::kSecondIssueNumber))) {
          addCandidates({EPart::kFirstIssueNumber, EPart::kSecondIssueNumber}, true);
        }
        break;
      case EPart::kFirstIssueNumber:
      case EPart::kSecondIssueNumber:
        if (HasValue(EPart::kDate) && isCandidate(EPart::kDate)) group.push_back(EPart::kDate);
        break;
      case EPart::kRangeB:
        // Asking Has first keeps two unset last numbers from counting as equal. This answer and
        // the matching one for pages come before the primary pairs are looked at, so the pairs do
        // not change them.
        if (Has(kPageFirst) && Has(kRangeBLast) && N(kRangeBLast) == N(kPageLast)) return false;
        if (Has(kPageFirst) && isCandidate(EPart::kPages)) group.push_back(EPart::kPages);
        break;
      case EPart::kPages:
        if (chaptersOrVerses && (isCandidate(EPart::kChapters) || isCandidate(EPart::kVerses))) {
          addCandidates({EPart::kChapters, EPart::kVerses}, false);
        }
        if (Has(kRangeBFirst) && isCandidate(EPart::kRangeB)) {
          // When range B ends on the last page, or has no last number, the pages are left out in
          // its favour.
          if (Has(kPageFirst) && (!Has(kRangeBLast) || N(kRangeBLast) == N(kPageLast))) {
            return true;
          }
          group.push_back(EPart::kRangeB);
        }
        break;
      case EPart::kParagraphs:
        if (chaptersOrVerses && (isCandidate(EPart::kChapters) || isCandidate(EPart::kVerses))) {
          addCandidates({EPart::kChapters, EPart::kVerses}, false);
        }
        break;
      case EPart::kChapters:
      case EPart::kVerses:
        // Chapters and verses do not enter each other's group here, so neither covers the other;
        // FormatChapterAndVerse makes sure that they print once.
        if (pagesOrParagraphs && (isCandidate(EPart::kPages) || isCandidate(EPart::kParagraphs))) {
          addCandidates({EPart::kPages, EPart::kParagraphs}, false);
        }
        break;
      default:
        break;
    }
    const auto inGroup = [&](uint32_t p) {
      return std::find(group.begin(), group.end(), p) != group.end();
    };
    const auto anyOf = [&](std::initializer_list<uint32_t> parts) {
      return std::any_of(parts.begin(), parts.end(), inGroup);
    };
    std::optional<uint32_t> primary;
    // The first pair with both members in the group wins, and its first member then covers each
    // other member of the group, not only its partner. The built-in order below is used only when
    // no pair matches.
    for (const auto& [x, y] : m_format.PrimaryPairs) {
      if (inGroup(x) && inGroup(y)) {
        primary = x;
        break;
      }
    }
    if (!primary) {
      if (inGroup(EPart::kChapters) && anyOf({EPart::kRangeB, EPart::kPages, EPart::kParagraphs})) {
        primary = EPart::kChapters;
      } else if (inGroup(EPart::kVerses) &&
                 anyOf({EPart::kRangeB, EPart::kPages, EPart::kParagraphs})) {
        primary = EPart::kVerses;
      } else if (inGroup(EPart::kDate) &&
                 anyOf({EPart::kFirstIssueNumber, EPart::kSecondIssueNumber})) {
        primary = EPart::kDate;
      }
    }
    return primary && *primary != part;
  }

  // --- The parts' texts ---------------------------------------------------

  fenk::CFENKString FormatPart(uint32_t part) {
    switch (part) {
      case EPart::kDate:
        return FormatDate();
      case EPart::kFirstIssueNumber:
        return Wrap(FormatNumber(N(kFirstIssue), part, true));
      case EPart::kSecondIssueNumber:
        return Wrap(FormatNumber(N(kSecondIssue), part, true));
      case EPart::kRangeA:
        return FormatRangeA();
      case EPart::kRangeB:
        return FormatRangeB();
      case EPart::kPages:
        return FormatPages();
      case EPart::kParagraphs:
        // FormatPages has the paragraphs in its own text in this case; printing them here would
        // repeat them.
        if (m_citation.GetFlag(kPagesCarryParagraphsFlag) != 0) return {};
        return FormatNumbers(part, N(kParagraphFirst), N(kParagraphLast));
      case EPart::kChapters:
      case EPart::kVerses:
        return FormatChapterAndVerse();
      default:
        return FormatTitle(part);
    }
  }

  // A number or a range of a part, or its first number with the last
  // deferred to the end (label styles 3 and 4, not wrapped).
  fenk::CFENKString FormatNumbers(uint32_t part, int32_t first, int32_t last) {
    // A last number equal to the first is no range: pages 5 to 5 print as the single number 5.
    if (last == kNone || last == first) return Wrap(FormatNumber(first, part, true));
    if (Style34()) {
      m_deferred.emplace_back(last, part);
      return FormatNumber(first, part, true);
    }
    return Wrap(FormatRange(first, last, part, true));
  }

  fenk::CFENKString FormatRangeA() {
    const uint32_t part = EPart::kRangeA;
    if (Has(kRangeALast)) {
      if (Style34()) {
        m_deferred.emplace_back(N(kRangeALast), part);
        return FormatNumber(N(kRangeAFirst), part, true);
      }
      return FormatRange(N(kRangeAFirst), N(kRangeALast), part, true);
    }
    fenk::CFENKString text = FormatNumber(N(kRangeAFirst), part, true);
    // The joiner leads over to range B, which is expected to follow. FormatRangeB adds its own
    // joiner in front when range A has a number.
    if (Has(kRangeBFirst)) text += Entry(part, kJoinerKey);
    return Wrap(text);
  }

  fenk::CFENKString FormatRangeB() {
    const uint32_t part = EPart::kRangeB;
    if (!Has(kRangeBLast)) {
      fenk::CFENKString text;
      if (Has(kRangeAFirst)) text += Entry(part, kJoinerKey);
      const bool severalChapters =
          Has(kChapterFirst) && Has(kChapterLast) && N(kChapterFirst) != N(kChapterLast);
      // A single number that stands beside a span of different chapters takes its wording from the
      // plural entries.
      text += FormatNumber(N(kRangeBFirst), part, !severalChapters);
      return Wrap(text);
    }
    if (Style34()) {
      m_deferred.emplace_back(N(kRangeBLast), part);
      return FormatNumber(N(kRangeBFirst), part, true);
    }
    return Wrap(FormatRange(N(kRangeBFirst), N(kRangeBLast), part, true));
  }

  fenk::CFENKString FormatPages() {
    const uint32_t part = EPart::kPages;
    if (m_citation.GetFlag(kPagesCarryParagraphsFlag) == 0) {
      return FormatNumbers(part, N(kPageFirst), N(kPageLast));
    }
    fenk::CFENKString text = FormatNumber(N(kPageFirst), part, true);
    if (Has(kParagraphFirst)) {
      text = Apart(text, FormatNumber(N(kParagraphFirst), EPart::kParagraphs, true));
    }
    // Only what differs from the start is repeated after the joiner. Page 5 with paragraphs 2 to 4
    // writes 5, 2, the joiner and 4, without a second 5.
    const bool lastPage = Has(kPageLast) && N(kPageLast) != N(kPageFirst);
    const bool lastParagraph = Has(kParagraphLast) && N(kParagraphLast) != N(kParagraphFirst);
    if (lastPage || lastParagraph) {
      text += Wrap(Entry(EPart::kParagraphs, Style34() ? 4 : 3));
      if (lastPage) text = Apart(text, FormatNumber(N(kPageLast), part, true));
      if (lastParagraph) {
        text = Apart(text, FormatNumber(N(kParagraphLast), EPart::kParagraphs, true));
      }
    }
    return Wrap(text);
  }

  fenk::CFENKString RangeJoiner(uint32_t part) {
    return Entry(part, Style() == 0 || Style() == 1 || Style() == 3 ? 3 : 4);
  }

  // Writes chapters and verses as one text, whichever of the two parts comes first; the second
  // call finds the flag set and gives an empty text. With ":" as verse joiner, "-" as range
  // joiner, no labels and no separator, chapter 3 with verses 16 to 18 gives "3:16-18", and 3:16
  // to 4:2 gives "3:16-4:2".
  fenk::CFENKString FormatChapterAndVerse() {
    if (m_owner.m_chapterAndVersePrinted) return {};
    m_owner.m_chapterAndVersePrinted = true;
    const bool showChapter = m_citation.GetFlag(kShowChapterFlag) != 0;
    const int32_t c1 = N(kChapterFirst);
    // An end chapter equal to the start is treated as unset, so that it is not written a second
    // time.
    const int32_t c2 = N(kChapterLast) == c1 ? kNone : N(kChapterLast);
    const int32_t v1 = N(kVerseFirst);
    int32_t v2 = N(kVerseLast);
    const bool printC1 = showChapter && c1 != kNone;
    const bool printC2 = showChapter && c2 != kNone;
    // A last verse equal to the first within one chapter is no range.
    if (!printC2 && v2 == v1) v2 = kNone;
    fenk::CFENKString text;
    if (printC1) text += FormatNumber(c1, EPart::kChapters, true);
    if (v1 != kNone) {
      if (printC1) text += Wrap(Entry(EPart::kVerses, kJoinerKey));
      text += FormatNumber(v1, EPart::kVerses, true);
    }
    if (printC2) {
      text += Wrap(RangeJoiner(EPart::kChapters));
      text += FormatNumber(c2, EPart::kChapters, true);
    }
    if (v2 != kNone) {
      if (printC2) {
        text += Wrap(Entry(EPart::kVerses, kJoinerKey));
      } else {
        if (printC1 || v1 != kNone) text += Wrap(RangeJoiner(EPart::kVerses));
        // With a last verse but no first one, the chapter is repeated so that the verse has
        // something to belong to: chapter 3 up to verse 5 gives "3-3:5".
        if (printC1 && v1 == kNone) {
          text += FormatNumber(c1, EPart::kChapters, true);
          text += Wrap(Entry(EPart::kVerses, kJoinerKey));
        }
      }
      text += FormatNumber(v2, EPart::kVerses, true);
    }
    return Wrap(text);
  }

  fenk::CFENKString Digits(int32_t value) { return fenk::LongToFENKString(value, m_language, 10); }

  // The entries under the key are words for 1, 2, 3 and so on, so value 3 reads index 2. With 12
  // entries, 13 falls back to digits. Testing for a positive value first keeps a negative one from
  // turning into a huge unsigned count.
  fenk::CFENKString NumberWord(int32_t value, uint32_t part, int key) {
    if (value > 0 &&
        m_info.GetClueNumber(static_cast<int>(part), key) >= static_cast<uint32_t>(value)) {
      return Entry(part, key, static_cast<uint32_t>(value - 1));
    }
    return Digits(value);
  }

  // Label styles 1 and 3 take their prefix and suffix from keys 6 and 10, styles 2 and 4 from keys
  // 5 and 9; other styles print the bare number. The number style and the singular flag choose
  // which word entries NumberWord reads.
  fenk::CFENKString FormatNumber(int32_t value, uint32_t part, bool singular) {
    fenk::CFENKString prefix;
    fenk::CFENKString suffix;
    if (Style13()) {
      prefix = Entry(part, 6);
      suffix = Entry(part, 10);
    } else if (Style24()) {
      prefix = Entry(part, 5);
      suffix = Entry(part, 9);
    }
    const int key = m_format.NumberStyle == 0 ? (singular ? 14 : 17) : (singular ? 13 : 16);
    return Wrap(prefix) + NumberWord(value, part, key) + Wrap(suffix);
  }

  // The label, the first number, the joiner and the last number. The
  // label of style 1 (key 8) and style 2 (key 7) goes in front; the joiner
  // between the numbers is the range joiner that the chapter and verse
  // ranges use (key 3, key 4 for styles 2 and 4, each standing in for the
  // other when missing), wrapped as they wrap it.
  fenk::CFENKString FormatRange(int32_t first, int32_t last, uint32_t part, bool singular) {
    fenk::CFENKString label;
    fenk::CFENKString suffix;
    // Only styles 1 and 2 need labels here, because the callers defer the last number for styles 3
    // and 4 and do not reach this method.
    if (Style() == 1) {
      label = Entry(part, 8);
      suffix = Entry(part, 12);
    } else if (Style() == 2) {
      label = Entry(part, 7);
      suffix = Entry(part, 11);
    }
    const int joinerKey = Style24() ? 4 : 3;
    fenk::CFENKString joiner = Entry(part, joinerKey);
    if (joiner.empty()) joiner = Entry(part, joinerKey == 3 ? 4 : 3);
    const int firstKey = m_format.NumberStyle == 0 ? (singular ? 14 : 17) : (singular ? 13 : 16);
    // The last number uses the singular entries whatever the caller asked for; the flag changes
    // only the first number.
    const int lastKey = m_format.NumberStyle == 0 ? 14 : 13;
    return Wrap(label) + NumberWord(first, part, firstKey) + Wrap(joiner) +
           NumberWord(last, part, lastKey) + Wrap(suffix);
  }

  // Years outside 1900 to 9999 stay in full. A year of the 1900s is shortened only while it can't
  // be taken for a recent one: if the current year is 2024, 1987 gives "87" but 1915 stays "1915",
  // since 15 is not above 24. Later years are always cut to two digits, so 2007 gives "07".
  fenk::CFENKString ShortYear(int32_t year) {
    if (year > 9999 || year < 1900) return Digits(year);
    const int32_t twoDigits = year % 100;
    if (year < 2000) {
      const int32_t current = m_owner.m_currentYear();
      if (!(current <= 2005 || twoDigits > current % 100)) return Digits(year);
    }
    return twoDigits < 10 ? Digits(0) + Digits(twoDigits) : Digits(twoDigits);
  }

  // The digits are also used when the lookup answers false, so a month never vanishes from the
  // date.
  fenk::CFENKString MonthName(int32_t month) {
    try {
      fenk::CDateInfo dates(m_language);
      fenk::CFENKString name;
      if (dates.GetMonthName(month, 0, name)) return name;
    } catch (const std::exception&) {
      // A language without date texts writes the month's number.
    }
    return Digits(month);
  }

  // Fills the date pattern of the format info. The pattern's key depends on whether there is a
  // day, on the date style and on the info's flag. A month needs a day or a year beside it;
  // without either, or without an entry for the key, the date prints nothing.
  fenk::CFENKString FormatDate() {
    const uint32_t part = EPart::kDate;
    if (!Has(kMonth)) return {};
    const bool alternative = m_info.GetFlag() != 0;
    const bool dateStyle = m_format.DateStyle != 0;
    int key = 0;
    if (Has(kDay)) {
      key = dateStyle ? (alternative ? 10 : 9) : (alternative ? 2 : 1);
    } else if (Has(kYear)) {
      key = dateStyle ? (alternative ? 12 : 11) : (alternative ? 4 : 3);
    } else {
      return {};
    }
    if (!HasEntry(part, key)) return {};
    const fenk::CFENKString pattern = Entry(part, key);
    fenk::CFENKString prefix;
    fenk::CFENKString suffix;
    if (Style13()) {
      prefix = Entry(part, dateStyle ? 14 : 6);
      suffix = Entry(part, dateStyle ? 16 : 8);
    } else if (Style24()) {
      prefix = Entry(part, dateStyle ? 13 : 5);
      suffix = Entry(part, dateStyle ? 15 : 7);
    }
    fenk::CFENKString body;
    // Codes are replaced by their values and other characters are copied. A day or year code whose
    // number is not set writes nothing.
    for (char16_t code : pattern) {
      switch (code) {
        case kMonthNameCode:
          body += MonthName(N(kMonth));
          break;
        case kMonthNumberCode:
          body += Digits(N(kMonth));
          break;
        case kDayCode:
          if (Has(kDay)) body += Digits(N(kDay));
          break;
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
    return Wrap(prefix) + body + Wrap(suffix);
  }

  fenk::CFENKString FormatTitle(uint32_t part) {
    // The entry under key 1 decides whether the title prints at all, even when the chosen template
    // lies under key 6 or 7.
    if (!HasEntry(part, 1)) return {};
    fenk::CFENKString prefix;
    fenk::CFENKString suffix;
    if (Style24()) {
      prefix = Entry(part, 2);
      suffix = Entry(part, 4);
    } else if (Style13()) {
      prefix = Entry(part, 3);
      suffix = Entry(part, 5);
    }
    const int32_t choice =
        part == EPart::kPublicationTitle ? m_format.TitleTemplate : m_format.DocumentTitleTemplate;
    const int key = choice == 1 ? 7 : choice == 2 ? 6 : 1;
    fenk::CFENKString pattern = Entry(part, key);
    // Without a template text, a pattern of a single code stands in, so the title or the document
    // number prints alone.
    if (pattern.empty()) {
      if (part == EPart::kPublicationTitle) {
        pattern = fenk::CFENKString(1, choice == 2 ? kShortTitleCode : kTitleCode);
      } else {
        pattern = fenk::CFENKString(1, choice == 1 ? kDocumentNumberCode : kDocumentTitleCode);
      }
    }
    const fenk::CFENKString title = m_citation.GetTitle();
    fenk::CFENKString body;
    for (char16_t code : pattern) {
      switch (code) {
        case kTitleCode:
        case kShortTitleCode:
          body += title;
          break;
        case kDocumentTitleCode:
          if (!m_citation.GetStrings().empty()) body += m_citation.GetStrings().front();
          break;
        case kDocumentNumberCode:
          // The document number comes from the first text reference; a citation without one leaves
          // the code's place empty, as a missing document title does above.
          if (!m_citation.GetTextReferences().empty()) {
            body += Digits(m_citation.GetTextReferences().front().GetDocument());
          }
          break;
        case kYearCode:
          if (Has(kYear)) body += Digits(N(kYear));
          break;
        default:
          body.push_back(code);
      }
    }
    return Wrap(prefix) + body + Wrap(suffix);
  }

  CPublicationCitationFormatter& m_owner;
  const CDocumentDescriptionFormat& m_format;
  const ure::CPublicationCitationInfo& m_citation;
  ure::IPublicationReferenceFormatInfo& m_info;
  // Read once per run; having no value also switches Run and Apart to joining with blanks.
  std::optional<fenk::CFENKString> m_separator;
  uint16_t m_language = fenk::kNoLanguageIndex;
  // Last numbers with their part, put off by label styles 3 and 4. The part is kept because it
  // selects the labels and words when Run appends the number.
  std::vector<std::pair<int32_t, uint32_t>> m_deferred;
};

CPublicationCitationFormatter::CPublicationCitationFormatter(
    const std::vector<uint32_t>& parts, const CDocumentDescriptionFormat& format)
    : CPublicationCitationFormatter(parts, format, &SystemYear) {}

// Takes the source of the current year as an argument, so that the shortening of years need not
// depend on the system clock.
CPublicationCitationFormatter::CPublicationCitationFormatter(
    const std::vector<uint32_t>& parts, const CDocumentDescriptionFormat& format,
    FCurrentYear currentYear)
    : m_parts(parts), m_format(format), m_currentYear(std::move(currentYear)) {}

void CPublicationCitationFormatter::Format(fenk::CFENKString& text,
                                           const ure::CPublicationCitationInfo& citation,
                                           ure::IPublicationReferenceFormatInfo& formatInfo) {
  // Without this reset a second call on the same object would leave out its chapters and verses.
  m_chapterAndVersePrinted = false;
  CRun run(*this, citation, formatInfo);
  // Assigned only after the run has finished, so an exception on the way leaves the caller's text
  // as it was.
  text = run.Run();
}

void CPublicationCitationFormatter::GetRequestedFields(std::vector<int>& fields) {
  // Gives the parts of the constructor, not those of the format, and replaces what the list held.
  fields.assign(m_parts.begin(), m_parts.end());
}

// Puts the general separator on each side that does not have it yet. A mark at either end is
// removed instead and keeps the separator away from that side: with "-" as separator, "5" gives
// "-5-", and "5" with a mark in front gives "5-". A text that is only the mark comes back
// unchanged.
fenk::CFENKString CPublicationCitationFormatter::WrapInSeparators(
    const fenk::CFENKString& text, ure::IPublicationReferenceFormatInfo& formatInfo) {
  if (text.empty() || text == fenk::CFENKString(1, kNoSeparatorMark)) return text;
  const std::optional<fenk::CFENKString> separator = GeneralSeparator(formatInfo);
  if (!separator) return text;
  fenk::CFENKString result = text;
  if (result.front() == kNoSeparatorMark) {
    result.erase(0, 1);
  } else if (!StartsWith(result, *separator)) {
    result.insert(0, *separator);
  }
  if (!result.empty() && result.back() == kNoSeparatorMark) {
    result.pop_back();
  } else if (!EndsWith(result, *separator)) {
    result += *separator;
  }
  return result;
}

}  // namespace ureapputil
