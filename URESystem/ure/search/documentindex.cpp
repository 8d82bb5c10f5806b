/*
 * Reads the index segment of one document from a bit-packed stream and answers questions about
 * positions in its text. Construction decodes the properties block and then the directory, which
 * records where each tagged area lies; an area's table header is read when the table is first
 * asked for. Records have a fixed bit width per table, so they stay in the stream and are fetched
 * by index, mostly from binary searches that rely on ascending positions. All reads move one
 * shared stream position, so each read of a table or record seeks first.
 */
#include "ure/search/documentindex.h"

#include <algorithm>
#include <limits>
#include <string>

#include "sgutil/streams/ibitpackedstream.h"
#include "sgutil/streams/membitpackedstream.h"
#include "ure/search/internal/segmentchecks.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationsymboltable.h"
#include "ureformats/reading/bitfieldreader.h"

namespace ure {

namespace {

constexpr char16_t kSource[] = u"documentindex";

// The line recorded is that of this helper and not of the caller, so the message is what tells one
// failed access from another.
[[noreturn]] void ThrowNotIndexed(const char16_t* message) {
  throw CDocumentIndexDataNotIndexed(message, kSource, __LINE__);
}

[[noreturn]] void ThrowOutOfBounds(const char16_t* message) {
  throw CDocumentIndexElementIndexOutOfBounds(message, kSource, __LINE__);
}

// The numbers are the area tags of the directory. Reference footnotes are served by the default
// case, so a further tag needs a case of its own or it would report their message.
const char16_t* NotIndexedMessage(uint32_t tag) {
  switch (tag) {
    case 2:
      return u"An attempt was made to access non-indexed page information.";
    case 3:
      return u"An attempt was made to access non-indexed index reference information.";
    case 5:
      return u"An attempt was made to access non-indexed footnote information.";
    default:
      return u"An attempt was made to access non-indexed reference footnote information.";
  }
}

// Keeps the low 32 bits. Callers do their sums and doublings in 64 bits and narrow only the
// result, so the arithmetic itself cannot overflow.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(value); }

// The twelve values of the properties block as stored; the stream is left
// after the block.
std::array<uint32_t, 12> ReadStoredProperties(sgutil::IRBitPackedStream& stream) {
  return internal::CheckedSegmentRead([&] {
    ure::CBitFieldReader reader(stream, kSource);
    const uint32_t blockBits = reader.Read(8);
    const uint64_t start = reader.GetPosition();
    std::array<uint32_t, 12> stored{};
    for (uint32_t& value : stored) value = reader.ReadBTEC1();
    // The first eight bits give the block's length in bits, counted from just after them. Seeking
    // by that length, and not trusting where the twelfth value ended, passes over anything further
    // the block holds: with start at bit 8 and a length of 120, the directory is read from bit
    // 128.
    reader.Seek(start + blockBits);
    return stored;
  });
}

// A stored value plus one, 0 for none.
int32_t Stored(uint32_t value) { return value == 0 ? -1 : Narrow(int64_t{value} - 1); }

CResearchDocumentProperties MakeProperties(const std::array<uint32_t, 12>& v) {
  int32_t firstPage = -1;
  int32_t lastPage = -1;
  // The last page is stored as a distance from the first. With v[8] = 5 and v[9] = 2 the range is
  // 4 to 6; with v[9] = 0 it is one page. Without a first page the distance is ignored and both
  // stay -1.
  if (v[8] != 0) {
    firstPage = Narrow(int64_t{v[8]} - 1);
    lastPage = Narrow(int64_t{firstPage} + v[9]);
  }
  return CResearchDocumentProperties(Stored(v[0]), Stored(v[1]), Stored(v[2]), Stored(v[3]),
                                     Stored(v[4]), Stored(v[5]), Stored(v[6]), Stored(v[7]),
                                     firstPage, lastPage, static_cast<uint8_t>(v[10]),
                                     static_cast<uint16_t>(v[11]));
}

}  // namespace

// The extra byte makes even a length of 0 a real allocation, and the trailing () zeroes all of it.
// The memory comes from new[], so the pointer is given a deleter that uses delete[].
sgutil::TMngPointer<uint8_t> MakeSharedBytes(uint32_t length) {
  return sgutil::TMngPointer<uint8_t>(new uint8_t[size_t{length} + 1](),
                                      [](void* p) { delete[] static_cast<uint8_t*>(p); });
}

CResearchDocumentProperties ReadDocumentIndexProperties(sgutil::IRBitPackedStream& stream) {
  return MakeProperties(ReadStoredProperties(stream));
}

// The stream is sized in bits. A length above 536870911 bytes would wrap when multiplied by 8 in
// 32 bits, so it is passed as 0 bits instead. The segment starts at bit 0 and there is no symbol
// table.
CDocumentIndex::CDocumentIndex(const sgutil::TMngPointer<uint8_t>& bytes, uint32_t length,
                               uint16_t language, const CDocumentReference& reference)
    : CDocumentIndex(sgutil::TMngPointer<sgutil::IRBitPackedStream>(new sgutil::CMemBitPackedStream(
                         bytes, length > UINT32_MAX / 8 ? 0 : length * 8, 0)),
                     0, sgutil::TMngPointer<CPublicationSymbolTable>(), language, reference) {}

// m_bits is bound to the object that m_stream holds, so the class must declare m_stream ahead of
// m_bits: members are initialised in the order of their declaration, not in the order of this
// list.
CDocumentIndex::CDocumentIndex(const sgutil::TMngPointer<sgutil::IRBitPackedStream>& stream,
                               uint32_t start,
                               const sgutil::TMngPointer<CPublicationSymbolTable>& symbols,
                               uint16_t language, const CDocumentReference& reference)
    : m_stream(stream),
      m_bits(*m_stream),
      m_symbols(symbols),
      m_language(language),
      m_reference(reference) {
  // These three steps depend on their order. The directory has no offset of its own; it begins
  // where ReadProperties leaves the stream.
  m_bits.Seek(start);
  ReadProperties();
  ReadDirectory();
}

CDocumentIndex::~CDocumentIndex() = default;

void CDocumentIndex::ThrowFormat(const char16_t* what) const {
  throw CDocumentIndexAreaFormatException(what, kSource, __LINE__);
}

// ---- Properties and directory -------------------------------------------------

void CDocumentIndex::ReadProperties() {
  const std::array<uint32_t, 12> stored = ReadStoredProperties(*m_stream);
  m_properties = MakeProperties(stored);
  // The properties object gets this value cut to eight bits, so the sixteen-bit form is kept here
  // for GetDocumentProperty11. Neither this value nor the next uses the plus-one storage of the
  // others.
  m_property11 = static_cast<uint16_t>(stored[10]);
  m_property12 = static_cast<uint16_t>(stored[11]);
  // This is -1 when the document has no id, and MakeNote then passes that -1 on in the notes it
  // makes.
  m_documentNumber = m_properties.GetDocumentId();
}

// Walks entries of a tag, a length in bits and the area itself, until tag 0. Only the place of an
// area is noted here; its contents are skipped. If a tag occurs twice, the later entry replaces
// the earlier one.
void CDocumentIndex::ReadDirectory() {
  // Every entry must lie in the segment: one that runs past it means the
  // segment was cut short.
  internal::CheckedSegmentRead([&] {
    ure::CBitFieldReader reader(*m_stream, kSource);
    m_tagWidth = reader.Read(3);
    for (;;) {
      const uint32_t tag = reader.Read(m_tagWidth);
      if (tag == 0) break;
      const uint32_t length = reader.ReadBTEC1();
      const uint64_t position = reader.GetPosition();
      reader.Skip(length);
      // The bound keeps the array access in range and lets tags beyond the known ones pass without
      // an error, since their area has been skipped already.
      if (tag < kTagCount) m_areas[tag] = SArea{true, false, position, length};
    }
    return 0;
  });
}

bool CDocumentIndex::GetDocumentID(int32_t& value) {
  if (m_properties.GetDocumentId() == -1) return false;
  value = m_properties.GetDocumentId();
  return true;
}

bool CDocumentIndex::GetDocumentProperty2(int32_t& value) {
  if (m_properties.GetFirstValue() == -1) return false;
  value = m_properties.GetFirstValue();
  return true;
}

bool CDocumentIndex::GetDocumentProperty3(int32_t& value) {
  if (m_properties.GetSecondValue() == -1) return false;
  value = m_properties.GetSecondValue();
  return true;
}

bool CDocumentIndex::GetDocumentDate(int32_t& year, int32_t& month, int32_t& day) {
  const int32_t y = m_properties.GetYear();
  const int32_t m = m_properties.GetMonth();
  const int32_t d = m_properties.GetDay();
  // A date counts as missing only when all three parts are. Otherwise a missing part is given as
  // 0, so a year 1995 alone gives 1995, 0, 0. On false the arguments keep their values.
  if (y == -1 && m == -1 && d == -1) return false;
  year = y == -1 ? 0 : y;
  month = m == -1 ? 0 : m;
  day = d == -1 ? 0 : d;
  return true;
}

bool CDocumentIndex::GetDocumentProperty7(int32_t& value) {
  if (m_properties.GetThirdValue() == -1) return false;
  value = m_properties.GetThirdValue();
  return true;
}

bool CDocumentIndex::GetDocumentProperty8(int32_t& value) {
  if (m_properties.GetFourthValue() == -1) return false;
  value = m_properties.GetFourthValue();
  return true;
}

bool CDocumentIndex::GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) {
  const int32_t first = m_properties.GetFirstPage();
  const int32_t last = m_properties.GetLastPage();
  // Each bound is written only when it is set, so the caller's own value stays in place for a
  // missing one.
  if (first != -1) firstPage = first;
  if (last != -1) lastPage = last;
  return first != -1 || last != -1;
}

bool CDocumentIndex::GetDocumentProperty11(uint16_t& value) {
  if (m_property11 == 0xFFFF) return false;
  value = m_property11;
  return true;
}

CDocumentTextReference CDocumentIndex::MakeTextReference(int32_t start, int32_t end) {
  return CDocumentTextReference(m_reference, start, end);
}

// ---- Tables of three-field records ----------------------------------------------

const CDocumentIndex::STable& CDocumentIndex::LoadTable(uint32_t tag) {
  SArea& area = m_areas[tag];
  STable& table = m_tables[tag];
  if (area.loaded || !area.present) {
    area.loaded = true;
    return table;
  }
  m_bits.Seek(area.position);
  STable read;
  read.count = m_bits.ReadBTEC1();
  // The header holds the record count and three field widths. For pages the first width takes four
  // bits and not five, so a page number has at most 15 bits while other fields may have up to 31.
  read.widths[0] = m_bits.Read(tag == kPages ? 4 : 5);
  read.widths[1] = m_bits.Read(5);
  read.widths[2] = m_bits.Read(5);
  read.records = m_bits.GetPosition();
  read.recordBits = uint64_t{read.widths[0]} + read.widths[1] + read.widths[2];
  const uint64_t used = read.records - area.position;
  // Records of no bits still count one each, so that a count can never
  // drive a walk beyond the area's size.
  if (used > area.length ||
      uint64_t{read.count} * std::max<uint64_t>(read.recordBits, 1) > area.length - used) {
    ThrowFormat(u"Document index table holds more records than its area.");
  }
  // The table is stored and marked loaded only after the check. A malformed area therefore throws
  // on every access and never leaves a half-read table behind.
  table = read;
  area.loaded = true;
  return table;
}

// The index is not checked here; callers compare it with the count first. With 26-bit records,
// record 3 starts 78 bits after the first one.
CDocumentIndex::SRecord CDocumentIndex::ReadRecord(const STable& table, uint64_t index) {
  m_bits.Seek(table.records + index * table.recordBits);
  SRecord record{};
  record.first = m_bits.Read(table.widths[0]);
  record.second = m_bits.Read(table.widths[1]);
  record.third = m_bits.Read(table.widths[2]);
  return record;
}

// Makes a document without page information an exception, while an indexed but empty table passes
// with a count of 0.
const CDocumentIndex::STable& CDocumentIndex::RequirePages() {
  if (!HasPages()) ThrowNotIndexed(NotIndexedMessage(kPages));
  return LoadTable(kPages);
}

const CDocumentIndex::STable& CDocumentIndex::RequireNotes(uint32_t tag) {
  if (!m_areas[tag].present) ThrowNotIndexed(NotIndexedMessage(tag));
  return LoadTable(tag);
}

const CDocumentIndex::STable& CDocumentIndex::RequireIndexReferences() {
  if (!HasIndexReferences()) ThrowNotIndexed(NotIndexedMessage(kIndexReferences));
  return LoadTable(kIndexReferences);
}

// Start and length are stored in units of two and doubled here: a record of 7, 10 and 5 becomes
// number 7, start 20, length 10. Start and length are the range's words 2 and 3, which the index
// reference searches read back.
CDocumentIndex::CTextRange CDocumentIndex::MakeRange(const SRecord& record, uint32_t index) const {
  return CTextRange(static_cast<int32_t>(index), static_cast<int32_t>(record.first),
                    Narrow(int64_t{record.second} * 2), Narrow(int64_t{record.third} * 2));
}

// The second field is the distance from the anchor to the note's text, not a position. A record of
// 100, 400 and 30 gives an anchor at 200 and text from 1000 up to, but not including, 1060.
CDocumentIndex::SNote CDocumentIndex::ReadNote(const STable& table, uint64_t index) {
  const SRecord record = ReadRecord(table, index);
  const int64_t anchor = int64_t{record.first} * 2;
  return SNote{anchor, anchor + int64_t{record.second} * 2, int64_t{record.third} * 2};
}

CDocumentIndex::CElementInfo CDocumentIndex::MakeNote(const SNote& note, uint32_t index) const {
  return CElementInfo(static_cast<int32_t>(index), m_language, m_documentNumber,
                      Narrow(note.anchor), 2, Narrow(note.textStart), Narrow(note.textLength), 1,
                      1);
}

// ---- Pages ---------------------------------------------------------------------

uint32_t CDocumentIndex::GetPageCount() { return RequirePages().count; }

// Binary search by position over pages in ascending order. On a hit both flags are set. On a miss
// "after" says that index is the first page starting beyond p; with neither flag set, p lies
// behind the last page.
CDocumentIndex::SSearch CDocumentIndex::SearchPage(const STable& pages, int64_t p) {
  SSearch result;
  int64_t lo = 1;
  int64_t hi = pages.count;
  while (hi >= lo) {
    // The bounds count from 1 while mid counts from 0. That is why going right sets lo to mid + 2
    // and going left sets hi to mid. With five pages the first probe is index 2, and the next
    // range is 4 to 5 or 1 to 2.
    const int64_t mid = (lo + hi) / 2 - 1;
    const SRecord page = ReadRecord(pages, static_cast<uint64_t>(mid));
    const int64_t s = int64_t{page.second} * 2;
    const int64_t n = int64_t{page.third} * 2;
    // An empty page covers no text but still matches a position equal to its start, so it needs a
    // test of its own.
    if ((n != 0 && p >= s + n) || (n == 0 && p > s)) {
      lo = mid + 2;
    } else if (p < s) {
      result.after = true;
      result.index = mid;
      hi = mid;
    } else {
      result.after = result.found = true;
      result.index = mid;
      // An empty page shares its start with the empty pages before it:
      // answer the first of them.
      if (n == 0) {
        while (result.index > 0 && ReadRecord(pages, result.index - 1).third == 0) --result.index;
      }
      return result;
    }
  }
  return result;
}

bool CDocumentIndex::FindPage(int32_t position, CTextRange& page, bool footnoteAnchor) {
  const STable& pages = RequirePages();
  int64_t p = position;
  // A position inside a footnote's text is replaced by that footnote's anchor, so the answer is
  // the page on which the note is called. Other positions are looked up as they are.
  if (footnoteAnchor && HasFootnotes()) {
    const STable& notes = LoadTable(kFootnotes);
    const SSearch text = SearchText(notes, p);
    if (text.found) p = ReadNote(notes, text.index).anchor;
  }
  const SSearch found = SearchPage(pages, p);
  if (!found.found) return false;
  page = MakeRange(ReadRecord(pages, found.index), static_cast<uint32_t>(found.index));
  return true;
}

void CDocumentIndex::GetPageIndexes(int32_t start, int32_t end, std::vector<uint32_t>& out) {
  const STable& pages = RequirePages();
  int64_t a = start;
  const SSearch found = SearchPage(pages, a);
  // If no page holds or follows the start, the index becomes the count and the loop does not run.
  uint64_t i = found.found || found.after ? static_cast<uint64_t>(found.index) : pages.count;
  for (; a < end && i < pages.count; ++i) {
    const SRecord page = ReadRecord(pages, i);
    const int64_t s = int64_t{page.second} * 2;
    const int64_t n = int64_t{page.third} * 2;
    if (s <= a && (a < s + n || (a == s && n == 0))) {
      out.push_back(static_cast<uint32_t>(i));
      // The position moves to the end of the page just added, which is where the next one must
      // begin. For pages 0-100, 100-100 and 100-180 and the range 50 to 150, all three are added:
      // the empty page leaves the position at 100 for the third.
      a = s + n;
    }
  }
}

// Fills two parallel lists: a page index, and beside it -1 for body text or the index of the
// footnote whose text is covered. Pages and footnote texts are walked together by position, with i
// and j as their cursors.
void CDocumentIndex::GetPageAndFootnoteIndexes(int32_t start, int32_t end,
                                               std::vector<uint32_t>& pages,
                                               std::vector<int32_t>& footnotes) {
  const STable& pageTable = RequirePages();
  if (!HasFootnotes()) {
    GetPageIndexes(start, end, pages);
    // Without footnotes, pages come from the plain walk, and the second list is padded with -1 to
    // the same length.
    footnotes.resize(pages.size(), -1);
    return;
  }
  const STable& notes = LoadTable(kFootnotes);
  int64_t a = start;
  const SSearch pageFound = SearchPage(pageTable, a);
  uint64_t i =
      pageFound.found || pageFound.after ? static_cast<uint64_t>(pageFound.index) : pageTable.count;
  const SSearch noteFound = SearchText(notes, a);
  uint64_t j =
      noteFound.found || noteFound.after ? static_cast<uint64_t>(noteFound.index) : notes.count;
  // Every step appends, moves the position forward or passes a record;
  // the bound only guards against a table whose order is broken.
  uint64_t steps = 4 * (uint64_t{pageTable.count} + notes.count) + 4;
  while (a < end && (i < pageTable.count || j < notes.count) && steps-- != 0) {
    std::optional<int64_t> pageBoundary;
    bool pageBehind = false;
    if (i < pageTable.count) {
      const SRecord page = ReadRecord(pageTable, i);
      const int64_t s = int64_t{page.second} * 2;
      const int64_t n = int64_t{page.third} * 2;
      // An empty page cannot pass this test, so this walk steps over it, unlike GetPageIndexes.
      if (s <= a && a < s + n) {
        pages.push_back(static_cast<uint32_t>(i));
        footnotes.push_back(-1);
        a = s + n;
        ++i;
        continue;
      }
      pageBehind = a >= s + n;
      pageBoundary = a < s ? s : s + n;
    }
    std::optional<int64_t> noteBoundary;
    bool noteBehind = false;
    if (j < notes.count) {
      const SNote note = ReadNote(notes, j);
      if (note.textStart <= a && a < note.textStart + note.textLength) {
        // A footnote's text is credited to the page that holds its anchor. If no page does, no
        // pair is added, but the text is still passed.
        const SSearch anchorPage = SearchPage(pageTable, note.anchor);
        if (anchorPage.found) {
          pages.push_back(static_cast<uint32_t>(anchorPage.index));
          footnotes.push_back(static_cast<int32_t>(j));
        }
        a = note.textStart + note.textLength;
        ++j;
        continue;
      }
      noteBehind = a >= note.textStart + note.textLength;
      noteBoundary = a < note.textStart ? note.textStart : note.textStart + note.textLength;
    }
    // The position lies in neither a page nor a footnote's text, so it goes to the nearer
    // boundary. With a page starting at 400 and a text at 300 it becomes 300, and the next round
    // takes the footnote. On a tie the footnote side is handled first. A cursor advances here only
    // if its record is already behind.
    if (pageBoundary && (!noteBoundary || *pageBoundary < *noteBoundary)) {
      a = *pageBoundary;
      if (pageBehind) ++i;
    } else if (noteBoundary) {
      if (noteBehind) ++j;
      a = *noteBoundary;
    } else {
      break;
    }
  }
}

CDocumentIndex::CTextRange CDocumentIndex::GetPage(uint32_t index) {
  const STable& pages = RequirePages();
  if (index >= pages.count) ThrowOutOfBounds(u"Page out of bounds.");
  return MakeRange(ReadRecord(pages, index), index);
}

// Goes through the table from the front, because its searches rely on positions and not on page
// numbers. If a number occurs twice, the first page wins.
bool CDocumentIndex::FindPageByNumber(int32_t number, CTextRange& page) {
  const STable& pages = RequirePages();
  for (uint32_t i = 0; i < pages.count; ++i) {
    const SRecord record = ReadRecord(pages, i);
    if (static_cast<int32_t>(record.first) == number) {
      page = MakeRange(record, i);
      return true;
    }
  }
  return false;
}

// ---- Index references --------------------------------------------------------------

uint32_t CDocumentIndex::GetIndexReferenceCount() { return LoadTable(kIndexReferences).count; }

CDocumentIndex::CTextRange CDocumentIndex::GetIndexReference(uint32_t index) {
  const STable& table = RequireIndexReferences();
  if (index >= table.count) ThrowOutOfBounds(u"Index reference out of bounds.");
  return MakeRange(ReadRecord(table, index), index);
}

bool CDocumentIndex::IsIndexReferenceAt(int32_t position) {
  const STable& table = RequireIndexReferences();
  for (uint32_t i = 0; i < table.count; ++i) {
    const CTextRange range = MakeRange(ReadRecord(table, i), i);
    // Ranges are tested one by one, with the end excluded: start 20 and length 10 cover 20 to 29.
    // The sum is made in 64 bits so that a start near the top of the range cannot overflow.
    if (range.GetWord(2) <= position && position < int64_t{range.GetWord(2)} + range.GetWord(3)) {
      return true;
    }
  }
  return false;
}

bool CDocumentIndex::FindIndexReferenceByNumber(int32_t number, CTextRange& reference) {
  const STable& table = RequireIndexReferences();
  for (uint32_t i = 0; i < table.count; ++i) {
    const SRecord record = ReadRecord(table, i);
    if (static_cast<int32_t>(record.first) == number) {
      reference = MakeRange(record, i);
      return true;
    }
  }
  return false;
}

// Collects every range that holds the position, so overlapping references are all returned.
// Results are appended; the caller's earlier entries stay.
bool CDocumentIndex::GetIndexReferencesAt(int32_t position, std::vector<CTextRange>& references) {
  const STable& table = RequireIndexReferences();
  bool any = false;
  for (uint32_t i = 0; i < table.count; ++i) {
    const CTextRange range = MakeRange(ReadRecord(table, i), i);
    if (range.GetWord(2) <= position && position < int64_t{range.GetWord(2)} + range.GetWord(3)) {
      references.push_back(range);
      any = true;
    }
  }
  return any;
}

// ---- Footnotes and reference footnotes ----------------------------------------------

CDocumentIndex::SSearch CDocumentIndex::SearchAnchor(const STable& notes, int64_t p) {
  SSearch result;
  int64_t lo = 1;
  int64_t hi = notes.count;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2 - 1;
    const int64_t a = ReadNote(notes, static_cast<uint64_t>(mid)).anchor;
    if (a + 1 < p) {
      lo = mid + 2;
    } else {
      result.after = true;
      result.index = mid;
      if (p >= a) {
        result.found = true;
        break;
      }
      hi = mid;
    }
  }
  return result;
}

CDocumentIndex::SSearch CDocumentIndex::SearchText(const STable& notes, int64_t p) {
  SSearch result;
  if (notes.count == 0) return result;
  // A position before the first text is answered at once with that first note as the following
  // one.
  if (p < ReadNote(notes, 0).textStart) {
    result.after = true;
    result.index = 0;
    return result;
  }
  int64_t lo = 1;
  int64_t hi = notes.count;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2 - 1;
    const SNote note = ReadNote(notes, static_cast<uint64_t>(mid));
    // The end is excluded, so a note with empty text is never reported as found. The search needs
    // the texts in ascending order, just as SearchAnchor needs the anchors.
    if (p >= note.textStart + note.textLength) {
      lo = mid + 2;
    } else {
      result.after = true;
      result.index = mid;
      if (p >= note.textStart) {
        result.found = true;
        break;
      }
      hi = mid;
    }
  }
  return result;
}

CDocumentIndex::CElementInfo CDocumentIndex::GetNote(uint32_t tag, uint32_t index) {
  const STable& notes = RequireNotes(tag);
  if (index >= notes.count) {
    ThrowOutOfBounds(tag == kFootnotes ? u"Footnote out of bounds."
                                       : u"Reference footnote out of bounds.");
  }
  return MakeNote(ReadNote(notes, index), index);
}

bool CDocumentIndex::IsAnchorAt(uint32_t tag, int32_t position) {
  return SearchAnchor(RequireNotes(tag), position).found;
}

// The area is required before the range is looked at, so an empty range still throws if the notes
// are not indexed.
void CDocumentIndex::GetAnchoredIn(uint32_t tag, int64_t a, int64_t b,
                                   std::vector<CElementInfo>& out) {
  const STable& notes = RequireNotes(tag);
  if (a >= b) return;
  const SSearch found = SearchAnchor(notes, a);
  if (!found.after) return;
  // The list is cleared only once a note at or after the start is known. The returns above leave
  // the caller's contents alone, so an empty list should be passed in.
  out.clear();
  for (uint64_t i = static_cast<uint64_t>(found.index); i < notes.count; ++i) {
    const SNote note = ReadNote(notes, i);
    // The anchor's two positions must both lie before b: for 200 to 202 an anchor at 200 is taken
    // and one at 202 ends the walk.
    if (note.anchor < a || note.anchor > b - 2) break;
    out.push_back(MakeNote(note, static_cast<uint32_t>(i)));
  }
}

bool CDocumentIndex::IsTextAt(uint32_t tag, int32_t position) {
  return SearchText(RequireNotes(tag), position).found;
}

void CDocumentIndex::GetWithTextIn(uint32_t tag, int64_t a, int64_t b,
                                   std::vector<CElementInfo>& out) {
  const STable& notes = RequireNotes(tag);
  if (a >= b) return;
  const SSearch found = SearchText(notes, a);
  if (!found.after) return;
  out.clear();
  for (uint64_t i = static_cast<uint64_t>(found.index); i < notes.count; ++i) {
    const SNote note = ReadNote(notes, i);
    // A text needs only to touch the range. One from 1000 to 1060 is taken for 1050 to 1100, since
    // its last unit at 1058 is not before 1050 and its start is not beyond 1098.
    if (note.textStart + note.textLength - 2 < a || note.textStart > b - 2) break;
    out.push_back(MakeNote(note, static_cast<uint32_t>(i)));
  }
}

bool CDocumentIndex::IsFootnoteAnchorAt(int32_t position) {
  return IsAnchorAt(kFootnotes, position);
}

void CDocumentIndex::GetFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& notes) {
  // A single position is asked for as a range of two. The sum is made in 64 bits, so the largest
  // position does not wrap.
  GetAnchoredIn(kFootnotes, position, int64_t{position} + 2, notes);
}

void CDocumentIndex::GetFootnotesAnchoredIn(int32_t start, int32_t end,
                                            std::vector<CElementInfo>& notes) {
  GetAnchoredIn(kFootnotes, start, end, notes);
}

bool CDocumentIndex::IsFootnoteTextAt(int32_t position) { return IsTextAt(kFootnotes, position); }

void CDocumentIndex::GetFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) {
  GetWithTextIn(kFootnotes, position, int64_t{position} + 2, notes);
}

void CDocumentIndex::GetFootnotesWithTextIn(int32_t start, int32_t end,
                                            std::vector<CElementInfo>& notes) {
  GetWithTextIn(kFootnotes, start, end, notes);
}

// The reference footnote queries differ from those above only in the tag, so a change to the
// shared helpers reaches both kinds.
bool CDocumentIndex::IsReferenceFootnoteAnchorAt(int32_t position) {
  return IsAnchorAt(kReferenceFootnotes, position);
}

void CDocumentIndex::GetReferenceFootnotesAnchoredAt(int32_t position,
                                                     std::vector<CElementInfo>& notes) {
  GetAnchoredIn(kReferenceFootnotes, position, int64_t{position} + 2, notes);
}

void CDocumentIndex::GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                                     std::vector<CElementInfo>& notes) {
  GetAnchoredIn(kReferenceFootnotes, start, end, notes);
}

bool CDocumentIndex::IsReferenceFootnoteTextAt(int32_t position) {
  return IsTextAt(kReferenceFootnotes, position);
}

void CDocumentIndex::GetReferenceFootnotesWithTextAt(int32_t position,
                                                     std::vector<CElementInfo>& notes) {
  GetWithTextIn(kReferenceFootnotes, position, int64_t{position} + 2, notes);
}

// Both bounds widen to 64 bits in the call, so the helper's b - 2 cannot wrap even for the
// smallest end.
void CDocumentIndex::GetReferenceFootnotesWithTextIn(int32_t start, int32_t end,
                                                     std::vector<CElementInfo>& notes) {
  GetWithTextIn(kReferenceFootnotes, start, end, notes);
}

}  // namespace ure
