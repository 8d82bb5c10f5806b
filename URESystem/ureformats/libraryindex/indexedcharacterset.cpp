/*
 * Looks up a string in a hash table held in memory and decodes the bit-packed pairs stored for it.
 * The constructor reads header, buckets and entries into m_head as one block that starts at the
 * section's start. GetCharacterInfo calls FindEntry for the list's bit range, checks it against
 * the space after m_head, reads just the bytes that cover it and gives them to a new cursor. The
 * cursor's Next decodes one record at a time and adds it to the running item and offset, so pairs
 * can be reached only in stored order.
 */
#include "ureformats/libraryindex/indexedcharacterset.h"

#include <algorithm>
#include <string>
#include <utility>

#include "sgutil/streams/littleendian.h"
#include "sgutil/text/hashbytes.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kCharacterSetVersion = 1;
constexpr uint32_t kCharacterSetHeaderSize = 17;
constexpr uint32_t kEntrySize = 8;

[[noreturn]] void CharacterSetThrowMalformed(const std::u16string& what) {
  throw CIndexedCharacterSetDataFormatException(what, u"indexedcharacterset", __LINE__);
}

}  // namespace

CIndexedCharacterInfo::CIndexedCharacterInfo(std::vector<uint8_t> bytes, uint32_t start,
                                             uint32_t length, uint32_t xWidth, uint32_t yWidth)
    : m_bytes(std::move(bytes)),
      m_start(start),
      m_length(length),
      m_xWidth(xWidth),
      m_yWidth(yWidth) {}

// Clears the running item and offset along with the position, since records hold differences and
// decode correctly only from the list's start.
bool CIndexedCharacterInfo::First(uint32_t& item, uint32_t& offset) {
  m_position = 0;
  m_item = 0;
  m_offset = 0;
  return Next(item, offset);
}

// Expects m_position to be below m_length, which Next has checked. The low bits tell the form: 0
// for 5 bits, 1 then 0 for 10, 1, 1, 0 for 16, and 1, 1, 1 for the long form with the header's
// widths. The 5-bit record 26 (binary 11010) gives x = 5 from bits 1 to 3 and y = 1 from bit 4.
void CIndexedCharacterInfo::DecodeRecord(uint32_t& x, uint32_t& y, uint32_t& length) const {
  const uint64_t at = uint64_t{m_start} + m_position;
  const uint32_t left = m_length - m_position;
  // The three short forms (5, 10 and 16 bits) are read from one window of
  // the bytes; a record that would run past the list fails as it would
  // field by field, since every record's tag lies in its first five bits.
  const uint64_t firstByte = at / 8;
  // The window needs 8 whole bytes, so records starting in the list's last 7 bytes take the slower
  // path below. After the shift by at most 7 at least 57 bits remain, enough for 16.
  if (firstByte + 8 <= m_bytes.size()) {
    const uint64_t window = sgutil::LoadU64(&m_bytes[firstByte]) >> (at % 8);
    const auto bitsOf = [&](uint32_t from, uint32_t width) {
      return static_cast<uint32_t>((window >> from) & ((uint64_t{1} << width) - 1));
    };
    uint32_t recordLength = 0;
    if ((window & 1) == 0) {
      recordLength = 5;
    } else if ((window & 2) == 0) {
      recordLength = 10;
    } else if ((window & 4) == 0) {
      recordLength = 16;
    }
    // Still 0 for a long record, which can take 3 + 32 + 32 = 67 bits, more than the window holds,
    // and so is read field by field.
    if (recordLength != 0) {
      if (recordLength > left) {
        CharacterSetThrowMalformed(u"A character pair record at bit " + Decimal(m_position) +
                                   u" runs past its list's end at bit " + Decimal(m_length) + u".");
      }
      length = recordLength;
      if (recordLength == 5) {
        x = bitsOf(1, 3);
        y = bitsOf(4, 1);
      } else if (recordLength == 10) {
        x = bitsOf(2, 4);
        y = bitsOf(6, 4);
      } else {
        x = bitsOf(3, 5);
        y = bitsOf(8, 8);
      }
      return;
    }
  }
  const internal::CSectionBits bits(m_bytes, &CharacterSetThrowMalformed);
  // The record's bits must lie inside the list.
  const auto field = [&](uint32_t from, uint32_t width) {
    if (from + width > left) {
      CharacterSetThrowMalformed(u"A character pair record at bit " + Decimal(m_position) +
                                 u" runs past its list's end at bit " + Decimal(m_length) + u".");
    }
    return bits.ReadAt(at + from, width);
  };
  if (field(0, 1) == 0) {
    x = field(1, 3);
    y = field(4, 1);
    length = 5;
  } else if (field(1, 1) == 0) {
    x = field(2, 4);
    y = field(6, 4);
    length = 10;
  } else if (field(2, 1) == 0) {
    x = field(3, 5);
    y = field(8, 8);
    length = 16;
  } else {
    x = field(3, m_xWidth);
    y = field(3 + m_xWidth, m_yWidth);
    length = 3 + m_xWidth + m_yWidth;
  }
}

// Members change only after the record has decoded, so a malformed record throws again if Next is
// repeated.
bool CIndexedCharacterInfo::Next(uint32_t& item, uint32_t& offset) {
  if (m_position >= m_length) return false;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t recordLength = 0;
  DecodeRecord(x, y, recordLength);
  m_position += recordLength;
  m_item += y;
  // Within an item the offset grows by x + 1; a new item starts afresh at x. From item 7, offset
  // 20, the pair x = 5, y = 1 gives item 8, offset 5, and a following x = 5, y = 0 gives item 8,
  // offset 11.
  m_offset = y == 0 ? m_offset + 1 + x : x;
  item = m_item;
  offset = m_offset;
  return true;
}

CIndexedCharacterSet::CIndexedCharacterSet(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file,
                                           uint32_t position, uint32_t length)
    : m_file(file), m_position(position), m_length(length) {
  const std::vector<uint8_t> header = internal::ReadSectionBytes(
      *file, position, length < kCharacterSetHeaderSize ? length : kCharacterSetHeaderSize,
      &CharacterSetThrowMalformed);
  // Tested before the header's size, so an empty section is reported as a different version, not
  // as cut short.
  if (header.empty() || header[0] != kCharacterSetVersion) {
    CharacterSetThrowMalformed(
        u"Indexed character set decoder has encountered  data of a different version.");
  }
  if (header.size() < kCharacterSetHeaderSize)
    CharacterSetThrowMalformed(u"The character set's header is cut short.");
  m_xWidth = header[1];
  m_yWidth = header[2];
  m_bucketCount = sgutil::LoadU32(&header[5]);
  m_entryBytes = sgutil::LoadU32(&header[9]);
  // The decoded values are returned as uint32_t, which could not hold wider ones.
  if (m_xWidth > 32 || m_yWidth > 32) {
    CharacterSetThrowMalformed(u"The character set's pair values are wider than 32 bits.");
  }
  // Computed in 64 bits, as three times a large bucket count overflows 32. 100 buckets and 800
  // entry bytes give 17 + 300 + 800 = 1117. Once it is known not to exceed length, the cast below
  // loses nothing.
  const uint64_t head = kCharacterSetHeaderSize + uint64_t{3} * m_bucketCount + m_entryBytes;
  if (head > length) {
    CharacterSetThrowMalformed(
        u"The character set's buckets and entries run past the section's end.");
  }
  m_head = internal::ReadSectionBytes(*file, position, static_cast<uint32_t>(head),
                                      &CharacterSetThrowMalformed);
}

bool CIndexedCharacterSet::FindEntry(const fenk::CFENKString& text, uint32_t& start,
                                     uint32_t& length) const {
  // A table without buckets holds nothing.
  if (m_bucketCount == 0) return false;
  // The key is hashed and compared as bytes, low byte first, whatever the machine's own byte
  // order.
  std::vector<uint8_t> units;
  for (const char16_t unit : text) {
    units.push_back(static_cast<uint8_t>(unit & 0xFF));
    units.push_back(static_cast<uint8_t>(unit >> 8));
  }
  const uint32_t bucket = sgutil::HashBytes(units.data(), units.size()) % m_bucketCount;
  const uint8_t* slot = &m_head[kCharacterSetHeaderSize + 3 * uint64_t{bucket}];
  // Entry positions count from the start of the buckets, just after the header. A real entry
  // therefore lies at 3 * m_bucketCount or later, which leaves 0 free to mark an empty bucket.
  uint64_t entry = uint32_t{slot[0]} | uint32_t{slot[1]} << 8 | uint32_t{slot[2]} << 16;
  if (entry == 0) return false;
  const uint64_t entriesStart = uint64_t{3} * m_bucketCount;
  const uint64_t entriesEnd = entriesStart + m_entryBytes;
  // Each entry takes at least 8 bytes, so the walk ends at the entries' end.
  for (;;) {
    if (entry < entriesStart || entry > entriesEnd || kEntrySize > entriesEnd - entry) {
      CharacterSetThrowMalformed(u"A character set entry at " + Decimal(entry) +
                                 u" lies outside the entries.");
    }
    const uint8_t* bytes = &m_head[kCharacterSetHeaderSize + entry];
    // The low 7 bits are the key's length in units, bit 7 marks the chain's last entry and the
    // upper 24 bits are the list's length in bits. The word 0x00012D82 means a 2-unit key, end of
    // chain and 301 bits.
    const uint32_t word = sgutil::LoadU32(bytes);
    const uint32_t keyLength = word & 0x7F;
    if (uint64_t{2} * keyLength > entriesEnd - entry - kEntrySize) {
      CharacterSetThrowMalformed(u"The key of a character set entry at " + Decimal(entry) +
                                 u" runs past the entries.");
    }
    if (keyLength == text.size() && std::equal(units.begin(), units.end(), bytes + kEntrySize)) {
      length = word >> 8;
      start = sgutil::LoadU32(bytes + 4);
      return true;
    }
    if ((word & 0x80) != 0) return false;
    // The entries of a chain lie one after another, so the next starts right behind this key.
    entry += kEntrySize + 2 * uint64_t{keyLength};
  }
}

sgutil::TMngPointer<IIndexedCharacterInfo> CIndexedCharacterSet::GetCharacterInfo(
    const fenk::CFENKString& text) {
  uint32_t start = 0;
  uint32_t length = 0;
  if (!FindEntry(text, start, length)) {
    // An unknown string gets a cursor of length 0, whose First and Next answer false, so callers
    // need no test for an empty pointer.
    return sgutil::TMngPointer<IIndexedCharacterInfo>(
        new CIndexedCharacterInfo({}, 0, 0, m_xWidth, m_yWidth));
  }
  // List positions are bits counted from the end of m_head, so whatever the section has left after
  // it bounds them.
  const uint64_t listsBits = (uint64_t{m_length} - m_head.size()) * 8;
  if (start > listsBits || length > listsBits - start) {
    CharacterSetThrowMalformed(u"A character list of " + Decimal(length) + u" bits at bit " +
                               Decimal(start) + u" runs past the section's end.");
  }
  const uint64_t firstByte = m_head.size() + start / 8;
  // Rounded up to whole bytes, including the bits before the start. Start 21 and length 30 skip 2
  // bytes, then read (5 + 30 + 7) / 8 = 5, and the cursor begins at bit 5.
  const uint64_t bytes = (start % 8 + uint64_t{length} + 7) / 8;
  std::vector<uint8_t> list =
      internal::ReadSectionBytes(*m_file, m_position + static_cast<uint32_t>(firstByte),
                                 static_cast<uint32_t>(bytes), &CharacterSetThrowMalformed);
  return sgutil::TMngPointer<IIndexedCharacterInfo>(
      new CIndexedCharacterInfo(std::move(list), start % 8, length, m_xWidth, m_yWidth));
}

}  // namespace ure
