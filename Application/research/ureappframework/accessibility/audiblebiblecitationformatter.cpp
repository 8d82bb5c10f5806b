/*
 * Builds the spoken text of a single citation or of a list. Format speaks one citation in full,
 * while FormatCollection and FormatWithBookmarks pass their entries in order to AppendListEntry,
 * which leaves out the book and chapter the listener has just heard. What was heard is kept in an
 * SListState that lives for one call, so entries depend on those before them but calls do not
 * depend on each other. Both paths take names from BookName, connecting words from Prelude and
 * verses from AppendVerse.
 */
#include "ureappframework/accessibility/audiblebiblecitationformatter.h"

#include <string>

#include "fenkapputil/contexttextfunctions.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/bible/ibiblebooknameinfo.h"
#include "fenkboimp/bible/ibiblecluesinfo.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languages/ordinalsinfo.h"
#include "sgutil/core/exception.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/accessibility/englishphoneticbiblebooknameinfo.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace ureappframework::accessibility {

namespace {

constexpr char16_t kSpokenVersion[] = u"ELQ";
constexpr char16_t kSpokenBlank = fenk::kRegularSpaceCode;
constexpr uint8_t kSpokenNoVerse = fenk::CBibleCitation::kNoVerse;
constexpr uint16_t kSpokenEnglish = 0;
// Lies below every verse number, so a citation without a verse never compares as greater than the
// last verse and cannot continue a verse list.
constexpr int64_t kNoneSpoken = -1;

// Appends the first code of a clue entry's item 0. The count is checked first because there may be
// no item to ask for, and a zero code adds nothing to the output.
void AppendClueMark(fenk::CFENKString& output, uint32_t count,
                    char16_t (fenk::IBibleCluesInfo::*first)(uint32_t) const,
                    const fenk::IBibleCluesInfo& clues) {
  if (count == 0) return;
  const char16_t mark = (clues.*first)(0);
  if (mark != 0) output.push_back(mark);
}

}  // namespace

// What the list has spoken so far, which decides the next entry's separator and whether its book
// and chapter are said again. The verse is also kNoneSpoken where no later verse may simply be
// added to the list.
struct CAudibleBibleCitationFormatter::SListState {
  int64_t book = kNoneSpoken;
  int64_t chapter = kNoneSpoken;
  int64_t verse = kNoneSpoken;
};

CAudibleBibleCitationFormatter::CAudibleBibleCitationFormatter(uint16_t language, int32_t style,
                                                               bool upperCase, bool verseZeroWord)
    : CAudibleBibleCitationFormatter(fenk::GetDefaultSession(), language, style, upperCase,
                                     verseZeroWord) {}

CAudibleBibleCitationFormatter::CAudibleBibleCitationFormatter(sgutil::CSession* session,
                                                               uint16_t language, int32_t style,
                                                               bool upperCase, bool verseZeroWord)
    : m_session(session),
      m_upperCase(upperCase),
      m_verseZeroWord(verseZeroWord),
      m_language(language),
      m_style(style),
      m_bible(fenk::CFENKSystemObjectsProvider::GetBibleInfo(kSpokenVersion, session)),
      m_bookNames(fenk::CFENKSystemObjectsProvider::GetBibleBookNameInfo(kSpokenVersion, language,
                                                                         session)),
      m_clues(
          fenk::CFENKSystemObjectsProvider::GetBibleCluesInfo(kSpokenVersion, language, session)) {
  // Has to precede the English wrapper below, which is built on the session's book names; past
  // this point the three pointers are used without further checks.
  if (m_bible == nullptr || m_bookNames == nullptr || m_clues == nullptr) {
    SG_THROW(fenk::CFENKSystemNotInitializedException);
  }
  if (language == kSpokenEnglish) {
    // The wrapper is owned here and takes the place of the session's names in m_bookNames, so
    // BookName needs no case for English.
    m_phoneticNames = std::make_unique<CEnglishPhoneticBibleBookNameInfo>(m_bookNames);
    m_bookNames = m_phoneticNames.get();
  }
}

// Defined here, where CEnglishPhoneticBibleBookNameInfo is complete; the header only declares it,
// and unique_ptr needs the full type to delete it.
CAudibleBibleCitationFormatter::~CAudibleBibleCitationFormatter() = default;

uint32_t CAudibleBibleCitationFormatter::Chapters(const fenk::CBibleCitation& citation) const {
  return m_bible->GetChapterCount(citation.GetBook());
}

fenk::CFENKString CAudibleBibleCitationFormatter::Upper(const fenk::CFENKString& text) const {
  return m_upperCase ? fenk::ConvertToUpperFENK(m_session, text, m_language) : text;
}

fenk::CFENKString CAudibleBibleCitationFormatter::BookName(
    const fenk::CBibleCitation& citation) const {
  uint32_t form = static_cast<uint32_t>(m_style);
  // Styles 0 to 2 are shifted to a name form that depends on the span: style 1 gives form 4 for a
  // citation within one chapter or in a book of one chapter, and form 7 for one that crosses
  // chapters. Other styles are passed on as the form itself.
  if (m_style >= 0 && m_style <= 2) {
    const bool within =
        citation.GetEndChapter() == citation.GetStartChapter() || Chapters(citation) < 2;
    form = static_cast<uint32_t>(m_style) + (within ? 3 : 6);
  }
  fenk::CFENKString name;
  // Without a name the result is empty, and the callers then leave out the blank after it too.
  if (!m_bookNames->GetBookName(citation.GetBook(), form, name)) return {};
  try {
    const fenk::COrdinalsInfo ordinals(m_language);
    return fenkapputil::ApplyOrdinals(Upper(name), ordinals, 0, m_session);
  } catch (const sgutil::CException&) {
    // No ordinals for the language: the digits are spoken as they stand.
    return Upper(name);
  }
}

fenk::CFENKString CAudibleBibleCitationFormatter::Number(uint32_t value) const {
  return fenk::ULongToFENKString(value, m_language, 10);
}

fenk::CFENKString CAudibleBibleCitationFormatter::Prelude(const char16_t* key) const {
  // Looked up anew each time: the interface language may have changed.
  const std::u16string text = u" " + FrameworkBundleText(key) + u" ";
  return fenk::ConvertUnicodeToFENK(m_session, text, m_language, 1);
}

// Only verse 0 can become a word, and only when the option is set and the clues hold a non-empty
// one; otherwise the digits are spoken. The result tells AppendListEntry whether a number was
// heard that a later verse can follow.
bool CAudibleBibleCitationFormatter::AppendVerse(fenk::CFENKString& output, uint8_t verse) const {
  if (verse == 0 && m_verseZeroWord && m_clues->GetEntry11ItemCount() > 0) {
    const fenk::CFENKString word = m_clues->GetEntry11Item(0);
    if (!word.empty()) {
      output += Upper(word);
      return true;
    }
  }
  output += Number(verse);
  return false;
}

fenk::CFENKString& CAudibleBibleCitationFormatter::Format(fenk::CFENKString& output,
                                                          const fenk::CBibleCitation& citation) {
  output.clear();
  const uint32_t chapters = Chapters(citation);
  const fenk::CFENKString name = BookName(citation);
  if (!name.empty()) {
    output += name;
    output.push_back(kSpokenBlank);
  }
  // A book of one chapter is spoken with its verse alone. In longer books 3:16-18 becomes the
  // name, 3, the verse prelude, 16, the range prelude and 18.
  if (chapters > 1) {
    output += Number(citation.GetStartChapter());
    if (citation.GetStartVerse() != kSpokenNoVerse)
      output += Prelude(u"ACCESSIBILITY_VERSE_PRELUDE");
  }
  if (citation.GetStartVerse() != kSpokenNoVerse) AppendVerse(output, citation.GetStartVerse());
  if (!citation.IsRange()) return output;
  const bool withinChapter = chapters < 2 || citation.GetEndChapter() == citation.GetStartChapter();
  // A range to "no verse" within its chapter has no end to speak: it is
  // spoken as its start rather than as "to 255".
  if (withinChapter && citation.GetEndVerse() == kSpokenNoVerse) return output;
  if (m_clues->GetEntry7ItemCount() > 0) output += Prelude(u"ACCESSIBILITY_RANGE_PRELUDE");
  if (withinChapter) {
    AppendVerse(output, citation.GetEndVerse());
    return output;
  }
  // A range that crosses chapters names its end chapter: 3:16-4:2 continues after the range
  // prelude with the chapter prelude, 4, the verse prelude and 2.
  output += Prelude(u"ACCESSIBILITY_CHAPTER_PRELUDE");
  output += Number(citation.GetEndChapter());
  if (citation.GetEndVerse() != kSpokenNoVerse) {
    output += Prelude(u"ACCESSIBILITY_VERSE_PRELUDE");
    AppendVerse(output, citation.GetEndVerse());
  }
  return output;
}

// Speaks one entry in the light of those before it. In a book of several chapters, 3:16, 3:18 and
// 4:1 give the name, 3, the verse prelude and 16; then the entry 5 mark and 18; then the entry 9
// mark, 4, the verse prelude and 1.
void CAudibleBibleCitationFormatter::AppendListEntry(fenk::CFENKString& output,
                                                     const fenk::CBibleCitation& citation,
                                                     bool first, SListState& state) {
  const uint32_t chapters = Chapters(citation);
  const uint8_t startVerse = citation.GetStartVerse();
  const int64_t start = startVerse == kSpokenNoVerse ? kNoneSpoken : startVerse;
  if (!first && citation.GetBook() == state.book) {
    // The entry 5 mark is for a later verse of the same chapter. A verse that is equal or goes
    // back, such as 3:16 after 3:18, gets the entry 9 mark, and its chapter is repeated below.
    if ((chapters == 1 || citation.GetStartChapter() == state.chapter) &&
        state.verse != kNoneSpoken && start > state.verse) {
      AppendClueMark(output, m_clues->GetEntry5ItemCount(),
                     &fenk::IBibleCluesInfo::GetEntry5FirstCode, *m_clues);
    } else {
      AppendClueMark(output, m_clues->GetEntry9ItemCount(),
                     &fenk::IBibleCluesInfo::GetEntry9FirstCode, *m_clues);
    }
    output.push_back(kSpokenBlank);
  } else {
    state.book = citation.GetBook();
    // Forgetting the chapter makes it due again, even when the new book's citation has the same
    // chapter number as the last one.
    state.chapter = kNoneSpoken;
    if (!first && !output.empty()) {
      AppendClueMark(output, m_clues->GetEntry9ItemCount(),
                     &fenk::IBibleCluesInfo::GetEntry9FirstCode, *m_clues);
      output.push_back(kSpokenBlank);
    }
    const fenk::CFENKString name = BookName(citation);
    if (!name.empty()) {
      output += name;
      output.push_back(kSpokenBlank);
    }
  }
  // Matches the choice of mark above: in a book of several chapters, the chapter is left out just
  // where the entry 5 mark was used.
  const bool chapterDue = first || citation.GetStartChapter() != state.chapter ||
                          state.verse == kNoneSpoken || start <= state.verse;
  if (chapterDue && chapters > 1) {
    state.chapter = citation.GetStartChapter();
    output += Number(citation.GetStartChapter());
    if (startVerse != kSpokenNoVerse) output += Prelude(u"ACCESSIBILITY_VERSE_PRELUDE");
  }
  // After the verse-zero word the verse counts as not spoken, so a following verse 3 of that
  // chapter comes with its chapter again instead of as a bare number.
  if (startVerse != kSpokenNoVerse)
    state.verse = AppendVerse(output, startVerse) ? kNoneSpoken : startVerse;
  if (!citation.IsRange()) return;
  const uint8_t endVerse = citation.GetEndVerse();
  // In a book of several chapters state.chapter equals the start chapter by now: it was either set
  // above or already the same.
  const bool withinChapter = Chapters(citation) < 2 || citation.GetEndChapter() == state.chapter;
  if (withinChapter && endVerse == kSpokenNoVerse) {
    // No end to speak, as in Format; the range runs to the chapter's end,
    // so a later verse of the chapter is not spoken as a list after it.
    state.verse = kNoneSpoken;
    return;
  }
  output += Prelude(u"ACCESSIBILITY_RANGE_PRELUDE");
  if (withinChapter) {
    state.verse = AppendVerse(output, endVerse) ? kNoneSpoken : endVerse;
    return;
  }
  // The list goes on from the end of the range: after 3:16-4:2, a citation of 4:5 is spoken as 5
  // alone.
  state.chapter = citation.GetEndChapter();
  output += Prelude(u"ACCESSIBILITY_CHAPTER_PRELUDE");
  output += Number(citation.GetEndChapter());
  if (endVerse != kSpokenNoVerse) {
    output += Prelude(u"ACCESSIBILITY_VERSE_PRELUDE");
    state.verse = AppendVerse(output, endVerse) ? kNoneSpoken : endVerse;
  }
}

fenk::CFENKString& CAudibleBibleCitationFormatter::FormatCollection(
    fenk::CFENKString& output, const std::vector<fenk::CBibleCitation>& citations) {
  output.clear();
  SListState state;
  for (size_t i = 0; i < citations.size(); ++i)
    AppendListEntry(output, citations[i], i == 0, state);
  return output;
}

fenk::CFENKString& CAudibleBibleCitationFormatter::FormatWithBookmarks(
    fenk::CFENKString& output, const std::vector<ure::CDocumentIndexBibleCitation>& citations) {
  output.clear();
  SListState state;
  for (size_t i = 0; i < citations.size(); ++i) {
    // The bookmark goes in before AppendListEntry runs, so it also stands before the mark and
    // blank that separate the entry from the previous one.
    output += speechmarkup::BookmarkElement(citations[i].GetSecondValue(), false);
    AppendListEntry(output, citations[i], i == 0, state);
  }
  return output;
}

}  // namespace ureappframework::accessibility
