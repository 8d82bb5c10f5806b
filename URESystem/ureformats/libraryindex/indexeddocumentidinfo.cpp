/*
 * Maps 32-bit document identifiers to a place (publication, document number) and back, using two
 * packed sections held in memory. The constructor loads both and parses only their headers,
 * leaving bit positions and field widths that the look-ups use to decode on demand. FindDocument
 * searches the groups of section 10 by first identifier and walks one of them with CGroupCursor.
 * FindDocumentID starts in section 16, which yields just a group number, and then walks that group
 * of section 10 for the identifier. HoldsPublication needs section 16 alone.
 */
#include "ureformats/libraryindex/indexeddocumentidinfo.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kIndexedDocumentIdsVersion = 1;
constexpr uint32_t kWidthBits = 5;
constexpr uint32_t kEntryWidthBits = 4;
// Identifiers, publication indexes and document numbers are 32-bit.
constexpr uint64_t kMaxValue = 0xFFFFFFFF;

// Handed to the section readers as their error callback, so that their failures carry this
// decoder's exception type too. The line recorded is the one here for every failure; the message
// tells them apart.
[[noreturn]] void IndexedDocumentIdsThrowMalformed(const std::u16string& what) {
  throw CIndexedDocumentIDDataFormatException(what, u"indexeddocumentidinfo", __LINE__);
}

// The section after its checked version byte; empty when it is missing.
std::vector<uint8_t> ReadSection(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length,
                                 const char16_t* versionMessage) {
  if (position == 0 || length == 0) return {};
  std::vector<uint8_t> section =
      internal::ReadSectionBytes(file, position, length, &IndexedDocumentIdsThrowMalformed);
  if (section[0] != kIndexedDocumentIdsVersion) IndexedDocumentIdsThrowMalformed(versionMessage);
  // Later offsets count from the byte after the version. A section that holds nothing but its
  // version byte becomes empty here and is then treated as missing.
  section.erase(section.begin());
  return section;
}

}  // namespace

// Walks the records of one group of section 10, yielding after each record
// the run it maps: identifiers [first, first + length) to documents
// [document, document + length) of one publication.
class CIndexedDocumentIDInfo::CGroupCursor {
 public:
  // Keeps a reference to the bytes, so they must outlive the cursor. Needs start <= end <=
  // bytes.size(), which GetGroupBounds ensures.
  CGroupCursor(const std::vector<uint8_t>& bytes, uint32_t start, uint32_t end)
      : m_bytes(bytes), m_position(start), m_end(end) {}

  // False at the group's end.
  bool Next() {
    if (m_position >= m_end) return false;
    // The first record of a group is absolute: a 4-byte identifier, a publication and a document
    // number. Later records are changes to the current pair, so a group can only be decoded from
    // its start.
    if (!m_started) {
      m_started = true;
      m_identifier = Take(4);
      // Byte(0) only peeks; Take then consumes the same byte, flag included, and the shift drops
      // the flag. 0x0A is publication 5 in one byte; 0x0B 0x01 is 0x010B >> 1 = 133 in two.
      const uint32_t publication = Byte(0) & 1 ? Take(2) : Take(1);
      m_publication = publication >> 1;
      SetRun(m_identifier, ReadDocumentNumber(), 1);
      return true;
    }
    const uint32_t low = Byte(0) & 3;
    if ((low & 1) == 0) {
      // Bit 2 selects the size: one byte gives n from 1 to 32, two bytes give 33 to 8224, so the
      // two ranges do not overlap.
      const uint32_t n = Byte(0) & 4 ? (Take(2) >> 3) + 33 : (Take(1) >> 3) + 1;
      if (low == 0) {
        // A run from the current pair on, which then moves to its last.
        SetRun(m_identifier, m_document, n + 1);
        m_identifier = Advance(m_identifier, n);
        m_document = Advance(m_document, n);
      } else {
        // Here n is a gap between identifiers while the document moves by one. From (100, 7), byte
        // 0x12 gives the single pair (103, 8).
        m_identifier = Advance(m_identifier, n);
        m_document = Advance(m_document, 1);
        SetRun(m_identifier, m_document, 1);
      }
      return true;
    }
    // An odd first byte starts a record of three parts: identifier step, publication change, new
    // document number. From identifier 100 in publication 4, bytes 0x15 0x08 0x06 give identifier
    // 105, publication 6, document 3.
    m_identifier = Advance(m_identifier, low & 2 ? Take(2) >> 2 : Take(1) >> 2);
    // Bit 0 of the change selects its size, bit 1 its direction: clear adds, set subtracts.
    const uint32_t change = Byte(0) & 3;
    const uint32_t delta = change & 1 ? Take(2) >> 2 : Take(1) >> 2;
    if (change < 2) {
      if (uint64_t{m_publication} + delta > kMaxValue) {
        Fail(u"A publication change goes past the largest publication index");
      }
      m_publication += delta;
    } else {
      if (delta > m_publication) Fail(u"A publication change goes below publication 0");
      m_publication -= delta;
    }
    SetRun(m_identifier, ReadDocumentNumber(), 1);
    return true;
  }

  // The getters describe the record read by the last Next that returned true.
  uint32_t GetFirst() const { return m_runFirst; }
  uint32_t GetLength() const { return m_runLength; }
  uint32_t GetPublication() const { return m_publication; }
  uint32_t GetDocument() const { return m_runDocument; }

 private:
  void SetRun(uint32_t first, uint32_t document, uint32_t length) {
    m_runFirst = first;
    m_document = m_runDocument = document;
    m_runLength = length;
    // Sums are taken in 64 bits, so a run past the largest value is caught instead of wrapping.
    // The length is at least 1.
    if (uint64_t{first} + length - 1 > kMaxValue || uint64_t{document} + length - 1 > kMaxValue) {
      Fail(u"A run goes past the largest identifier");
    }
  }

  uint32_t Advance(uint32_t value, uint32_t by) const {
    if (uint64_t{value} + by > kMaxValue) Fail(u"A run goes past the largest identifier");
    return value + by;
  }

  uint32_t ReadDocumentNumber() {
    // One byte holds 0 to 127, two bytes 128 to 16511, three bytes a plain 22-bit number. Bytes
    // 0x09 0x00 give (9 >> 2) + 128 = 130.
    const uint32_t low = Byte(0) & 3;
    if ((low & 1) == 0) return Take(1) >> 1;
    if (low == 1) return (Take(2) >> 2) + 128;
    return Take(3) >> 2;
  }

  // Byte k from the position on, which must lie inside the group.
  uint32_t Byte(uint32_t k) const {
    // The subtraction cannot wrap: Take moves the position only after Byte has accepted every byte
    // it passes, so m_position never exceeds m_end.
    if (k >= m_end - m_position) Fail(u"A record runs past the end of its group");
    return m_bytes[m_position + k];
  }

  // The little-endian value of the next count bytes, which are passed.
  uint32_t Take(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t k = count; k-- > 0;) value = (value << 8) | Byte(k);
    m_position += count;
    return value;
  }

  [[noreturn]] void Fail(const char16_t* what) const {
    IndexedDocumentIdsThrowMalformed(std::u16string(what) + u", at byte " + Decimal(m_position) +
                                     u" of the record area.");
  }

  const std::vector<uint8_t>& m_bytes;
  uint32_t m_position;
  uint32_t m_end;
  bool m_started = false;
  uint32_t m_identifier = 0;
  uint32_t m_publication = 0;
  uint32_t m_document = 0;
  // Kept apart from the current pair, because a run record yields the start of its run while the
  // pair moves on to the end.
  uint32_t m_runFirst = 0;
  uint32_t m_runDocument = 0;
  uint32_t m_runLength = 0;
};

CIndexedDocumentIDInfo::CIndexedDocumentIDInfo(sgutil::IStreamBuffer& file10, uint32_t position10,
                                               uint32_t length10, sgutil::IStreamBuffer& file16,
                                               uint32_t position16, uint32_t length16)
    : m_identifiers(ReadSection(
          file10, position10, length10,
          u"Document ID to pub idx table decoder has encountered data of a different version.")),
      m_places(ReadSection(
          file16, position16, length16,
          u"Pub idx to document id table decoder has encountered data of a different version.")) {
  if (!m_identifiers.empty()) {
    internal::CSectionBits bits(m_identifiers, &IndexedDocumentIdsThrowMalformed);
    // Must be read all the same, since the group width follows it.
    bits.ReadBTEC1();  // A count that the look-ups do not use.
    m_groupWidth = bits.Read(kWidthBits);
    m_groupCount = bits.ReadBTEC1();
    m_groupTable = bits.GetPosition();
    // The table has one entry more than there are groups, as group g ends where entry g + 1
    // begins.
    const uint64_t tableBits = (uint64_t{m_groupCount} + 1) * m_groupWidth;
    if (tableBits > bits.Remaining())
      IndexedDocumentIdsThrowMalformed(u"The group table is cut short.");
    // Records start at the next whole byte. A table from bit 21 with four 6-bit entries ends at
    // bit 45, so the area starts at byte 6.
    m_recordArea = static_cast<uint32_t>((m_groupTable + tableBits + 7) / 8);
  }
  if (!m_places.empty()) {
    internal::CSectionBits bits(m_places, &IndexedDocumentIdsThrowMalformed);
    m_publicationCount = bits.Read(16);
    m_publicationWidth = bits.Read(kWidthBits);
    m_countWidth = bits.Read(kWidthBits);
    m_groupNumberWidth = bits.Read(kWidthBits);
    m_groupListWidth = bits.Read(kWidthBits);
    m_publicationTable = bits.GetPosition();
    // Only the table is checked here; the records behind it are checked as look-ups reach them.
    if (uint64_t{m_publicationCount} * m_publicationWidth > bits.Remaining()) {
      IndexedDocumentIdsThrowMalformed(u"The publication table is cut short.");
    }
  }
}

void CIndexedDocumentIDInfo::GetGroupBounds(uint32_t group, uint32_t& start, uint32_t& end) const {
  const internal::CSectionBits bits(m_identifiers, &IndexedDocumentIdsThrowMalformed);
  // Needs group < m_groupCount. Entries are byte offsets from the record area, while the results
  // index m_identifiers: with the area at byte 6, entries 10 and 25 give [16, 31).
  const uint64_t first = bits.ReadAt(m_groupTable + uint64_t{group} * m_groupWidth, m_groupWidth);
  const uint64_t last =
      bits.ReadAt(m_groupTable + (uint64_t{group} + 1) * m_groupWidth, m_groupWidth);
  const uint64_t area = m_identifiers.size() - m_recordArea;
  if (first > last || last > area) {
    IndexedDocumentIdsThrowMalformed(u"Group " + Decimal(group) +
                                     u" lies outside the record area.");
  }
  start = static_cast<uint32_t>(m_recordArea + first);
  end = static_cast<uint32_t>(m_recordArea + last);
}

bool CIndexedDocumentIDInfo::FindDocument(uint32_t identifier, uint32_t& publication,
                                          uint32_t& document) const {
  if (m_groupCount == 0) return false;
  // Finds the last group that starts at or before the identifier, which needs groups in ascending
  // order. Group 0 is never compared, so low - 1 stays valid. With groups starting at 10, 50 and
  // 90, identifier 60 ends with low = 2 and picks group 1; identifier 5 picks group 0 and finds
  // nothing there.
  uint32_t low = 1;
  uint32_t high = m_groupCount;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    uint32_t start = 0;
    uint32_t end = 0;
    GetGroupBounds(mid, start, end);
    // The four bytes of the first identifier must be present before LoadU32 reads them.
    if (end - start < 4) IndexedDocumentIdsThrowMalformed(u"Group " + Decimal(mid) + u" is empty.");
    if (sgutil::LoadU32(&m_identifiers[start]) > identifier) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  uint32_t start = 0;
  uint32_t end = 0;
  GetGroupBounds(low - 1, start, end);
  CGroupCursor cursor(m_identifiers, start, end);
  // Identifiers never decrease within a group, so the walk can stop at the first run that starts
  // past the one sought. That condition also keeps the subtractions below from wrapping.
  while (cursor.Next() && cursor.GetFirst() <= identifier) {
    if (identifier - cursor.GetFirst() < cursor.GetLength()) {
      publication = cursor.GetPublication();
      document = cursor.GetDocument() + (identifier - cursor.GetFirst());
      return true;
    }
  }
  return false;
}

bool CIndexedDocumentIDInfo::FindDocumentID(uint32_t publication, uint32_t document,
                                            uint32_t& identifier) const {
  identifier = 0;
  if (m_places.empty() || publication >= m_publicationCount) return false;
  internal::CSectionBits bits(m_places, &IndexedDocumentIdsThrowMalformed);
  const uint64_t tableEnd = m_publicationTable + uint64_t{m_publicationCount} * m_publicationWidth;
  const uint32_t entry = bits.ReadAt(
      m_publicationTable + uint64_t{publication} * m_publicationWidth, m_publicationWidth);
  if (entry == 0) return false;
  // An entry is a bit offset from the end of the table plus 1, leaving 0 to mean no record. Entry
  // 1 is the record right behind the table.
  bits.Seek(tableEnd - 1 + entry);
  const uint32_t count = bits.Read(m_countWidth);
  if (document >= count) return false;
  const uint32_t listLength = bits.Read(m_groupListWidth);
  const uint32_t width = bits.Read(kEntryWidthBits);
  const bool oneBased = bits.Read(1) != 0;
  const uint64_t groupList = bits.GetPosition();
  // The group list comes first, then one entry per document. With the list at bit 200, three
  // 10-bit group numbers and 2-bit entries, document 4 is at 200 + 30 + 8 = 238.
  uint32_t index = bits.ReadAt(
      groupList + uint64_t{listLength} * m_groupNumberWidth + uint64_t{document} * width, width);
  // In a one-based record 0 marks a document without identifier and v names list entry v - 1;
  // otherwise v names entry v.
  if (oneBased) {
    if (index == 0) return false;
    --index;
  }
  if (index >= listLength) {
    IndexedDocumentIdsThrowMalformed(u"Document " + Decimal(document) + u" of publication " +
                                     Decimal(publication) + u" names entry " + Decimal(index) +
                                     u" of a group list of " + Decimal(listLength) + u".");
  }
  const uint32_t group =
      bits.ReadAt(groupList + uint64_t{index} * m_groupNumberWidth, m_groupNumberWidth);
  // Must precede the range check, which would throw for a missing section 10 because m_groupCount
  // is then 0.
  if (m_identifiers.empty()) return false;
  if (group >= m_groupCount) {
    IndexedDocumentIdsThrowMalformed(u"Group " + Decimal(group) + u" is not among the " +
                                     Decimal(m_groupCount) + u" groups.");
  }
  uint32_t start = 0;
  uint32_t end = 0;
  GetGroupBounds(group, start, end);
  CGroupCursor cursor(m_identifiers, start, end);
  // The whole group may have to be walked, as publications and document numbers can go down as
  // well as up. For a run of 4 from identifier 100 and document 7, document 9 gives 102.
  while (cursor.Next()) {
    if (cursor.GetPublication() == publication && document >= cursor.GetDocument() &&
        document - cursor.GetDocument() < cursor.GetLength()) {
      identifier = cursor.GetFirst() + (document - cursor.GetDocument());
      return true;
    }
  }
  return false;
}

bool CIndexedDocumentIDInfo::HoldsPublication(uint32_t publication, uint32_t& documentCount) const {
  documentCount = 0;
  if (m_places.empty() || publication >= m_publicationCount) return false;
  internal::CSectionBits bits(m_places, &IndexedDocumentIdsThrowMalformed);
  const uint64_t tableEnd = m_publicationTable + uint64_t{m_publicationCount} * m_publicationWidth;
  const uint32_t entry = bits.ReadAt(
      m_publicationTable + uint64_t{publication} * m_publicationWidth, m_publicationWidth);
  if (entry == 0) return false;
  bits.Seek(tableEnd - 1 + entry);
  const uint32_t count = bits.Read(m_countWidth);
  if (count == 0) return false;
  const uint32_t listLength = bits.Read(m_groupListWidth);
  const uint32_t width = bits.Read(kEntryWidthBits);
  const bool oneBased = bits.Read(1) != 0;
  const uint64_t entries = bits.GetPosition() + uint64_t{listLength} * m_groupNumberWidth;
  // Every entry must lie inside the section, whatever the count claims.
  if (entries > bits.GetLength() || uint64_t{count} * width > bits.GetLength() - entries) {
    IndexedDocumentIdsThrowMalformed(u"The record of publication " + Decimal(publication) +
                                     u" runs past the end of the section.");
  }
  // The record tells how many documents the publication has, whether or
  // not any of them has an identifier.
  documentCount = count;
  // A one-based record may mark every document as having no identifier;
  // entries of width 0 all do.
  bool any = !oneBased;
  // Stops at the first entry other than 0. One-based entries 0, 0, 3 give true; 0, 0, 0 give
  // false, with documentCount still 3.
  for (uint32_t document = 0; !any && width != 0 && document < count; ++document) {
    any = bits.ReadAt(entries + uint64_t{document} * width, width) != 0;
  }
  return any;
}

}  // namespace ure
