#include "fenkboimp/bible/elqbiblecitationvalidator.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/bible/ibiblebooknameinfo.h"
#include "fenkboimp/bible/ibiblecluesinfo.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

using Provider = CFENKSystemObjectsProvider;

// The code names and character classes of the separators.
constexpr char16_t kChapterVerseCodeName = 13;
constexpr int kChapterVerseClass = 13;
constexpr char16_t kListCodeName = 16;
constexpr int kListClass = 15;
constexpr char16_t kRangeCodeNames[] = {26, 27, 28};
constexpr int kRangeClasses[] = {16, 14};
constexpr char16_t kCitationCodeName = 14;
constexpr int kCitationClass = 17;

// Numbers compared with the Bible's counts; negative ones name nothing.
bool InRange(int value, uint32_t last) {
  return value >= 1 && static_cast<uint32_t>(value) <= last;
}

}  // namespace

CELQBibleCitationValidator::CELQBibleCitationValidator(sgutil::CSession* session, uint16_t language)
    : m_language(language),
      m_scripts(Provider::GetScriptsInfo(session)),
      m_characters(Provider::GetLanguageCharacterInfo(language, session)),
      m_bible(Provider::GetBibleInfo(kELQVersionName, session)),
      m_bookNames(Provider::GetBibleBookNameInfo(kELQVersionName, language, session)),
      m_clues(Provider::GetBibleCluesInfo(kELQVersionName, language, session)) {
  const sgutil::TMngPointer<ILanguage> object = Provider::GetLanguagesInfo()->GetLanguage(language);
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException);
  m_script = m_scripts->GetScript(object->GetScript());
  m_rightToLeft = m_script->IsRightToLeft();
}

CELQBibleCitationValidator::~CELQBibleCitationValidator() = default;

int CELQBibleCitationValidator::GetBookNumber(const CFENKString& text) {
  const uint32_t book = m_bookNames->GetBookNumber(text);
  return book <= INT_MAX ? static_cast<int>(book) : 0;
}

bool CELQBibleCitationValidator::IsWhiteSpace(char16_t code) { return IsWhiteSpaceCode(code); }

bool CELQBibleCitationValidator::IsDigit(char16_t code) { return m_scripts->IsDigitCode(code); }

// Each separator is known by its code name in the code's script, by the
// language's character class, or by the language's Bible clues.
bool CELQBibleCitationValidator::IsChapterVerseSeparator(char16_t code) {
  return m_scripts->IsCodeMappedTo(code, kChapterVerseCodeName) ||
         m_characters->IsCharacterOfType(code, kChapterVerseClass) ||
         m_clues->IsEntry8FirstCode(code);
}

bool CELQBibleCitationValidator::IsListSeparator(char16_t code) {
  return m_scripts->IsCodeMappedTo(code, kListCodeName) ||
         m_characters->IsCharacterOfType(code, kListClass) || m_clues->IsEntry5FirstCode(code);
}

bool CELQBibleCitationValidator::IsRangeSeparator(char16_t code) {
  return std::ranges::any_of(
             kRangeCodeNames,
             [&](char16_t name) { return m_scripts->IsCodeMappedTo(code, name); }) ||
         std::ranges::any_of(
             kRangeClasses,
             [&](int type) { return m_characters->IsCharacterOfType(code, type); }) ||
         m_clues->IsEntry7FirstCode(code);
}

bool CELQBibleCitationValidator::IsCitationSeparator(char16_t code) {
  return m_scripts->IsCodeMappedTo(code, kCitationCodeName) ||
         m_characters->IsCharacterOfType(code, kCitationClass) || m_clues->IsEntry9FirstCode(code);
}

int CELQBibleCitationValidator::GetMaxBookNameLength() {
  return static_cast<int>(std::min<uint32_t>(m_bookNames->GetMaxNameLength(), INT_MAX));
}

bool CELQBibleCitationValidator::IsSingleChapterBook(int book) const {
  return InRange(book, m_bible->GetBookCount()) &&
         m_bible->GetChapterCount(static_cast<uint32_t>(book)) == 1;
}

bool CELQBibleCitationValidator::IsValidChapter(int book, int chapter) const {
  return InRange(book, m_bible->GetBookCount()) &&
         InRange(chapter, m_bible->GetChapterCount(static_cast<uint32_t>(book)));
}

bool CELQBibleCitationValidator::IsValidVerse(int book, int chapter, int verse) const {
  if (!IsValidChapter(book, chapter)) return false;
  if (verse == 0) return FirstVerse(book, chapter) == 0;
  return InRange(
      verse, m_bible->GetVerseCount(static_cast<uint32_t>(book), static_cast<uint32_t>(chapter)));
}

bool CELQBibleCitationValidator::IsBefore(int book1, int chapter1, int verse1, int book2,
                                          int chapter2, int verse2) {
  return std::tie(book1, chapter1, verse1) < std::tie(book2, chapter2, verse2);
}

// Verse 0 is the superscription of a Psalm that has one.
int CELQBibleCitationValidator::FirstVerse(int book, int chapter) const {
  const bool superscription = static_cast<uint32_t>(book) == m_bible->GetSuperscriptionBook() &&
                              chapter > 0 &&
                              m_bible->HasSuperscription(static_cast<uint32_t>(chapter));
  return superscription ? 0 : 1;
}

int CELQBibleCitationValidator::VerseCount(int book, int chapter) const {
  return static_cast<int>(std::min<uint32_t>(
      m_bible->GetVerseCount(static_cast<uint32_t>(book), static_cast<uint32_t>(chapter)),
      INT_MAX));
}

namespace {

struct SPosition {
  int chapter = 0;
  int verse = 0;
};

bool operator<(const SPosition& a, const SPosition& b) {
  return CELQBibleCitationValidator::IsBefore(0, a.chapter, a.verse, 0, b.chapter, b.verse);
}

// Sets the span and answers false, so that a check reads
// `if (!valid) return Reject(...)`.
bool Reject(int start, int end, int& errorStart, int& errorEnd) {
  errorStart = start;
  errorEnd = end;
  return false;
}

bool Reject(const CitationToken& token, int& errorStart, int& errorEnd) {
  return Reject(token.start, token.end, errorStart, errorEnd);
}

// A part runs from its first number to its last.
bool Reject(const CitationPart& part, int& errorStart, int& errorEnd) {
  const CitationToken& last = part.hasSecondNumber ? part.second : part.first;
  return Reject(part.first.start, last.end, errorStart, errorEnd);
}

}  // namespace

// A book of one chapter: every number is a verse of chapter 1 (written
// alone, or after the chapter as "1:3", as Bible readers write it too), and
// the verses ascend strictly.
bool CELQBibleCitationValidator::ValidateSingleChapterGroup(int book, CitationGroup& group,
                                                            int& errorStart, int& errorEnd) const {
  // The verse of chapter 1 that a part names; 0 for none.
  const auto verseOf = [](const CitationPart& part) {
    if (!part.hasSecondNumber) return part.first.value;
    return part.first.value == 1 ? part.second.value : 0;
  };
  // A part must be one verse of chapter 1, after the verse given.
  const auto isVerseAfter = [this, book, &verseOf](const CitationPart& part, int after) {
    const int verse = verseOf(part);
    return verse > 0 && IsValidVerse(book, 1, verse) && verse > after;
  };
  int previousVerse = 0;
  for (CitationItem& item : group.items) {
    if (!isVerseAfter(item.from, previousVerse)) return Reject(item.from, errorStart, errorEnd);
    item.resolvedStartChapter = 1;
    item.resolvedStartVerse = previousVerse = verseOf(item.from);
    if (!item.isRange) continue;
    if (!isVerseAfter(item.to, previousVerse)) return Reject(item.to, errorStart, errorEnd);
    item.resolvedEndChapter = 1;
    item.resolvedEndVerse = previousVerse = verseOf(item.to);
  }
  return true;
}

// One part of an item of a book of several chapters. A chapter and verse
// make the chapter known for the rest of the group. A single number is a
// chapter until then (starting at its first verse, or ending at its last
// for the end of a range), a verse of the chapter before it afterwards.
bool CELQBibleCitationValidator::ResolvePart(int book, const CitationPart& part, bool isEnd,
                                             int chapterBefore, bool& chapterKnown, int& chapter,
                                             int& verse, int& errorStart, int& errorEnd) const {
  if (part.hasSecondNumber) {
    chapter = part.first.value;
    verse = part.second.value;
    if (!IsValidChapter(book, chapter)) return Reject(part.first, errorStart, errorEnd);
    if (!IsValidVerse(book, chapter, verse)) return Reject(part.second, errorStart, errorEnd);
    chapterKnown = true;
  } else if (!chapterKnown) {
    chapter = part.first.value;
    if (!IsValidChapter(book, chapter)) return Reject(part, errorStart, errorEnd);
    verse = isEnd ? VerseCount(book, chapter) : FirstVerse(book, chapter);
  } else {
    chapter = chapterBefore;
    verse = part.first.value;
    if (!IsValidVerse(book, chapter, verse)) return Reject(part, errorStart, errorEnd);
  }
  return true;
}

// A book of several chapters: every reference lies after the one before
// it, and a bare chapter (before any chapter is known) is the whole
// chapter.
bool CELQBibleCitationValidator::ValidateGroup(int book, CitationGroup& group, int& errorStart,
                                               int& errorEnd) const {
  bool chapterKnown = false;
  SPosition previous;
  for (CitationItem& item : group.items) {
    SPosition start;
    if (!ResolvePart(book, item.from, false, previous.chapter, chapterKnown, start.chapter,
                     start.verse, errorStart, errorEnd)) {
      return false;
    }
    if (!(previous < start)) return Reject(item.from, errorStart, errorEnd);
    item.resolvedStartChapter = start.chapter;
    item.resolvedStartVerse = start.verse;
    previous = start;

    if (item.isRange) {
      SPosition end;
      if (!ResolvePart(book, item.to, true, start.chapter, chapterKnown, end.chapter, end.verse,
                       errorStart, errorEnd)) {
        return false;
      }
      if (!(start < end)) return Reject(item.to, errorStart, errorEnd);
      item.resolvedEndChapter = end.chapter;
      item.resolvedEndVerse = end.verse;
      previous = end;
    } else if (!chapterKnown) {
      item.to = item.from;
      item.isRange = true;
      item.resolvedEndChapter = start.chapter;
      item.resolvedEndVerse = VerseCount(book, start.chapter);
      previous = {item.resolvedEndChapter, item.resolvedEndVerse};
    }
  }
  return true;
}

bool CELQBibleCitationValidator::Validate(CCitationResult& groups, int& errorStart, int& errorEnd) {
  int book = 0;
  for (auto group = groups.begin(); group != groups.end(); ++group) {
    if (group->book != 0) book = group->book;
    int start = 0;
    int end = 0;
    const bool valid = book == 0 ? Reject(group->start, group->end, start, end)
                       : IsSingleChapterBook(book)
                           ? ValidateSingleChapterGroup(book, *group, start, end)
                           : ValidateGroup(book, *group, start, end);
    if (!valid) {
      // The rejected group goes with every group after it.
      groups.erase(group, groups.end());
      errorStart = start;
      errorEnd = end;
      return false;
    }
  }
  return true;
}

}  // namespace fenk
