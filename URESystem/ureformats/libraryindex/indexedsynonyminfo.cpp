/*
 * Collects the words related to a word from bit-packed tables. The constructor reads a list of
 * tags and then the header of each table, and keeps the widths and absolute bit positions in
 * m_tables, which look-ups only read. GetSynonyms picks tables by kind and word range; AppendTable
 * then walks one group to find the word's list and decodes it onto the common result without
 * duplicates.
 */
#include "ureformats/libraryindex/indexedsynonyminfo.h"

#include <string>
#include <unordered_set>

#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kSynonymsVersion = 1;
constexpr uint32_t kKinds = 5;

[[noreturn]] void SynonymsThrowMalformed(const std::u16string& what) {
  throw CIndexedSynonymInfoDataFormatException(what, u"indexedsynonyminfo", __LINE__);
}

}  // namespace

CIndexedSynonymInfo::CIndexedSynonymInfo(sgutil::IStreamBuffer& file, uint32_t position,
                                         uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &SynonymsThrowMalformed)) {
  if (length == 0) return;
  internal::CSectionBits bits(m_section, &SynonymsThrowMalformed);
  if (bits.Read(8) != kSynonymsVersion) {
    SynonymsThrowMalformed(
        u"Indexed synonym info decoder has encountered data of a different version.");
  }
  const uint32_t count = bits.Read(8);
  if (count == 0)
    SynonymsThrowMalformed(u"Indexed synonym info decoder has encountered zero tag count.");
  // Table offsets count from behind the tags: 16 bits of version and count, then 72 per tag (8 of
  // kind, 32 of offset, 32 skipped). With two tags that is bit 160.
  const uint64_t dataStart = 16 + uint64_t{72} * count;
  // The tags are gathered first because reading a table moves the reader away from them.
  std::vector<std::pair<uint32_t, uint32_t>> headers;
  for (uint32_t t = 0; t < count; ++t) {
    const uint32_t kind = bits.Read(8);
    const uint32_t offset = bits.Read(32);
    bits.Skip(32);
    headers.emplace_back(kind, offset);
  }
  for (const auto& [kind, offset] : headers) {
    STable table;
    // A kind of 5 or more gets the mask 0, which matches no query, but its table must still be
    // well formed.
    table.mask = kind < kKinds ? uint32_t{1} << kind : 0;
    const uint64_t start = dataStart + offset;
    bits.Seek(start);
    table.firstWord = bits.Read(32);
    table.wordCount = bits.Read(32);
    const uint32_t listsOffset = bits.Read(32);
    table.groupSize = bits.Read(8);
    table.baseWidth = bits.Read(5);
    table.skipWidth = bits.Read(5);
    table.groupWidth = bits.Read(5);
    table.countWidth = bits.Read(5);
    table.firstValueWidth = bits.Read(5);
    table.deltaWidthWidth = bits.Read(5);
    // A look-up divides by the group size. A table without words may have 0 there, since
    // GetSynonyms turns every word away from it before the division.
    if (table.groupSize == 0 && table.wordCount != 0) {
      SynonymsThrowMalformed(u"A synonym table has groups of 0 words.");
    }
    table.groupTable = bits.GetPosition();
    // Rounded up so that a last, partly filled group counts: 10 words in groups of 4 make 3
    // groups.
    const uint64_t groups =
        table.groupSize == 0 ? 0
                             : (uint64_t{table.wordCount} + table.groupSize - 1) / table.groupSize;
    if (groups * table.groupWidth > bits.Remaining()) {
      SynonymsThrowMalformed(u"A synonym table's group table of " + Decimal(groups) +
                             u" groups runs past the section's end.");
    }
    table.groupData = table.groupTable + groups * table.groupWidth;
    table.lists = start + listsOffset;
    m_tables.push_back(table);
  }
}

bool CIndexedSynonymInfo::HasKinds(uint32_t mask) const {
  for (const STable& table : m_tables) {
    if ((table.mask & mask) != 0) return true;
  }
  return false;
}

void CIndexedSynonymInfo::AppendTable(const STable& table, uint32_t word,
                                      std::vector<uint32_t>& out) const {
  internal::CSectionBits bits(m_section, &SynonymsThrowMalformed);
  // The caller has checked that the word lies in the table's range, so this can't wrap.
  const uint32_t d = word - table.firstWord;
  const uint32_t group = d / table.groupSize;
  bits.Seek(table.groupData +
            bits.ReadAt(table.groupTable + uint64_t{group} * table.groupWidth, table.groupWidth));
  if (bits.Read(1) == 0) return;
  const uint32_t base = bits.Read(table.baseWidth);
  const uint32_t offsetWidth = bits.Read(5);
  // Every entry takes at least a bit, so the walk ends at the section's end.
  uint64_t i = uint64_t{group} * table.groupSize;
  uint32_t offset = 0;
  // A 1 bit describes word i, with its list offset; a 0 bit skips words that have no list. For d =
  // 5 in a group that starts at 4, a skip of 1 moves i to 5 and the next 1 bit matches; a skip of
  // 2 passes the word, which then has no list.
  for (;;) {
    if (bits.Read(1) == 1) {
      offset = bits.Read(offsetWidth);
      if (i == d) break;
      ++i;
    } else {
      i += bits.Read(table.skipWidth);
      if (d < i) return;
    }
  }
  // The sum counts bits from 1, hence the seek to one less and the test for 0, which would wrap.
  const uint64_t list = table.lists + base + uint64_t{offset};
  if (list == 0) SynonymsThrowMalformed(u"A synonym list lies before the section.");
  bits.Seek(list - 1);
  const uint32_t count = bits.Read(table.countWidth);
  const uint32_t first = bits.Read(table.firstValueWidth);
  // Starts from what earlier tables added, so a word related by two kinds is listed once.
  std::unordered_set<uint32_t> held(out.begin(), out.end());
  const auto append = [&](uint32_t value) {
    if (held.insert(value).second) out.push_back(value);
  };
  if (count == 0) return;
  append(first);
  if (count == 1) return;
  const uint32_t deltaWidth = bits.Read(table.deltaWidthWidth);
  // Deltas of 0 bits take none: bound the count by the section all the same.
  if (count - 1 > bits.GetLength() || uint64_t{count - 1} * deltaWidth > bits.Remaining()) {
    SynonymsThrowMalformed(u"A synonym list of " + Decimal(count) +
                           u" words runs past the section's end.");
  }
  // Each delta is added to the first value, not to the one before: 100 with deltas 3 and 7 gives
  // 100, 103 and 107.
  for (uint32_t k = 1; k < count; ++k) append(first + bits.Read(deltaWidth));
}

std::vector<uint32_t> CIndexedSynonymInfo::GetSynonyms(uint32_t mask, uint32_t word) const {
  std::vector<uint32_t> out;
  if (mask == 0) return out;
  for (const STable& table : m_tables) {
    if ((table.mask & mask) == 0) continue;
    // The first test keeps the subtraction in the second from wrapping; together they give
    // AppendTable the range it relies on.
    if (word < table.firstWord || word - table.firstWord >= table.wordCount) continue;
    AppendTable(table, word, out);
  }
  return out;
}

}  // namespace ure
