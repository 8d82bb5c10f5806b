/*
 * Assigns a prefix-free tag to each record kind, serialises the descriptor that lets a reader
 * derive the same tags, and writes records under it. The constructor does the assignment once; the
 * other methods only read its result. Write picks the shortest kind that fits through ChooseKind
 * and passes it to WriteRecord, which checks the values again for callers that choose the kind
 * themselves.
 */
#include "librarywriter/recorddescriptorwriter.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "librarywriter/bytes.h"

namespace librarywriter {

CRecordDescriptorWriter::CRecordDescriptorWriter(std::vector<STagGroup> groups,
                                                 std::vector<std::vector<uint32_t>> widths,
                                                 std::vector<uint32_t> bases, uint32_t baseWidth)
    : m_groups(std::move(groups)),
      m_widths(std::move(widths)),
      m_bases(std::move(bases)),
      m_baseWidth(baseWidth) {
  // Tags least significant bit first: lengthening every free prefix by the
  // increment puts the new high bits outermost, and each group takes its
  // tags from the front.
  std::vector<uint32_t> free{0};
  uint32_t length = 0;
  for (const STagGroup& group : m_groups) {
    // Tags no reader accepts are not assigned (their kinds cannot be
    // written), which keeps the lists small for such descriptors.
    if (length + group.lengthIncrement > 25 || (free.size() << group.lengthIncrement) > 4096) break;
    std::vector<uint32_t> longer;
    for (uint64_t high = 0; high < (uint64_t{1} << group.lengthIncrement); ++high) {
      for (const uint32_t prefix : free) {
        longer.push_back(prefix | static_cast<uint32_t>(high << length));
      }
    }
    length += group.lengthIncrement;
    for (uint32_t taken = 0; taken < group.tagCount && taken < longer.size(); ++taken) {
      m_tags.push_back(longer[taken]);
      m_tagLengths.push_back(length);
    }
    const size_t used = std::min<size_t>(group.tagCount, longer.size());
    // Only prefixes left over are lengthened later, so no tag begins a longer one.
    free.assign(longer.begin() + static_cast<std::ptrdiff_t>(used), longer.end());
  }
}

std::string CRecordDescriptorWriter::GetBytes() const {
  std::string body =
      U8(m_bases.size()) + U8(m_widths.size()) + U8(m_groups.size()) + U8(m_baseWidth);
  for (const STagGroup& group : m_groups) body += U8(group.lengthIncrement) + U8(group.tagCount);
  for (const std::vector<uint32_t>& row : m_widths) {
    for (const uint32_t width : row) body += U8(width);
  }
  // Keeps only the first m_baseWidth of the four bytes.
  for (const uint32_t base : m_bases) body += U32(base).substr(0, m_baseWidth);
  // The first two bytes carry nothing the reader uses.
  return U8(0xA5) + U8(0x01) + U16(body.size()) + body;
}

// A two-bit tag with fields of 8 and 5 bits gives 15. A kind without a tag throws
// std::out_of_range.
uint32_t CRecordDescriptorWriter::GetRecordLength(uint32_t kind) const {
  uint32_t length = m_tagLengths.at(kind);
  for (const uint32_t width : m_widths.at(kind)) length += width;
  return length;
}

bool CRecordDescriptorWriter::Fits(uint32_t kind, const std::vector<uint32_t>& values) const {
  if (values.size() != m_bases.size()) return false;
  for (size_t field = 0; field < values.size(); ++field) {
    const uint32_t width = m_widths[kind][field];
    // Must come before the subtraction, which would wrap for a value below its base. With base 100
    // and width 4, the values 100 to 115 fit; width 0 holds just the base.
    if (values[field] < m_bases[field]) return false;
    // The 64-bit shift keeps a width of 32 valid.
    if (uint64_t{values[field] - m_bases[field]} >= (uint64_t{1} << width)) return false;
  }
  return true;
}

void CRecordDescriptorWriter::WriteRecord(codecwriters::CBitWriter& writer, uint32_t kind,
                                          const std::vector<uint32_t>& values) const {
  // The kind is tested first because Fits indexes the widths unchecked. Both tests precede the
  // first write, so a refused record leaves no bits behind.
  if (kind >= m_tags.size() || !Fits(kind, values)) {
    throw std::invalid_argument("the values do not fit the record kind");
  }
  writer.Write(m_tags[kind], m_tagLengths[kind]);
  for (size_t field = 0; field < values.size(); ++field) {
    writer.Write(values[field] - m_bases[field], m_widths[kind][field]);
  }
}

uint32_t CRecordDescriptorWriter::ChooseKind(const std::vector<uint32_t>& values) const {
  uint32_t best = 0;
  bool found = false;
  for (uint32_t kind = 0; kind < m_tags.size(); ++kind) {
    if (!Fits(kind, values)) continue;
    // The strict comparison keeps the first of equally short kinds. found is needed because 0 is
    // also a real kind.
    if (!found || GetRecordLength(kind) < GetRecordLength(best)) best = kind;
    found = true;
  }
  if (!found) throw std::invalid_argument("no record kind holds the values");
  return best;
}

uint32_t CRecordDescriptorWriter::Write(codecwriters::CBitWriter& writer,
                                        const std::vector<uint32_t>& values) const {
  const uint32_t kind = ChooseKind(values);
  WriteRecord(writer, kind, values);
  return GetRecordLength(kind);
}

}  // namespace librarywriter
