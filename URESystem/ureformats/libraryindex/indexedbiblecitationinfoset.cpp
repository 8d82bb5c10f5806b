/*
 * Finds the bit range of a verse's citation list by walking the tables of section 4 by number,
 * from book to chapter to verse. Opening checks only the version and the book table's size.
 * HasBook, HasChapter and GetListRange each call LoadTree before anything else, because Table and
 * Entry index m_tree without checking how much of it has been read. The tree stores only where
 * lists start, so GetListRange searches on for the next list to find an end, and keeps its last
 * successful answer. GetOccurrences turns that range into a cursor through m_lists.
 */
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"

#include <algorithm>
#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/occurrencesection.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kVersion = 1;
// The book table: its first number at byte 1, its count at byte 2.
constexpr uint32_t kBookTable = 1;

// Also handed to the section helpers as their error callback, so that what they report carries
// this class's exception type.
[[noreturn]] void ThrowMalformed(const std::u16string& what) {
  throw CBibleCitationInfoFormatException(what, u"indexedbiblecitationinfoset", __LINE__);
}

}  // namespace

CIndexedBibleCitationInfoSet::CIndexedBibleCitationInfoSet(
    const sgutil::TMngPointer<sgutil::IStreamBuffer>& file, uint32_t position4, uint32_t length4,
    uint32_t offset5, uint32_t length5)
    : m_file(file), m_treePosition(position4), m_treeSize(length4) {
  // A parser opens the set for every library it is made for, and most
  // queries cite no verse: only the version and the book table's head are
  // read here, the whole tree with the first look-up.
  if (length4 == 0) {
    ThrowMalformed(u"Bible citation info decoder has encountered data of a different version.");
  }
  internal::CheckSectionBounds(*file, position4, length4, &ThrowMalformed);
  // The version byte and the two bytes of the book table's head make 3 bytes. A section of exactly
  // 3 bytes, with an empty book table, is complete after this read, and LoadTree then has nothing
  // to do.
  const uint32_t head = std::min(length4, kBookTable + 2);
  m_tree = internal::ReadSectionUncleared(*file, position4, head, &ThrowMalformed);
  m_treeLoaded = head == length4;
  if (m_tree[0] != kVersion) {
    ThrowMalformed(u"Bible citation info decoder has encountered data of a different version.");
  }
  // Called for its checks alone. They compare with m_treeSize and read just bytes 1 and 2, so the
  // head is enough to reject a book table that does not fit.
  Table(kBookTable);
  // Summed in 64 bits, because the 32-bit sum passed below could wrap round to a position near the
  // file's start.
  if (uint64_t{CUREFileHeader::GetHeaderSize()} + offset5 > 0xFFFFFFFFu) {
    ThrowMalformed(u"The Bible citation lists lie past the largest file position.");
  }
  m_lists = std::make_unique<internal::COccurrenceSection>(
      *file, CUREFileHeader::GetHeaderSize() + offset5, length5, &ThrowMalformed);
}

// Defined here because destroying m_lists needs the complete COccurrenceSection, which the header
// only declares.
CIndexedBibleCitationInfoSet::~CIndexedBibleCitationInfoSet() = default;

void CIndexedBibleCitationInfoSet::LoadTree() {
  if (m_treeLoaded) return;
  // Every byte of the tree is read over, so it is read into storage that
  // is not cleared first.
  m_tree = internal::ReadSectionUncleared(*m_file, m_treePosition, m_treeSize, &ThrowMalformed);
  // Set after the read: if that throws, the head stays in place and the next look-up tries again.
  m_treeLoaded = true;
}

// A table is one byte of first number, one byte of count, then 4 bytes per entry. With offset 1
// and count 2 the entries start at byte 3 and the section must have at least 11 bytes. The
// subtractions follow their own range checks, so they cannot wrap.
CIndexedBibleCitationInfoSet::STable CIndexedBibleCitationInfoSet::Table(uint32_t offset) const {
  if (offset > m_treeSize || m_treeSize - offset < 2) {
    ThrowMalformed(u"A citation table at " + Decimal(offset) + u" lies outside the section.");
  }
  STable table{m_tree[offset], m_tree[offset + 1], offset + 2};
  if (uint64_t{4} * table.count > m_treeSize - table.entries) {
    ThrowMalformed(u"A citation table of " + Decimal(table.count) + u" entries at " +
                   Decimal(offset) + u" runs past the section's end.");
  }
  return table;
}

// Does not check k: callers keep it below table.count, whose entries Table has already found to
// lie inside the section.
uint32_t CIndexedBibleCitationInfoSet::Entry(const STable& table, uint32_t k) const {
  return sgutil::LoadU32(&m_tree[table.entries + 4 * size_t{k}]);
}

// A table with first 3 and count 5 covers 3 to 7, so 7 gives index 4. A result of 0 means either
// out of range or an entry without a subtable; index is set only in the second case.
uint32_t CIndexedBibleCitationInfoSet::Find(const STable& table, uint32_t n,
                                            uint32_t& index) const {
  if (n < table.first || n - table.first >= table.count) return 0;
  index = n - table.first;
  return Entry(table, index);
}

uint32_t CIndexedBibleCitationInfoSet::FirstListFrom(const STable& chapters, uint32_t k) const {
  for (uint32_t c = k; c < chapters.count; ++c) {
    const uint32_t verseTable = Entry(chapters, c);
    if (verseTable == 0) continue;
    const STable verses = Table(verseTable);
    for (uint32_t v = 0; v < verses.count; ++v) {
      if (const uint32_t list = Entry(verses, v); list != 0) return list;
    }
  }
  return 0;
}

bool CIndexedBibleCitationInfoSet::HasBook(uint32_t book) {
  LoadTree();
  uint32_t index = 0;
  return Find(Table(kBookTable), book, index) != 0;
}

bool CIndexedBibleCitationInfoSet::HasChapter(uint32_t book, uint32_t chapter) {
  LoadTree();
  uint32_t index = 0;
  const uint32_t chapterTable = Find(Table(kBookTable), book, index);
  return chapterTable != 0 && Find(Table(chapterTable), chapter, index) != 0;
}

// The outputs are written only on success, and a failed look-up leaves the cached answer as it
// was.
bool CIndexedBibleCitationInfoSet::GetListRange(uint32_t book, uint32_t chapter, uint32_t verse,
                                                uint64_t& start, uint64_t& length) {
  LoadTree();
  if (m_cached && book == m_cachedBook && chapter == m_cachedChapter && verse == m_cachedVerse) {
    start = m_cachedStart;
    length = m_cachedLength;
    return true;
  }
  const STable books = Table(kBookTable);
  uint32_t b = 0;
  const uint32_t chapterTable = Find(books, book, b);
  if (chapterTable == 0) return false;
  const STable chapters = Table(chapterTable);
  uint32_t c = 0;
  const uint32_t verseTable = Find(chapters, chapter, c);
  if (verseTable == 0) return false;
  const STable verses = Table(verseTable);
  if (verse < verses.first || verse - verses.first >= verses.count) return false;
  const uint32_t v = verse - verses.first;
  // A table's first verse always has a list, which may start at bit 0.
  const uint32_t first = Entry(verses, v);
  // With verse entries 0, 0, 120 the first verse has bits 0 to 120 and the second has no list.
  if (v > 0 && first == 0) return false;

  // The next list in tree order: later verses, the later chapters of the
  // book, then the later books.
  uint32_t next = 0;
  for (uint32_t k = v + 1; k < verses.count && next == 0; ++k) next = Entry(verses, k);
  if (next == 0) next = FirstListFrom(chapters, c + 1);
  // Reached with next still 0 only when the rest of this book has no list; each later book is then
  // searched from its first chapter.
  for (uint32_t k = b + 1; k < books.count && next == 0; ++k) {
    if (const uint32_t table = Entry(books, k); table != 0) next = FirstListFrom(Table(table), 0);
  }
  const uint64_t end = next == 0 ? m_lists->GetBitLength() : next;
  // Both ends come from the tree, so they are checked before use; a start beyond the end would
  // make the length below wrap.
  if (first > end || end > m_lists->GetBitLength()) {
    ThrowMalformed(u"The citation list from bit " + Decimal(first) + u" to bit " + Decimal(end) +
                   u" does not lie inside its section of " + Decimal(m_lists->GetBitLength()) +
                   u" bits.");
  }
  m_cached = true;
  m_cachedBook = book;
  m_cachedChapter = chapter;
  m_cachedVerse = verse;
  m_cachedStart = first;
  m_cachedLength = end - first;
  start = m_cachedStart;
  length = m_cachedLength;
  return true;
}

sgutil::TMngPointer<IOccurrenceInfo> CIndexedBibleCitationInfoSet::GetOccurrences(uint32_t book,
                                                                                  uint32_t chapter,
                                                                                  uint32_t verse) {
  uint64_t start = 0;
  uint64_t length = 0;
  if (!GetListRange(book, chapter, verse, start, length)) return {};
  return m_lists->Open(m_file, start, length, COccurrenceDecoder::kBibleCitationList);
}

}  // namespace ure
