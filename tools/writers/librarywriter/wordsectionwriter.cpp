/*
 * Packs word-related tables into byte strings, one function for each kind of section, with no
 * state kept between them. Several bit-packed sections measure their data first, state the
 * narrowest field widths in the head and then write the fields, so a reader can find an entry by
 * multiplication. The character set and citation sections link their parts by byte offsets, which
 * are worked out before the parts are joined and so depend on the order of joining.
 */
#include "librarywriter/wordsectionwriter.h"

#include <algorithm>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/bytes.h"
#include "sgutil/text/hashbytes.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

unsigned WidthOfAll(const std::vector<uint32_t>& values) {
  // An empty list gives width 0, so its fields take no bits.
  unsigned width = 0;
  for (const uint32_t value : values) width = std::max(width, BitWidth(value));
  return width;
}

}  // namespace

std::string CharacterLengthSection(const std::vector<uint32_t>& lengths, uint32_t valueWidth,
                                   uint32_t keyWidth, uint32_t exceptionWidth, uint32_t version) {
  CBitWriter main;
  CBitWriter exceptions;
  uint32_t exceptionCount = 0;
  for (uint32_t n = 0; n < lengths.size(); ++n) {
    const uint64_t limit = uint64_t{1} << valueWidth;
    // A 0 in the main table stands for a length of zero or for an exception. With valueWidth 4 the
    // limit is 16: 9 is written as 9, while 20 is written as 0 and listed as an exception with 4.
    // A reader tells the two zeros apart by looking for the index among the exceptions.
    if (lengths[n] != 0 && lengths[n] < limit) {
      main.Write(lengths[n], valueWidth);
      continue;
    }
    main.Write(0, valueWidth);
    if (lengths[n] == 0) continue;
    // keyWidth must hold the largest index written here, and exceptionWidth the largest excess.
    // The indices come out ascending.
    exceptions.Write(n, keyWidth);
    exceptions.Write(lengths[n] - limit, exceptionWidth);
    ++exceptionCount;
  }
  main.Append(exceptions);
  return U8(version) + U32(static_cast<uint32_t>(lengths.size())) + U32(exceptionCount) +
         U8(valueWidth) + U8(exceptionWidth) + U8(keyWidth) + U16(0) + main.GetBytes();
}

std::string CompositeWordSection(const std::vector<bool>& composite, uint32_t version) {
  CBitWriter bits;
  // The count in the head tells where the flags end, since eight of them share a byte.
  for (const bool flag : composite) bits.Write(flag ? 1 : 0, 1);
  return U8(version) + U32(static_cast<uint32_t>(composite.size())) + bits.GetBytes();
}

std::string VisibleWordSection(const std::vector<uint32_t>& positions, uint32_t groupSize,
                               uint32_t version) {
  const uint32_t count = static_cast<uint32_t>(positions.size());
  struct SGroup {
    uint32_t width;
    uint32_t base;
    uint32_t offset;
    std::vector<uint32_t> items;
  };
  std::vector<SGroup> groups;
  uint32_t itemBits = 0;
  // groupSize must be above 0, or first never moves on.
  for (uint32_t first = 0; first < count; first += groupSize) {
    // The offset counts item bits from the first group's items, not from the section's start.
    SGroup group{0, 0, itemBits, {}};
    const uint32_t last = std::min(count, first + groupSize);
    // Position n = (n - first) + first + base + v: base is the smallest.
    uint32_t base = UINT32_MAX;
    // positions[n] must be at least n, which holds when the positions ascend without repeats. In
    // the first group, 5, 6, 9 less their indices give 5, 5, 7, so the base is 5, the items are 0,
    // 0, 2 and the width is 2.
    for (uint32_t n = first; n < last; ++n) base = std::min(base, positions[n] - n);
    group.base = base;
    for (uint32_t n = first; n < last; ++n) group.items.push_back(positions[n] - n - base);
    group.width = WidthOfAll(group.items);
    itemBits += group.width * (last - first);
    groups.push_back(group);
  }
  std::vector<uint32_t> widths, bases, offsets;
  for (const SGroup& group : groups) {
    widths.push_back(group.width);
    bases.push_back(group.base);
    offsets.push_back(group.offset);
  }
  const unsigned w1 = WidthOfAll(widths);
  const unsigned w2 = WidthOfAll(bases);
  const unsigned w3 = WidthOfAll(offsets);
  CBitWriter bits;
  // The group heads are all of one size, so a head is found by its index and leads to items of its
  // own width.
  for (const SGroup& group : groups) {
    bits.Write(group.width, w1);
    bits.Write(group.base, w2);
    bits.Write(group.offset, w3);
  }
  for (const SGroup& group : groups) {
    for (const uint32_t item : group.items) bits.Write(item, group.width);
  }
  return U8(version) + U32(count) + U32(groupSize) + U8(w1) + U8(w2) + U8(w3) + bits.GetBytes();
}

std::string SynonymSection(const std::vector<SSynonymTable>& tables, uint32_t version) {
  std::vector<CBitWriter> data;
  for (const SSynonymTable& table : tables) {
    const uint32_t count = static_cast<uint32_t>(table.lists.size());
    const uint32_t z = table.groupSize;
    // The lists, one after another, and each word's list offset.
    CBitWriter lists;
    std::vector<uint32_t> listAt(count, 0);
    const unsigned wn = 8;
    const unsigned wf = 20;
    const unsigned wd = 5;
    for (uint32_t n = 0; n < count; ++n) {
      const auto& list = table.lists[n];
      // An empty list writes nothing and its listAt stays 0, which is also the first list's
      // offset; the code below therefore tests the list itself.
      if (list.empty()) continue;
      listAt[n] = static_cast<uint32_t>(lists.GetBitCount());
      lists.Write(list.size(), wn);
      lists.Write(list[0], wf);
      if (list.size() > 1) {
        std::vector<uint32_t> deltas;
        // Differences are from the first number, not the previous one: 100, 103, 110 gives 3 and
        // 10, in four bits each. The first number must be the smallest.
        for (size_t k = 1; k < list.size(); ++k) deltas.push_back(list[k] - list[0]);
        const unsigned d = std::max(1u, WidthOfAll(deltas));
        lists.Write(d, wd);
        for (const uint32_t delta : deltas) lists.Write(delta, d);
      }
    }
    const unsigned wa = 20;
    const unsigned ws = 8;
    CBitWriter groupData;
    std::vector<uint32_t> groupStarts;
    for (uint32_t first = 0; first < count; first += z) {
      groupStarts.push_back(static_cast<uint32_t>(groupData.GetBitCount()));
      const uint32_t last = std::min(count, first + z);
      bool any = false;
      uint32_t base = UINT32_MAX;
      for (uint32_t n = first; n < last; ++n) {
        if (!table.lists[n].empty()) {
          any = true;
          base = std::min(base, listAt[n]);
        }
      }
      groupData.Write(any ? 1 : 0, 1);
      // A group without lists is a single 0 bit, with no base or width.
      if (!any) continue;
      std::vector<uint32_t> cs;
      for (uint32_t n = first; n < last; ++n) {
        // The + 1 keeps the stored values above 0: offsets 40 and 73 become 1 and 34.
        if (!table.lists[n].empty()) cs.push_back(listAt[n] - base + 1);
      }
      const unsigned w = WidthOfAll(cs);
      groupData.Write(base, wa);
      groupData.Write(w, 5);
      // One bit tells an offset from a run of words without lists. A run stops at the group's end,
      // so it is at most z, which must itself fit the eight bits given to it in the head.
      for (uint32_t n = first; n < last;) {
        if (!table.lists[n].empty()) {
          groupData.Write(1, 1);
          groupData.Write(listAt[n] - base + 1, w);
          ++n;
          continue;
        }
        uint32_t run = 0;
        while (n < last && table.lists[n].empty()) {
          ++run;
          ++n;
        }
        groupData.Write(0, 1);
        groupData.Write(run, ws);
      }
    }
    const unsigned wg = std::max(1u, WidthOfAll(groupStarts));
    CBitWriter out;
    out.Write(table.firstWord, 32);
    out.Write(count, 32);
    // Bits of the head written below: three 32-bit numbers, the group size and six widths, 134 in
    // all. A reader finds the lists through listsOffset, counted from the table's own start, so
    // this sum must match those writes.
    const uint64_t fixed = 32 * 3 + 8 + 6 * 5;
    const uint64_t listsOffset = fixed + groupStarts.size() * wg + groupData.GetBitCount();
    out.Write(listsOffset, 32);
    out.Write(z, 8);
    for (const unsigned width : {wa, ws, wg, wn, wf, wd}) out.Write(width, 5);
    for (const uint32_t start : groupStarts) out.Write(start, wg);
    out.Append(groupData);
    out.Append(lists);
    data.push_back(out);
  }
  CBitWriter bits;
  bits.Write(version, 8);
  bits.Write(tables.size(), 8);
  uint64_t offset = 0;
  for (size_t t = 0; t < tables.size(); ++t) {
    bits.Write(tables[t].kind, 8);
    // The offset counts bits from the end of this directory, so the first table has 0.
    bits.Write(offset, 32);
    bits.Write(0xCAFE, 32);
    offset += data[t].GetBitCount();
  }
  for (const CBitWriter& table : data) bits.Append(table);
  return bits.GetBytes();
}

std::string DatedTextSection(uint32_t firstDay, uint32_t dayCount,
                             const std::vector<SDatedText>& texts, uint32_t version) {
  std::vector<uint32_t> publications;
  std::vector<std::pair<uint32_t, uint32_t>> references;
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  std::vector<uint32_t> dayTable(dayCount, 0);
  for (const SDatedText& text : texts) {
    // Publications, and references below, are numbered in order of first use; a repeat takes the
    // earlier number.
    auto p = std::find(publications.begin(), publications.end(), text.publication);
    if (p == publications.end()) p = publications.insert(publications.end(), text.publication);
    const std::pair<uint32_t, uint32_t> reference{static_cast<uint32_t>(p - publications.begin()),
                                                  text.document};
    auto r = std::find(references.begin(), references.end(), reference);
    if (r == references.end()) r = references.insert(references.end(), reference);
    entries.emplace_back(static_cast<uint32_t>(r - references.begin()), text.position);
    // Each slot counts the texts up to and including its day: days 10, 10 and 12 with firstDay 10
    // and three slots give 2, 2, 3. Entries keep the order of texts, so these totals mark off a
    // day's entries only if the texts come sorted by day.
    for (uint32_t k = text.day - firstDay; k < dayCount; ++k) ++dayTable[k];
  }
  std::vector<uint32_t> a, b, x, y;
  for (const auto& reference : references) {
    a.push_back(reference.first);
    b.push_back(reference.second);
  }
  for (const auto& entry : entries) {
    x.push_back(entry.first);
    y.push_back(entry.second);
  }
  const unsigned wd = WidthOfAll(dayTable);
  const unsigned wp = WidthOfAll(publications);
  const unsigned wa = WidthOfAll(a);
  const unsigned wb = WidthOfAll(b);
  const unsigned wr = WidthOfAll(x);
  const unsigned wt = WidthOfAll(y);
  CBitWriter bits;
  bits.Write(version, 8);
  WriteBTEC1(bits, dayCount);
  WriteBTEC1(bits, firstDay);
  bits.Write(wd, 5);
  WriteBTEC1(bits, static_cast<uint32_t>(publications.size()));
  bits.Write(wp, 5);
  WriteBTEC1(bits, static_cast<uint32_t>(references.size()));
  bits.Write(wa, 5);
  bits.Write(wb, 5);
  WriteBTEC1(bits, static_cast<uint32_t>(entries.size()));
  bits.Write(wr, 5);
  bits.Write(wt, 5);
  for (const uint32_t entry : dayTable) bits.Write(entry, wd);
  for (const uint32_t publication : publications) bits.Write(publication, wp);
  for (size_t k = 0; k < references.size(); ++k) {
    bits.Write(a[k], wa);
    bits.Write(b[k], wb);
  }
  for (size_t k = 0; k < entries.size(); ++k) {
    bits.Write(x[k], wr);
    bits.Write(y[k], wt);
  }
  return bits.GetBytes();
}

std::string CharacterSetSection(const std::map<std::u16string, std::vector<SCharacterPair>>& keys,
                                uint32_t bucketCount, uint32_t version) {
  constexpr uint32_t wx = 16;
  constexpr uint32_t wy = 16;
  // The lists, and each key's bucket.
  CBitWriter lists;
  std::vector<std::vector<std::string>> buckets(bucketCount);
  for (const auto& [key, pairs] : keys) {
    const uint64_t start = lists.GetBitCount();
    uint32_t item = 0;
    uint32_t offset = 0;
    for (const SCharacterPair& pair : pairs) {
      // Items must not decrease, and offsets within one item must rise, or the unsigned
      // differences wrap. The (item, offset) pairs (1, 4), (1, 9), (3, 2) give y 1, 0, 2 and x 4,
      // 4, 2.
      const uint32_t y = pair.item - item;
      // A y of 0 counts the offset on from the previous one.
      const uint32_t x = y == 0 ? pair.offset - offset - 1 : pair.offset;
      // The shortest form that holds both numbers is taken, at 5, 10, 16 or 35 bits. The prefixes
      // 0, 10, 110 and 111 tell a reader which one follows.
      if (x < 8 && y < 2) {
        lists.Write(0, 1);
        lists.Write(x, 3);
        lists.Write(y, 1);
      } else if (x < 16 && y < 16) {
        lists.WriteCode("10");
        lists.Write(x, 4);
        lists.Write(y, 4);
      } else if (x < 32 && y < 256) {
        lists.WriteCode("110");
        lists.Write(x, 5);
        lists.Write(y, 8);
      } else {
        lists.WriteCode("111");
        lists.Write(x, wx);
        lists.Write(y, wy);
      }
      item = pair.item;
      offset = pair.offset;
    }
    std::string units;
    for (const char16_t unit : key) units += U16(unit);
    const uint32_t bucket =
        bucketCount == 0 ? 0 : sgutil::HashBytes(units.data(), units.size()) % bucketCount;
    const uint64_t length = lists.GetBitCount() - start;
    // The first number keeps the key's size in its low eight bits and the list's length in bits
    // above them: 3 units and 20 bits give 5123. The second is the list's bit position in the
    // lists area.
    buckets[bucket].push_back(
        U32(static_cast<uint32_t>(key.size()) | static_cast<uint32_t>(length << 8)) +
        U32(static_cast<uint32_t>(start)) + units);
  }
  std::string table;
  std::string area;
  for (auto& entries : buckets) {
    // 0 means an empty bucket; a filled one can't have it, since its offset lies past the 3-byte
    // slots.
    if (entries.empty()) {
      table += U8(0) + U16(0);
      continue;
    }
    const uint32_t offset = 3 * bucketCount + static_cast<uint32_t>(area.size());
    table += U8(offset) + U16(offset >> 8);
    // The top bit of an entry's first byte marks the last of its bucket, and must be set before
    // the entry is copied to the area.
    entries.back()[0] = static_cast<char>(entries.back()[0] | 0x80);
    for (const std::string& entry : entries) area += entry;
  }
  return U8(version) + U8(wx) + U8(wy) + U16(0) + U32(bucketCount) +
         U32(static_cast<uint32_t>(area.size())) + U32(0) + table + area + lists.GetBytes();
}

std::string BibleCitationSection(uint32_t firstBook, const std::vector<SCitationBook>& books,
                                 uint32_t version) {
  std::string tables;
  const uint32_t headerSize = 3 + 4 * static_cast<uint32_t>(books.size());
  std::string bookOffsets;
  for (const SCitationBook& book : books) {
    // 0 stands for a book without chapters, as below for a chapter without verses; no real offset
    // is 0, because the head comes first.
    if (book.chapters.empty()) {
      bookOffsets += U32(0);
      continue;
    }
    // Offsets count from the section's start. With two books the head is 11 bytes, so the first
    // chapter table is at 11; if it has 3 chapters, the verse tables follow at 11 + 2 + 12 = 25.
    const uint32_t chapterTable = headerSize + static_cast<uint32_t>(tables.size());
    bookOffsets += U32(chapterTable);
    uint32_t verseTable = chapterTable + 2 + 4 * static_cast<uint32_t>(book.chapters.size());
    std::string chapterPart =
        U8(book.firstChapter) + U8(static_cast<uint32_t>(book.chapters.size()));
    std::string versePart;
    for (const SCitationChapter& chapter : book.chapters) {
      if (chapter.verses.empty()) {
        chapterPart += U32(0);
        continue;
      }
      // The offset must be taken before this chapter's verses are appended. A chapter of 10 verses
      // takes 42 bytes, so after one at 25 the next is at 67.
      chapterPart += U32(verseTable + static_cast<uint32_t>(versePart.size()));
      versePart += U8(chapter.firstVerse) + U8(static_cast<uint32_t>(chapter.verses.size()));
      for (const uint32_t verse : chapter.verses) versePart += U32(verse);
    }
    tables += chapterPart + versePart;
  }
  return U8(version) + U8(firstBook) + U8(static_cast<uint32_t>(books.size())) + bookOffsets +
         tables;
}

}  // namespace librarywriter
