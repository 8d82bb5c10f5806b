#pragma once
// IBibleInfo: the shape of one Bible version: its books, the chapters of
// each book, the verses of each chapter, and which chapters of the Psalms
// begin with a superscription (verse 0). One object per session and
// version, owned by the session's FENK configuration; read-only once built
// and used from any thread.
//
// Books are numbered from 1 and chapters from 1. A book number outside 1 to
// GetBookCount() throws CBibleBookInvalidNumberException
// (fenkboimp/languageexceptions.h); a chapter the book does not have has no
// verses.

#include <cstdint>

namespace fenk {

class IBibleInfo {
 public:
  virtual ~IBibleInfo() = default;

  virtual uint32_t GetBookCount() const = 0;
  virtual uint32_t GetChapterCount(uint32_t book) const = 0;
  // 0 for chapter 0 and for a chapter past the book's last.
  virtual uint32_t GetVerseCount(uint32_t book, uint32_t chapter) const = 0;
  // The book whose chapters may have a superscription: the Psalms.
  virtual uint32_t GetSuperscriptionBook() const = 0;
  // Whether that chapter of the superscription book has a verse 0.
  virtual bool HasSuperscription(uint32_t chapter) const = 0;
};

}  // namespace fenk
