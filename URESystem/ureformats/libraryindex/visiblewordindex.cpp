/*
 * Decodes bit-packed groups that map word numbers to positions and answers look-ups in both
 * directions. The constructor checks the fixed header and that the group records fit, while a
 * group's item width is checked only when a look-up decodes that group. A position is the word's
 * number plus its group's stored base plus its own item. GetPosition computes this sum directly
 * and GetVisibleWord searches for it, first over the groups and then inside one. Both change the
 * cached group and the cached last answer.
 */
#include "ureformats/libraryindex/visiblewordindex.h"

#include <algorithm>
#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kVersion = 1;
// The group records follow the width of the item offsets at byte 11.
constexpr uint32_t kHeaderSize = 12;

[[noreturn]] void ThrowMalformed(const std::u16string& what) {
  throw CVisibleWordIndexDataFormatException(what, u"visiblewordindex", __LINE__);
}

}  // namespace

CVisibleWordIndex::CVisibleWordIndex(sgutil::IStreamBuffer& file, uint32_t position,
                                     uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &ThrowMalformed)) {
  // The empty test comes first because the version byte is read from the section itself.
  if (m_section.empty() || m_section[0] != kVersion) {
    ThrowMalformed(u"The format of the encoded visible word index data is invalid.");
  }
  if (m_section.size() < kHeaderSize) ThrowMalformed(u"The visible word index is cut short.");
  m_count = sgutil::LoadU32(&m_section[1]);
  m_groupSize = sgutil::LoadU32(&m_section[5]);
  m_widthWidth = m_section[9];
  m_baseWidth = m_section[10];
  m_offsetWidth = m_section[11];
  // The group size is a divisor from here on, so zero has to be refused first.
  if (m_groupSize == 0) ThrowMalformed(u"The visible word index has groups of 0 words.");
  if (m_widthWidth > 32 || m_baseWidth > 32 || m_offsetWidth > 32) {
    ThrowMalformed(u"The visible word index's group fields are wider than 32 bits.");
  }
  // Rounds up: 10 words in groups of 4 make 3 groups. The sum is 64 bits wide, so a count near the
  // 32-bit limit does not wrap.
  m_groupCount = static_cast<uint32_t>((uint64_t{m_count} + m_groupSize - 1) / m_groupSize);
  // Counted in bits from the end of the header; the items follow the last group record without
  // padding to a byte.
  m_itemArea = uint64_t{m_groupCount} * (m_widthWidth + m_baseWidth + m_offsetWidth);
  if (m_itemArea > uint64_t{m_section.size() - kHeaderSize} * 8) {
    ThrowMalformed(u"The visible word index's " + Decimal(m_groupCount) +
                   u" groups do not fit the section.");
  }
}

// Adding the number of the group's first word lets callers add only k. With groups of 4, group 2
// and a stored base of 10 this gives 18; word 9 (k = 1) with item 3 then lies at 1 + 18 + 3 = 22.
uint64_t CVisibleWordIndex::GroupBase(uint32_t group) const {
  const internal::CSectionBits bits(m_section.data() + kHeaderSize,
                                    static_cast<uint32_t>(m_section.size() - kHeaderSize),
                                    &ThrowMalformed);
  const uint64_t record = uint64_t{group} * (m_widthWidth + m_baseWidth + m_offsetWidth);
  return bits.ReadAt(record + m_widthWidth, m_baseWidth) + uint64_t{group} * m_groupSize;
}

const CVisibleWordIndex::SGroup& CVisibleWordIndex::Group(uint32_t group) {
  if (m_group.index == group) return m_group;
  const internal::CSectionBits bits(m_section.data() + kHeaderSize,
                                    static_cast<uint32_t>(m_section.size() - kHeaderSize),
                                    &ThrowMalformed);
  const uint64_t record = uint64_t{group} * (m_widthWidth + m_baseWidth + m_offsetWidth);
  // Marks the cache as empty while it is refilled, so a throw below cannot leave a half-filled
  // group that a later call takes for a decoded one.
  m_group.index = -1;
  m_group.width = bits.ReadAt(record, m_widthWidth);
  if (m_group.width > 32) {
    ThrowMalformed(u"Group " + Decimal(group) + u" has items of " + Decimal(m_group.width) +
                   u" bits.");
  }
  m_group.base = GroupBase(group);
  m_group.items = m_itemArea + bits.ReadAt(record + m_widthWidth + m_baseWidth, m_offsetWidth);
  m_group.index = group;
  return m_group;
}

uint32_t CVisibleWordIndex::Item(const SGroup& group, uint32_t k) const {
  const internal::CSectionBits bits(m_section.data() + kHeaderSize,
                                    static_cast<uint32_t>(m_section.size() - kHeaderSize),
                                    &ThrowMalformed);
  return bits.ReadAt(group.items + uint64_t{k} * group.width, group.width);
}

uint64_t CVisibleWordIndex::GetPosition(uint32_t word) {
  if (word >= m_count) {
    SG_THROW(sgutil::CLogicException, u"Visible word " + Decimal(word) +
                                          u" is not below the count " + Decimal(m_count) + u".");
  }
  const SGroup& group = Group(word / m_groupSize);
  const uint32_t k = word % m_groupSize;
  const uint64_t position = k + group.base + Item(group, k);
  m_hasLast = true;
  m_lastPosition = position;
  m_lastWord = word;
  m_lastExact = true;
  return position;
}

bool CVisibleWordIndex::GetVisibleWord(uint64_t x, uint32_t& word) {
  word = 0;
  if (m_count == 0) return false;
  if (m_hasLast && x == m_lastPosition) {
    word = m_lastWord;
    return m_lastExact;
  }
  // Finds the first group from 1 on whose base is above x; the group before it is searched.
  // Starting at 1 makes group 0 the answer when x is below all later bases.
  uint32_t low = 1;
  uint32_t high = m_groupCount;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    // GroupBase leaves the cached group alone, so the probes do not displace it.
    if (x < GroupBase(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const uint32_t first = low - 1;
  const SGroup& group = Group(first);
  // The last group may be short: with 10 words in groups of 4, group 2 holds 2.
  const uint32_t items =
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first + 1} * m_groupSize, m_count) -
                            uint64_t{first} * m_groupSize);
  low = 1;
  high = items;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (x >= middle + group.base + Item(group, middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const uint32_t k = low - 1;
  word = first * m_groupSize + k;
  const bool exact = x == k + group.base + Item(group, k);
  // Inexact answers are cached too, so m_lastPosition may be an x that no word has; m_lastExact
  // tells the two apart.
  m_hasLast = true;
  m_lastPosition = x;
  m_lastWord = word;
  m_lastExact = exact;
  return exact;
}

}  // namespace ure
