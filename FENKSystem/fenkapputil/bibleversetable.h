#pragma once
// CBibleVerseTable: numbers every verse of a Bible in canonical order, from 0
// for the first verse of the first book, without gaps; a chapter with a
// superscription counts it as its verse 0. Converts verses, citations and
// numbers both ways.
//
// GetInstance is the table of the "ELQ" Bible of the default session, built
// once (thread-safe) and kept for the life of the process. The table copies
// what it needs from the Bible information and never changes afterwards, so
// it may be read from any thread.
//
// Books and chapters are numbered from 1; verse 0 is a superscription. A
// book, chapter or verse the Bible does not have, or a number at or past the
// total, throws CBibleVerseTableArgumentException.

#include <cstdint>
#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/exception.h"

namespace fenk {
class IBibleInfo;
}

namespace fenkapputil {

SG_DECLARE_EXCEPTION(CBibleVerseTableArgumentException, sgutil::CLogicException);

class CBibleVerseTable {
 public:
  explicit CBibleVerseTable(const fenk::IBibleInfo& info);
  CBibleVerseTable(const CBibleVerseTable&) = delete;
  CBibleVerseTable& operator=(const CBibleVerseTable&) = delete;

  // Throws what fenk::GetBibleInfo throws when there is no default session
  // or no "ELQ" Bible; a later call tries again.
  static const CBibleVerseTable& GetInstance();

  // The number of the chapter's first verse (its superscription when it has one).
  uint32_t GetChapterStart(uint32_t book, uint32_t chapter) const;
  bool ChapterHasHeadingVerse(uint32_t book, uint32_t chapter) const;
  uint32_t GetVerseNumber(uint32_t book, uint32_t chapter, uint32_t verse) const;
  void GetBookChapterVerse(uint32_t number, uint32_t& book, uint32_t& chapter,
                           uint32_t& verse) const;
  // A single verse when both are equal, else the range from the first to the
  // last. A citation names one book: a last number in another book ends the
  // range at the first book's last verse.
  fenk::CBibleCitation GetCitation(uint32_t first, uint32_t last) const;
  // A start verse of 255 is the chapter's verse 1, an end verse of 255 its last.
  void GetVerseRange(const fenk::CBibleCitation& citation, uint32_t& first, uint32_t& last) const;
  uint32_t GetTotalVerseCount() const { return m_total; }

 private:
  struct Chapter {
    uint32_t start;
    uint32_t verseCount;  // without the superscription
    bool heading;
  };
  struct Place {
    uint32_t book;
    uint32_t chapter;
  };
  const Chapter& At(uint32_t book, uint32_t chapter) const;
  const Chapter& At(const Place& place) const;

  // Index book - 1, then chapter - 1.
  std::vector<std::vector<Chapter>> m_books;
  // Every chapter of every book in order, for the search by number.
  std::vector<Place> m_starts;
  uint32_t m_total = 0;
};

}  // namespace fenkapputil
