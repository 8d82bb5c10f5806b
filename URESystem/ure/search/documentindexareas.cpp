// The areas of CDocumentIndex whose records have predicted starts: question
// texts, dated texts, text citations, range links and typed links.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/daynumber.h"

namespace ure {

namespace {

// Decodes five bit-packed tables of an indexed document and answers queries on them by record
// number, position or range. A Load method parses its area's header on first use and caches bases,
// field widths and the place of the first record. The Read methods then seek the shared m_bits to
// records + index * recordBits and take the fields in stored order, so one record must be read out
// before another seek. Position queries search binary over those decoded ranges, or scan where no
// order is assumed. Positions and lengths are stored halved and doubled on the way out.
constexpr const char16_t* kAreasSource = u"documentindex";

// Keeps the low 32 bits without a range check, so a caller whose sum can pass INT32_MAX has to
// clamp it first.
int32_t AreasNarrow(int64_t value) { return static_cast<int32_t>(value); }
// Widens before multiplying: a halved value of 2147483648 gives 4294967296, where a 32-bit product
// would wrap to 0.
int64_t Doubled(uint32_t halved) { return int64_t{halved} * 2; }

// The line recorded is that of the throw in this helper, the same for every caller, so the message
// is what tells the cases apart.
[[noreturn]] void AreasThrowOutOfBounds(const char16_t* message) {
  throw CDocumentIndexElementIndexOutOfBounds(message, kAreasSource, __LINE__);
}

[[noreturn]] void AreasThrowNotIndexed(const char16_t* message) {
  throw CDocumentIndexDataNotIndexed(message, kAreasSource, __LINE__);
}

// Whether a range meets [a, b): an empty range only at its start.
bool Meets(int64_t s, int64_t n, int64_t a, int64_t b) {
  // With a == b the query is a single point and needs its own test, since s < b would reject a
  // range that starts exactly there. Ends are exclusive: s = 10, n = 4 meets the point 12 but not
  // [14, 20), because 14 < 14 fails.
  if (n > 0) return a != b ? s < b && a < s + n : s <= a && a < s + n;
  // An empty range at a counts and one at b does not, so neighbouring queries [a, b) and [b, c)
  // never both report it.
  return a == b ? s == a : a <= s && s < b;
}

// The same, every range taken as non-empty.
bool MeetsAsLink(int64_t s, int64_t n, int64_t a, int64_t b) {
  // An empty range gets no case of its own here: it meets only when a < s < b, hence neither at a
  // nor for a point query.
  return a != b ? s < b && a < s + n : s <= a && a < s + n;
}

// The first of `count` ranges, sorted by end, that does not end at or
// before p (count when none).
template <class RangeOf>
uint32_t LowerBound(uint32_t count, int64_t p, const RangeOf& rangeOf) {
  // Ranges below lo end at or before p, those from hi on end after it. With ends 4, 8, 12 and p =
  // 8: mid 1 gives lo = 2, mid 2 gives hi = 2, and the result is 2.
  uint32_t lo = 0;
  uint32_t hi = count;
  while (lo < hi) {
    // Written as an offset from lo so that the sum of two large bounds cannot wrap.
    const uint32_t mid = lo + (hi - lo) / 2;
    const auto [s, n] = rangeOf(mid);
    if (p >= s + n) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The records of a sorted table that meet [a, b): from the lower bound of
// a, back over those before it that still meet, then forward while they do.
template <class RangeOf, class Meet, class Append>
void CollectMeeting(uint32_t count, int64_t a, int64_t b, const RangeOf& rangeOf, const Meet& meets,
                    const Append& append) {
  uint32_t i = LowerBound(count, a, rangeOf);
  if (i == count) return;
  // An empty range that starts at a also ends at a, so the lower bound has passed over it.
  // Stepping back picks it up again when the predicate accepts it.
  while (i > 0) {
    const auto [s, n] = rangeOf(i - 1);
    if (!meets(s, n, a, b)) break;
    --i;
  }
  // Stops at the first record that does not meet, so the records that do must lie next to each
  // other in the table.
  for (; i < count; ++i) {
    const auto [s, n] = rangeOf(i);
    if (!meets(s, n, a, b)) break;
    append(i);
  }
}

}  // namespace

// Turns the area's position and length into start and end for the reader. The Load methods test
// that the area is present before they ask for its reader.
internal::CAreaReader CDocumentIndex::AreaReader(uint32_t tag) {
  const SArea& area = m_areas[tag];
  return internal::CAreaReader(m_bits, area.position, area.position + area.length);
}

namespace {

// A predicted-start header: count, span and base; one record needs neither.
template <class Spread>
void ReadSpread(internal::CAreaReader& reader, uint32_t count, Spread& spread) {
  // Both values are read even for a single record, because they are present in the stream and the
  // fields after them would otherwise be read from the wrong bits.
  spread.span = reader.ReadBTEC1();
  spread.base = reader.ReadBTEC1();
  if (count == 1) {
    spread.span = 1;
    spread.base = 0;
  }
  // The last of count records has index count - 1, hence this divisor. The fallback to 1 avoids a
  // zero for one record and a wrap to 4294967295 for none.
  spread.divisor = count > 1 ? count - 1 : 1;
}

// Reads the widths (each `bits` wide) and checks that `count` records of
// their sum, and `extraBits` more, fit what is left of the area.
std::vector<uint32_t> ReadWidths(internal::CAreaReader& reader, uint32_t number, uint32_t bits) {
  std::vector<uint32_t> widths;
  for (uint32_t i = 0; i < number; ++i) {
    widths.push_back(reader.Read(bits));
    // Fields are read into 32-bit values. A five-bit width cannot exceed 31, so this can only fire
    // for the tables that store six-bit widths, which reach 63.
    if (widths.back() > 32) reader.Fail(u"A field width above 32");
  }
  return widths;
}

// Call it with the reader at the first bit of the table to be checked, since Left is measured from
// there.
void CheckFits(internal::CAreaReader& reader, uint32_t count, uint64_t recordBits,
               uint64_t extraBits = 0) {
  // Records of no bits are fine, but their count is still bounded by the
  // segment's size, so that it never drives a walk beyond it.
  const uint64_t needed = uint64_t{count} * recordBits + extraBits;
  // With 100 bits left, 10 records of 11 bits need 110 and fail, while 9 need 99 and pass. The
  // product is formed in 64 bits, so a huge count cannot wrap into a small need.
  if (needed > reader.Left() || (recordBits == 0 && count > reader.GetEnd())) {
    reader.Fail(u"The area holds fewer records than its count");
  }
}

}  // namespace

// ---- Question texts -------------------------------------------------------------

const CDocumentIndex::SQuestionArea& CDocumentIndex::LoadQuestions() {
  SQuestionArea& q = m_questions;
  if (q.loaded) return q;
  if (HasQuestionTexts()) {
    internal::CAreaReader reader = AreaReader(kQuestionTexts);
    // Everything is parsed into a local and copied to the member only after the size check, so an
    // exception on the way leaves the cache unloaded rather than half filled.
    SQuestionArea read;
    read.count = reader.ReadBTEC1();
    ReadSpread(reader, read.count, read.first);
    read.numberBase = reader.ReadBTEC1();
    ReadSpread(reader, read.count, read.second);
    // The widths are, in order: first start difference, first length, number, second start
    // difference, second length. ReadQuestion indexes them by that order.
    read.widths = ReadWidths(reader, 5, 5);
    read.flag1 = static_cast<uint8_t>(reader.Read(1));
    read.flag2 = static_cast<uint8_t>(reader.Read(1));
    // The records follow the two flag bits directly, with no alignment to a byte.
    read.records = reader.GetPosition();
    for (const uint32_t w : read.widths) read.recordBits += w;
    CheckFits(reader, read.count, read.recordBits);
    q = read;
  }
  // Set after the copy above, which overwrites this flag too. It is also set when the area is
  // absent, so that case is settled once as well.
  q.loaded = true;
  return q;
}

// The index is not checked here; callers keep it below the count. The fields go into locals first
// because each Read advances m_bits, and the order in which constructor arguments are evaluated
// must not decide which field gets which bits.
CDocumentIndex::CElementInfo CDocumentIndex::ReadQuestion(uint32_t index) {
  const SQuestionArea& q = LoadQuestions();
  const std::vector<uint32_t>& w = q.widths;
  m_bits.Seek(q.records + uint64_t{index} * q.recordBits);
  const uint32_t d1 = m_bits.Read(w[0]);
  const uint32_t n1 = m_bits.Read(w[1]);
  const uint32_t number = m_bits.Read(w[2]) + q.numberBase;
  const uint32_t d2 = m_bits.Read(w[3]);
  const uint32_t n2 = m_bits.Read(w[4]);
  return CElementInfo(static_cast<int32_t>(index), m_language, static_cast<int32_t>(number),
                      AreasNarrow(Doubled(q.first.At(index, d1))), AreasNarrow(Doubled(n1)),
                      AreasNarrow(Doubled(q.second.At(index, d2))), AreasNarrow(Doubled(n2)),
                      q.flag1, q.flag2);
}

// Finds the first question whose first range, or second range if asked, ends at or after p.
// `after` says there is one, `index` which, and `found` that p is also not before the start of a
// probed range. The chosen ranges have to rise with the index for the halving to work.
CDocumentIndex::SSearch CDocumentIndex::SearchQuestions(int64_t p, bool second) {
  const uint32_t count = LoadQuestions().count;
  const uint32_t startWord = second ? 3 : 1;
  SSearch result;
  // The count is tested first because an empty table has no record 0 to read. A p before the first
  // target yields index 0 with found left unset.
  if (second && count != 0 && p < ReadQuestion(0).GetWord(startWord)) {
    result.after = true;
    result.index = 0;
    return result;
  }
  // lo and hi count from 1 while mid counts from 0, which explains the uneven steps. With three
  // questions the first mid is 1; going right sets lo = 3 and gives mid 2, going left sets hi = 1
  // and gives mid 0.
  int64_t lo = 1;
  int64_t hi = count;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2 - 1;
    const CElementInfo q = ReadQuestion(static_cast<uint32_t>(mid));
    const int64_t s = q.GetWord(startWord);
    const int64_t n = q.GetWord(startWord + 1);
    if (s + n < p) {
      lo = mid + 2;
    } else {
      result.after = true;
      result.index = mid;
      // This branch already has p <= s + n, so only the start remains to be compared.
      if (p >= s) result.found = true;
      hi = mid;
    }
  }
  return result;
}

void CDocumentIndex::GetQuestionsIn(int64_t a, int64_t b, bool second,
                                    std::vector<CElementInfo>& out) {
  if (!HasQuestionTexts()) {
    AreasThrowNotIndexed(u"An attempt was made to access non-indexed question text information.");
  }
  if (a >= b) return;
  const SSearch found = SearchQuestions(a, second);
  if (!found.after) return;
  // The vector is cleared only from here on. An empty query range, or no question ending at or
  // after a, returns earlier and leaves the caller's contents as they were.
  out.clear();
  const uint32_t count = m_questions.count;
  const uint32_t startWord = second ? 3 : 1;
  for (auto i = static_cast<uint32_t>(found.index); i < count; ++i) {
    const CElementInfo q = ReadQuestion(i);
    const int64_t s = q.GetWord(startWord);
    const int64_t n = q.GetWord(startWord + 1);
    // Compares the last two-unit positions of both ranges. For s = 10, n = 4 and [12, 16), neither
    // 12 < 12 nor 10 > 14 holds, so the question is kept.
    if (s + n - 2 < a || s > b - 2) break;
    // Rebuilt instead of copied: the third argument, which ReadQuestion fills with the question's
    // number, carries m_documentNumber here.
    out.emplace_back(q.GetWord(0), q.GetShortValue(), m_documentNumber, q.GetWord(1), q.GetWord(2),
                     q.GetWord(3), q.GetWord(4), q.GetFirstByte(), q.GetSecondByte());
  }
}

uint32_t CDocumentIndex::GetQuestionTextCount() {
  if (!HasQuestionTexts()) {
    AreasThrowNotIndexed(u"An attempt was made to access non-indexed question text information.");
  }
  return LoadQuestions().count;
}

CDocumentIndex::CElementInfo CDocumentIndex::GetQuestionText(uint32_t index) {
  // GetQuestionTextCount throws first if there is no question area, so the bounds message appears
  // only for an indexed document.
  if (index >= GetQuestionTextCount()) AreasThrowOutOfBounds(u"Question text out of bounds.");
  return ReadQuestion(index);
}

bool CDocumentIndex::IsQuestionAt(int32_t position) {
  // Called only for its exception when question texts are not indexed; the count itself is not
  // needed.
  GetQuestionTextCount();
  return SearchQuestions(position, false).found;
}

void CDocumentIndex::GetQuestionTextsAt(int32_t position, std::vector<CElementInfo>& questions) {
  // The query covers one two-unit position. The sum is made in 64 bits and GetQuestionsIn takes
  // 64-bit bounds, so no clamp is needed near INT32_MAX.
  GetQuestionsIn(position, int64_t{position} + 2, false, questions);
}

void CDocumentIndex::GetQuestionTexts(int32_t start, int32_t end,
                                      std::vector<CElementInfo>& questions) {
  GetQuestionsIn(start, end, false, questions);
}

bool CDocumentIndex::IsQuestionTargetAt(int32_t position) {
  GetQuestionTextCount();
  return SearchQuestions(position, true).found;
}

void CDocumentIndex::GetQuestionTextsByTargetAt(int32_t position,
                                                std::vector<CElementInfo>& questions) {
  GetQuestionsIn(position, int64_t{position} + 2, true, questions);
}

void CDocumentIndex::GetQuestionTextsByTarget(int32_t start, int32_t end,
                                              std::vector<CElementInfo>& questions) {
  GetQuestionsIn(start, end, true, questions);
}

// ---- Dated texts ----------------------------------------------------------------

const CDocumentIndex::SDatedArea& CDocumentIndex::LoadDatedTexts() {
  SDatedArea& d = m_datedTexts;
  if (d.loaded) return d;
  if (HasDatedTexts()) {
    internal::CAreaReader reader = AreaReader(kDatedTexts);
    SDatedArea read;
    read.count = reader.ReadBTEC1();
    ReadSpread(reader, read.count, read.day);
    // Widths stand between bases and spreads in this header, so they are collected one by one.
    // They end up as day difference, value, start difference, length, the order ReadDatedText
    // relies on.
    read.widths.push_back(reader.Read(5));
    read.valueBase = reader.Read(5);
    read.widths.push_back(reader.Read(5));
    ReadSpread(reader, read.count, read.start);
    read.widths.push_back(reader.Read(5));
    read.lengthBase = reader.ReadBTEC1();
    read.widths.push_back(reader.Read(5));
    read.orderBits = reader.Read(5);
    // The rank table comes first and the records right behind it. With 10 texts and 4 order bits
    // it takes 40 bits, so the records begin at order + 40.
    read.order = reader.GetPosition();
    for (const uint32_t w : read.widths) read.recordBits += w;
    const uint64_t orderBits = uint64_t{read.count} * read.orderBits;
    CheckFits(reader, read.count, read.recordBits, orderBits);
    read.records = read.order + orderBits;
    d = read;
  }
  d.loaded = true;
  return d;
}

// The count and the two getters go through here and throw without the area, whereas
// GetDatedTextsOnDate tests for it itself and returns false.
const CDocumentIndex::SDatedArea& CDocumentIndex::RequireDatedTexts() {
  if (!HasDatedTexts()) {
    AreasThrowNotIndexed(u"An attempt was made to access non-indexed dated text information.");
  }
  return LoadDatedTexts();
}

// Returns the raw day number beside the decoded text, so date searches can compare one integer
// instead of year, month and day.
std::pair<int64_t, CDocumentIndex::CDatedTextInfo> CDocumentIndex::ReadDatedText(uint32_t index) {
  const SDatedArea& d = LoadDatedTexts();
  const std::vector<uint32_t>& w = d.widths;
  m_bits.Seek(d.records + uint64_t{index} * d.recordBits);
  const uint32_t dayDifference = m_bits.Read(w[0]);
  const uint32_t value = m_bits.Read(w[1]) + d.valueBase;
  const uint32_t startDifference = m_bits.Read(w[2]);
  const uint32_t length = m_bits.Read(w[3]) + d.lengthBase;
  const uint32_t day = d.day.At(index, dayDifference);
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfMonth = 0;
  DateFromDayNumber(day, year, month, dayOfMonth);
  return {day, CDatedTextInfo(year, month, dayOfMonth, static_cast<uint16_t>(value),
                              AreasNarrow(Doubled(d.start.At(index, startDifference))),
                              AreasNarrow(Doubled(length)))};
}

uint32_t CDocumentIndex::DatedTextAtRank(uint32_t rank) {
  const SDatedArea& d = LoadDatedTexts();
  // No order bits means no rank table: the records themselves are taken to be in date order, and a
  // rank is already an index.
  if (d.orderBits == 0) return rank;
  m_bits.Seek(d.order + uint64_t{rank} * d.orderBits);
  const uint32_t index = m_bits.Read(d.orderBits);
  // The entry comes from the stored table and is checked on use, since a larger one would send
  // ReadDatedText past the last record.
  if (index >= d.count) ThrowFormat(u"Dated text order entry beyond the table.");
  return index;
}

uint32_t CDocumentIndex::GetDatedTextCount() { return RequireDatedTexts().count; }

CDocumentIndex::CDatedTextInfo CDocumentIndex::GetDatedText(uint32_t index) {
  if (index >= RequireDatedTexts().count) AreasThrowOutOfBounds(u"Dated text out of bounds.");
  return ReadDatedText(index).second;
}

CDocumentIndex::CDatedTextInfo CDocumentIndex::GetDatedTextInDateOrder(uint32_t rank) {
  if (rank >= RequireDatedTexts().count) AreasThrowOutOfBounds(u"Dated text out of bounds.");
  return ReadDatedText(DatedTextAtRank(rank)).second;
}

bool CDocumentIndex::GetDatedTextsOnDate(int32_t year, int32_t month, int32_t day,
                                         std::vector<CDatedTextInfo>& texts) {
  texts.clear();
  if (!HasDatedTexts()) return false;
  const uint32_t count = LoadDatedTexts().count;
  // Has to come before the lookups below: with no texts, count - 1 would wrap to 4294967295.
  if (count == 0) return false;
  const int64_t wanted = DayNumberFromDate(year, month, day);
  const auto dayAt = [&](uint32_t rank) { return ReadDatedText(DatedTextAtRank(rank)).first; };
  // Ranks run in date order, so the first and last hold the earliest and latest days, and a date
  // outside them needs no walk.
  if (wanted < dayAt(0) || wanted > dayAt(count - 1)) return false;
  // Ranks are in date order, so the walk starts at the first.
  uint32_t rank = 0;
  while (rank < count && dayAt(rank) < wanted) ++rank;
  // Equal days are neighbours in rank order. For days 5, 7, 7, 9 and wanted 7, rank 0 is skipped,
  // ranks 1 and 2 are added, and 9 ends the walk.
  for (; rank < count; ++rank) {
    const auto [dayNumber, text] = ReadDatedText(DatedTextAtRank(rank));
    if (dayNumber > wanted) break;
    texts.push_back(text);
  }
  // Still false when the date lies between the earliest and latest day but no text carries it, as
  // with days 5 and 9 and wanted 7.
  return !texts.empty();
}

// ---- Text citations ------------------------------------------------------------

const CDocumentIndex::SCitationArea& CDocumentIndex::LoadTextCitations() {
  SCitationArea& t = m_textCitations;
  if (t.loaded) return t;
  if (HasTextCitations()) {
    internal::CAreaReader reader = AreaReader(kTextCitations);
    SCitationArea read;
    read.count = reader.ReadBTEC1();
    ReadSpread(reader, read.count, read.start);
    // The bases belong to length, item, first level, span, second level and third level. The start
    // difference has none, as its spread supplies the base.
    for (int i = 0; i < 6; ++i) read.bases.push_back(reader.ReadBTEC1());
    read.widths = ReadWidths(reader, 7, 6);
    const std::vector<uint32_t>& w = read.widths;
    // The widths are start difference, length, item, first level, span, second level, third level.
    // The last two count twice because a record stores those levels for both the start and the end
    // of a citation.
    read.recordBits = uint64_t{w[0]} + w[1] + w[2] + w[3] + w[4] + 2 * uint64_t{w[5]} + 2 * w[6];
    read.records = reader.GetPosition();
    CheckFits(reader, read.count, read.recordBits);
    t = read;
  }
  t.loaded = true;
  return t;
}

// Reads just the first two fields, which is all a position search needs. It leaves m_bits at the
// item field, and ReadTextCitation continues from that point.
CDocumentIndex::SRange CDocumentIndex::TextCitationRange(uint32_t index) {
  const SCitationArea& t = LoadTextCitations();
  m_bits.Seek(t.records + uint64_t{index} * t.recordBits);
  const uint32_t difference = m_bits.Read(t.widths[0]);
  const uint32_t length = m_bits.Read(t.widths[1]) + t.bases[0];
  return {Doubled(t.start.At(index, difference)), Doubled(length)};
}

CDocumentIndexTextCitationInfo CDocumentIndex::ReadTextCitation(uint32_t index) {
  const SCitationArea& t = LoadTextCitations();
  const std::vector<uint32_t>& w = t.widths;
  const std::vector<uint32_t>& b = t.bases;
  // Must come directly before the reads below, as it does the seek for the record and consumes its
  // first two fields.
  const SRange range = TextCitationRange(index);
  // A width of 0 means the table stores no items at all, so nothing is read and the item is -1.
  const int32_t item = w[2] == 0 ? -1 : static_cast<int32_t>(m_bits.Read(w[2]) + b[1]);
  const uint32_t a = m_bits.Read(w[3]);
  // Stored 0 marks an absent first level; other values get the base, so 3 with a base of 10 gives
  // 13.
  const int32_t first = a == 0 ? -1 : static_cast<int32_t>(a + b[2]);
  // A lower level: absent without a width, -1 when stored as 0.
  const auto level = [&](uint32_t width, uint32_t base) {
    if (width == 0) return -1;
    const uint32_t v = m_bits.Read(width);
    // Zero is taken by "absent", so real values are stored one higher: 3 with a base of 5 gives 7.
    return v == 0 ? -1 : static_cast<int32_t>(v + base - 1);
  };
  const int32_t second = level(w[5], b[4]);
  const int32_t third = level(w[6], b[5]);
  // The span lies between the start levels and the end levels in the record, although its width is
  // listed before theirs. Moving this read would misplace the fields after it.
  const uint32_t span = m_bits.Read(w[4]);
  const int32_t endSecond = level(w[5], b[4]);
  const int32_t endThird = level(w[6], b[5]);
  CDocumentTextCitationInfo citation(item);
  if (span != 0) {
    // A nonzero span marks a citation with an end and is stored one too high: first 5, span 1 and
    // base 0 give an end of 5, span 3 gives 7. Unsigned arithmetic keeps the sum free of signed
    // overflow.
    const int32_t endFirst = static_cast<int32_t>(static_cast<uint32_t>(first) + span + b[3] - 1);
    citation = CDocumentTextCitationInfo(item, first, second, third, -1, endFirst, endSecond,
                                         endThird, -1);
  } else if (first != -1) {
    citation = CDocumentTextCitationInfo(item, first, second, third, -1);
  }
  return CDocumentIndexTextCitationInfo(static_cast<int32_t>(index), citation,
                                        AreasNarrow(range.start), AreasNarrow(range.length));
}

// Does not throw when the document has no citation area, unlike the counts of question texts and
// dated texts.
uint32_t CDocumentIndex::GetTextCitationCount() { return LoadTextCitations().count; }

CDocumentIndexTextCitationInfo CDocumentIndex::GetTextCitation(uint32_t index) {
  if (index >= GetTextCitationCount()) AreasThrowOutOfBounds(u"Text citation out of bounds.");
  return ReadTextCitation(index);
}

bool CDocumentIndex::IsTextCitationAt(int32_t position) {
  const uint32_t count = GetTextCitationCount();
  const auto rangeOf = [&](uint32_t i) {
    const SRange r = TextCitationRange(i);
    return std::pair{r.start, r.length};
  };
  // One candidate is enough: the citations before it end at or before the position.
  const uint32_t i = LowerBound(count, position, rangeOf);
  if (i == count) return false;
  const auto [s, n] = rangeOf(i);
  return n == 0 ? position == s : s <= position && position < s + n;
}

void CDocumentIndex::GetTextCitationsAt(int32_t position,
                                        std::vector<CDocumentIndexTextCitationInfo>& citations) {
  // GetTextCitations takes 32-bit bounds, so the end is clamped: 2147483646 + 2 would otherwise
  // narrow to a negative number.
  GetTextCitations(position, AreasNarrow(std::min<int64_t>(int64_t{position} + 2, INT32_MAX)),
                   citations);
}

void CDocumentIndex::GetTextCitations(int32_t start, int32_t end,
                                      std::vector<CDocumentIndexTextCitationInfo>& citations) {
  citations.clear();
  // The search decodes only ranges, and a full citation is decoded just for the records that meet.
  CollectMeeting(
      GetTextCitationCount(), start, end,
      [&](uint32_t i) {
        const SRange r = TextCitationRange(i);
        return std::pair{r.start, r.length};
      },
      Meets, [&](uint32_t i) { citations.push_back(ReadTextCitation(i)); });
}

// ---- Range links ---------------------------------------------------------------

const CDocumentIndex::SCitationArea& CDocumentIndex::LoadRangeLinks() {
  SCitationArea& l = m_rangeLinks;
  if (l.loaded) return l;
  if (HasRangeLinks()) {
    internal::CAreaReader reader = AreaReader(kRangeLinks);
    SCitationArea read;
    read.count = reader.ReadBTEC1();
    ReadSpread(reader, read.count, read.start);
    // Bases for length, target start and target length, in that order; the citation struct is
    // reused with fewer entries.
    for (int i = 0; i < 3; ++i) read.bases.push_back(reader.ReadBTEC1());
    read.widths = ReadWidths(reader, 4, 6);
    for (const uint32_t w : read.widths) read.recordBits += w;
    read.records = reader.GetPosition();
    CheckFits(reader, read.count, read.recordBits);
    l = read;
  }
  l.loaded = true;
  return l;
}

CDocumentIndex::CElementInfo CDocumentIndex::ReadRangeLink(uint32_t index) {
  const SCitationArea& l = LoadRangeLinks();
  const std::vector<uint32_t>& w = l.widths;
  m_bits.Seek(l.records + uint64_t{index} * l.recordBits);
  const uint32_t difference = m_bits.Read(w[0]);
  const uint32_t length = m_bits.Read(w[1]) + l.bases[0];
  const uint32_t storedStart = m_bits.Read(w[2]);
  const uint32_t storedLength = m_bits.Read(w[3]);
  // Stored 0 stays 0 and does not receive the base. With a base of 100, stored 1 becomes 101 and
  // is returned as 202, while stored 0 is returned as 0. The length below follows the same rule.
  const uint32_t targetStart = storedStart == 0 ? 0 : storedStart + l.bases[1];
  const uint32_t targetLength = storedLength == 0 ? 0 : storedLength + l.bases[2];
  return CElementInfo(static_cast<int32_t>(index), m_language, 0,
                      AreasNarrow(Doubled(l.start.At(index, difference))),
                      AreasNarrow(Doubled(length)), AreasNarrow(Doubled(targetStart)),
                      AreasNarrow(Doubled(targetLength)), 1, 1);
}

uint32_t CDocumentIndex::GetRangeLinkCount() { return LoadRangeLinks().count; }

CDocumentIndex::CElementInfo CDocumentIndex::GetRangeLink(uint32_t index) {
  if (index >= GetRangeLinkCount()) AreasThrowOutOfBounds(u"Range link out of bounds.");
  return ReadRangeLink(index);
}

namespace {

// Widens both words so that callers can form s + n without 32-bit overflow.
std::pair<int64_t, int64_t> FirstRange(const IDocumentIndex::CElementInfo& e) {
  return {e.GetWord(1), e.GetWord(2)};
}

std::pair<int64_t, int64_t> SecondRange(const IDocumentIndex::CElementInfo& e) {
  return {e.GetWord(3), e.GetWord(4)};
}

}  // namespace

bool CDocumentIndex::IsRangeLinkAt(int32_t position) {
  const uint32_t count = GetRangeLinkCount();
  const auto rangeOf = [&](uint32_t i) { return FirstRange(ReadRangeLink(i)); };
  const uint32_t i = LowerBound(count, position, rangeOf);
  if (i == count) return false;
  const auto [s, n] = rangeOf(i);
  return s <= position && position < s + n;
}

void CDocumentIndex::GetRangeLinksAt(int32_t position, std::vector<CElementInfo>& links) {
  // Equal bounds select the point test of MeetsAsLink, so only links that contain the position
  // itself are returned.
  GetRangeLinks(position, position, links);
}

void CDocumentIndex::GetRangeLinks(int32_t start, int32_t end, std::vector<CElementInfo>& links) {
  links.clear();
  CollectMeeting(
      GetRangeLinkCount(), start, end, [&](uint32_t i) { return FirstRange(ReadRangeLink(i)); },
      MeetsAsLink, [&](uint32_t i) { links.push_back(ReadRangeLink(i)); });
}

bool CDocumentIndex::IsRangeLinkTargetAt(int32_t position) {
  const uint32_t count = GetRangeLinkCount();
  // The table is searched by its source ranges and nothing here assumes an order among targets, so
  // the scan runs until the first hit.
  for (uint32_t i = 0; i < count; ++i) {
    const auto [s, n] = SecondRange(ReadRangeLink(i));
    if (n == 0 ? position == s : s <= position && position < s + n) return true;
  }
  return false;
}

void CDocumentIndex::GetRangeLinkTargetsAt(int32_t position, std::vector<CElementInfo>& links) {
  GetRangeLinkTargets(position, position, links);
}

void CDocumentIndex::GetRangeLinkTargets(int32_t start, int32_t end,
                                         std::vector<CElementInfo>& links) {
  links.clear();
  const uint32_t count = GetRangeLinkCount();
  for (uint32_t i = 0; i < count; ++i) {
    // Decoded once and used for both the test and the result. The target test treats an empty
    // range as present at its start, which the source test does not.
    const CElementInfo link = ReadRangeLink(i);
    const auto [s, n] = SecondRange(link);
    if (Meets(s, n, start, end)) links.push_back(link);
  }
}

// ---- Typed links ---------------------------------------------------------------

const CDocumentIndex::SGeneralLinkArea& CDocumentIndex::LoadGeneralLinks() {
  SGeneralLinkArea& g = m_generalLinks;
  if (g.loaded) return g;
  if (HasGeneralLinks()) {
    internal::CAreaReader reader = AreaReader(kGeneralLinks);
    SGeneralLinkArea read;
    read.count = reader.ReadBTEC1();
    ReadSpread(reader, read.count, read.start);
    read.lengthBase = reader.ReadBTEC1();
    read.offsetBase = reader.ReadBTEC1();
    read.innerBase = reader.ReadBTEC1();
    const uint32_t typeCount = reader.ReadBTEC1();
    // The value is not used but has to be consumed, or the fields after it would be read from the
    // wrong bits.
    reader.ReadBTEC1();
    const uint32_t symbolUnits = reader.ReadBTEC1();
    // start, length, inner offset, inner length, type; then the type
    // table's count, symbol length and link index widths.
    const std::vector<uint32_t> w = ReadWidths(reader, 8, 6);
    // Only the first five widths describe a link record. The other three serve the type table and
    // must stay out of the recordBits sum.
    read.widths.assign(w.begin(), w.begin() + 5);
    // A lower bound for the type table: each type needs at least its count and symbol length.
    // Symbols and link lists vary in size and are checked type by type below.
    CheckFits(reader, typeCount, uint64_t{w[5]} + w[6]);
    uint64_t unitsLeft = symbolUnits;
    // Every link has one type, so the types list at most all links.
    uint64_t linksLeft = read.count;
    for (uint32_t k = 0; k < typeCount; ++k) {
      SLinkType type;
      type.count = reader.Read(w[5]);
      // The running remainder holds the sum of all types to the link count: with 10 links, types
      // of 6 and 5 fail at the second, since 5 > 4.
      if (type.count > linksLeft) reader.Fail(u"Types list more links than the area holds");
      linksLeft -= type.count;
      const uint32_t units = reader.Read(w[6]);
      if (units > unitsLeft) reader.Fail(u"Type symbols longer than their stated total");
      unitsLeft -= units;
      // Checked before the loop at 16 bits per unit, so a symbol cannot run on into bits beyond
      // the area.
      if (uint64_t{units} * 16 > reader.Left()) reader.Fail(u"A type symbol past the area");
      for (uint32_t u = 0; u < units; ++u)
        type.symbol.push_back(static_cast<char16_t>(reader.Read(16)));
      // Comes before the reserve, so the memory asked for is tied to what the area can really
      // hold.
      CheckFits(reader, type.count, w[7]);
      type.links.reserve(type.count);
      for (uint32_t m = 0; m < type.count; ++m) type.links.push_back(reader.Read(w[7]));
      read.types.push_back(std::move(type));
    }
    for (const uint32_t width : read.widths) read.recordBits += width;
    // Known only now, because the type table in front of the records has no fixed size.
    read.records = reader.GetPosition();
    CheckFits(reader, read.count, read.recordBits);
    for (const SLinkType& type : read.types) {
      for (const uint32_t link : type.links) {
        // Checked once at load, which lets the by-type methods hand list entries to
        // ReadGeneralLink without a bounds test of their own.
        if (link >= read.count) reader.Fail(u"A type lists a link beyond the table");
      }
    }
    g = std::move(read);
  }
  g.loaded = true;
  return g;
}

CDocumentIndex::CGeneralLinkInfo CDocumentIndex::ReadGeneralLink(uint32_t index) {
  const SGeneralLinkArea& g = LoadGeneralLinks();
  const std::vector<uint32_t>& w = g.widths;
  m_bits.Seek(g.records + uint64_t{index} * g.recordBits);
  const int64_t s = g.start.At(index, m_bits.Read(w[0]));
  const int64_t length = m_bits.Read(w[1]) + int64_t{g.lengthBase};
  const int64_t offset = m_bits.Read(w[2]) + int64_t{g.offsetBase};
  // For s = 50, length 8, offset 2 and inner 5 the link is 100 with length 16, and the inner range
  // starts at 2 * 52 + 2 = 106 with length 2 * 5 - 4 = 6. Inner 1 would give -2 and is raised to
  // 0.
  const int64_t inner = m_bits.Read(w[3]) + int64_t{g.innerBase};
  // The type number is not checked at load; one beyond the type table gives the link an empty
  // symbol instead of an error.
  const uint32_t type = m_bits.Read(w[4]);
  // The inner range lies between one-code delimiters; a link too short to
  // hold both has an empty one.
  return CGeneralLinkInfo(static_cast<int32_t>(index), AreasNarrow(2 * s), AreasNarrow(2 * length),
                          AreasNarrow(2 * (s + offset) + 2),
                          AreasNarrow(std::max<int64_t>(2 * inner - 4, 0)),
                          type < g.types.size() ? g.types[type].symbol : fenk::CFENKString());
}

// Returns a pointer into the cached area, owned by the index, or null for an unknown symbol. If a
// symbol occurs twice, the first entry wins.
const CDocumentIndex::SLinkType* CDocumentIndex::FindLinkType(const fenk::CFENKString& symbol) {
  for (const SLinkType& type : LoadGeneralLinks().types) {
    if (type.symbol == symbol) return &type;
  }
  return nullptr;
}

uint32_t CDocumentIndex::GetGeneralLinkCount() { return LoadGeneralLinks().count; }

uint32_t CDocumentIndex::GetGeneralLinkCountOfType(const fenk::CFENKString& symbol) {
  // An empty symbol stands for links of every type, a rule the other by-type methods share.
  if (symbol.empty()) return GetGeneralLinkCount();
  const SLinkType* type = FindLinkType(symbol);
  return type == nullptr ? 0 : type->count;
}

CDocumentIndex::CGeneralLinkInfo CDocumentIndex::GetGeneralLink(uint32_t index) {
  if (index >= GetGeneralLinkCount()) AreasThrowOutOfBounds(u"GeneralLink out of bounds.");
  return ReadGeneralLink(index);
}

CDocumentIndex::CGeneralLinkInfo CDocumentIndex::GetGeneralLinkOfType(
    uint32_t k, const fenk::CFENKString& symbol) {
  if (symbol.empty()) return GetGeneralLink(k);
  const SLinkType* type = FindLinkType(symbol);
  // An unknown symbol is an error here, while the count for it is simply 0.
  if (type == nullptr) AreasThrowOutOfBounds(u"GeneralLink out of type symbol.");
  if (k >= type->count) AreasThrowOutOfBounds(u"GeneralLink out of bounds.");
  // k counts within the type's own list, and the list maps it to the record number in the whole
  // table.
  return ReadGeneralLink(type->links[k]);
}

namespace {

std::pair<int64_t, int64_t> LinkRange(const IDocumentIndex::CGeneralLinkInfo& link) {
  return {link.GetWord(1), link.GetWord(2)};
}

}  // namespace

bool CDocumentIndex::IsGeneralLinkAt(int32_t position) {
  const uint32_t count = GetGeneralLinkCount();
  const auto rangeOf = [&](uint32_t i) { return LinkRange(ReadGeneralLink(i)); };
  const uint32_t i = LowerBound(count, position, rangeOf);
  if (i == count) return false;
  const auto [s, n] = rangeOf(i);
  return s <= position && position < s + n;
}

bool CDocumentIndex::IsGeneralLinkOfTypeAt(int32_t position, const fenk::CFENKString& symbol) {
  if (symbol.empty()) return IsGeneralLinkAt(position);
  const SLinkType* type = FindLinkType(symbol);
  if (type == nullptr || type->links.empty()) return false;
  const std::vector<uint32_t> links = type->links;
  // The search runs over places in the type's list, not record numbers, so the list has to name
  // its links in order of their ends.
  const auto rangeOf = [&](uint32_t i) { return LinkRange(ReadGeneralLink(links[i])); };
  const auto m = static_cast<uint32_t>(links.size());
  const uint32_t i = LowerBound(m, position, rangeOf);
  if (i == m) return false;
  const auto [s, n] = rangeOf(i);
  return s <= position && position < s + n;
}

void CDocumentIndex::GetGeneralLinksAt(int32_t position, std::vector<CGeneralLinkInfo>& links) {
  // Same clamp as for text citations, since the range method takes a 32-bit end.
  GetGeneralLinks(position, AreasNarrow(std::min<int64_t>(int64_t{position} + 2, INT32_MAX)),
                  links);
}

void CDocumentIndex::GetGeneralLinksOfTypeAt(int32_t position, const fenk::CFENKString& symbol,
                                             std::vector<CGeneralLinkInfo>& links) {
  GetGeneralLinksOfType(position, AreasNarrow(std::min<int64_t>(int64_t{position} + 2, INT32_MAX)),
                        symbol, links);
}

void CDocumentIndex::GetGeneralLinks(int32_t start, int32_t end,
                                     std::vector<CGeneralLinkInfo>& links) {
  links.clear();
  CollectMeeting(
      GetGeneralLinkCount(), start, end, [&](uint32_t i) { return LinkRange(ReadGeneralLink(i)); },
      MeetsAsLink, [&](uint32_t i) { links.push_back(ReadGeneralLink(i)); });
}

void CDocumentIndex::GetGeneralLinksOfType(int32_t start, int32_t end,
                                           const fenk::CFENKString& symbol,
                                           std::vector<CGeneralLinkInfo>& links) {
  if (symbol.empty()) {
    GetGeneralLinks(start, end, links);
    return;
  }
  links.clear();
  // An unknown symbol gives an empty result, because the vector has already been cleared.
  const SLinkType* type = FindLinkType(symbol);
  if (type == nullptr) return;
  const std::vector<uint32_t> list = type->links;
  CollectMeeting(
      static_cast<uint32_t>(list.size()), start, end,
      [&](uint32_t i) { return LinkRange(ReadGeneralLink(list[i])); }, MeetsAsLink,
      [&](uint32_t i) {
        const CGeneralLinkInfo link = ReadGeneralLink(list[i]);
        // The type list and the type field in the record are stored separately, so a link is
        // returned only when both name the same symbol.
        if (link.GetText() == symbol) links.push_back(link);
      });
}

void CDocumentIndex::GetGeneralLinkTypes(std::vector<fenk::CFENKString>& symbols) {
  symbols.clear();
  // Symbols come in type-table order, with types that list no links included and repeated symbols
  // kept.
  for (const SLinkType& type : LoadGeneralLinks().types) symbols.push_back(type.symbol);
}

}  // namespace ure
