// The chapter and verse tables of CDocumentIndex: chapters with their lead
// texts and verse ends, and the verses they hold.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "ure/search/documentindex.h"
#include "ure/search/internal/segmentchecks.h"
#include "ure/ureexceptions.h"
#include "ureformats/reading/bitfieldreader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

// Reads the chapter and verse records of the index file on demand and answers lookups by index, by
// number and by text position. Each table's header is read once, after which a record is found by
// multiplying its index by the fixed record size and seeking the shared bit reader there. Chapters
// store only where their verses end, so a chapter's verse range comes from its own record and the
// one before it. Position lookups search the chapters first and then the verses of the chapter
// found, and the last successful chapter answer is cached.
constexpr const char16_t* kChaptersSource = u"documentindex";
// A later fragment of a verse shorter than this that runs into what follows
// is not a verse of its own.
constexpr int32_t kShortFragment = 12;

int32_t Narrow32(int64_t value) { return static_cast<int32_t>(value); }

// Positions and lengths are stored halved, so a stored 50 means 100. The product is formed in 64
// bits and then cut to 32.
int32_t ChaptersDoubled(uint32_t halved) { return static_cast<int32_t>(uint64_t{halved} * 2); }

// A range given as an offset from a record's start. The fields are read from
// the file, so the sum may pass the 32-bit range of a damaged index: it wraps
// (the text's bounds checks refuse such a range) instead of overflowing.
int32_t ChaptersAfter(int32_t start, uint32_t halved) {
  // The sum is taken unsigned because signed overflow would be undefined. With start 100 and a
  // stored 6 the result is 112.
  return static_cast<int32_t>(static_cast<uint32_t>(start) +
                              static_cast<uint32_t>(ChaptersDoubled(halved)));
}

}  // namespace

// Reads a table header: the record count, then one width per entry of fieldBits, where each entry
// tells how many bits that width itself takes. The records follow directly, so the reader's
// position after the widths is where record 0 begins. The table is marked loaded even when its
// area is absent, which spares later calls the check.
void CDocumentIndex::LoadFieldTable(uint32_t tag, SFieldTable& table,
                                    const std::vector<uint32_t>& fieldBits) {
  if (table.loaded) return;
  const SArea& area = m_areas[tag];
  if (area.present) {
    internal::CheckedSegmentRead([&] {
      ure::CBitFieldReader reader(*m_stream, kChaptersSource);
      reader.SetLimit(area.position + area.length);
      reader.Seek(area.position);
      const uint32_t count = reader.ReadBTEC1();
      std::vector<uint32_t> widths;
      // The count starts at 1 for the flag bit that leads each record and has no width in the
      // header.
      uint64_t recordBits = 1;
      for (const uint32_t bits : fieldBits) {
        widths.push_back(reader.Read(bits));
        recordBits += widths.back();
      }
      // Every record lies in the area, so that record reads need no checks.
      if (recordBits * count > reader.GetLimit() - reader.GetPosition()) {
        reader.Fail(u"The area's " + ure::Decimal(count) + u" records of " +
                    ure::Decimal(recordBits) + u" bits do not fit its " +
                    ure::Decimal(area.length) + u" bits.");
      }
      // The table is filled only after the size check has passed, so a refused header leaves its
      // fields as they were.
      table.count = count;
      table.records = reader.GetPosition();
      table.recordBits = static_cast<uint32_t>(recordBits);
      table.widths = std::move(widths);
      return 0;
    });
  }
  table.loaded = true;
}

uint32_t CDocumentIndex::GetChapterCount() {
  LoadFieldTable(kChapters, m_chapterTable, {4, 5, 5, 4, 4, 4, 4, 4});
  return m_chapterTable.count;
}

// Decodes one chapter record. The index is not checked here, so callers must keep it below
// GetChapterCount().
CDocumentIndex::SChapter CDocumentIndex::ReadChapter(uint32_t index) {
  GetChapterCount();
  GetVerseTableCount();
  const std::vector<uint32_t>& w = m_chapterTable.widths;
  // Verse ends mean something only when there is a verse table and the records give the field any
  // bits. Otherwise the chapter keeps its default verse range.
  const bool counted = m_areas[kVerses].present && w[7] != 0;
  const uint64_t at = m_chapterTable.records + uint64_t{index} * m_chapterTable.recordBits;
  // The verse end is the last field of a record, so it is reached by stepping back from the
  // record's end without decoding the other fields.
  const auto verseEnd = [&](uint64_t record) {
    m_bits.Seek(record + m_chapterTable.recordBits - w[7]);
    return m_bits.Read(w[7]);
  };
  SChapter c;
  c.index = index;
  // A chapter's verses begin where those of the chapter before it end. If that record ends at 40
  // and this one at 57, the chapter holds verses 40 to 56, 17 in all. This read moves m_bits, so
  // it must come before the seek to the chapter's own record.
  if (counted && index > 0) c.firstVerse = verseEnd(at - m_chapterTable.recordBits);
  m_bits.Seek(at);
  uint32_t f[9] = {};
  f[0] = m_bits.Read(1);
  for (uint32_t i = 0; i < 8; ++i) f[i + 1] = m_bits.Read(w[i]);
  c.flag = static_cast<int32_t>(f[0]);
  c.number = static_cast<int32_t>(f[1]);
  c.start = ChaptersDoubled(f[2]);
  c.length = ChaptersDoubled(f[3]);
  // The lead text and the third range are stored as offsets from the chapter's start, not as
  // positions of their own.
  c.leadStart = ChaptersAfter(c.start, f[4]);
  c.leadLength = ChaptersDoubled(f[5]);
  c.thirdStart = ChaptersAfter(c.start, f[6]);
  c.thirdLength = ChaptersDoubled(f[7]);
  if (counted) {
    // Verse ends never decrease and never pass the verse table.
    const uint32_t end = std::min(f[8], GetVerseTableCount());
    c.verseCount = end > c.firstVerse ? end - c.firstVerse : 0;
  }
  return c;
}

// Decodes one verse record by its index in the whole verse table, not within a chapter. The index
// is unchecked; callers take it from a range that ReadChapter has already held to the table.
CDocumentIndex::SVerse CDocumentIndex::ReadVerse(uint32_t index) {
  GetVerseTableCount();
  const std::vector<uint32_t>& w = m_verseTable.widths;
  m_bits.Seek(m_verseTable.records + uint64_t{index} * m_verseTable.recordBits);
  uint32_t f[6] = {};
  f[0] = m_bits.Read(1);
  for (uint32_t i = 0; i < 5; ++i) f[i + 1] = m_bits.Read(w[i]);
  SVerse v;
  v.index = index;
  v.flag = static_cast<uint8_t>(f[0]);
  v.number = static_cast<int32_t>(f[1]);
  v.start = ChaptersDoubled(f[2]);
  v.length = ChaptersDoubled(f[3]);
  v.secondStart = ChaptersAfter(v.start, f[4]);
  v.secondLength = ChaptersDoubled(f[5]);
  return v;
}

uint32_t CDocumentIndex::GetVerseTableCount() {
  LoadFieldTable(kVerses, m_verseTable, {4, 5, 5, 4, 4});
  return m_verseTable.count;
}

void CDocumentIndex::RequireChapters() {
  if (!HasChapters()) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed document chapter information.", kChaptersSource,
        __LINE__);
  }
}

void CDocumentIndex::RequireVerses() {
  if (!HasVerses()) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed document verse information.", kChaptersSource,
        __LINE__);
  }
}

CDocumentIndex::CChapterInfo CDocumentIndex::ToInfo(const SChapter& c) {
  return CChapterInfo(static_cast<int32_t>(c.index), c.number, c.flag,
                      static_cast<int32_t>(c.verseCount), c.start, c.length, c.leadStart,
                      c.leadLength, c.thirdStart, c.thirdLength);
}

// Callers see a verse's index counted within its chapter: table index 45 in a chapter whose first
// verse is 40 becomes 5.
CDocumentIndex::CVerseInfo CDocumentIndex::ToInfo(const SVerse& v, uint32_t firstVerse) {
  return CVerseInfo(static_cast<int32_t>(v.index - firstVerse), v.number, v.flag, v.start, v.length,
                    v.secondStart, v.secondLength);
}

void CDocumentIndex::GetChapter(CChapterInfo& chapter, uint32_t index) {
  RequireChapters();
  if (index >= GetChapterCount()) {
    throw CDocumentIndexElementIndexOutOfBounds(
        u"An attempt was made to access a document chapter out of bounds.", kChaptersSource,
        __LINE__);
  }
  chapter = ToInfo(ReadChapter(index));
}

// Only the index of the given chapter info is used. The record is read again, because the info
// does not carry the position of the chapter's first verse in the table.
void CDocumentIndex::GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index) {
  RequireChapters();
  RequireVerses();
  const int32_t chapterIndex = chapter.GetIndex();
  // The sign is tested before the cast, which would turn a negative index into a large unsigned
  // one.
  if (chapterIndex < 0 || static_cast<uint32_t>(chapterIndex) >= GetChapterCount()) {
    throw CDocumentIndexElementIndexOutOfBounds(
        u"An attempt was made to access a document chapter out of bounds.", kChaptersSource,
        __LINE__);
  }
  const SChapter c = ReadChapter(static_cast<uint32_t>(chapterIndex));
  if (index >= c.verseCount) {
    throw CDocumentIndexElementIndexOutOfBounds(
        u"An attempt was made to access a document verse out of bounds.", kChaptersSource,
        __LINE__);
  }
  verse = ToInfo(ReadVerse(c.firstVerse + index), c.firstVerse);
}

// Walks the chapters in order and returns the first with this number. Without chapters, or without
// a match, it returns false and leaves the output alone.
bool CDocumentIndex::FindChapterByNumber(int32_t number, CChapterInfo& chapter) {
  if (!HasChapters()) return false;
  const uint32_t count = GetChapterCount();
  for (uint32_t i = 0; i < count; ++i) {
    const SChapter c = ReadChapter(i);
    if (c.number == number) {
      chapter = ToInfo(c);
      return true;
    }
  }
  return false;
}

// Collects the records that carry the verse number, since one verse may be stored as several
// fragments. A later chapter with the same number is tried only while the earlier ones have given
// nothing.
bool CDocumentIndex::FindVersesByNumber(int32_t chapter, int32_t verse,
                                        std::vector<CVerseInfo>& verses) {
  RequireChapters();
  RequireVerses();
  verses.clear();
  const uint32_t count = GetChapterCount();
  for (uint32_t e = 0; e < count && verses.empty(); ++e) {
    const SChapter c = ReadChapter(e);
    if (c.number != chapter) continue;
    for (uint32_t i = 0; i < c.verseCount; ++i) {
      const SVerse v = ReadVerse(c.firstVerse + i);
      // This relies on verse numbers not decreasing within a chapter: the first higher number ends
      // the search.
      if (v.number > verse) break;
      if (v.number != verse) continue;
      // The first match is kept whatever its length; only later short ones are tested against what
      // follows.
      if (!verses.empty() && v.length < kShortFragment) {
        // What follows: the chapter's next verse, or the next chapter.
        int64_t follower = INT64_MAX;
        if (i + 1 < c.verseCount) {
          follower = ReadVerse(c.firstVerse + i + 1).start;
        } else if (e + 1 < count) {
          follower = ReadChapter(e + 1).start;
        }
        // A fragment at 200 of length 10 ends at 210: it is dropped if the follower starts at 206
        // and kept if it starts at 210.
        if (int64_t{v.start} + v.length > follower) continue;
      }
      verses.push_back(ToInfo(v, c.firstVerse));
    }
  }
  return !verses.empty();
}

// Finds the chapter that holds the position or, failing that, the next one after it with exact
// left false. With chapters at 0 to 99 and 120 to 199, position 110 gives the second as inexact,
// and position 200 gives false. The binary search needs the chapters in text order.
bool CDocumentIndex::SearchChapter(int32_t position, bool& exact, SChapter& found) {
  if (position == m_cachedPosition) {
    exact = m_cachedExact;
    found = m_cachedChapter;
    return true;
  }
  exact = false;
  const uint32_t count = GetChapterCount();
  bool answered = false;
  // The bounds count from 1, so chapter c has index c - 1 and ReadChapter(c) reads the one after
  // it.
  int64_t lo = 1;
  int64_t hi = count;
  while (hi >= lo) {
    const int64_t c = (lo + hi) / 2;
    const SChapter mid = ReadChapter(static_cast<uint32_t>(c - 1));
    const int64_t end = int64_t{mid.start} + mid.length;
    // An empty chapter has no position below its end, so it is matched by its start alone.
    if (position < end || (position == mid.start && mid.length == 0)) {
      found = mid;
      answered = true;
      if (position >= mid.start) {
        if (c < count) {
          const SChapter next = ReadChapter(static_cast<uint32_t>(c));
          // Where two chapters overlap, the later one wins.
          if (position >= next.start) found = next;
        }
        exact = true;
        break;
      }
      hi = c - 1;
    } else {
      lo = c + 1;
    }
  }
  if (!answered) return false;
  // Only successful answers are cached; a position past the last chapter is searched again each
  // time.
  m_cachedPosition = position;
  m_cachedExact = exact;
  m_cachedChapter = found;
  return true;
}

// Maps a position inside a footnote's text to the place the note is anchored at. Other positions
// come back unchanged.
int32_t CDocumentIndex::AnchorOf(int32_t position) {
  if (!HasFootnotes()) return position;
  const STable& notes = LoadTable(kFootnotes);
  const SSearch text = SearchText(notes, position);
  return text.found ? Narrow32(ReadNote(notes, static_cast<uint64_t>(text.index)).anchor)
                    : position;
}

bool CDocumentIndex::FindChapter(int32_t position, bool footnoteAnchor, bool& exact,
                                 CChapterInfo& chapter) {
  RequireChapters();
  if (footnoteAnchor) position = AnchorOf(position);
  SChapter found;
  if (!SearchChapter(position, exact, found)) return false;
  chapter = ToInfo(found);
  return true;
}

// Searches the verses of the chapter SearchChapter returns, even if that chapter only follows the
// position; its first verse is then the inexact answer. A position after the chapter's last verse
// gives false.
bool CDocumentIndex::FindVerse(int32_t position, bool footnoteAnchor, bool& exact,
                               CVerseInfo& verse) {
  if (!HasVerses()) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed  document verse information.", kChaptersSource,
        __LINE__);
  }
  if (footnoteAnchor) position = AnchorOf(position);
  exact = false;
  bool chapterExact = false;
  SChapter chapter;
  if (!HasChapters() || !SearchChapter(position, chapterExact, chapter)) return false;
  const int64_t f = chapter.firstVerse;
  // These bounds are table indexes plus one, so the search stays within the chapter: with first
  // verse 40 and 17 verses they run from 41 to 57.
  int64_t lo = f + 1;
  int64_t hi = f + chapter.verseCount;
  bool taken = false;
  SVerse answer;
  while (hi >= lo) {
    const int64_t d = (lo + hi) / 2;
    const SVerse mid = ReadVerse(static_cast<uint32_t>(d - 1));
    if (position < int64_t{mid.start} + mid.length) {
      answer = mid;
      taken = true;
      if (position >= mid.start) {
        if (d < f + chapter.verseCount) {
          const SVerse next = ReadVerse(static_cast<uint32_t>(d));
          if (position >= next.start) answer = next;
        }
        exact = true;
        break;
      }
      hi = d - 1;
    } else {
      lo = d + 1;
    }
  }
  if (taken) verse = ToInfo(answer, chapter.firstVerse);
  return taken;
}

}  // namespace ure
