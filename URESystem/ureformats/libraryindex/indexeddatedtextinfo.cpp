/*
 * Finds the texts of a calendar day, and the neighbouring days that have texts, in a bit-packed
 * section. The constructor reads the header, locates four tables that lie back to back, and loads
 * the publication list and the references into vectors; the day table and the text entries stay
 * packed and are read at each look-up. A look-up turns its date into an index of the range, takes
 * a span of text entries from two neighbouring cumulative counts, and follows each entry through
 * its reference to a publication.
 */
#include "ureformats/libraryindex/indexeddatedtextinfo.h"

#include <string>

#include "ureformats/internal/sectionbits.h"
#include "ureformats/libraryindex/daynumber.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kDatedTextVersion = 1;

[[noreturn]] void DatedTextThrowMalformed(const std::u16string& what) {
  throw CIndexedDatedTextInfoDataFormatException(what, u"indexeddatedtextinfo", __LINE__);
}

// A table of count entries of width bits, which must fit the bits left;
// its position.
uint64_t TakeTable(internal::CSectionBits& bits, uint64_t count, uint32_t width,
                   const char16_t* name) {
  // Entries of 0 bits take none, but a table of more entries than the
  // section has bits is damage all the same.
  if (count * width > bits.Remaining() || count > bits.GetLength()) {
    DatedTextThrowMalformed(std::u16string(u"The ") + name + u" of " + Decimal(count) +
                            u" entries does not fit the section.");
  }
  // Moving past the table leaves the reader at the start of the next one, so the calls must follow
  // the order of the tables in the section.
  const uint64_t position = bits.GetPosition();
  bits.Skip(count * width);
  return position;
}

}  // namespace

CIndexedDatedTextInfo::CIndexedDatedTextInfo(sgutil::IStreamBuffer& file, uint32_t position,
                                             uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &DatedTextThrowMalformed)) {
  // The day count stays 0, which makes every look-up answer false before it reads a bit of the
  // section.
  if (length == 0) return;
  if (m_section[0] != kDatedTextVersion) {
    DatedTextThrowMalformed(
        u"Indexed dated text info decoder has encountered data of a different version.");
  }
  internal::CSectionBits bits(m_section, &DatedTextThrowMalformed);
  bits.Skip(8);
  // The header fields are packed without gaps, so the order of these reads is the format itself.
  // Widths are read from 5 bits and are therefore at most 31.
  m_dayCount = bits.ReadBTEC1();
  m_firstDay = bits.ReadBTEC1();
  m_dayWidth = bits.Read(5);
  const uint32_t publicationCount = bits.ReadBTEC1();
  const uint32_t publicationWidth = bits.Read(5);
  const uint32_t referenceCount = bits.ReadBTEC1();
  const uint32_t entryWidth = bits.Read(5);
  const uint32_t documentWidth = bits.Read(5);
  m_textCount = bits.ReadBTEC1();
  m_referenceIndexWidth = bits.Read(5);
  m_positionWidth = bits.Read(5);
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  // The sum is taken in 64 bits because the first day and the count may each fill 32. An empty
  // range has no last day to check.
  if (m_dayCount != 0 &&
      !DateFromDayNumber(int64_t{m_firstDay} + m_dayCount - 1, year, month, day)) {
    DatedTextThrowMalformed(u"The dated texts' range ends after the last day a date can name.");
  }
  // All four tables are measured before anything is allocated, so the counts passed to resize
  // below are already bounded by the number of bits in the section.
  m_dayTable = TakeTable(bits, m_dayCount, m_dayWidth, u"day table");
  const uint64_t publications =
      TakeTable(bits, publicationCount, publicationWidth, u"publication list");
  const uint64_t references =
      TakeTable(bits, referenceCount, entryWidth + documentWidth, u"reference table");
  m_textEntries =
      TakeTable(bits, m_textCount, m_referenceIndexWidth + m_positionWidth, u"text entry table");

  bits.Seek(publications);
  m_publications.resize(publicationCount);
  for (uint16_t& publication : m_publications) {
    publication = static_cast<uint16_t>(bits.Read(publicationWidth));
  }
  bits.Seek(references);
  m_references.resize(referenceCount);
  for (SReference& reference : m_references) {
    const uint32_t entry = bits.Read(entryWidth);
    // Checked once here, so that GetTexts can index the publication list with a stored entry
    // without a check of its own.
    if (entry >= publicationCount) {
      DatedTextThrowMalformed(u"A reference names publication list entry " + Decimal(entry) +
                              u" of " + Decimal(publicationCount) + u".");
    }
    reference.publicationEntry = static_cast<uint16_t>(entry);
    reference.document = bits.Read(documentWidth);
  }
}

uint32_t CIndexedDatedTextInfo::DayEntry(uint64_t k) const {
  const internal::CSectionBits bits(m_section, &DatedTextThrowMalformed);
  return bits.ReadAt(m_dayTable + k * m_dayWidth, m_dayWidth);
}

int64_t CIndexedDatedTextInfo::DayIndex(uint16_t year, uint16_t month, uint16_t day) const {
  if (m_dayCount == 0 || year == 0 || month < 1 || month > 12 || day < 1 || day > 31) return -1;
  // With a first day of 100 and 10 days, day number 105 gives index 5, while 99 and 110 both give
  // -1.
  const int64_t k = DayNumberFromDate(year, month, day) - m_firstDay;
  return k < 0 || k >= m_dayCount ? -1 : k;
}

bool CIndexedDatedTextInfo::GetFirstDate(uint16_t& year, uint16_t& month, uint16_t& day) {
  return m_dayCount != 0 && DateFromDayNumber(m_firstDay, year, month, day);
}

bool CIndexedDatedTextInfo::GetLastDate(uint16_t& year, uint16_t& month, uint16_t& day) {
  return m_dayCount != 0 &&
         DateFromDayNumber(int64_t{m_firstDay} + m_dayCount - 1, year, month, day);
}

bool CIndexedDatedTextInfo::GetNextDate(uint16_t year, uint16_t month, uint16_t day,
                                        uint16_t& outYear, uint16_t& outMonth, uint16_t& outDay) {
  outYear = year;
  outMonth = month;
  outDay = day;
  const int64_t d = DayIndex(year, month, day);
  if (d < 0) return false;
  // Counts never include a day without texts, so the first later entry above this one marks the
  // next day that has some. With entries 2, 2, 5 the search from day 0 passes day 1 and stops at
  // day 2. It reads one entry per day passed.
  const uint32_t current = DayEntry(d);
  for (uint64_t k = d + 1; k < m_dayCount; ++k) {
    if (DayEntry(k) > current) return DateFromDayNumber(m_firstDay + k, outYear, outMonth, outDay);
  }
  return false;
}

bool CIndexedDatedTextInfo::GetPreviousDate(uint16_t year, uint16_t month, uint16_t day,
                                            uint16_t& outYear, uint16_t& outMonth,
                                            uint16_t& outDay) {
  outYear = year;
  outMonth = month;
  outDay = day;
  const int64_t d = DayIndex(year, month, day);
  // Index 0 has no earlier day in the range, and -1 is a date outside it.
  if (d <= 0) return false;
  // Day k has texts when its entry is above the day before's.
  uint32_t later = DayEntry(d - 1);
  // Each step hands its lower entry on as the next step's upper one, so an entry is read once.
  // With entries 2, 2, 5 and a start at day 2, day 1 compares 2 with 2 and is passed; day 0
  // compares 2 with the implied 0 and is returned.
  for (int64_t k = d - 1; k >= 0; --k) {
    const uint32_t before = k == 0 ? 0 : DayEntry(k - 1);
    if (later > before) return DateFromDayNumber(m_firstDay + k, outYear, outMonth, outDay);
    later = before;
  }
  return false;
}

bool CIndexedDatedTextInfo::GetTexts(uint16_t year, uint16_t month, uint16_t day,
                                     std::vector<CDocumentDatedTextReference>& texts) {
  const int64_t d = DayIndex(year, month, day);
  if (d < 0) return false;
  // The day owns the text entries from the count of the day before up to, but not including, its
  // own count. Entries 2, 2, 5 give day 0 the text entries 0 and 1, day 1 none, and day 2 the
  // entries 2 to 4.
  const uint32_t first = d == 0 ? 0 : DayEntry(d - 1);
  const uint32_t end = DayEntry(d);
  if (first >= end) return false;
  if (end > m_textCount) {
    DatedTextThrowMalformed(u"The day table counts " + Decimal(end) + u" text entries of " +
                            Decimal(m_textCount) + u".");
  }
  const internal::CSectionBits bits(m_section, &DatedTextThrowMalformed);
  const uint32_t entryWidth = m_referenceIndexWidth + m_positionWidth;
  for (uint32_t k = first; k < end; ++k) {
    const uint64_t at = m_textEntries + uint64_t{k} * entryWidth;
    const uint32_t reference = bits.ReadAt(at, m_referenceIndexWidth);
    const uint32_t textPosition = bits.ReadAt(at + m_referenceIndexWidth, m_positionWidth);
    // The constructor does not look into the text entries, so the reference is checked here. Texts
    // appended before a bad entry stay in the caller's vector when this throws.
    if (reference >= m_references.size()) {
      DatedTextThrowMalformed(u"Text entry " + Decimal(k) + u" names reference " +
                              Decimal(reference) + u" of " + Decimal(m_references.size()) + u".");
    }
    const SReference& r = m_references[reference];
    texts.emplace_back(static_cast<int32_t>(r.document),
                       static_cast<int32_t>(m_publications[r.publicationEntry]),
                       static_cast<int32_t>(textPosition));
  }
  return true;
}

}  // namespace ure
