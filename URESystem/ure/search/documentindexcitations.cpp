// The Bible and publication citation areas of CDocumentIndex. Both are
// streams of variable-length records: loading walks them once to find where
// each group or block begins, and queries decode one group or block at a
// time. Every read stays inside the area, so a cut or corrupt area ends in
// CDocumentIndexAreaFormatException rather than in a walk over zeros.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationsymboltable.h"

namespace ure {

namespace {

// Decodes the two citation areas, which are bit streams of tagged records whose meaning depends on
// the records before them. Loading walks an area once and keeps where each group or block begins;
// a record in the middle cannot be decoded by itself. A query then searches for the first group or
// block that ends at or after a position, and decodes from its beginning, keeping what meets the
// wanted range. Ranges reach the decoders with both ends included, while the public calls take an
// excluded end.
constexpr const char16_t* kCitationsSource = u"documentindex";

[[noreturn]] void CitationsThrowNotIndexed(const char16_t* message) {
  throw CDocumentIndexDataNotIndexed(message, kCitationsSource, __LINE__);
}

[[noreturn]] void CitationsThrowOutOfBounds(const char16_t* message) {
  throw CDocumentIndexElementIndexOutOfBounds(message, kCitationsSource, __LINE__);
}

int32_t CitationsNarrow(int64_t value) { return static_cast<int32_t>(value); }
// Holds a value to what a byte can store, so 300 becomes 255 instead of wrapping to 44.
uint8_t Byte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

// The end chapter and verse of `count` verses from chapter:verse, counting
// the superscriptions of the superscription book as verses. A range that
// runs past the book's last chapter ends at its last verse.
std::pair<int64_t, int64_t> VerseRangeEnd(uint32_t book, int64_t chapter, int64_t verse,
                                          int64_t count) {
  const fenk::IBibleInfo& bible = *fenk::GetBibleInfo(u"ELQ");
  if (book == 0 || book > bible.GetBookCount()) {
    throw CDocumentIndexAreaFormatException(u"Bible citation record names an unknown book.",
                                            kCitationsSource, __LINE__);
  }
  const bool headed = book == bible.GetSuperscriptionBook();
  const auto heading = [&](int64_t c) {
    return headed && bible.HasSuperscription(static_cast<uint32_t>(c)) ? 1 : 0;
  };
  int64_t e = bible.GetVerseCount(book, static_cast<uint32_t>(chapter));
  if (e >= verse - 1 + count) return {chapter, verse - 1 + count};
  int64_t before = verse - 1;
  // Verse 0 is the superscription. It adds one to what the chapter holds, and no verses stand
  // before it.
  if (headed && verse == 0) {
    e += heading(chapter);
    before = 0;
  }
  int64_t left = count + before - e;
  const int64_t chapters = bible.GetChapterCount(book);
  for (int64_t c = chapter + 1; c <= chapters && left > 0; ++c) {
    const int64_t h = heading(c);
    const int64_t v = bible.GetVerseCount(book, static_cast<uint32_t>(c));
    // A superscription uses up one of the remaining verses, so if just one is left in a chapter
    // that has one, the range ends at verse 0.
    if (h + v >= left) return {c, left - h};
    left -= h + v;
  }
  const int64_t last = std::max(chapter, chapters);
  return {last, last == chapter ? std::max<int64_t>(verse, e)
                                : bible.GetVerseCount(book, static_cast<uint32_t>(last))};
}

}  // namespace

// ---- Bible citations --------------------------------------------------------------

const CDocumentIndex::SBibleArea& CDocumentIndex::LoadBibleCitations() {
  SBibleArea& b = m_bible;
  if (b.loaded) return b;
  if (HasBibleCitations()) {
    internal::CAreaReader reader = AreaReader(kBibleCitations);
    SBibleArea read;
    read.count = reader.ReadBTEC1();
    // The widths are, in order, those of a group's start, its length, the book, the chapter, the
    // verse, the verse count and a citation's own length.
    const std::array<uint32_t, 7> bits{5, 4, 4, 4, 4, 4, 4};
    for (size_t i = 0; i < bits.size(); ++i) read.widths[i] = reader.Read(bits[i]);
    const auto& w = read.widths;
    // Each group start holds its tag, two flags, range and book; the
    // closing record its tag.
    const uint64_t groupBits = 4 + uint64_t{w[0]} + w[1] + w[2];
    // The count is tested against the bits left before the vectors are sized by it, so a damaged
    // count cannot ask for a huge allocation.
    if (uint64_t{read.count} * groupBits + 2 > reader.Left()) {
      reader.Fail(u"The Bible citation area holds fewer groups than its count");
    }
    // The extra entry takes the position of the closing record, so that the end of a group is the
    // position of the next entry, for the last group too.
    read.groups.resize(size_t{read.count} + 1);
    // One bit per group, rounded up to bytes: 10 groups take 2 bytes, and group 9 is bit 1 of the
    // second.
    read.flags.resize((size_t{read.count} + 7) / 8);
    uint32_t g = 0;
    bool flagA = false;
    for (;;) {
      const uint64_t position = reader.GetPosition();
      const uint32_t tag = reader.Read(2);
      if (tag == 0) {
        read.groups[g].position = position;
        // The record with tag 0 that comes after the last group is the closing one. It has no
        // fields to read, only a position to keep.
        if (g < read.count) {
          // This flag tells whether the group's citations carry a length of their own, and so how
          // many bits the walk must skip for each of them.
          flagA = reader.Read(1) != 0;
          if (reader.Read(1) != 0) read.flags[g / 8] |= static_cast<uint8_t>(1u << (g % 8));
          read.groups[g].start = CitationsNarrow(int64_t{reader.Read(w[0])} * 2);
          read.groups[g].length = CitationsNarrow(int64_t{reader.Read(w[1])} * 2);
          reader.Skip(w[2]);
        }
        if (++g > read.count) break;
        continue;
      }
      // A citation or book before the first group belongs to none.
      if (g == 0) reader.Fail(u"Bible citation record before the first group");
      // Tag 1 changes the book, tag 2 is a citation of one verse, and tag 3 is one with a verse
      // count.
      if (tag == 1) {
        reader.Skip(w[2]);
        continue;
      }
      // The number is kept so that CountBibleCitations can add up whole groups without decoding
      // them.
      ++read.groups[g - 1].citations;
      reader.Skip(uint64_t{w[3]} + w[4] + (tag == 3 ? w[5] : 0) + (flagA ? w[6] : 0));
    }
    b = std::move(read);
  }
  b.loaded = true;
  return b;
}

const CDocumentIndex::SBibleArea& CDocumentIndex::RequireBibleCitations() {
  if (!HasBibleCitations()) {
    CitationsThrowNotIndexed(
        u"An attempt was made to access non-indexed Bible citation information.");
  }
  return LoadBibleCitations();
}

// Finds the first group whose last position is not before p. In the result, after means there is
// such a group and found means that p lies inside it. The flag is set at every probe, so it
// belongs to the returned group only when found is set.
CDocumentIndex::SSearch CDocumentIndex::SearchBibleGroups(int64_t p, uint8_t& flag) {
  const SBibleArea& b = LoadBibleCitations();
  SSearch result;
  int64_t lo = 1;
  int64_t hi = b.count;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2 - 1;
    const SBibleGroup& group = b.groups[static_cast<size_t>(mid)];
    flag = (b.flags[static_cast<size_t>(mid / 8)] >> (mid % 8)) & 1;
    if (int64_t{group.start} + group.length - 1 < p) {
      // The bounds count from 1 and mid from 0, so mid + 2 is the group after the probed one and
      // hi = mid is the one before it.
      lo = mid + 2;
    } else {
      result.after = true;
      result.index = mid;
      if (p >= group.start) {
        result.found = true;
        break;
      }
      hi = mid;
    }
  }
  return result;
}

// Decodes the citations of one group that meet r0 to r1, both included, and returns how many there
// are. They are appended to out, or only counted if it is null. The area must be loaded and the
// group below its count.
uint32_t CDocumentIndex::DecodeBibleGroup(uint32_t group, int64_t r0, int64_t r1,
                                          std::vector<CDocumentIndexBibleCitation>* out) {
  const SBibleArea& b = m_bible;
  const auto& w = b.widths;
  const uint64_t end = b.groups[group + 1].position;
  internal::CAreaReader reader(m_bits, b.groups[group].position, end);
  // s and l are the running start and length. With own lengths 8, 0 and 12 in a group at 100, the
  // first citation covers 100 for 8, the second shares that range, and the third covers 108 for
  // 12.
  int64_t s = 0;
  int64_t l = 0;
  uint32_t book = 0;
  bool flagA = false;
  uint8_t flagB = 0;
  // The range of the citation before, which a citation stored without a
  // length shares; a flag beside plain values, which g++ follows through the
  // loop where it lost track of an optional's state.
  bool pending = false;
  int64_t pendingStart = 0;
  int64_t pendingLength = 0;
  uint32_t built = 0;
  while (reader.GetPosition() < end) {
    const uint32_t tag = reader.Read(2);
    if (tag == 0) {
      flagA = reader.Read(1) != 0;
      flagB = static_cast<uint8_t>(reader.Read(1));
      s = int64_t{reader.Read(w[0])} * 2;
      l = int64_t{reader.Read(w[1])} * 2;
      book = reader.Read(w[2]);
      pending = false;
      continue;
    }
    if (tag == 1) {
      // A change of book inside a group keeps the range the group's
      // citations share, so that every citation of a group without own
      // lengths covers the group's range.
      book = reader.Read(w[2]);
      continue;
    }
    const int64_t chapter = reader.Read(w[3]);
    const int64_t verse = reader.Read(w[4]);
    const int64_t count = tag == 3 ? reader.Read(w[5]) : 1;
    if (flagA) l = int64_t{reader.Read(w[6])} * 2;
    bool inRange = true;
    // Sharing applies only after a citation that was in range. After one that ended before r0, s +
    // l - 1 is still that citation's last position, so the one sharing its range is left out as
    // well.
    if (pending && l == 0) {
      // Stored without a length: it shares the range before it.
    } else if (s + l - 1 < r0 || s > r1) {
      pending = false;
      inRange = false;
      // The start never moves back within a group, so nothing after this can meet the range.
      if (s > r1) break;
    } else {
      pending = true;
      pendingStart = s;
      pendingLength = l;
    }
    if (inRange) {
      ++built;
      if (out != nullptr) {
        // The Bible's verse tables are needed only for citations of several verses that are really
        // output; counting does without them.
        if (count > 1) {
          const auto [endChapter, endVerse] = VerseRangeEnd(book, chapter, verse, count);
          out->emplace_back(Byte(book), Byte(chapter), Byte(verse), Byte(endChapter),
                            Byte(endVerse), flagB, CitationsNarrow(pendingStart),
                            CitationsNarrow(pendingLength));
        } else {
          out->emplace_back(Byte(book), Byte(chapter), Byte(verse), flagB,
                            CitationsNarrow(pendingStart), CitationsNarrow(pendingLength));
        }
      }
    }
    // Once a range is used, the start moves past it and the length is cleared, which makes the
    // next citation without a length share it. A length of 2 or less moves nothing, so such a
    // citation is followed by one with the same start.
    if (l > 2) {
      s += l;
      l = 0;
    }
  }
  return built;
}

uint32_t CDocumentIndex::GetBibleCitationGroupCount() { return LoadBibleCitations().count; }

void CDocumentIndex::GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                                           int32_t& length) {
  const SBibleArea& b = RequireBibleCitations();
  if (group >= b.count) CitationsThrowOutOfBounds(u"Bible citation group out of bounds.");
  flag = (b.flags[group / 8] >> (group % 8)) & 1;
  start = b.groups[group].start;
  length = b.groups[group].length;
}

void CDocumentIndex::GetBibleCitationsOfGroup(uint32_t group,
                                              std::vector<CDocumentIndexBibleCitation>& citations) {
  const SBibleArea& b = RequireBibleCitations();
  if (group >= b.count) CitationsThrowOutOfBounds(u"Bible citation group out of bounds.");
  // Up to the end of the indexed text whenever the document has one, so
  // that the answer does not depend on what was asked before.
  const int64_t end =
      HasParagraphs() ? GetIndexedTextLength() : std::numeric_limits<int64_t>::max();
  DecodeBibleGroup(group, 0, end, &citations);
}

// Gives the group at the position or else the next one after it. If no group follows, it returns
// false and leaves the output unset.
bool CDocumentIndex::FindBibleCitationGroup(int32_t position, uint32_t& group) {
  if (!HasBibleCitations()) return false;
  uint8_t flag = 0;
  const SSearch found = SearchBibleGroups(position, flag);
  if (found.after) group = static_cast<uint32_t>(found.index);
  return found.after;
}

bool CDocumentIndex::FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                                            int32_t& length) {
  if (!HasBibleCitations()) return false;
  const SSearch found = SearchBibleGroups(position, flag);
  if (!found.found) return false;
  std::vector<CDocumentIndexBibleCitation> citations;
  // Decoding with the position as both ends leaves only the citations that cover it.
  DecodeBibleGroup(static_cast<uint32_t>(found.index), position, position, &citations);
  for (const CDocumentIndexBibleCitation& c : citations) {
    const int64_t s = c.GetSecondValue();
    // In these objects the second value is the start and the first value the length. The end of
    // the range itself still counts as a hit.
    if (s <= position && position <= s + c.GetFirstValue()) {
      start = c.GetSecondValue();
      length = c.GetFirstValue();
      return true;
    }
  }
  return false;
}

// Counts the citations that meet the range from start up to but not including end. Groups wholly
// inside add their stored number, and those that cross an edge are decoded without output.
uint32_t CDocumentIndex::CountBibleCitations(int32_t start, int32_t end) {
  if (start >= end) return 0;
  uint8_t flag = 0;
  const SSearch found = SearchBibleGroups(start, flag);
  if (!found.after) return 0;
  const SBibleArea& b = m_bible;
  // Positions go in steps of 2, so the last one before the end is end - 2. For 100 to 140 that is
  // 138: a group at 104 of length 20 is counted whole, while one at 130 is decoded.
  const int64_t last = int64_t{end} - 2;
  uint32_t count = 0;
  for (auto g = static_cast<uint32_t>(found.index); g < b.count && b.groups[g].start <= last; ++g) {
    const SBibleGroup& group = b.groups[g];
    if (group.start >= start && int64_t{group.start} + group.length - 1 <= last) {
      count += group.citations;
    } else {
      count += DecodeBibleGroup(g, start, last, nullptr);
    }
  }
  return count;
}

// A range of one step: position 50 becomes 50 to 52, whose last included position is 50 again. The
// sum is formed in 64 bits and capped, so a position near the top of the range does not overflow.
void CDocumentIndex::GetBibleCitationsAt(int32_t position,
                                         std::vector<CDocumentIndexBibleCitation>& citations) {
  GetBibleCitations(position, CitationsNarrow(std::min<int64_t>(int64_t{position} + 2, INT32_MAX)),
                    citations);
}

void CDocumentIndex::GetBibleCitations(int32_t start, int32_t end,
                                       std::vector<CDocumentIndexBibleCitation>& citations) {
  const SBibleArea& b = RequireBibleCitations();
  citations.clear();
  if (start >= end) return;
  uint8_t flag = 0;
  const SSearch found = SearchBibleGroups(start, flag);
  if (!found.after) return;
  const int64_t last = int64_t{end} - 2;
  // The search gives the first group that can meet the range; as groups lie in text order, the
  // first that starts after the last position ends the loop.
  for (auto g = static_cast<uint32_t>(found.index); g < b.count && b.groups[g].start <= last; ++g) {
    DecodeBibleGroup(g, start, last, &citations);
  }
}

// ---- Publication citations ----------------------------------------------------------

namespace {

// The flag numbers set on a decoded citation. The decoder works out kWholeWork and sets kEscaped
// itself, while kEndOnly and kBoth come from tokens in the stream.
enum ECitationFlag : uint32_t { kWholeWork = 0, kEndOnly = 1, kBoth = 2, kEscaped = 3 };

// The bits needed to write a value: 5 takes 3, 15 takes 4 and 0 takes none. It gives the tag width
// of a level from its highest tag.
uint32_t SignificantBits(uint32_t value) {
  uint32_t bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// One decoded step of a citation level. Kind 0 ends the level.
struct SToken {
  uint32_t kind;
  uint32_t value;
};

// The range pairs of the second level by token kind: the number index of
// the pair's first value, and a slot for its remembered first value.
struct SPair {
  uint32_t first;
  uint32_t slot;
};

// Kinds without a pair give no value, among them the -1 that stands for no token before this one.
// Kinds 1 and 2 share a pair; the second value of a pair is at first + 1.
std::optional<SPair> PairOf(int64_t kind) {
  switch (kind) {
    case 1:
    case 2:
      return SPair{20, 0};
    case 8:
      return SPair{8, 1};
    case 9:
      return SPair{10, 2};
    case 10:
      return SPair{18, 3};
    case 11:
      return SPair{6, 4};
    case 12:
      return SPair{16, 5};
    case 13:
      return SPair{14, 6};
    default:
      return std::nullopt;
  }
}

}  // namespace

namespace {

SToken ReadToken(internal::CAreaReader& reader, const auto& level) {
  const uint32_t tag = reader.Read(level.tagBits);
  // The tag width may allow more tags than the level has: with 6 tags in 3 bits, 6 and 7 are
  // unassigned. These end the level like kind 0.
  if (tag >= level.tags) return {0, 0};
  const uint32_t bits = level.parameterBits[tag];
  return {level.kinds[tag], bits == 0 ? 0 : reader.Read(bits) & 0xFFFF};
}

}  // namespace

// Reads the area's widths, its two token levels and the place of its number table, then walks the
// blocks to record where each begins. As with the Bible area, the result is built locally and
// stored only when the walk has succeeded.
const CDocumentIndex::SPublicationArea& CDocumentIndex::LoadPublicationCitations() {
  SPublicationArea& p = m_publicationCitations;
  if (p.loaded) return p;
  if (HasPublicationCitations()) {
    internal::CAreaReader reader = AreaReader(kPublicationCitations);
    SPublicationArea read;
    read.count = reader.ReadBTEC1();
    read.startBits = reader.Read(5);
    read.lengthBits = reader.Read(4);
    read.citationLengthBits = reader.Read(4);
    for (SCitationLevel& level : read.levels) {
      const uint32_t others = reader.ReadBTEC1();
      if (others > 15) reader.Fail(u"A citation level of more than 16 tags");
      level.tags = others + 1;
      level.tagBits = SignificantBits(others);
      if (others == 0) continue;
      const uint32_t kindBits = reader.Read(3);
      const uint32_t widthBits = reader.Read(4);
      // The header describes the tags from 1 on; tag 0 has no entry in it.
      for (uint32_t t = 1; t <= others; ++t) {
        level.kinds[t] = reader.Read(kindBits);
        level.parameterBits[t] = reader.Read(widthBits);
      }
    }
    read.numberCount = reader.ReadBTEC1();
    if (read.numberCount != 0) {
      read.numberBits = reader.Read(6);
      if (read.numberBits > 32) reader.Fail(u"A number width above 32");
      read.numbers = reader.GetPosition();
      if (uint64_t{read.numberCount} * read.numberBits > reader.Left()) {
        reader.Fail(u"The number table runs past the area");
      }
      // The numbers stay in the file and are fetched one by one while decoding, so only their
      // position is kept.
      reader.Skip(uint64_t{read.numberCount} * read.numberBits);
    }
    read.yearBase = reader.ReadBTEC1();
    // Where each block begins.
    bool more = read.count != 0;
    // The vector grows block by block rather than being sized by the stored count, which nothing
    // has checked yet.
    while (more && read.blocks.size() < read.count) {
      read.blocks.push_back(reader.GetPosition());
      reader.Skip(uint64_t{read.startBits} + read.lengthBits);
      for (bool blockEnds = false; !blockEnds;) {
        for (;;) {
          const SToken token = ReadToken(reader, read.levels[0]);
          // Kind 4 ends the cited work as kind 0 does, but also carries a value.
          if (token.kind == 0 || token.kind == 4) break;
        }
        while (ReadToken(reader, read.levels[1]).kind != 0) {
        }
        if (reader.Read(1) != 0) reader.Skip(read.citationLengthBits);
        // After a citation, a 0 bit or the bits 1 and 0 lead to another citation, and two 1 bits
        // end the block. DecodePublicationBlock has to read them the same way.
        if (reader.Read(1) != 0 && reader.Read(1) != 0) blockEnds = true;
      }
      more = reader.Read(1) == 0;
    }
    // A stream that closes early holds only the blocks it has.
    read.count = static_cast<uint32_t>(read.blocks.size());
    p = std::move(read);
  }
  p.loaded = true;
  return p;
}

const CDocumentIndex::SPublicationArea& CDocumentIndex::RequirePublicationCitations() {
  if (!HasPublicationCitations()) {
    CitationsThrowNotIndexed(
        u"An attempt was made to access non-indexed publication citation information.");
  }
  return LoadPublicationCitations();
}

// The same search as SearchBibleGroups, except that a block's start and length are read from the
// file at each probe, as only block positions are kept in memory.
CDocumentIndex::SSearch CDocumentIndex::SearchPublicationBlocks(int64_t position) {
  const SPublicationArea& p = LoadPublicationCitations();
  SSearch result;
  int64_t lo = 1;
  int64_t hi = p.count;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2 - 1;
    m_bits.Seek(p.blocks[static_cast<size_t>(mid)]);
    const int64_t s = int64_t{m_bits.Read(p.startBits)} * 2;
    const int64_t n = int64_t{m_bits.Read(p.lengthBits)} * 2;
    if (s + n - 1 < position) {
      lo = mid + 2;
    } else {
      result.after = true;
      result.index = mid;
      if (position >= s) {
        result.found = true;
        break;
      }
      hi = mid;
    }
  }
  return result;
}

// Decodes a block from its beginning and appends the citations that meet r0 to r1, both included.
// Citations build on each other: x, the running number and the remembered values carry over, so
// those before the range must be decoded too. Escaped citations are output only if asked for. The
// area must be loaded and the block below its count.
void CDocumentIndex::DecodePublicationBlock(
    uint32_t block, int64_t r0, int64_t r1, bool escaped,
    std::vector<CDocumentIndexPublicationCitationInfo>& out) {
  const SPublicationArea& area = m_publicationCitations;
  const SArea& whole = m_areas[kPublicationCitations];
  // The reader may go up to the end of the area, because a block's length is not stored in bits;
  // the stream's own end marks stop the loop.
  internal::CAreaReader reader(m_bits, area.blocks[block], whole.position + whole.length);
  const auto number = [&](uint32_t index) {
    if (index >= area.numberCount) reader.Fail(u"A citation names a number beyond its table");
    // The number table lies ahead of the blocks, so the reader jumps there and must return for the
    // next token.
    const uint64_t back = reader.GetPosition();
    reader.Seek(area.numbers + uint64_t{index} * area.numberBits);
    const uint32_t value = reader.Read(area.numberBits);
    reader.Seek(back);
    return value;
  };
  const auto meets = [&](int64_t s, int64_t n) {
    // The last step of a range starts at s + n - 2. A range at 100 of length 20 meets 118 but no
    // longer 120.
    return (r0 <= s && s <= r1) || (s <= r0 && r0 <= s + n - 2);
  };
  // Drops all that was carried over from earlier citations, so that a new work does not inherit
  // the numbers of the one before it.
  const auto fresh = [&](CPublicationCitationInfo& citation) {
    citation = CPublicationCitationInfo();
    citation.SetIdentifier(m_language);
  };

  uint32_t running = area.numberCount != 0 ? number(0) : 0;
  CPublicationCitationInfo x;
  CPublicationCitationInfo z;
  // z holds an escaped citation apart from x, so that the normal citation carried over stays as it
  // was.
  bool zActive = false;
  int64_t previousStart = 0;
  int64_t previousLength = 0;
  std::array<int64_t, 7> remembered{};
  const int64_t blockStart = int64_t{reader.Read(area.startBits)} * 2;
  const int64_t blockLength = int64_t{reader.Read(area.lengthBits)} * 2;
  int64_t c = blockStart;

  for (;;) {
    // The cited work.
    bool escape = false;
    for (;;) {
      const SToken t = ReadToken(reader, area.levels[0]);
      if (t.kind == 10) {
        escape = true;
        continue;
      }
      if (t.kind == 0 || t.kind == 4) {
        // Within an escaped citation the value of kind 4 is ignored, though it still ends the
        // level.
        if (!escape && t.kind == 4) x.SetNumber(2, static_cast<int32_t>(t.value));
        break;
      }
      if (t.kind == 6 || t.kind == 7) {
        // Kind 6 names an entry of the number table and kind 7 adds to the last number: 1000
        // followed by a step of 3 gives 1003. Normal and escaped citations move the same running
        // number.
        running = t.kind == 6 ? number(t.value) : running + t.value;
        CPublicationCitationInfo& target = escape ? z : x;
        if (escape) {
          zActive = true;
        } else {
          fresh(x);
        }
        target.SetIdentifier(m_language);
        target.GetNumberList() = {running};
        continue;
      }
      if (escape) continue;
      switch (t.kind) {
        case 1: {
          fenk::CFENKString symbol;
          // Without a symbol table the symbol stays empty, but the citation is still begun afresh.
          if (m_symbols.Get() != nullptr) m_symbols->GetSymbol(t.value, symbol);
          fresh(x);
          x.SetSymbol(symbol);
          break;
        }
        case 2:
          // Years are stored as a distance from the area's base: with a base of 1950, a stored 31
          // gives 1981.
          x.SetNumber(0, static_cast<int32_t>(t.value + area.yearBase));
          break;
        case 3:
          x.SetNumber(1, static_cast<int32_t>(t.value));
          break;
        case 5:
          x.SetNumber(3, static_cast<int32_t>(t.value));
          break;
        case 8:
          x.SetNumber(4, static_cast<int32_t>(t.value));
          break;
        default:
          break;
      }
    }
    // The place in it.
    x.SetFlag(kWholeWork, 0);
    x.SetFlag(kEndOnly, 0);
    x.SetFlag(kBoth, 0);
    bool nothingGiven = true;
    bool rangeMark = false;
    int64_t previousKind = -1;
    for (;;) {
      const SToken t = ReadToken(reader, area.levels[1]);
      if (t.kind == 0) break;
      // Kind 16 only marks a range and does not count as naming a place.
      if (t.kind <= 15) nothingGiven = false;
      const auto v = static_cast<int32_t>(t.value);
      // A value of a pair kind sets the first number and clears the second to -1. After a range
      // mark it sets the second instead, so the tokens 5, mark, 9 give the range 5 to 9.
      if (const auto pair = PairOf(t.kind)) {
        if (rangeMark) {
          x.SetNumber(pair->first + 1, v);
          rangeMark = false;
        } else {
          x.SetNumber(pair->first, v);
          x.SetNumber(pair->first + 1, -1);
        }
      } else if (t.kind == 3 || t.kind == 4) {
        // Kinds 3 and 4 give the range's end as a distance less one from its first value: a first
        // value of 5 and a stored 2 give 5 + 3 = 8. They act only directly after a token of a pair
        // kind.
        if (const auto pair = PairOf(previousKind)) {
          // If the pair has no first value now, the one remembered from earlier in the block is
          // used.
          if (x.GetNumber(pair->first) != -1) remembered[pair->slot] = x.GetNumber(pair->first);
          x.SetNumber(pair->first + 1,
                      static_cast<int32_t>(remembered[pair->slot] + (t.value + 1) % 65536));
        }
      } else if (t.kind == 5 || t.kind == 6) {
        // Kinds 5 and 6 give the end of the range as it is, not as a distance.
        if (const auto pair = PairOf(previousKind)) x.SetNumber(pair->first + 1, v);
      } else if (t.kind == 7) {
        (zActive ? z : x).SetNumber(5, v);
      } else if (t.kind == 14) {
        x.SetFlag(kEndOnly, 1);
      } else if (t.kind == 15) {
        x.SetFlag(kBoth, 1);
      } else if (t.kind == 16) {
        rangeMark = true;
      }
      previousKind = t.kind;
    }
    // The citation ends.
    bool blockEnds = false;
    if (zActive) {
      // The bit is read, though its value is not used, to keep the stream in step.
      reader.Read(1);
      const bool atStart = c == blockStart;
      // An escaped citation brings no range of its own. It is given that of the citation before
      // it, or the whole block's while no length has been used up.
      const int64_t zStart = atStart ? blockStart : previousStart;
      const int64_t zLength = atStart ? blockLength : previousLength;
      if (meets(previousStart, previousLength)) {
        if (escaped) {
          z.SetFlag(kEscaped, 1);
          out.emplace_back(z, CitationsNarrow(zLength), CitationsNarrow(zStart));
        }
      } else if (previousStart > r1) {
        blockEnds = true;
      }
      z = CPublicationCitationInfo();
      zActive = false;
    } else {
      if (nothingGiven || (x.GetFlag(kEndOnly) != 0 && x.GetFlag(kBoth) != 0)) {
        x.SetFlag(kWholeWork, 1);
      } else if (x.GetFlag(kEndOnly) != 0) {
        // Only the end is cited, so the value moves to the second place and the first becomes -1:
        // 5 and -1 turn into -1 and 5. Kind 2 is not listed because it shares the pair of kind 1.
        for (int64_t kind : {1, 8, 9, 10, 11, 12, 13}) {
          const SPair pair = *PairOf(kind);
          if (x.GetNumber(pair.first) != -1) {
            x.SetNumber(pair.first + 1, x.GetNumber(pair.first));
            x.SetNumber(pair.first, -1);
          }
        }
      }
      int64_t start = 0;
      int64_t length = 0;
      // In a block at 300 of length 40, own lengths of 12 and 8 give 300 for 12 and 312 for 8, and
      // a citation without a length then shares the latter. One without a length at the very start
      // covers the whole block.
      if (reader.Read(1) != 0) {
        length = int64_t{reader.Read(area.citationLengthBits)} * 2;
        start = c;
        c += length;
      } else if (c == blockStart) {
        start = blockStart;
        length = blockLength;
      } else {
        start = previousStart;
        length = previousLength;
      }
      // Kept even for citations outside the wanted range, since a later one may share this range.
      previousStart = start;
      previousLength = length;
      if (meets(start, length)) {
        out.emplace_back(x, CitationsNarrow(length), CitationsNarrow(start));
      } else if (start > r1) {
        // Starts never move back within a block, so the rest of it cannot meet the range.
        blockEnds = true;
      }
    }
    if (blockEnds) return;
    if (reader.Read(1) != 0 && reader.Read(1) != 0) return;
  }
}

uint32_t CDocumentIndex::GetPublicationCitationBlockCount() {
  return LoadPublicationCitations().count;
}

// Reads the range from the file, as the loaded area holds only the block's position.
void CDocumentIndex::GetPublicationCitationBlock(uint32_t block, int32_t& start, int32_t& length) {
  if (!HasPublicationCitations()) {
    CitationsThrowNotIndexed(
        u"An attempt was made to access non-indexed Publication citation information.");
  }
  const SPublicationArea& p = LoadPublicationCitations();
  if (block >= p.count) {
    CitationsThrowOutOfBounds(
        u"An attempt was made to access a publication citation block out of bounds.");
  }
  m_bits.Seek(p.blocks[block]);
  start = CitationsNarrow(int64_t{m_bits.Read(p.startBits)} * 2);
  length = CitationsNarrow(int64_t{m_bits.Read(p.lengthBits)} * 2);
}

void CDocumentIndex::GetPublicationCitationsOfBlock(
    uint32_t block, bool escaped, std::vector<CDocumentIndexPublicationCitationInfo>& out) {
  const SPublicationArea& p = RequirePublicationCitations();
  if (block >= p.count) {
    CitationsThrowOutOfBounds(
        u"An attempt was made to access a publication citation block out of bounds.");
  }
  out.clear();
  // The upper limit takes in every start: even a 31-bit start, once doubled, is at most
  // 4294967294.
  DecodePublicationBlock(block, 0, std::numeric_limits<uint32_t>::max(), escaped, out);
}

// Like FindBibleCitationGroup, this also accepts the next block after the position, and sets the
// output only when it returns true.
bool CDocumentIndex::FindPublicationCitationBlock(int32_t position, uint32_t& block) {
  if (!HasPublicationCitations()) return false;
  const SSearch found = SearchPublicationBlocks(position);
  if (found.after) block = static_cast<uint32_t>(found.index);
  return found.after;
}

bool CDocumentIndex::FindPublicationCitationRange(int32_t position, int32_t& start,
                                                  int32_t& length) {
  if (!HasPublicationCitations()) return false;
  const SSearch found = SearchPublicationBlocks(position);
  if (!found.found) return false;
  std::vector<CDocumentIndexPublicationCitationInfo> citations;
  // Escaped citations are asked for as well, so a place covered by one of them is found too.
  DecodePublicationBlock(static_cast<uint32_t>(found.index), position, position, true, citations);
  for (const CDocumentIndexPublicationCitationInfo& c : citations) {
    // Here the data value is the start and the position value the length.
    const int64_t s = c.GetDataValue();
    if (s <= position && position <= s + c.GetPositionValue()) {
      start = c.GetDataValue();
      length = c.GetPositionValue();
      return true;
    }
  }
  return false;
}

void CDocumentIndex::GetPublicationCitationsAt(
    int32_t position, bool escaped, std::vector<CDocumentIndexPublicationCitationInfo>& out) {
  GetPublicationCitations(
      position, CitationsNarrow(std::min<int64_t>(int64_t{position} + 2, INT32_MAX)), escaped, out);
}

void CDocumentIndex::GetPublicationCitations(
    int32_t start, int32_t end, bool escaped,
    std::vector<CDocumentIndexPublicationCitationInfo>& out) {
  const SPublicationArea& p = RequirePublicationCitations();
  out.clear();
  if (start >= end) return;
  const SSearch found = SearchPublicationBlocks(start);
  if (!found.after) return;
  const int64_t last = int64_t{end} - 2;
  for (auto d = static_cast<uint32_t>(found.index); d < p.count; ++d) {
    m_bits.Seek(p.blocks[d]);
    // The start is read from the file before decoding, so that the loop ends at the first block
    // beyond the range.
    if (int64_t{m_bits.Read(p.startBits)} * 2 > last) break;
    DecodePublicationBlock(d, start, last, escaped, out);
  }
}

}  // namespace ure
