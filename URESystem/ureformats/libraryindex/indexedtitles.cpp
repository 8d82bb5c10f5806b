/*
 * Finds a compressed title by entry and number and decodes it to UTF-16. The constructor reads the
 * byte part in order (codec context, counts, entry ends), makes the decompressor and sizes the
 * output buffer. The bits behind that part hold the entry records, then the text area. GetTitle
 * goes from the entry's record to the bit range of the title's group, steps over the earlier
 * titles by their lengths, and copies the wanted bits to m_input for decoding into m_output.
 */
#include "ureformats/libraryindex/indexedtitles.h"

#include <algorithm>
#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/internal/sectioncodec.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kTitlesVersion = 1;
// An entry record of this many bits or fewer holds no titles: its width
// and base take 37.
constexpr uint64_t kTitlesRecordHeaderBits = 37;

[[noreturn]] void TitlesThrowMalformed(const std::u16string& what) {
  throw CIndexedTitlesDataFormatException(what, u"indexedtitles", __LINE__);
}

// Checked reads of the byte part.
class CByteCursor {
 public:
  explicit CByteCursor(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  const uint8_t* Take(size_t count) {
    // The position moves only after this test, so it never exceeds the size and the subtraction
    // can't wrap.
    if (count > m_bytes.size() - m_position)
      TitlesThrowMalformed(u"The titles section is cut short.");
    const uint8_t* taken = m_bytes.data() + m_position;
    m_position += count;
    return taken;
  }
  uint32_t U8() { return *Take(1); }
  uint32_t U16() { return sgutil::LoadU16(Take(2)); }
  uint32_t U32() { return sgutil::LoadU32(Take(4)); }
  size_t GetPosition() const { return m_position; }

 private:
  const std::vector<uint8_t>& m_bytes;
  size_t m_position = 0;
};

}  // namespace

CIndexedTitles::CIndexedTitles(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &TitlesThrowMalformed)) {
  if (m_section.empty() || m_section[0] != kTitlesVersion) {
    TitlesThrowMalformed(
        u"Indexed titles information decoder has encountered data of a different version.");
  }
  CByteCursor bytes(m_section);
  bytes.Take(1);
  const uint32_t contextSize = bytes.U32();
  const uint8_t* context = bytes.Take(contextSize);
  m_decompressor = internal::MakeSectionDecompressor(context, contextSize, &TitlesThrowMalformed);

  const uint32_t entries = bytes.U16();
  m_maxTitle = bytes.U16();
  m_titlesPerGroup = bytes.U8();
  m_lengthWidthWidth = bytes.U8();
  // GetTitle divides by this number.
  if (m_titlesPerGroup == 0) TitlesThrowMalformed(u"The titles section has 0 titles per group.");
  if (m_lengthWidthWidth > 32) {
    TitlesThrowMalformed(u"The titles section's length widths are " + Decimal(m_lengthWidthWidth) +
                         u" bits wide.");
  }
  m_ends.resize(entries);
  for (uint32_t& end : m_ends) end = bytes.U32();
  m_bitPart = static_cast<uint32_t>(bytes.GetPosition());
  const uint64_t bits = uint64_t{m_section.size() - m_bitPart} * 8;
  for (const uint32_t end : m_ends) {
    if (end > bits) {
      TitlesThrowMalformed(u"An entry of the titles section ends at bit " + Decimal(end) +
                           u", past the section's end.");
    }
  }
  // The texts start where the last entry record ends, as a bit offset in the bit part.
  m_textArea = entries == 0 ? 0 : m_ends.back();
  // Both text buffers hold the longest title and one unit more.
  m_output.resize(2 * size_t{m_maxTitle} + 2);
}

CIndexedTitles::~CIndexedTitles() = default;

bool CIndexedTitles::GetTitle(uint32_t entry, uint32_t title, fenk::CFENKString& text) {
  if (entry >= m_ends.size()) return false;
  const uint64_t start = entry == 0 ? 0 : m_ends[entry - 1];
  const uint64_t end = m_ends[entry];
  // This also turns away an entry whose end isn't past its start, so the subtraction that counts
  // the groups can't wrap.
  if (start + kTitlesRecordHeaderBits >= end) return false;
  internal::CSectionBits bits(m_section.data() + m_bitPart,
                              static_cast<uint32_t>(m_section.size() - m_bitPart),
                              &TitlesThrowMalformed);
  bits.Seek(start);
  const uint32_t width = bits.Read(5);
  const uint64_t base = bits.Read(32);
  const uint64_t groupTable = bits.GetPosition();
  const uint32_t group = title / m_titlesPerGroup;
  // With 16 titles per group, title 35 is in group 2 with rank 3: three titles must be passed
  // first.
  uint32_t rank = title % m_titlesPerGroup;
  // The group table holds one end offset per group.
  const uint64_t groups = width == 0 ? 1 : (end - groupTable) / width;
  if (group >= groups) return false;
  const uint64_t groupStart =
      base + (group == 0 ? 0 : bits.ReadAt(groupTable + uint64_t{group - 1} * width, width));
  const uint64_t groupEnd = base + bits.ReadAt(groupTable + uint64_t{group} * width, width);

  bits.Seek(m_textArea + groupStart);
  // The stored number is 5 less than the width, so a stored 4 means lengths of 9 bits.
  const uint32_t lengthWidth = bits.Read(m_lengthWidthWidth) + 5;
  if (lengthWidth > 32) {
    TitlesThrowMalformed(u"A group of titles has lengths of " + Decimal(lengthWidth) + u" bits.");
  }
  // The end is tested before each length because a group may hold fewer titles than the fixed
  // number.
  while (bits.GetPosition() < m_textArea + groupEnd) {
    const uint32_t size = bits.Read(lengthWidth);
    if (rank > 0) {
      bits.Skip(size);
      --rank;
      continue;
    }
    text.clear();
    // An empty title has no bits to decode, yet it counts as found.
    if (size == 0) return true;
    // Tested before the input buffer is sized, so a bad length can't ask for more than the section
    // holds.
    if (size > bits.Remaining()) TitlesThrowMalformed(u"A title runs past the section's end.");
    // The title's bits, from bit 0 of the input, with room for the
    // decoder's read-ahead.
    uint32_t inputGranule = 0;
    uint32_t inputExtra = 0;
    uint32_t outputGranule = 0;
    uint32_t outputExtra = 0;
    m_decompressor->GetBufferRequirements(inputGranule, inputExtra, outputGranule, outputExtra);
    // Filled with zeros anew for each title, so no bits of an earlier one remain behind it. A
    // title of 20 bits with 32 extra takes 3 + 4 + 8 = 15 bytes.
    m_input.assign((uint64_t{size} + 7) / 8 + (uint64_t{inputExtra} + 7) / 8 + 8, 0);
    // A title can start in the middle of a byte; reading it in steps of 8 moves it to bit 0. The
    // last step takes only what is left: 20 bits are read as 8, 8 and 4.
    for (uint32_t done = 0; done < size; done += 8) {
      m_input[done / 8] = static_cast<uint8_t>(bits.Read(std::min(8u, size - done)));
    }
    const uint32_t capacity = static_cast<uint32_t>(m_output.size());
    // Grown for the call only. The decoder is told the old size as its capacity, and the buffer
    // returns to that size afterwards because the next look-up takes its capacity from it.
    m_output.resize(size_t{capacity} + outputExtra + 8);
    uint32_t used = 0;
    const uint32_t written =
        m_decompressor->Decompress(m_output.data(), capacity, m_input.data(), 0, size, used);
    m_output.resize(capacity);
    // A decoder stops at the capacity: a title that did not fit has bits
    // left.
    if (written > capacity || used < size) {
      TitlesThrowMalformed(u"A title of entry " + Decimal(entry) +
                           u" is longer than the longest title of " + Decimal(m_maxTitle) +
                           u" codes.");
    }
    // The decoder counts bytes, and each code unit takes two: 8 bytes make 4 units.
    text.resize(written / 2);
    for (uint32_t k = 0; k < written / 2; ++k) {
      text[k] = static_cast<char16_t>(sgutil::LoadU16(&m_output[2 * size_t{k}]));
    }
    return true;
  }
  // The group ended before the title's rank was reached.
  return false;
}

}  // namespace ure
