/*
 * Unpacks the numbers kept for each document from records whose field widths differ by
 * publication. The constructor keeps the section's bytes and checks the table of record ends
 * against them. LoadEntry does the decoding: it finds the publication's record, reads the widths,
 * jumps to the document's entry and fills m_values and m_value9. The getters all go through it, so
 * a series of calls for one document decodes once.
 */
#include "ureformats/libraryindex/indexeddocumentinfo.h"

#include <array>
#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kDocumentInfoVersion = 1;
// Version byte and publication count.
constexpr uint32_t kHeaderBytes = 3;
// The widths of the ten field widths of a publication record, then its
// 16-bit year base.
constexpr std::array<uint32_t, 10> kDocumentInfoWidthBits = {4, 4, 4, 3, 3, 4, 4, 4, 4, 4};
constexpr uint32_t kYearBaseBits = 16;
// The ten width fields take 38 bits and the year base 16.
constexpr uint32_t kRecordHeaderBits = 54;
// A record shorter than this holds nothing for its publication.
constexpr uint32_t kMinRecordBits = 50;

[[noreturn]] void DocumentInfoThrowMalformed(const std::u16string& what) {
  throw CIndexedDocumentInfoFormatException(what, u"indexeddocumentinfo", __LINE__);
}

}  // namespace

CIndexedDocumentInfo::CIndexedDocumentInfo(sgutil::IStreamBuffer& file, uint32_t position,
                                           uint32_t length) {
  // Leaves the publication count at 0, which makes LoadEntry report everything absent.
  if (position == 0 || length == 0) return;
  m_section = internal::ReadSectionBytes(file, position, length, &DocumentInfoThrowMalformed);
  if (m_section[0] != kDocumentInfoVersion) {
    DocumentInfoThrowMalformed(
        u"Document information decoder has encountered data of a different version.");
  }
  if (m_section.size() < kHeaderBytes) DocumentInfoThrowMalformed(u"The section is cut short.");
  m_publicationCount = sgutil::LoadU16(&m_section[1]);
  if (uint64_t{m_publicationCount} * 4 > m_section.size() - kHeaderBytes) {
    DocumentInfoThrowMalformed(u"The section holds fewer than the " + Decimal(m_publicationCount) +
                               u" entries of its end table.");
  }
  m_recordStart = kHeaderBytes + m_publicationCount * 4;
  const uint64_t bits = uint64_t{m_section.size() - m_recordStart} * 8;
  m_ends.resize(m_publicationCount);
  for (uint32_t p = 0; p < m_publicationCount; ++p) {
    m_ends[p] = sgutil::LoadU32(&m_section[kHeaderBytes + p * 4]);
    // Keeps every record inside the stream. The order of the ends is not checked here; LoadEntry
    // treats a record whose end lies before its start as empty.
    if (m_ends[p] > bits) {
      DocumentInfoThrowMalformed(u"Publication " + Decimal(p) + u"'s record ends at bit " +
                                 Decimal(m_ends[p]) + u", past the section's end at bit " +
                                 Decimal(bits) + u".");
    }
  }
}

void CIndexedDocumentInfo::LoadEntry(uint32_t publication, uint32_t document) {
  if (m_cached && m_cachedPublication == publication && m_cachedDocument == document) return;
  m_cached = true;
  m_cachedPublication = publication;
  m_cachedDocument = document;
  // Everything is reset before the early returns below, so a document without data is cached as
  // absent too.
  for (uint32_t& value : m_values) value = kAbsent;
  m_value9 = 0;

  if (publication >= m_publicationCount) return;
  const uint64_t start = publication == 0 ? 0 : m_ends[publication - 1];
  const uint64_t end = m_ends[publication];
  // Added in 64 bits rather than subtracted, so an end before the start cannot wrap. With ends
  // 100, 100 and 400, publication 1 is empty and publication 2 has bits 100 to 399.
  if (start + kMinRecordBits > end) return;
  // A record that ends inside its 54-bit header holds nothing either.
  if (end - start < kRecordHeaderBits) return;

  internal::CSectionBits bits(m_section.data() + m_recordStart,
                              static_cast<uint32_t>(m_section.size() - m_recordStart),
                              &DocumentInfoThrowMalformed);
  bits.Seek(start);
  std::array<uint32_t, 10> widths{};
  uint64_t entryBits = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    widths[k] = bits.Read(kDocumentInfoWidthBits[k]);
    // The sum of the widths is the size of one entry, the same for all documents of the
    // publication.
    entryBits += widths[k];
  }
  const uint32_t yearBase = bits.Read(kYearBaseBits);
  if (bits.GetPosition() == end) {
    // A publication without entries: its year base dates all its documents.
    if (yearBase != 0) m_values[2] = yearBase - 1;
    return;
  }
  // For a record at bit 100 the entries start at bit 154; with 40 bits each, document 3 is at bit
  // 274.
  const uint64_t entry = bits.GetPosition() + entryBits * document;
  // An entry that does not lie whole inside its record belongs to no
  // document of the publication.
  if (entry >= end || entryBits > end - entry) return;
  bits.Seek(entry);
  std::array<uint32_t, 10> stored{};
  // The fields have no positions of their own, so they must be read in order, including those not
  // needed.
  for (size_t k = 0; k < widths.size(); ++k) stored[k] = bits.Read(widths[k]);

  // Each field holds its value + 1, so that 0 means absent.
  const auto decode = [](uint32_t field) { return field == 0 ? kAbsent : field - 1; };
  m_values[0] = decode(stored[0]);
  m_values[1] = decode(stored[1]);
  // The year is relative to the base: a stored 3 with base 1990 gives 1992. A stored 0 stays
  // absent whatever the base.
  m_values[2] = stored[2] == 0 ? kAbsent : stored[2] + yearBase - 1;
  m_values[3] = decode(stored[3]);
  m_values[4] = decode(stored[4]);
  m_values[5] = decode(stored[5]);
  m_values[6] = decode(stored[6]);
  // The last number is stored as its distance from the first, without the added 1. Stored 12 and 3
  // give the range 11 to 14; without a first number both ends stay absent.
  if (stored[7] != 0) {
    m_values[7] = stored[7] - 1;
    m_values[8] = m_values[7] + stored[8];
  }
  // The cast loses nothing, as a 4-bit width allows 15 bits at most. This field is kept as stored,
  // with no 1 to take off.
  m_value9 = static_cast<uint16_t>(stored[9]);
}

bool CIndexedDocumentInfo::GetValue(uint32_t publication, uint32_t document, uint32_t slot,
                                    uint32_t& value) {
  // The slot must be below kValueCount; it is not checked.
  LoadEntry(publication, document);
  const bool present = m_values[slot] != kAbsent;
  value = present ? m_values[slot] : 0;
  return present;
}

bool CIndexedDocumentInfo::GetValue0(uint32_t publication, uint32_t document, uint32_t& value) {
  return GetValue(publication, document, 0, value);
}

bool CIndexedDocumentInfo::GetValue1(uint32_t publication, uint32_t document, uint32_t& value) {
  return GetValue(publication, document, 1, value);
}

bool CIndexedDocumentInfo::GetDate(uint32_t publication, uint32_t document, uint32_t& year,
                                   uint32_t& month, uint32_t& day) {
  // Three separate calls, not one || chain, which would stop at the first part present and leave
  // the others unset.
  const bool hasYear = GetValue(publication, document, 2, year);
  const bool hasMonth = GetValue(publication, document, 3, month);
  const bool hasDay = GetValue(publication, document, 4, day);
  return hasYear || hasMonth || hasDay;
}

bool CIndexedDocumentInfo::GetValue5(uint32_t publication, uint32_t document, uint32_t& value) {
  return GetValue(publication, document, 5, value);
}

bool CIndexedDocumentInfo::GetValue6(uint32_t publication, uint32_t document, uint32_t& value) {
  return GetValue(publication, document, 6, value);
}

bool CIndexedDocumentInfo::GetRange(uint32_t publication, uint32_t document, uint32_t& first,
                                    uint32_t& last) {
  // Both ends are fetched before the test for the same reason as in GetDate.
  const bool hasFirst = GetValue(publication, document, 7, first);
  const bool hasLast = GetValue(publication, document, 8, last);
  return hasFirst || hasLast;
}

uint16_t CIndexedDocumentInfo::GetValue9(uint32_t publication, uint32_t document) {
  LoadEntry(publication, document);
  return m_value9;
}

}  // namespace ure
