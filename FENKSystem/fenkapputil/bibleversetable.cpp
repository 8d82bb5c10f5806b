/*
 * Lays the chapters of a Bible end to end on one number line and converts between verse numbers,
 * book, chapter and verse, and citations. The constructor walks the books once and records each
 * chapter's start number, verse count and heading; the conversions afterwards only read these
 * records. Going to a number is a checked lookup plus an offset, going back is a binary search
 * over the chapter starts, and the citation functions build on these two.
 */
#include "fenkapputil/bibleversetable.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/bible/ibibleinfo.h"

namespace fenkapputil {

SG_DEFINE_EXCEPTION(CBibleVerseTableArgumentException, sgutil::CLogicException,
                    u"The verse does not exist in the Bible.");

namespace {

[[noreturn]] void ThrowNoSuchVerse(const std::string& what) {
  // Widening char by char is enough here, as the callers pass only ASCII text and digits.
  const std::u16string wide(what.begin(), what.end());
  SG_THROW(CBibleVerseTableArgumentException, u"The verse does not exist in the Bible: " + wide);
}

}  // namespace

CBibleVerseTable::CBibleVerseTable(const fenk::IBibleInfo& info) {
  uint32_t number = 0;
  const uint32_t headingBook = info.GetSuperscriptionBook();
  m_books.resize(info.GetBookCount());
  for (uint32_t book = 1; book <= m_books.size(); ++book) {
    const uint32_t chapters = info.GetChapterCount(book);
    std::vector<Chapter>& table = m_books[book - 1];
    table.reserve(chapters);
    for (uint32_t chapter = 1; chapter <= chapters; ++chapter) {
      const bool heading = book == headingBook && info.HasSuperscription(chapter);
      const uint32_t verses = info.GetVerseCount(book, chapter);
      table.push_back({number, verses, heading});
      // Places are added with start numbers that never fall, which the binary search in
      // GetBookChapterVerse relies on.
      m_starts.push_back({book, chapter});
      // A heading takes a number of its own: a chapter starting at 100 with 6 verses and a heading
      // fills 100 to 106, and the next one starts at 107.
      number += verses + (heading ? 1 : 0);
    }
  }
  m_total = number;
}

const CBibleVerseTable& CBibleVerseTable::GetInstance() {
  static std::mutex mutex;
  static std::unique_ptr<CBibleVerseTable> instance;
  std::lock_guard<std::mutex> lock(mutex);
  // The pointer is set only after construction succeeds, so an exception leaves it empty and the
  // next call builds again.
  if (!instance) {
    instance = std::make_unique<CBibleVerseTable>(*fenk::GetBibleInfo(fenk::kELQVersionName));
  }
  return *instance;
}

const CBibleVerseTable::Chapter& CBibleVerseTable::At(uint32_t book, uint32_t chapter) const {
  // Zero is refused before the subtractions, which are unsigned and would wrap to a huge index.
  if (book == 0 || book > m_books.size() || chapter == 0 || chapter > m_books[book - 1].size()) {
    ThrowNoSuchVerse(std::to_string(book) + " " + std::to_string(chapter));
  }
  return m_books[book - 1][chapter - 1];
}

// Unchecked, because the places come from m_starts, which the constructor fills alongside m_books.
const CBibleVerseTable::Chapter& CBibleVerseTable::At(const Place& place) const {
  return m_books[place.book - 1][place.chapter - 1];
}

uint32_t CBibleVerseTable::GetChapterStart(uint32_t book, uint32_t chapter) const {
  return At(book, chapter).start;
}

bool CBibleVerseTable::ChapterHasHeadingVerse(uint32_t book, uint32_t chapter) const {
  return At(book, chapter).heading;
}

uint32_t CBibleVerseTable::GetVerseNumber(uint32_t book, uint32_t chapter, uint32_t verse) const {
  const Chapter& at = At(book, chapter);
  if (verse > at.verseCount || (verse == 0 && !at.heading)) {
    ThrowNoSuchVerse(std::to_string(book) + " " + std::to_string(chapter) + ":" +
                     std::to_string(verse));
  }
  // In a chapter starting at 100, verse 3 is 103 with a heading, which holds 100 as verse 0, and
  // 102 without one.
  return at.heading ? at.start + verse : at.start + verse - 1;
}

void CBibleVerseTable::GetBookChapterVerse(uint32_t number, uint32_t& book, uint32_t& chapter,
                                           uint32_t& verse) const {
  if (number >= m_total) ThrowNoSuchVerse("number " + std::to_string(number));
  // The last chapter that starts at or before the number: a chapter without
  // verses starts where the next one does and is passed over.
  const auto after = std::upper_bound(
      m_starts.begin(), m_starts.end(), number,
      [this](uint32_t value, const Place& place) { return value < At(place).start; });
  // Stepping back is valid because the first place starts at 0, so the search never returns the
  // beginning for a number below the total.
  const Place& place = *(after - 1);
  const Chapter& at = At(place);
  book = place.book;
  chapter = place.chapter;
  verse = number - at.start + (at.heading ? 0 : 1);
}
fenk::CBibleCitation CBibleVerseTable::GetCitation(uint32_t first, uint32_t last) const {
  uint32_t book = 0, chapter = 0, verse = 0;
  GetBookChapterVerse(first, book, chapter, verse);
  if (first == last) {
    return fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                                static_cast<uint8_t>(verse));
  }
  uint32_t lastBook = 0, lastChapter = 0, lastVerse = 0;
  GetBookChapterVerse(last, lastBook, lastChapter, lastVerse);
  // The range is cut at the end of the first book; if the first verse is already that book's last,
  // a single verse is returned instead of a range.
  if (lastBook != book) {
    const std::vector<Chapter>& chapters = m_books[book - 1];
    lastChapter = static_cast<uint32_t>(chapters.size());
    lastVerse = chapters.back().verseCount;
    if (lastChapter == chapter && lastVerse == verse) {
      return fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                                  static_cast<uint8_t>(verse));
    }
  }
  return fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                              static_cast<uint8_t>(verse), static_cast<uint8_t>(lastChapter),
                              static_cast<uint8_t>(lastVerse));
}

void CBibleVerseTable::GetVerseRange(const fenk::CBibleCitation& citation, uint32_t& first,
                                     uint32_t& last) const {
  const uint32_t book = citation.GetBook();
  const uint8_t startVerse = citation.GetStartVerse();
  // A citation without a start verse begins at verse 1, so a heading is left out unless verse 0 is
  // named.
  const uint32_t localFirst =
      GetVerseNumber(book, citation.GetStartChapter(),
                     startVerse == fenk::CBibleCitation::kNoVerse ? 1 : startVerse);
  const uint32_t endChapter = citation.GetEndChapter();
  const uint8_t endVerse = citation.GetEndVerse();
  const uint32_t localLast = GetVerseNumber(
      book, endChapter,
      endVerse == fenk::CBibleCitation::kNoVerse ? At(book, endChapter).verseCount : endVerse);
  // Both lookups may throw, so the outputs are written only once both have succeeded.
  first = localFirst;
  last = localLast;
}

}  // namespace fenkapputil
