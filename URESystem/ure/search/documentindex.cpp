#include "ure/search/documentindex.h"

#include <numeric>

#include "ure/ureexceptions.h"
#include "ureformats/internal/bitfieldreader.h"
#include "ureformats/internal/streamreading.h"
#include "ureformats/publicationfileexceptions.h"

namespace ure {

namespace {

constexpr const char16_t* kSource = u"documentindex";
constexpr uint32_t kPageTag = 2;
constexpr uint32_t kChapterTag = 8;
constexpr uint32_t kVerseTag = 7;
// A later fragment of a verse shorter than this that runs into what follows
// is not a verse of its own.
constexpr int32_t kShortFragment = 12;

// Runs a read of the segment, turning a read past its data into the
// index's own exception.
template <class Read>
auto Checked(const Read& read) {
  try {
    return read();
  } catch (const CPublicationFileFormatException& failure) {
    throw CDocumentIndexAreaFormatException(failure.GetMessage(), kSource, __LINE__);
  }
}

int32_t Doubled(uint32_t halved) { return static_cast<int32_t>(uint64_t{halved} * 2); }

// A stored value plus one, 0 for none.
int32_t Stored(uint32_t value) { return value == 0 ? -1 : static_cast<int32_t>(value - 1); }

}  // namespace

sgutil::TMngPointer<uint8_t> MakeSharedBytes(uint32_t length) {
  return sgutil::TMngPointer<uint8_t>(new uint8_t[size_t{length} + 1](),
                                      [](void* p) { delete[] static_cast<uint8_t*>(p); });
}

CResearchDocumentProperties ReadDocumentIndexProperties(sgutil::IRBitPackedStream& stream) {
  return Checked([&] {
    internal::CBitFieldReader reader(stream, kSource);
    const uint32_t blockBits = reader.Read(8);
    const uint32_t start = reader.GetPosition();
    uint32_t v[12];
    for (uint32_t& value : v) value = reader.ReadBTEC1();
    int32_t firstPage = -1;
    int32_t lastPage = -1;
    if (v[8] != 0) {
      firstPage = static_cast<int32_t>(v[8] - 1);
      lastPage = static_cast<int32_t>(v[8] - 1 + v[9]);
    }
    reader.Seek(uint64_t{start} + blockBits);
    return CResearchDocumentProperties(Stored(v[0]), Stored(v[1]), Stored(v[2]), Stored(v[3]),
                                       Stored(v[4]), Stored(v[5]), Stored(v[6]), Stored(v[7]),
                                       firstPage, lastPage, static_cast<uint8_t>(v[10]),
                                       static_cast<uint16_t>(v[11]));
  });
}

CDocumentIndex::CDocumentIndex(const sgutil::TMngPointer<uint8_t>& bytes, uint32_t length,
                               uint16_t language, const CDocumentReference& reference)
    : m_bytes(bytes),
      m_stream(m_bytes, length > UINT32_MAX / 8 ? 0 : length * 8, 0),
      m_language(language),
      m_reference(reference) {
  m_properties = ReadDocumentIndexProperties(m_stream);
  Checked([&] {
    internal::CBitFieldReader reader(m_stream, kSource);
    const uint32_t tagWidth = reader.Read(3);
    for (;;) {
      const uint32_t tag = reader.Read(tagWidth);
      if (tag == 0) break;
      const uint32_t bits = reader.ReadBTEC1();
      const uint32_t at = reader.GetPosition();
      reader.Skip(bits);
      SArea* area = tag == kChapterTag ? &m_chapters
                    : tag == kVerseTag ? &m_verses
                    : tag == kPageTag  ? &m_pages
                                       : nullptr;
      if (area != nullptr) {
        *area = SArea();
        area->present = true;
        area->position = at;
        area->length = bits;
      }
    }
    return 0;
  });
}

CDocumentIndex::~CDocumentIndex() = default;

bool CDocumentIndex::GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) const {
  const bool first = m_properties.GetFirstPage() != -1;
  const bool last = m_properties.GetLastPage() != -1;
  if (first) firstPage = m_properties.GetFirstPage();
  if (last) lastPage = m_properties.GetLastPage();
  return first || last;
}

void CDocumentIndex::LoadArea(SArea& area, const std::vector<uint32_t>& fieldBits, bool flagless) {
  if (area.loaded) return;
  if (area.present) {
    Checked([&] {
      internal::CBitFieldReader reader(m_stream, kSource);
      reader.SetLimit(uint64_t{area.position} + area.length);
      reader.Seek(area.position);
      const uint32_t count = reader.ReadBTEC1();
      std::vector<uint32_t> widths;
      uint64_t recordBits = flagless ? 0 : 1;
      for (const uint32_t bits : fieldBits) {
        widths.push_back(reader.Read(bits));
        recordBits += widths.back();
      }
      // Every record lies in the area, so that record reads need no checks.
      if (recordBits * count > reader.GetLimit() - reader.GetPosition()) {
        reader.Fail(u"The area's " + internal::Decimal(count) + u" records of " +
                    internal::Decimal(recordBits) + u" bits do not fit its " +
                    internal::Decimal(area.length) + u" bits.");
      }
      area.count = count;
      area.records = reader.GetPosition();
      area.recordBits = static_cast<uint32_t>(recordBits);
      area.widths = std::move(widths);
      return 0;
    });
  }
  area.loaded = true;
}

uint32_t CDocumentIndex::GetPageCount() {
  if (!m_pages.present) {
    throw CDocumentIndexDataNotIndexed(u"An attempt was made to access non-indexed page information.",
                                       kSource, __LINE__);
  }
  LoadArea(m_pages, {4, 5, 5}, true);
  return m_pages.count;
}

IDocumentIndex::CTextRange CDocumentIndex::GetPage(uint32_t index) {
  if (index >= GetPageCount()) {
    throw CDocumentIndexElementIndexOutOfBounds(u"Page out of bounds.", kSource, __LINE__);
  }
  m_stream.Seek(static_cast<int32_t>(m_pages.records + uint64_t{index} * m_pages.recordBits),
                sgutil::kSeekFromBegin);
  uint32_t f[3] = {};
  for (uint32_t i = 0; i < 3; ++i) m_stream.Read(f[i], m_pages.widths[i]);
  return CTextRange(static_cast<int32_t>(index), static_cast<int32_t>(f[0]), Doubled(f[1]),
                    Doubled(f[2]));
}

uint32_t CDocumentIndex::GetChapterCount() {
  LoadArea(m_chapters, {4, 5, 5, 4, 4, 4, 4, 4});
  return m_chapters.count;
}

CDocumentIndex::SChapter CDocumentIndex::ReadChapter(uint32_t index) {
  GetChapterCount();
  LoadArea(m_verses, {4, 5, 5, 4, 4});
  const std::vector<uint32_t>& w = m_chapters.widths;
  const bool counted = m_verses.present && w[7] != 0;
  const uint64_t at = m_chapters.records + uint64_t{index} * m_chapters.recordBits;
  const auto verseEnd = [&](uint64_t record) {
    m_stream.Seek(static_cast<int32_t>(record + m_chapters.recordBits - w[7]), sgutil::kSeekFromBegin);
    uint32_t value = 0;
    m_stream.Read(value, w[7]);
    return value;
  };
  SChapter c;
  c.index = index;
  if (counted && index > 0) c.firstVerse = verseEnd(at - m_chapters.recordBits);
  m_stream.Seek(static_cast<int32_t>(at), sgutil::kSeekFromBegin);
  uint32_t f[9] = {};
  m_stream.Read(f[0], 1);
  for (uint32_t i = 0; i < 8; ++i) m_stream.Read(f[i + 1], w[i]);
  c.flag = static_cast<int32_t>(f[0]);
  c.number = static_cast<int32_t>(f[1]);
  c.start = Doubled(f[2]);
  c.length = Doubled(f[3]);
  c.leadStart = c.start + Doubled(f[4]);
  c.leadLength = Doubled(f[5]);
  c.thirdStart = c.start + Doubled(f[6]);
  c.thirdLength = Doubled(f[7]);
  if (counted) {
    // Verse ends never decrease and never pass the verse table.
    const uint32_t end = std::min(f[8], GetVerseTableCount());
    c.verseCount = end > c.firstVerse ? end - c.firstVerse : 0;
  }
  return c;
}

CDocumentIndex::SVerse CDocumentIndex::ReadVerse(uint32_t index) {
  LoadArea(m_verses, {4, 5, 5, 4, 4});
  const std::vector<uint32_t>& w = m_verses.widths;
  m_stream.Seek(static_cast<int32_t>(m_verses.records + uint64_t{index} * m_verses.recordBits),
                sgutil::kSeekFromBegin);
  uint32_t f[6] = {};
  m_stream.Read(f[0], 1);
  for (uint32_t i = 0; i < 5; ++i) m_stream.Read(f[i + 1], w[i]);
  SVerse v;
  v.index = index;
  v.flag = static_cast<uint8_t>(f[0]);
  v.number = static_cast<int32_t>(f[1]);
  v.start = Doubled(f[2]);
  v.length = Doubled(f[3]);
  v.secondStart = v.start + Doubled(f[4]);
  v.secondLength = Doubled(f[5]);
  return v;
}

uint32_t CDocumentIndex::GetVerseTableCount() {
  LoadArea(m_verses, {4, 5, 5, 4, 4});
  return m_verses.count;
}

void CDocumentIndex::RequireChapters() const {
  if (!m_chapters.present) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed document chapter information.", kSource,
        __LINE__);
  }
}

void CDocumentIndex::RequireVerses() const {
  if (!m_verses.present) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed document verse information.", kSource,
        __LINE__);
  }
}

CDocumentIndex::CChapterInfo CDocumentIndex::ToInfo(const SChapter& c) {
  return CChapterInfo(static_cast<int32_t>(c.index), c.number, c.flag,
                      static_cast<int32_t>(c.verseCount), c.start, c.length, c.leadStart,
                      c.leadLength, c.thirdStart, c.thirdLength);
}

CDocumentIndex::CVerseInfo CDocumentIndex::ToInfo(const SVerse& v, uint32_t firstVerse) {
  return CVerseInfo(static_cast<int32_t>(v.index - firstVerse), v.number, v.flag, v.start,
                    v.length, v.secondStart, v.secondLength);
}

void CDocumentIndex::GetChapter(CChapterInfo& chapter, uint32_t index) {
  RequireChapters();
  if (index >= GetChapterCount()) {
    throw CDocumentIndexElementIndexOutOfBounds(
        u"An attempt was made to access a document chapter out of bounds.", kSource, __LINE__);
  }
  chapter = ToInfo(ReadChapter(index));
}

void CDocumentIndex::GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index) {
  RequireChapters();
  RequireVerses();
  const int32_t chapterIndex = chapter.GetIndex();
  if (chapterIndex < 0 || static_cast<uint32_t>(chapterIndex) >= GetChapterCount()) {
    throw CDocumentIndexElementIndexOutOfBounds(
        u"An attempt was made to access a document chapter out of bounds.", kSource, __LINE__);
  }
  const SChapter c = ReadChapter(static_cast<uint32_t>(chapterIndex));
  if (index >= c.verseCount) {
    throw CDocumentIndexElementIndexOutOfBounds(
        u"An attempt was made to access a document verse out of bounds.", kSource, __LINE__);
  }
  verse = ToInfo(ReadVerse(c.firstVerse + index), c.firstVerse);
}

bool CDocumentIndex::FindChapterByNumber(int32_t number, CChapterInfo& chapter) {
  if (!m_chapters.present) return false;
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
      if (v.number > verse) break;
      if (v.number != verse) continue;
      if (!verses.empty() && v.length < kShortFragment) {
        // What follows: the chapter's next verse, or the next chapter.
        int64_t follower = INT64_MAX;
        if (i + 1 < c.verseCount) {
          follower = ReadVerse(c.firstVerse + i + 1).start;
        } else if (e + 1 < count) {
          follower = ReadChapter(e + 1).start;
        }
        if (int64_t{v.start} + v.length > follower) continue;
      }
      verses.push_back(ToInfo(v, c.firstVerse));
    }
  }
  return !verses.empty();
}

bool CDocumentIndex::SearchChapter(int32_t position, bool& exact, SChapter& found) {
  if (position == m_cachedPosition) {
    exact = m_cachedExact;
    found = m_cachedChapter;
    return true;
  }
  exact = false;
  const uint32_t count = GetChapterCount();
  bool answered = false;
  int64_t lo = 1;
  int64_t hi = count;
  while (hi >= lo) {
    const int64_t c = (lo + hi) / 2;
    const SChapter mid = ReadChapter(static_cast<uint32_t>(c - 1));
    const int64_t end = int64_t{mid.start} + mid.length;
    if (position < end || (position == mid.start && mid.length == 0)) {
      found = mid;
      answered = true;
      if (position >= mid.start) {
        if (c < count) {
          const SChapter next = ReadChapter(static_cast<uint32_t>(c));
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
  m_cachedPosition = position;
  m_cachedExact = exact;
  m_cachedChapter = found;
  return true;
}

bool CDocumentIndex::FindChapter(int32_t position, bool& exact, CChapterInfo& chapter) {
  RequireChapters();
  SChapter found;
  if (!SearchChapter(position, exact, found)) return false;
  chapter = ToInfo(found);
  return true;
}

bool CDocumentIndex::FindVerse(int32_t position, bool& exact, CVerseInfo& verse) {
  if (!m_verses.present) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed  document verse information.", kSource,
        __LINE__);
  }
  exact = false;
  bool chapterExact = false;
  SChapter chapter;
  if (!m_chapters.present || !SearchChapter(position, chapterExact, chapter)) return false;
  const int64_t f = chapter.firstVerse;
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
