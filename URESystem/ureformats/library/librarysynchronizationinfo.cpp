/*
 * Loads the synchronization chunk into memory and answers key look-ups by reading bit fields
 * straight out of it. The constructor checks the version, takes the field widths from the header
 * and derives the bit position of each table from them; the look-ups depend on those positions and
 * never change them. Both public look-ups share one search, which picks a bucket by key, walks its
 * chain and turns the matching node's record numbers into rules.
 */
#include "ureformats/library/librarysynchronizationinfo.h"

#include <string>

#include "ureformats/internal/sectionbits.h"
#include "ureformats/library/libraryinformationexceptions.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kSynchronizationVersion = 1;
// The chunk's bits are counted in 32 bits by the section reader.
constexpr uint32_t kMaxChunkBytes = (uint32_t{1} << 28) - 1;

// Also handed to CSectionBits as its error callback, which is why it takes the text alone.
[[noreturn]] void ThrowMalformed(const std::u16string& what) {
  throw CLibraryFileFormatException(what, u"libraryinformation", __LINE__);
}

}  // namespace

CLibrarySynchronizationInfo::CLibrarySynchronizationInfo(sgutil::TIRStream<char>& stream,
                                                         uint32_t length) {
  // Checked before the resize, so a length over the limit allocates nothing. The longest chunk
  // allowed, 268435455 bytes, has 2147483640 bits.
  if (length > kMaxChunkBytes) ThrowMalformed(u"The synchronization information is too long.");
  m_bytes.resize(length);
  if (!ReadExactly(stream, m_bytes.data(), length)) {
    ThrowMalformed(u"The synchronization information is cut short.");
  }
  internal::CSectionBits bits(m_bytes, &ThrowMalformed);
  // A chunk too short for its version reads as version 0.
  if (bits.Peek(0, 8) != kSynchronizationVersion) {
    ThrowMalformed(u"Invalid Library Synchronization Information version.");
  }
  bits.Skip(8);
  bits.Read(20);  // A rule count that the look-ups do not use.
  m_bucketCount = bits.Read(20);
  m_sourceUnits = bits.Read(20);
  m_targetUnits = bits.Read(20);
  m_unitWidth = bits.Read(6);
  m_keyWidth = bits.Read(6);
  m_valueWidth = bits.Read(6);
  m_sourceFlagWidth = bits.Read(6);
  m_targetFlagWidth = bits.Read(6);
  // A 6-bit field can say up to 63, but values are read into 32 bits.
  for (const uint32_t width :
       {m_unitWidth, m_keyWidth, m_valueWidth, m_sourceFlagWidth, m_targetFlagWidth}) {
    if (width > 32) {
      ThrowMalformed(u"A synchronization field of " + Decimal(width) +
                     u" bits is wider than 32 bits.");
    }
  }
  // The header takes 8 + 4 * 20 + 5 * 6 = 118 bits, and the tables follow without padding. With 10
  // buckets, 12-bit units and 30 source units, the target buckets start at bit 238, the source
  // chains at 358 and the target chains at 718.
  m_sourceBuckets = bits.GetPosition();
  m_targetBuckets = m_sourceBuckets + uint64_t{m_bucketCount} * m_unitWidth;
  m_sourceChains = m_targetBuckets + uint64_t{m_bucketCount} * m_unitWidth;
  m_targetChains = m_sourceChains + uint64_t{m_sourceUnits} * m_unitWidth;
  m_records = m_targetChains + uint64_t{m_targetUnits} * m_unitWidth;
  // Two keys, two ranges of two values and two flags: 20-bit keys, 16-bit values and 1-bit flags
  // give 40 + 64 + 2 = 106 bits.
  m_recordWidth =
      2 * uint64_t{m_keyWidth} + 4 * uint64_t{m_valueWidth} + m_sourceFlagWidth + m_targetFlagWidth;
  // This covers the buckets and chains only; the end of the records is not worked out here.
  if (m_records > bits.GetLength()) {
    ThrowMalformed(u"The synchronization tables run past the chunk's end.");
  }
}

// A fresh reader for each call keeps the read position out of the object, so concurrent look-ups
// share no changing state.
uint32_t CLibrarySynchronizationInfo::Read(uint64_t position, uint32_t width) const {
  return internal::CSectionBits(m_bytes, &ThrowMalformed).ReadAt(position, width);
}

// The calls to next must stay in the order of the stored fields, since each one moves the position
// on. An absent range is still read past, because its bits are in the record all the same; its
// flag then selects the constructor that fills in -1.
CSynchronizationRule CLibrarySynchronizationInfo::ReadRule(uint32_t record) const {
  uint64_t at = m_records + uint64_t{record} * m_recordWidth;
  const auto next = [&](uint32_t width) {
    const uint32_t value = Read(at, width);
    at += width;
    return static_cast<int32_t>(value);
  };
  const int32_t sourceKey = next(m_keyWidth);
  const int32_t targetKey = next(m_keyWidth);
  const bool sourceAbsent = next(m_sourceFlagWidth) != 0;
  const int32_t sourceFirst = next(m_valueWidth);
  const int32_t sourceLast = next(m_valueWidth);
  const bool targetAbsent = next(m_targetFlagWidth) != 0;
  const int32_t targetFirst = next(m_valueWidth);
  const int32_t targetLast = next(m_valueWidth);
  if (sourceAbsent && targetAbsent) return CSynchronizationRule(targetKey, sourceKey);
  if (sourceAbsent) return CSynchronizationRule(targetKey, targetFirst, targetLast, sourceKey);
  if (targetAbsent) {
    return CSynchronizationRule(targetKey, sourceKey, sourceFirst, sourceLast,
                                CSynchronizationRule::SourceRange{});
  }
  return CSynchronizationRule(targetKey, targetFirst, targetLast, sourceKey, sourceFirst,
                              sourceLast);
}

// A chain node is a run of units: the next node, the record count, then that many record numbers.
// Bucket and next values are node positions plus 1, so that 0 can end the chain: a value of 5
// means the node starts at unit 4.
bool CLibrarySynchronizationInfo::Find(bool bySource, uint32_t key,
                                       std::vector<CSynchronizationRule>& rules) const {
  rules.clear();
  if (m_bucketCount == 0) return false;
  const uint64_t buckets = bySource ? m_sourceBuckets : m_targetBuckets;
  const uint64_t chains = bySource ? m_sourceChains : m_targetChains;
  const uint32_t units = bySource ? m_sourceUnits : m_targetUnits;
  // The unit of a chain node, which must lie inside its chain area.
  const auto unit = [&](uint64_t number) {
    if (number >= units) {
      ThrowMalformed(u"A synchronization chain runs past its area of " + Decimal(units) +
                     u" units.");
    }
    return Read(chains + number * m_unitWidth, m_unitWidth);
  };
  // Key 25 among 10 buckets starts from bucket 5.
  uint32_t node = Read(buckets + uint64_t{key % m_bucketCount} * m_unitWidth, m_unitWidth);
  // Every node takes at least two units, so a longer walk is a loop.
  for (uint64_t walked = 0; node != 0; ++walked) {
    if (walked > units / 2) ThrowMalformed(u"A synchronization chain loops.");
    const uint64_t at = uint64_t{node} - 1;
    const uint32_t nextNode = unit(at);
    const uint32_t count = unit(at + 1);
    if (count == 0) ThrowMalformed(u"A synchronization chain node holds no records.");
    const uint32_t first = unit(at + 2);
    // The node's first record stands for its key, as the records of a node share one. The target
    // key lies one key width into the record, in step with ReadRule.
    const uint32_t nodeKey =
        Read(m_records + uint64_t{first} * m_recordWidth + (bySource ? 0 : m_keyWidth), m_keyWidth);
    if (nodeKey == key) {
      for (uint32_t k = 0; k < count; ++k) rules.push_back(ReadRule(unit(at + 2 + k)));
      return true;
    }
    // Nodes are taken to be in ascending key order, so a larger key ends the search early.
    if (nodeKey > key) return false;
    node = nextNode;
  }
  return false;
}

bool CLibrarySynchronizationInfo::GetRulesBySource(uint32_t key,
                                                   std::vector<CSynchronizationRule>& rules) const {
  return Find(true, key, rules);
}

bool CLibrarySynchronizationInfo::GetRulesByTarget(uint32_t key,
                                                   std::vector<CSynchronizationRule>& rules) const {
  return Find(false, key, rules);
}

}  // namespace ure
