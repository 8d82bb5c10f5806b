// The paragraph area of CDocumentIndex: divisions, paragraphs, the pages on
// which paragraphs begin, and the words of a paragraph's sentences.

#include <algorithm>

#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"

namespace ure {

namespace {

constexpr char16_t kParagraphsSource[] = u"documentindex";
// The block table holds one entry per 16 paragraphs, so reaching a known paragraph decodes at most
// 16 records.
constexpr uint32_t kBlockSize = 16;
// Bit widths of a paragraph's halved length and of its body length, by
// size class.
constexpr uint32_t kLengthBits[8] = {4, 5, 6, 7, 8, 9, 11, 16};
// Read with the same size class as kLengthBits: class 2 gives 6 bits of halved length and 5 bits
// of body length, so a halved length of 40 stands for 80.
constexpr uint32_t kBodyBits[8] = {4, 5, 5, 6, 6, 6, 7, 14};
// The fewest bits of a paragraph record besides its number.
constexpr uint64_t kLeastParagraphBits = 3 + 4 + 4;

[[noreturn]] void ThrowParagraphOutOfBounds() {
  throw CDocumentIndexElementIndexOutOfBounds(u"Paragraph out of bounds.", kParagraphsSource,
                                              __LINE__);
}

}  // namespace

// Decodes the header and the whole division table on the first call and only hands back
// m_paragraphs afterwards. Paragraph records stay in the bit stream and are read on demand. An
// absent area is marked loaded and leaves m_paragraphs as it is.
const CDocumentIndex::SParagraphArea& CDocumentIndex::LoadParagraphs() {
  SArea& area = m_areas[kParagraphs];
  if (area.loaded || !area.present) {
    area.loaded = true;
    return m_paragraphs;
  }
  m_bits.Seek(area.position);
  SParagraphArea read;
  read.divisionCount = m_bits.ReadBTEC1();
  read.paragraphCount = m_bits.ReadBTEC1();
  const uint32_t kindBits = m_bits.Read(3);
  read.numbered = m_bits.Read(1) != 0;
  const uint32_t endBits = m_bits.Read(5);
  read.startBits = m_bits.Read(5);
  read.offsetBits = m_bits.Read(5);
  read.numberBits = m_bits.Read(4);
  // A width of 0 means that the paragraphs carry no numbers; the header then has no number range
  // to read.
  if (read.numberBits != 0) {
    read.firstNumber = m_bits.Read(read.numberBits);
    read.lastNumber = m_bits.Read(read.numberBits);
  }
  read.tokenBits = m_bits.Read(5);
  const uint64_t divisions = m_bits.GetPosition();
  // Rounds up, so that a last, partly filled block has its entry too: 17 paragraphs give (17 + 15)
  // / 16 = 2 blocks.
  const uint64_t blockCount = (uint64_t{read.paragraphCount} + kBlockSize - 1) / kBlockSize;
  // The division table, the block table and the records follow each other without gaps, so each
  // start is derived from the one before it.
  read.blocks = divisions + uint64_t{read.divisionCount} * (kindBits + endBits);
  read.records = read.blocks + blockCount * (read.startBits + read.offsetBits);
  // Divisions of no bits are bounded by the area's size too, since the
  // division table is decoded whole.
  const uint64_t needed = (read.records - divisions) +
                          uint64_t{read.paragraphCount} * (kLeastParagraphBits + read.numberBits);
  const uint64_t used = divisions - area.position;
  // The first test must come first: it keeps area.length - used from wrapping in the other two.
  // The sizes are checked before the resizes below, so that a damaged count cannot ask for huge
  // tables.
  if (used > area.length || needed > area.length - used ||
      read.divisionCount > uint64_t{read.paragraphCount} + (area.length - used) + 1) {
    ThrowFormat(u"Paragraph area holds more entries than its bits.");
  }
  m_bits.Seek(divisions);
  read.kinds.resize(read.divisionCount);
  read.firsts.resize(read.divisionCount);
  uint32_t first = 0;
  for (uint32_t d = 0; d < read.divisionCount; ++d) {
    // Only ends are stored, and each end is the first paragraph of the next division. With 8
    // paragraphs, ends 3, 2, 9 give firsts 0, 3, 3: the 2 is raised to 3 and the 9 lowered to 8.
    // The firsts therefore never decrease, which FindDivision's binary search and
    // DivisionParagraphs' subtraction need.
    read.kinds[d] = m_bits.Read(kindBits);
    read.firsts[d] = first;
    // A division ends neither before it begins nor after the last
    // paragraph.
    first = std::clamp(m_bits.Read(endBits), first, read.paragraphCount);
  }
  // The tables must be in place before ReadParagraph below, which works on m_paragraphs. The area
  // counts as loaded only once the checks have passed, so a format error is raised again on the
  // next call.
  m_paragraphs = std::move(read);
  area.loaded = true;
  if (m_paragraphs.paragraphCount != 0) {
    // The text length is not stored; it is the end of the last paragraph.
    const SParagraph last = ReadParagraph(m_paragraphs.paragraphCount - 1);
    m_paragraphs.textLength = last.start + last.length;
  }
  return m_paragraphs;
}

// Decodes the record at position and moves position past its body, so that the next record can be
// read without decoding any sentences. The caller fills in index and start, which the record does
// not hold.
CDocumentIndex::SParagraph CDocumentIndex::ReadParagraphRecord(uint64_t& position) {
  m_bits.Seek(position);
  SParagraph paragraph{};
  paragraph.number = m_bits.Read(m_paragraphs.numberBits);
  const uint32_t sizeClass = m_bits.Read(3);
  paragraph.length = int64_t{m_bits.Read(kLengthBits[sizeClass])} * 2;
  paragraph.bodyBits = m_bits.Read(kBodyBits[sizeClass]);
  paragraph.body = m_bits.GetPosition();
  position = paragraph.body + paragraph.bodyBits;
  return paragraph;
}

// Needs LoadParagraphs to have run. The block entry gives the start of the block's first paragraph
// and the bit offset of its record; the rest is summed from there. Index 37 lies in block 2, so
// records 32 to 37 are read and the lengths of the first five are added to the block's start.
CDocumentIndex::SParagraph CDocumentIndex::ReadParagraph(uint32_t index) {
  if (index >= m_paragraphs.paragraphCount) ThrowParagraphOutOfBounds();
  const uint64_t block = index / kBlockSize;
  m_bits.Seek(m_paragraphs.blocks + block * (m_paragraphs.startBits + m_paragraphs.offsetBits));
  int64_t start = int64_t{m_bits.Read(m_paragraphs.startBits)} * 2;
  uint64_t position = m_paragraphs.records + m_bits.Read(m_paragraphs.offsetBits);
  SParagraph paragraph{};
  for (uint32_t i = 0; i <= index % kBlockSize; ++i) {
    // Adds the length of the record before; on the first pass that is the zero of the empty
    // paragraph above.
    start += paragraph.length;
    paragraph = ReadParagraphRecord(position);
  }
  paragraph.index = index;
  paragraph.start = start;
  return paragraph;
}

// Searches the block table for the last block that starts at or before p, then walks the records.
// A p before the text gives the first paragraph; nothing is returned only when there are no
// paragraphs.
std::optional<CDocumentIndex::SParagraph> CDocumentIndex::FindParagraphAt(int64_t p) {
  const SParagraphArea& area = LoadParagraphs();
  if (area.paragraphCount == 0) return std::nullopt;
  const uint64_t blockBits = uint64_t{area.startBits} + area.offsetBits;
  const auto blockStart = [&](uint64_t block) {
    m_bits.Seek(area.blocks + block * blockBits);
    return int64_t{m_bits.Read(area.startBits)} * 2;
  };
  // The bounds count blocks from 1 while mid and block count from 0, hence the - 1 and + 2. With
  // block starts 0, 200 and 500 and p = 300, mid 1 is accepted and lo becomes 3, then mid 2 is
  // refused and hi becomes 2, which leaves block 1.
  int64_t lo = 1;
  int64_t hi = (int64_t{area.paragraphCount} + kBlockSize - 1) / kBlockSize;
  int64_t block = 0;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2 - 1;
    if (p < blockStart(static_cast<uint64_t>(mid))) {
      hi = mid;
    } else {
      block = mid;
      lo = mid + 2;
    }
  }
  // The search may have left the reader at another block's entry, so the chosen one is read again,
  // now with its offset.
  m_bits.Seek(area.blocks + static_cast<uint64_t>(block) * blockBits);
  int64_t start = int64_t{m_bits.Read(area.startBits)} * 2;
  uint64_t position = area.records + m_bits.Read(area.offsetBits);
  for (uint32_t i = static_cast<uint32_t>(block) * kBlockSize;; ++i) {
    SParagraph paragraph = ReadParagraphRecord(position);
    paragraph.index = i;
    paragraph.start = start;
    // Past the last paragraph, the last one answers, from the text's end.
    if (p < start + paragraph.length || i + 1 == area.paragraphCount) {
      if (p >= start + paragraph.length) paragraph.start = start + paragraph.length;
      return paragraph;
    }
    start += paragraph.length;
  }
}

// The order of the words matters: FindParagraphPage reads word 0 back as the index and word 1 as
// the start.
CDocumentIndex::CTextRange CDocumentIndex::MakeParagraph(const SParagraph& paragraph) const {
  return CTextRange(static_cast<int32_t>(paragraph.index), static_cast<int32_t>(paragraph.start),
                    static_cast<int32_t>(paragraph.length), static_cast<int32_t>(paragraph.number));
}

bool CDocumentIndex::HasParagraphNumbers() {
  return HasParagraphs() && LoadParagraphs().numberBits != 0;
}

bool CDocumentIndex::HasDivisionOfKind6() {
  if (!HasParagraphs()) return false;
  const std::vector<uint32_t>& kinds = LoadParagraphs().kinds;
  return std::find(kinds.begin(), kinds.end(), 6u) != kinds.end();
}

int32_t CDocumentIndex::GetIndexedTextLength() {
  return static_cast<int32_t>(LoadParagraphs().textLength);
}

uint32_t CDocumentIndex::GetParagraphCount() { return LoadParagraphs().paragraphCount; }

uint32_t CDocumentIndex::GetDivisionCount() { return LoadParagraphs().divisionCount; }

void CDocumentIndex::GetParagraph(CTextRange& paragraph, uint32_t index) {
  // ReadParagraph checks the index against m_paragraphs, so the area has to be loaded first.
  LoadParagraphs();
  paragraph = MakeParagraph(ReadParagraph(index));
}

// False only when there are no paragraphs; a position outside the text still finds the first or
// the last one.
bool CDocumentIndex::FindParagraph(CTextRange& paragraph, int32_t position) {
  const std::optional<SParagraph> found = FindParagraphAt(position);
  if (!found) return false;
  paragraph = MakeParagraph(*found);
  return true;
}

// The numbered flag is a header bit of its own and is independent of the number width that
// HasParagraphNumbers tests.
void CDocumentIndex::GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) {
  if (!HasParagraphs()) {
    throw CDocumentIndexDataNotIndexed(
        u"An attempt was made to access non-indexed paragraph number information.",
        kParagraphsSource, __LINE__);
  }
  const SParagraphArea& area = LoadParagraphs();
  first = static_cast<int32_t>(area.firstNumber);
  last = static_cast<int32_t>(area.lastNumber);
  numbered = area.numbered;
}

// Goes through the paragraphs in order, so the lowest index wins when a number occurs twice. Each
// step walks its block from the beginning: 136 record reads for a full block of 16.
bool CDocumentIndex::FindParagraphByNumber(int32_t number, CTextRange& paragraph) {
  if (!HasParagraphs()) return false;
  const SParagraphArea& area = LoadParagraphs();
  // Starts come from the block table, as for every other paragraph query.
  for (uint32_t i = 0; i < area.paragraphCount; ++i) {
    const SParagraph read = ReadParagraph(i);
    if (static_cast<int32_t>(read.number) == number) {
      paragraph = MakeParagraph(read);
      return true;
    }
  }
  return false;
}

// The division must be below the division count, which is not checked here. An empty division at
// the end has no first paragraph and starts at the end of the text.
int64_t CDocumentIndex::DivisionStart(uint32_t division) {
  const SParagraphArea& area = LoadParagraphs();
  const uint32_t first = area.firsts[division];
  if (first >= area.paragraphCount) return area.textLength;
  return ReadParagraph(first).start;
}

uint32_t CDocumentIndex::DivisionParagraphs(uint32_t division) {
  const SParagraphArea& area = LoadParagraphs();
  // The last division takes all remaining paragraphs, whatever end was stored for it.
  const uint32_t next =
      division + 1 < area.divisionCount ? area.firsts[division + 1] : area.paragraphCount;
  return next - area.firsts[division];
}

void CDocumentIndex::GetDivision(CDivisionInfo& division, uint32_t index) {
  const SParagraphArea& area = LoadParagraphs();
  if (index >= area.divisionCount) {
    // An index past the last division gives a division of kind 0 at the end of the text instead of
    // an exception.
    division = CDivisionInfo(static_cast<int32_t>(index), static_cast<int32_t>(area.textLength), 0);
    return;
  }
  division = CDivisionInfo(static_cast<int32_t>(index), static_cast<int32_t>(DivisionStart(index)),
                           static_cast<int32_t>(area.kinds[index]));
}

bool CDocumentIndex::FindDivision(CDivisionInfo& division, int32_t position) {
  const SParagraphArea& area = LoadParagraphs();
  const std::optional<SParagraph> paragraph = FindParagraphAt(position);
  if (!paragraph || area.divisionCount == 0) return false;
  // The last division whose first paragraph is not after the paragraph.
  const auto after = std::upper_bound(area.firsts.begin(), area.firsts.end(), paragraph->index);
  const auto d = static_cast<uint32_t>(std::max<ptrdiff_t>(after - area.firsts.begin() - 1, 0));
  GetDivision(division, d);
  return true;
}

uint32_t CDocumentIndex::GetDivisionParagraphCount(const CDivisionInfo& division) {
  // A negative index turns into a large unsigned one and so fails the range check.
  const auto d = static_cast<uint32_t>(division.GetIndex());
  return d < LoadParagraphs().divisionCount ? DivisionParagraphs(d) : 0;
}

void CDocumentIndex::GetDivisionParagraph(CTextRange& paragraph, const CDivisionInfo& division,
                                          uint32_t k) {
  const auto d = static_cast<uint32_t>(division.GetIndex());
  // The division is checked before DivisionParagraphs, which indexes the firsts without a check of
  // its own.
  if (d >= LoadParagraphs().divisionCount || k >= DivisionParagraphs(d)) {
    ThrowParagraphOutOfBounds();
  }
  paragraph = MakeParagraph(ReadParagraph(m_paragraphs.firsts[d] + k));
}

// Computed once; -1 marks the value as not yet known. For kinds 0, 1, 5, 6 the walk passes
// divisions 3 and 2, stops at division 1 and returns the start of division 2.
int32_t CDocumentIndex::GetMainTextEnd() {
  if (m_mainTextEnd == -1) {
    const SParagraphArea& area = LoadParagraphs();
    // The main text ends where the trailing run of other divisions begins,
    // once a main division is met among divisions 1 on; division 0 is not
    // looked at, and without such a division the whole text is main text.
    int64_t result = area.textLength;
    m_mainTextEnd = result;
    for (uint32_t d = area.divisionCount; d-- > 1;) {
      if (area.kinds[d] == 0 || area.kinds[d] == 1) {
        m_mainTextEnd = result;
        break;
      }
      result = DivisionStart(d);
    }
  }
  return static_cast<int32_t>(m_mainTextEnd);
}

// The first division of the kind answers and its start is cached. A kind that does not occur
// leaves the cache at -1, so it is searched for again on each call, and position is then set to
// -1.
bool CDocumentIndex::DivisionOfKindStart(uint32_t kind, int64_t& cache, int32_t& position) {
  if (!HasParagraphs()) return false;
  const SParagraphArea& area = LoadParagraphs();
  if (cache == -1) {
    for (uint32_t d = 0; d < area.divisionCount; ++d) {
      if (area.kinds[d] == kind) {
        cache = DivisionStart(d);
        break;
      }
    }
  }
  position = static_cast<int32_t>(cache);
  return cache != -1;
}

bool CDocumentIndex::GetDivisionOfKind5Start(int32_t& position) {
  return DivisionOfKindStart(5, m_kind5Start, position);
}

bool CDocumentIndex::GetDivisionOfKind6Start(int32_t& position) {
  return DivisionOfKindStart(6, m_kind6Start, position);
}

// ---- Paragraphs on pages -------------------------------------------------------------

std::pair<uint32_t, uint32_t> CDocumentIndex::PageParagraphs(uint32_t pageIndex) {
  // Finds the first paragraph that begins on the page and the number of those that do. With a page
  // from 100 of length 50 and paragraphs at 0, 90 and 130, position 100 falls in paragraph 1,
  // which began earlier, so paragraph 2 is the first and the count is 1.
  const CTextRange page = GetPage(pageIndex);
  const int64_t s = page.GetWord(2);
  // Paragraph starts and lengths are even, so the last position on the page is 2 before its end;
  // an empty page gets a last below s.
  const int64_t last = s + page.GetWord(3) - 2;
  const std::optional<SParagraph> first = FindParagraphAt(s);
  if (!first || last < s) return {0, 0};
  uint32_t f = first->index;
  if (first->start < s || first->start > last) {
    if (f + 1 >= m_paragraphs.paragraphCount) return {0, 0};
    const int64_t next = ReadParagraph(f + 1).start;
    if (next < s || next > last) return {0, 0};
    ++f;
  }
  // This always has a value, because an area without paragraphs has already returned above.
  const uint32_t l = FindParagraphAt(last)->index;
  return {f, l >= f ? l - f + 1 : 0};
}

uint32_t CDocumentIndex::GetPageParagraphCount(const CTextRange& page) {
  return PageParagraphs(static_cast<uint32_t>(page.GetWord(0))).second;
}

void CDocumentIndex::GetPageParagraph(CTextRange& paragraph, const CTextRange& page, uint32_t k) {
  const auto [first, count] = PageParagraphs(static_cast<uint32_t>(page.GetWord(0)));
  // On a page where no paragraph begins, k counts from paragraph 0, matching the ordinal that
  // FindParagraphPage gives.
  GetParagraph(paragraph, (count == 0 ? 0 : first) + k);
}

bool CDocumentIndex::FindParagraphPage(const CTextRange& paragraph, CTextRange& page,
                                       uint32_t& ordinal) {
  if (!FindPage(paragraph.GetWord(1), page, false)) return false;
  const auto [first, count] = PageParagraphs(static_cast<uint32_t>(page.GetWord(0)));
  ordinal = static_cast<uint32_t>(paragraph.GetWord(0)) - (count == 0 ? 0 : first);
  return true;
}

// ---- Words -----------------------------------------------------------------------------

uint32_t CDocumentIndex::ReadSentenceTokens(uint64_t bodyEnd, bool& ok) {
  // A sentence starts with a form: bit 0 is a run of one-token words, bits 1 0 a first word with
  // its token count and then such a run, bits 1 1 a list. In the list, 0 ends it, 1 introduces a
  // run of one-token words, and a larger value is one word of that many tokens. The list 3, 1 with
  // run 4, 2, 0 makes 3 + 4 + 2 = 9 tokens.
  uint32_t tokens = 0;
  if (m_bits.Read(1) == 0) {
    tokens = m_bits.ReadBTEC2();
  } else if (m_bits.Read(1) == 0) {
    tokens = m_bits.Read(m_paragraphs.tokenBits);
    tokens += m_bits.ReadBTEC2();
  } else {
    while (m_bits.GetPosition() < bodyEnd) {
      const uint32_t value = m_bits.Read(m_paragraphs.tokenBits);
      if (value == 0) break;
      tokens += value == 1 ? m_bits.ReadBTEC2() : value;
    }
  }
  // Ending exactly at the body's end is fine; a position beyond it means that bits of the next
  // record were read.
  ok = m_bits.GetPosition() <= bodyEnd;
  return tokens;
}

void CDocumentIndex::GetWordTokenRange(const CWordPosition& word, uint32_t& offset,
                                       uint32_t& count) {
  // Offset counts tokens from the beginning of the paragraph. A count of 0 tells the caller that
  // the word was not found, whatever offset holds by then.
  offset = 0;
  count = 0;
  const SParagraphArea& area = LoadParagraphs();
  uint64_t paragraphIndex = 0;
  if (word.section < area.divisionCount) {
    if (word.paragraph >= DivisionParagraphs(word.section)) return;
    paragraphIndex = uint64_t{area.firsts[word.section]} + word.paragraph;
  } else if (area.divisionCount == 0 && word.section == 0) {
    // Without divisions, section 0 stands for the whole area and paragraphs count from its
    // beginning.
    paragraphIndex = word.paragraph;
  } else {
    return;
  }
  if (paragraphIndex >= area.paragraphCount) return;
  const SParagraph paragraph = ReadParagraph(static_cast<uint32_t>(paragraphIndex));
  const uint64_t bodyEnd = paragraph.body + paragraph.bodyBits;
  m_bits.Seek(paragraph.body);
  // A sentence the body does not hold has no words: count 0.
  for (uint32_t s = 0; s < word.sentence; ++s) {
    bool ok = true;
    offset += ReadSentenceTokens(bodyEnd, ok);
    if (!ok || m_bits.GetPosition() >= bodyEnd) {
      count = 0;
      return;
    }
  }
  const uint32_t w = word.word;
  if (m_bits.Read(1) == 0) {
    // The run length is read only to move the reader for the check at the end; the word number is
    // taken as given.
    m_bits.ReadBTEC2();
    offset += w;
    count = 1;
  } else if (m_bits.Read(1) == 0) {
    const uint32_t first = m_bits.Read(area.tokenBits);
    if (w == 0) {
      count = first;
    } else {
      offset += first;
      m_bits.ReadBTEC2();
      // One token for each word between the first and this one: with a first word of 3 tokens,
      // word 2 is at offset 3 + 1 = 4.
      offset += w - 1;
      count = 1;
    }
  } else {
    // Counts the words passed and never exceeds w, so w - counted cannot wrap. For word 5 of the
    // list 3, 1 with run 4, 2, the 3 and the run pass five words and seven tokens, and the 2 gives
    // offset 7 and count 2.
    uint32_t counted = 0;
    while (m_bits.GetPosition() < bodyEnd) {
      const uint32_t value = m_bits.Read(area.tokenBits);
      if (value == 0) break;
      if (value == 1) {
        const uint32_t run = m_bits.ReadBTEC2();
        if (w - counted < run) {
          offset += w - counted;
          count = 1;
          break;
        }
        counted += run;
        offset += run;
      } else if (counted < w) {
        offset += value;
        ++counted;
      } else {
        count = value;
        break;
      }
    }
  }
  // Drops a result decoded from bits beyond the body, which also covers sentence 0 of an empty
  // body.
  if (m_bits.GetPosition() > bodyEnd) count = 0;
}

}  // namespace ure
