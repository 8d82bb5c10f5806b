#pragma once
// CSmallBible: a Bible information over verse counts given in place, for
// tables and searches over a few books.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "fenkboimp/bible/ibibleinfo.h"

namespace bibleindexwriter {

class CSmallBible : public fenk::IBibleInfo {
 public:
  // Verse counts per chapter of each book; the superscription book (0 for
  // none) and its chapters that have one.
  CSmallBible(std::vector<std::vector<uint32_t>> books, uint32_t superscriptionBook,
              std::vector<uint32_t> superscriptions)
      : m_books(std::move(books)),
        m_superscriptionBook(superscriptionBook),
        m_superscriptions(std::move(superscriptions)) {}

  uint32_t GetBookCount() const override { return static_cast<uint32_t>(m_books.size()); }
  uint32_t GetChapterCount(uint32_t book) const override {
    return static_cast<uint32_t>(m_books.at(book - 1).size());
  }
  uint32_t GetVerseCount(uint32_t book, uint32_t chapter) const override {
    const std::vector<uint32_t>& chapters = m_books.at(book - 1);
    return chapter == 0 || chapter > chapters.size() ? 0 : chapters[chapter - 1];
  }
  uint32_t GetSuperscriptionBook() const override { return m_superscriptionBook; }
  bool HasSuperscription(uint32_t chapter) const override {
    return std::find(m_superscriptions.begin(), m_superscriptions.end(), chapter) !=
           m_superscriptions.end();
  }

 private:
  std::vector<std::vector<uint32_t>> m_books;
  uint32_t m_superscriptionBook;
  std::vector<uint32_t> m_superscriptions;
};

}  // namespace bibleindexwriter
