#include "ureformats/occurrences/recorddecoder.h"

#include <algorithm>
#include <string>

#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kRecordDecoderSource = u"recorddecoder";

// Two bytes the reader passes over, then the 16-bit body length.
constexpr uint32_t kPrefixSize = 4;
// F, K, G and W.
constexpr uint32_t kBodyHeaderSize = 4;
// The widest field and the widest stored base.
constexpr uint32_t kMaxFieldWidth = 32;
constexpr uint32_t kMaxBaseWidth = 4;

[[noreturn]] void ThrowMalformed(uint32_t position, const std::u16string& what) {
  throw CRecordDescriptorFormatException(
      u"The record descriptor at byte " + Decimal(position) + u" " + what + u".",
      kRecordDecoderSource, __LINE__);
}

}  // namespace

CRecordDecoder::CRecordDecoder(sgutil::TIRStream<char>& stream, uint32_t position) {
  unsigned char prefix[kPrefixSize];
  if (!SeekTo(stream, position) || !ReadExactly(stream, prefix, kPrefixSize)) {
    ThrowMalformed(position, u"is cut short");
  }
  const uint32_t bodyLength = sgutil::LoadU16(prefix + 2);
  if (bodyLength > Remaining(stream)) ThrowMalformed(position, u"is cut short");
  std::vector<uint8_t> body(bodyLength);
  if (!ReadExactly(stream, body.data(), bodyLength)) {
    ThrowMalformed(position, u"is cut short");
  }
  Build(body, position);
}

void CRecordDecoder::Build(const std::vector<uint8_t>& body, uint32_t position) {
  const auto fail = [position](const std::u16string& what) { ThrowMalformed(position, what); };

  if (body.size() < kBodyHeaderSize) {
    fail(u"has a body of " + Decimal(body.size()) + u" bytes");
  }
  const uint32_t fieldCount = body[0];
  const uint32_t kindCount = body[1];
  const uint32_t groupCount = body[2];
  const uint32_t baseWidth = body[3];
  if (kindCount == 0) fail(u"has no record kinds");
  if (baseWidth == 0 || baseWidth > kMaxBaseWidth) {
    fail(u"has bases of " + Decimal(baseWidth) + u" bytes");
  }
  const size_t groupsAt = kBodyHeaderSize;
  const size_t widthsAt = groupsAt + size_t{2} * groupCount;
  const size_t basesAt = widthsAt + size_t{kindCount} * fieldCount;
  const size_t needed = basesAt + size_t{fieldCount} * baseWidth;
  if (body.size() < needed) {
    fail(u"has a body of " + Decimal(body.size()) + u" bytes where its tables take " +
         Decimal(needed));
  }

  // Canonical tag assignment: the free prefixes of the current tag length,
  // in order; each group extends them by its length increment and gives the
  // first of them to its kinds. A prefix left free must later be split among
  // kinds still to come, so more free prefixes than remaining kinds mean
  // that the tags cannot fill the tag space, and the list never grows past
  // the kind count.
  std::vector<uint32_t> tags(kindCount);
  std::vector<uint8_t> tagLengths(kindCount);
  std::vector<uint32_t> free{0};
  uint32_t tagLength = 0;
  uint32_t assigned = 0;
  for (uint32_t group = 0; group < groupCount; ++group) {
    const uint32_t increment = body[groupsAt + 2 * group];
    const uint32_t count = body[groupsAt + 2 * group + 1];
    if (increment > kMaxTagLength - tagLength) {
      fail(u"has tags longer than " + Decimal(kMaxTagLength) + u" bits");
    }
    const uint32_t remaining = kindCount - assigned;
    if ((uint64_t{free.size()} << increment) > remaining || count > remaining) {
      fail(u"has tag groups that do not fit its " + Decimal(kindCount) + u" kinds");
    }
    std::vector<uint32_t> extended;
    extended.reserve(free.size() << increment);
    for (uint32_t high = 0; high < (uint32_t{1} << increment); ++high) {
      for (const uint32_t prefix : free) extended.push_back(prefix + (high << tagLength));
    }
    tagLength += increment;
    if (count > extended.size()) fail(u"has a tag group of more tags than are free");
    for (uint32_t taken = 0; taken < count; ++taken) {
      tags[assigned] = extended[taken];
      tagLengths[assigned] = static_cast<uint8_t>(tagLength);
      ++assigned;
    }
    free.assign(extended.begin() + count, extended.end());
  }
  if (assigned != kindCount || !free.empty()) fail(u"has tags that do not fill the tag space");

  m_fieldCount = fieldCount;
  m_maxTagLength = tagLength;
  m_lookupMask = (uint32_t{1} << tagLength) - 1;
  m_lookup.assign(size_t{1} << tagLength, 0);
  m_widths.assign(body.begin() + static_cast<std::ptrdiff_t>(widthsAt),
                  body.begin() + static_cast<std::ptrdiff_t>(basesAt));
  m_kinds.resize(kindCount);
  m_offsets.assign(size_t{kindCount} * (fieldCount + 1), 0);
  m_masks.assign(size_t{kindCount} * fieldCount, 0);
  for (uint32_t kind = 0; kind < kindCount; ++kind) {
    uint32_t fieldsWidth = 0;
    for (uint32_t field = 0; field < fieldCount; ++field) {
      const uint32_t width = m_widths[size_t{kind} * fieldCount + field];
      if (width > kMaxFieldWidth) {
        fail(u"has a field of " + Decimal(width) + u" bits");
      }
      // Offsets past the longest record are never used: it fails below.
      m_offsets[size_t{kind} * (fieldCount + 1) + field] =
          static_cast<uint8_t>(std::min<uint32_t>(fieldsWidth, kMaxRecordLength));
      m_masks[size_t{kind} * fieldCount + field] = static_cast<uint32_t>(LowBits(width));
      fieldsWidth += width;
    }
    if (tagLength + fieldsWidth > kMaxRecordLength) {
      fail(u"has records of " + Decimal(tagLength + fieldsWidth) + u" bits");
    }
    m_offsets[size_t{kind} * (fieldCount + 1) + fieldCount] = static_cast<uint8_t>(fieldsWidth);
    m_kinds[kind] = {tagLengths[kind], static_cast<uint16_t>(fieldsWidth)};
    if (fieldsWidth > m_maxFieldsWidth) m_maxFieldsWidth = fieldsWidth;
    // Every lookup entry whose low bits are the kind's tag.
    const uint32_t step = uint32_t{1} << tagLengths[kind];
    for (uint32_t entry = tags[kind]; entry < m_lookup.size(); entry += step) {
      m_lookup[entry] = static_cast<uint8_t>(kind);
    }
  }

  m_bases.resize(fieldCount);
  for (uint32_t field = 0; field < fieldCount; ++field) {
    uint32_t base = 0;
    for (uint32_t byte = 0; byte < baseWidth; ++byte) {
      base |= uint32_t{body[basesAt + size_t{field} * baseWidth + byte]} << (8 * byte);
    }
    m_bases[field] = base;
  }
}

}  // namespace ure
