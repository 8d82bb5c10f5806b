#include "mteccodec/internal/mtec3decodetables.h"

#include <algorithm>
#include <numeric>

#include "sgcodec/codecexceptions.h"

namespace mteccodec::internal {

namespace {

constexpr uint32_t kMarkerWidth = kMtec3LookupBits;
constexpr uint32_t kMaxRunValues = 32;

[[noreturn]] void ThrowInvalidContext(int32_t line) {
  throw sgcodec::CCODECInvalidContextException(u"mtec3codec", line);
}

// Reads the blob's little-endian 16-bit values, every read checked.
class CBlobCursor {
 public:
  explicit CBlobCursor(const std::vector<uint8_t>& blob) : m_blob(blob) {}

  uint16_t Read16(size_t offset) const {
    if (offset > m_blob.size() || m_blob.size() - offset < 2) ThrowInvalidContext(889);
    return static_cast<uint16_t>(m_blob[offset] | m_blob[offset + 1] << 8);
  }

 private:
  const std::vector<uint8_t>& m_blob;
};

struct SGroupLayout {
  uint32_t increment = 0;
  uint32_t width = 0;  // cumulative code length
  uint32_t count = 0;  // symbols
  uint32_t firstSymbol = 0;
  size_t runValuesAt = 0;  // byte offset of the run-length values
  uint32_t runValueCount = 0;
};

// Hands out the codes group by group. Codes of up to 12 bits are listed
// outright; the list of a group past the 12-bit one is the list of the codes
// the previous group left over, once as they are and once with a one bit
// added on top, so its k-th code is found by walking back to the 12-bit
// group instead of listing up to 2^35 codes.
class CCodeSpace {
 public:
  CCodeSpace(SMtec3DecodeTables& tables, const std::vector<SGroupLayout>& groups)
      : m_tables(tables), m_groups(groups) {}

  void AddShortGroup(uint32_t g) {
    const SGroupLayout& group = m_groups[g];
    if (group.width == group.increment) {
      m_codes.resize(size_t{1} << group.increment);
      std::iota(m_codes.begin(), m_codes.end(), 0u);
    } else {
      const size_t previous = m_codes.size();
      const uint32_t shift = group.width - group.increment;
      for (uint32_t j = 1; j < (1u << group.increment); ++j) {
        for (size_t i = 0; i < previous; ++i) m_codes.push_back(m_codes[i] + (j << shift));
      }
    }
    if (group.count > m_codes.size()) ThrowInvalidContext(889);
    for (uint32_t k = 0; k < group.count; ++k) {
      const uint32_t value = (group.firstSymbol + k) << 4 | group.width;
      for (uint32_t x = m_codes[k]; x < m_tables.lookup.size(); x += 1u << group.width) {
        m_tables.lookup[x] = value;
      }
    }
    m_codes.erase(m_codes.begin(), m_codes.begin() + group.count);
    SMtec3Group& record = m_tables.groups[g];
    record.nextCode = m_codes.empty() ? ~uint64_t{0} : m_codes.front();
    record.remaining = m_codes.size();
  }

  void AddLongGroup(uint32_t g) {
    const SGroupLayout& group = m_groups[g];
    const uint64_t previousRemaining = m_tables.groups[g - 1].remaining;
    const uint64_t listed = 2 * previousRemaining;
    if (group.count > listed) ThrowInvalidContext(889);
    // The k-th and the (k + previousRemaining)-th code share their low 12
    // bits, so only the first previousRemaining symbols can start a prefix.
    const uint64_t starters = std::min<uint64_t>(group.count, previousRemaining);
    for (uint64_t k = 0; k < starters && m_claimed < m_codes.size(); ++k) {
      const uint32_t prefix = static_cast<uint32_t>(Code(g, k) & 0xFFF);
      if (m_prefixTaken[prefix]) continue;
      m_prefixTaken[prefix] = true;
      ++m_claimed;
      m_tables.lookup[prefix] = (group.firstSymbol + static_cast<uint32_t>(k)) << 4;
    }
    SMtec3Group& record = m_tables.groups[g];
    record.nextCode = group.count < listed ? Code(g, group.count) : ~uint64_t{0};
    record.remaining = listed - group.count;
  }

 private:
  // The k-th code of the list of long group g.
  uint64_t Code(uint32_t g, uint64_t k) const {
    uint64_t high = 0;
    for (uint32_t h = g;; --h) {
      const uint64_t left = m_tables.groups[h - 1].remaining;
      high |= (k / left) << m_groups[h - 1].width;
      k %= left;
      if (static_cast<int32_t>(h - 1) == m_tables.markerGroup) return m_codes[k] | high;
      k += m_groups[h - 1].count;
    }
  }

  SMtec3DecodeTables& m_tables;
  const std::vector<SGroupLayout>& m_groups;
  // Up to the 12-bit group: the codes not yet handed out. Afterwards: those
  // the 12-bit group left over, the prefixes of every longer code.
  std::vector<uint32_t> m_codes;
  std::array<bool, 1u << kMtec3LookupBits> m_prefixTaken{};
  size_t m_claimed = 0;
};

}  // namespace

std::unique_ptr<SMtec3DecodeTables> BuildMtec3DecodeTables(std::vector<uint8_t> blob) {
  auto tables = std::make_unique<SMtec3DecodeTables>();
  tables->blob = std::move(blob);
  const std::vector<uint8_t>& bytes = tables->blob;
  const CBlobCursor cursor(bytes);

  // The increments of the code length, up to a zero byte. The group whose
  // codes are exactly 12 bits long marks where the one-bit steps begin.
  std::vector<SGroupLayout> groups;
  uint32_t width = 0;
  for (size_t i = 0;; ++i) {
    if (i >= bytes.size()) ThrowInvalidContext(889);
    const uint8_t increment = bytes[i];
    if (increment == 0) break;
    if (width == kMarkerWidth) tables->markerGroup = static_cast<int32_t>(i) - 1;
    if (groups.size() == kMtec3MaxGroups) ThrowInvalidContext(889);
    width += increment;
    groups.push_back({increment, width});
  }
  if (width > kMarkerWidth && tables->markerGroup < 0) ThrowInvalidContext(651);
  const uint32_t groupCount = static_cast<uint32_t>(groups.size());
  for (uint32_t g = 0; g < groupCount; ++g) {
    if (tables->markerGroup >= 0 && g > static_cast<uint32_t>(tables->markerGroup) &&
        groups[g].increment != 1) {
      ThrowInvalidContext(738);
    }
  }

  const size_t countsAt = (groupCount + 2) / 2 * 2;
  size_t position = countsAt + 2 * size_t{groupCount};
  uint32_t symbolTotal = 0;
  uint32_t runningTotal = 0;
  tables->lookup.fill(kMtec3NoCode);
  CCodeSpace codes(*tables, groups);
  for (uint32_t g = 0; g < groupCount; ++g) {
    SGroupLayout& group = groups[g];
    group.count = cursor.Read16(countsAt + 2 * size_t{g});
    group.firstSymbol = symbolTotal;
    if (group.width <= kMarkerWidth) {
      codes.AddShortGroup(g);
    } else {
      codes.AddLongGroup(g);
    }
    SMtec3Group& record = tables->groups[g];
    record.mask = group.width >= 32 ? ~uint32_t{0} : (uint32_t{1} << group.width) - 1;

    // The group's run-length values go on until the running total reaches
    // the symbols of this group and all before it.
    symbolTotal += group.count;
    group.runValuesAt = position;
    while (runningTotal < symbolTotal) {
      if (++group.runValueCount > kMaxRunValues) ThrowInvalidContext(769);
      runningTotal += cursor.Read16(position);
      position += 2;
      if (runningTotal > symbolTotal) ThrowInvalidContext(780);
    }
  }

  // The strings follow, symbol after symbol, in 16-bit units.
  const size_t unitCount = bytes.size() / 2;
  size_t offset = position / 2;
  tables->entries.reserve(symbolTotal);
  for (const SGroupLayout& group : groups) {
    for (uint32_t k = 1; k <= group.runValueCount; ++k) {
      const uint32_t symbols = cursor.Read16(group.runValuesAt + 2 * size_t{k - 1});
      for (uint32_t i = 0; i < symbols; ++i) {
        if (offset > unitCount || unitCount - offset < k) ThrowInvalidContext(889);
        tables->entries.push_back(static_cast<uint32_t>(offset * 2) << 8 | 2 * k);
        offset += k;
      }
    }
  }
  if (tables->entries.size() != symbolTotal || offset != unitCount) ThrowInvalidContext(889);

  tables->symbolTotal = symbolTotal;
  tables->groupCount = groupCount;
  tables->blob.resize(tables->blob.size() + kMtec3BlobPadding, 0);
  return tables;
}

}  // namespace mteccodec::internal
