/*
 * Finds the class of a position in a document by walking run-length records packed into bits. The
 * constructor reads the field widths and locates the publication table. A look-up goes from that
 * table to the publication's group table, from there to the bit range of the document's group, and
 * then counts flagged records until it reaches the document. CSectionClassDecoder unpacks one
 * record head at a time, while the look-up itself steps over or reads the values behind it.
 */
#include "ureformats/libraryindex/indexedsectioninfoset.h"

#include <string>

#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kSectionInfoVersion = 1;
constexpr uint32_t kNotFound = 7;
constexpr uint32_t kDocumentsPerGroup = 32;
// A run of positions without values covers its count and this many more.
constexpr uint64_t kRunExtra = 5;

[[noreturn]] void SectionInfoThrowMalformed(const std::u16string& what) {
  throw CIndexedSectionInfoDataFormatException(what, u"indexedsectioninfoset", __LINE__);
}

// Decodes the tagged run records of the section: six short forms and a long
// one whose field widths the section states.
class CSectionClassDecoder {
 public:
  // The short forms fill this by position, so the order of the members matters. The length is in
  // bits and covers the head alone, not the values that follow it.
  struct SRecord {
    uint32_t length = 0;
    // Set on the first record of each document.
    uint32_t flag = 0;
    uint32_t sectionClass = 0;
    // Not 0: the record is followed by count values of this many bits.
    uint32_t valueWidth = 0;
    uint32_t count = 0;
  };

  CSectionClassDecoder(const internal::CSectionBits& bits, uint32_t flagWidth, uint32_t classWidth,
                       uint32_t valueWidthWidth, uint32_t countWidth)
      : m_bits(bits),
        m_flagWidth(flagWidth),
        m_classWidth(classWidth),
        m_valueWidthWidth(valueWidthWidth),
        m_countWidth(countWidth) {}

  // The record at the bit position. A long record must lie inside the
  // section; the short forms read bits past its end as 0.
  SRecord DecodeSectionClassRecord(uint64_t at) const {
    // The longest short form takes 14 bits, so one peek holds any of them whole; only the long
    // form needs further reads.
    const uint32_t head = m_bits.Peek(at, 32);
    const uint32_t tag = head & 7;
    const uint32_t flag = internal::BitField(head, 3, 1);
    switch (tag) {
      case 0:
        // This form has no flag, so it can't start a document. Its two count bits give 1 to 4,
        // which covers 6 to 9 positions of class 0.
        return {5, 0, 0, 0, internal::BitField(head, 3, 2) + 1};
      case 1:
        return {7, flag, internal::BitField(head, 4, 2), 0, internal::BitField(head, 6, 1) + 1};
      case 2:
      case 3:
      case 4:
        // The tag is also the width of the count field: tag 3 makes a head of 9 bits whose last 3
        // give a count of 1 to 8. A value width of 0 turns the record into a run of class 0.
        return {6 + tag, flag, 0, internal::BitField(head, 4, 2),
                internal::BitField(head, 6, tag) + 1};
      case 5:
      case 6:
        // Both forms carry a class of 0 to 7; tag 5 counts up to 32 and tag 6 up to 128.
        return {tag == 5 ? 12u : 14u, flag, internal::BitField(head, 4, 3), 0,
                internal::BitField(head, 7, tag == 5 ? 5 : 7) + 1};
      default: {
        SRecord record;
        // The long form stores its count as it is, without the 1 that the short forms add, so a
        // count of 0 can occur here.
        uint64_t field = at + 3;
        record.flag = m_bits.ReadAt(field, m_flagWidth);
        field += m_flagWidth;
        record.sectionClass = m_bits.ReadAt(field, m_classWidth);
        field += m_classWidth;
        record.valueWidth = m_bits.ReadAt(field, m_valueWidthWidth);
        field += m_valueWidthWidth;
        record.count = m_bits.ReadAt(field, m_countWidth);
        record.length = static_cast<uint32_t>(field + m_countWidth - at);
        // A value is returned as a 32-bit class, so wider ones could not be held.
        if (record.valueWidth > 32) {
          SectionInfoThrowMalformed(u"A record at bit " + Decimal(at) + u" has values of " +
                                    Decimal(record.valueWidth) + u" bits.");
        }
        return record;
      }
    }
  }

 private:
  // Held by reference: the reader must outlive the decoder.
  const internal::CSectionBits& m_bits;
  uint32_t m_flagWidth;
  uint32_t m_classWidth;
  uint32_t m_valueWidthWidth;
  uint32_t m_countWidth;
};

}  // namespace

CIndexedSectionInfoSet::CIndexedSectionInfoSet(sgutil::IStreamBuffer& file, uint32_t position,
                                               uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &SectionInfoThrowMalformed)) {
  // A missing section reads as version 0.
  if (m_section.empty() || m_section[0] != kSectionInfoVersion) {
    SectionInfoThrowMalformed(
        u"Indexed section information decoder has encountered data of a different version.");
  }
  internal::CSectionBits bits(m_section, &SectionInfoThrowMalformed);
  bits.Skip(8);
  m_flagWidth = bits.Read(8);
  m_classWidth = bits.Read(8);
  m_valueWidthWidth = bits.Read(8);
  m_countWidth = bits.Read(8);
  // The widths come from whole bytes and could reach 255, while each field is read into 32 bits.
  // The 5-bit width read after this loop can't exceed 31 and needs no such test.
  for (const uint32_t width : {m_flagWidth, m_classWidth, m_valueWidthWidth, m_countWidth}) {
    if (width > 32) {
      SectionInfoThrowMalformed(u"A long record field of " + Decimal(width) +
                                u" bits is wider than 32 bits.");
    }
  }
  m_publicationWidth = bits.Read(5);
  m_publicationCount = bits.ReadBTEC1();
  m_publicationTable = bits.GetPosition();
  if (uint64_t{m_publicationCount} * m_publicationWidth > bits.Remaining()) {
    SectionInfoThrowMalformed(u"The publication table is cut short.");
  }
  // The publication table's entries are bit offsets from here, just behind the table.
  m_records = m_publicationTable + uint64_t{m_publicationCount} * m_publicationWidth;
}

bool CIndexedSectionInfoSet::GetSectionClass(uint32_t publication, uint32_t document,
                                             uint32_t position, uint32_t& sectionClass) const {
  // Set before the first test so that every false return carries it.
  sectionClass = kNotFound;
  if (publication >= m_publicationCount) return false;
  internal::CSectionBits bits(m_section, &SectionInfoThrowMalformed);
  bits.Seek(m_records + bits.ReadAt(m_publicationTable + uint64_t{publication} * m_publicationWidth,
                                    m_publicationWidth));
  const uint32_t groupWidth = bits.Read(5);
  const uint32_t groupCount = bits.ReadBTEC1();
  const uint64_t groupTable = bits.GetPosition();
  const uint32_t group = document / kDocumentsPerGroup;
  if (group >= groupCount) return false;
  const uint64_t records = groupTable + uint64_t{groupCount} * groupWidth;
  // The table stores where each group ends, so a group starts at the end of the one before, and
  // group 0 at 0. Document 70 is in group 2: entry 1 gives the start and entry 2 the end.
  const uint64_t start =
      records +
      (group == 0 ? 0 : bits.ReadAt(groupTable + uint64_t{group - 1} * groupWidth, groupWidth));
  const uint64_t end = records + bits.ReadAt(groupTable + uint64_t{group} * groupWidth, groupWidth);
  // With start no later than end, the differences end - at below can't wrap; the checks in decode
  // and valueBits keep it so as the walk moves on.
  if (start > end || end > bits.GetLength()) {
    SectionInfoThrowMalformed(u"Group " + Decimal(group) + u" of publication " +
                              Decimal(publication) + u" lies outside the section.");
  }

  const CSectionClassDecoder decoder(bits, m_flagWidth, m_classWidth, m_valueWidthWidth,
                                     m_countWidth);
  using SRecord = CSectionClassDecoder::SRecord;
  uint64_t at = start;
  // The record at `at`, which then moves past it; its values follow.
  const auto decode = [&]() {
    const SRecord record = decoder.DecodeSectionClassRecord(at);
    if (record.length > end - at) {
      SectionInfoThrowMalformed(u"A record at bit " + Decimal(at) +
                                u" runs past the end of its group at bit " + Decimal(end) + u".");
    }
    at += record.length;
    return record;
  };
  // The bits of the record's values, which must lie inside the group.
  const auto valueBits = [&](const SRecord& record) {
    const uint64_t count = uint64_t{record.count} * record.valueWidth;
    if (count > end - at) {
      SectionInfoThrowMalformed(u"The values of a record at bit " + Decimal(at) +
                                u" run past the end of its group.");
    }
    return count;
  };
  // Must run once for each record that is passed over; otherwise the next decode would take value
  // bits for a record head.
  const auto skipValues = [&](const SRecord& record) { at += valueBits(record); };

  // Find the record that starts the document.
  uint32_t counter = group * kDocumentsPerGroup;
  SRecord record;
  // The counter is the number of the next document to start. For document 70 it begins at 64, so
  // six flagged records are passed and the seventh ends the loop. That record's head is already
  // consumed and its values are still ahead, as the next loop expects.
  for (;;) {
    if (at >= end) return false;
    record = decode();
    if (record.flag != 0) {
      if (counter == document) break;
      ++counter;
    }
    skipValues(record);
  }

  // Walk the document's records to the position.
  uint64_t covered = 0;
  // Here covered is the number of positions handled so far and never exceeds the wanted position
  // at the top of the loop. Each head takes at least 3 bits, so the walk reaches the group's end
  // even over records that cover nothing.
  for (;;) {
    if (record.valueWidth == 0) {
      covered += record.count + kRunExtra;
      if (covered > position) {
        sectionClass = record.sectionClass;
        return true;
      }
    } else if (valueBits(record) != 0 && covered + record.count > position) {
      // The values have equal widths, so the wanted one is read directly: position 12 with 9
      // covered and 2-bit values lies 6 bits past the first value.
      sectionClass = bits.ReadAt(at + (position - covered) * record.valueWidth, record.valueWidth);
      return true;
    } else {
      skipValues(record);
      covered += record.count;
    }
    if (at >= end) return false;
    record = decode();
    // A flagged record starts the next document, so this one ended before the position.
    if (record.flag != 0) return false;
  }
}

}  // namespace ure
