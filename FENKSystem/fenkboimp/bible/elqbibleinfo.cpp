/*
 * Loads the shape of a 66-book Bible from one system string file and answers every query from
 * memory. The constructor checks the entry count before it indexes an entry, then copies entry 0
 * into the superscription list and each later entry into one book's verse counts. The query
 * methods only read these lists, and both count queries take their range check from Book.
 */
#include "fenkboimp/bible/elqbibleinfo.h"

#include <algorithm>

#include "fenkbase/strings/namedconstants.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"

namespace fenk {

namespace {

constexpr char16_t kEBibleFile[] = u"EBIBLE";
// The Psalms have 150 chapters; a longer list is no list of them.
constexpr std::size_t kMaxSuperscriptions = 150;

}  // namespace

CELQBibleInfo::CELQBibleInfo(sgutil::CSession* session) {
  const std::vector<std::u16string> entries =
      internal::ReadStringEntries(session, kConstantsDASKey, kEBibleFile);
  // Entry 0 precedes the books, so 66 entries are one too few: the loop below reads up to
  // entries[66].
  if (entries.size() <= kELQBookCount) {
    SG_THROW(sgutil::CFormatException, u"EBIBLE has fewer than 67 entries.");
  }
  m_superscriptions.assign(entries[0].begin(), entries[0].end());
  if (m_superscriptions.size() > kMaxSuperscriptions) {
    SG_THROW(sgutil::CFormatException, u"EBIBLE lists more than 150 Psalms with a superscription.");
  }
  for (uint32_t book = 1; book <= kELQBookCount; ++book) {
    // Each code is a number here, not a character: an entry of three codes makes a book of three
    // chapters.
    m_books[book - 1].assign(entries[book].begin(), entries[book].end());
  }
}

CELQBibleInfo::~CELQBibleInfo() = default;

const std::vector<uint16_t>& CELQBibleInfo::Book(uint32_t book) const {
  if (book == 0 || book > kELQBookCount) SG_THROW(CBibleBookInvalidNumberException);
  return m_books[book - 1];
}

uint32_t CELQBibleInfo::GetChapterCount(uint32_t book) const {
  return static_cast<uint32_t>(Book(book).size());
}

uint32_t CELQBibleInfo::GetVerseCount(uint32_t book, uint32_t chapter) const {
  const std::vector<uint16_t>& chapters = Book(book);
  if (chapter == 0 || chapter > chapters.size()) return 0;
  return chapters[chapter - 1];
}

bool CELQBibleInfo::HasSuperscription(uint32_t chapter) const {
  return std::ranges::find(m_superscriptions, chapter) != m_superscriptions.end();
}

}  // namespace fenk
