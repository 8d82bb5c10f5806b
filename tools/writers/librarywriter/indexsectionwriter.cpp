/*
 * Builds library index sections as byte strings. Where a section has a table of positions, the
 * bodies are written first into a writer of their own while their starts or ends are noted, and
 * the header and table are put in front afterwards, since the table cannot be sized before the
 * bodies exist. DocumentIDSections makes two sections in one call because the second refers to the
 * group numbers that arise while the first is built. The functions share helpers but no state.
 */
#include "librarywriter/indexsectionwriter.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/bytes.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

// The table of offsets, each width bits, followed by the blocks it locates.
void WriteTable(CBitWriter& bits, const std::vector<uint64_t>& offsets, unsigned width) {
  for (const uint64_t offset : offsets) bits.Write(offset, width);
}

// An empty list is measured as if it held a single 0.
unsigned WidthOf(const std::vector<uint64_t>& values) {
  uint64_t largest = 0;
  for (const uint64_t value : values) largest = std::max(largest, value);
  return BitWidth(largest);
}

// A table that states its entry width (5 bits) and its length (BTEC1).
void WriteCountedTable(CBitWriter& bits, const std::vector<uint64_t>& offsets) {
  const unsigned width = WidthOf(offsets);
  bits.Write(width, 5);
  WriteBTEC1(bits, static_cast<uint32_t>(offsets.size()));
  WriteTable(bits, offsets, width);
}

}  // namespace

std::string DocumentInfoSection(const std::vector<SDocumentInfoPublication>& publications,
                                uint32_t version) {
  // Bits used to store each of the ten field widths, so the fourth and fifth fields can be at most
  // 7 bits wide and the others at most 15.
  static constexpr unsigned kWidthBits[10] = {4, 4, 4, 3, 3, 4, 4, 4, 4, 4};
  CBitWriter records;
  std::string table;
  for (const SDocumentInfoPublication& publication : publications) {
    for (size_t k = 0; k < 10; ++k) records.Write(publication.widths[k], kWidthBits[k]);
    records.Write(publication.yearBase, 16);
    for (const auto& entry : publication.entries) {
      for (size_t k = 0; k < 10; ++k) records.Write(entry[k], publication.widths[k]);
    }
    for (uint32_t bit = 0; bit < publication.padding; ++bit) records.Write(0, 1);
    // The table holds where each record ends, in bits from the start of the first record and with
    // padding counted. A first publication without entries or padding takes 38 bits of widths and
    // 16 of year base, so its table entry is 54.
    table += U32(static_cast<uint32_t>(records.GetBitCount()));
  }
  return U8(version) + U16(static_cast<uint32_t>(publications.size())) + table + records.GetBytes();
}

namespace {

// The lowest bit gives the size: 0 for one byte, 1 for two. Publication 5 becomes 10 and
// publication 200 becomes 401; the two-byte form leaves 15 bits for the number.
std::string PublicationCode(uint32_t publication) {
  return publication < 128 ? U8(publication << 1) : U16((publication << 1) | 1);
}

// The lowest bits give the size: 0 for one byte, 01 for two, 11 for three. Two bytes store the
// number less 128, so document 200 becomes (72 << 2) | 1 = 289 and the form reaches 16511. Three
// bytes store the number itself in 22 bits.
std::string DocumentNumberCode(uint32_t document) {
  if (document < 128) return U8(document << 1);
  if (document - 128 < (1u << 14)) return U16(((document - 128) << 2) | 1);
  const uint32_t value = (document << 2) | 3;
  return U16(value) + U8(value >> 16);
}

// The size-coded count n of a run record with low bits `low`.
std::string CountCode(uint32_t n, uint32_t low) {
  // Bit 2 is the size flag, so `low` has to stay within two bits, and n has to be at least 1. A
  // count of 40 with `low` 0 becomes (7 << 3) | 4 = 60 in two bytes.
  if (n <= 32) return U8(((n - 1) << 3) | low);
  return U16(((n - 33) << 3) | 4 | low);
}

// Two bytes less the three low bits leave 13 bits for n - 33, hence at most 8191 above 33.
constexpr uint32_t kMaxCount = 33 + 8191;

}  // namespace

// The first loop cuts the identifiers into groups and records each place's group in groupOf;
// section 16 is then built from that map. Differences are unsigned, so an identifier below its
// predecessor gives a huge gap, and a repeated one gives 0; both start a new group.
SDocumentIDSections DocumentIDSections(const std::vector<SDocumentID>& ids,
                                       const std::vector<uint32_t>& documentCounts,
                                       uint32_t groupSize, uint32_t version) {
  std::vector<std::string> groups;
  // The group of each place that has an identifier.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> groupOf;
  size_t i = 0;
  while (i < ids.size()) {
    std::string group;
    const size_t groupStart = i;
    SDocumentID current = ids[i];
    // A group opens with full values rather than differences, so it can be decoded without the
    // groups before it.
    group += U32(current.identifier) + PublicationCode(current.publication) +
             DocumentNumberCode(current.document);
    // The group is pushed only when finished, so the present size of `groups` is the index it will
    // get. A place that occurs twice keeps the group of its later identifier.
    groupOf[{current.publication, current.document}] = static_cast<uint32_t>(groups.size());
    ++i;
    while (i < ids.size() && i - groupStart < groupSize) {
      const SDocumentID& next = ids[i];
      const uint32_t gap = next.identifier - current.identifier;
      if (next.publication == current.publication && next.document > current.document &&
          next.document - current.document == gap && gap == 1) {
        // A run of consecutive identifiers and documents.
        uint32_t n = 1;
        // n already counts ids[i], so the candidate ids[i + n] must lie n + 1 beyond `current`.
        // After identifier 100 for document 5, the pairs 101/6, 102/7, 103/9 give n = 2, as 103
        // would need document 8.
        while (i + n < ids.size() && n < kMaxCount && i + n - groupStart < groupSize &&
               ids[i + n].publication == current.publication &&
               ids[i + n].identifier == current.identifier + n + 1 &&
               ids[i + n].document == current.document + n + 1) {
          ++n;
        }
        group += CountCode(n, 0);
        for (uint32_t k = 0; k < n; ++k) {
          groupOf[{ids[i + k].publication, ids[i + k].document}] =
              static_cast<uint32_t>(groups.size());
        }
        // The next difference is taken from the last identifier of the run, not from its first.
        current = ids[i + n - 1];
        i += n;
        continue;
      }
      if (next.publication == current.publication && next.document == current.document + 1 &&
          gap >= 1 && gap <= kMaxCount) {
        // The document is the next one but identifiers were skipped, so the gap alone is enough.
        // From 100/5 to 110/6 this writes (9 << 3) | 2 = 74.
        group += CountCode(gap, 2);
      } else if (gap >= 1 && gap < (1u << 14)) {
        // The low two bits tell the forms apart: 0 is a run, 2 a gap to the next document, and 1
        // or 3 this general form with a one-byte or two-byte gap. A gap of 70 is written as (70 <<
        // 2) | 3 = 283.
        group += gap < 64 ? U8((gap << 2) | 1) : U16((gap << 2) | 3);
        const int64_t change = int64_t{next.publication} - current.publication;
        const uint32_t size = change < 0 ? static_cast<uint32_t>(-change) : uint32_t(change);
        const uint32_t down = change < 0 ? 2 : 0;
        // Here bit 0 is the size and bit 1 the sign. Going back three publications writes (3 << 2)
        // | 2 = 14. The document that follows is absolute, as it may belong to another
        // publication.
        group += size < 64 ? U8((size << 2) | down) : U16((size << 2) | down | 1);
        group += DocumentNumberCode(next.document);
      } else {
        break;  // The identifier starts a group of its own.
      }
      groupOf[{next.publication, next.document}] = static_cast<uint32_t>(groups.size());
      current = next;
      ++i;
    }
    groups.push_back(group);
  }

  // Section 10.
  std::vector<uint64_t> offsets{0};
  std::string area;
  for (const std::string& group : groups) {
    area += group;
    // The offsets are in bytes and number one more than the groups: groups of 10 and 7 bytes give
    // 0, 10, 17.
    offsets.push_back(area.size());
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(ids.size()));
  const unsigned width = WidthOf(offsets);
  bits.Write(width, 5);
  // This states the number of groups, one less than the table's entries, which is why
  // WriteCountedTable is not used here.
  WriteBTEC1(bits, static_cast<uint32_t>(groups.size()));
  WriteTable(bits, offsets, width);
  SDocumentIDSections sections;
  sections.section10 = U8(version) + bits.GetBytes() + area;

  // Section 16.
  std::vector<uint64_t> counts;
  std::vector<uint64_t> listLengths;
  // Group numbers rise from 0, so the last one alone decides their width.
  std::vector<uint64_t> groupNumbers{groups.empty() ? 0 : groups.size() - 1};
  struct SRecord {
    uint32_t count;
    std::vector<uint32_t> list;
    // For each document, the position of its group in `list`, or UINT32_MAX when it has no
    // identifier.
    std::vector<uint32_t> entries;
    bool oneBased;
  };
  std::vector<SRecord> plan;
  for (uint32_t p = 0; p < documentCounts.size(); ++p) {
    SRecord record{documentCounts[p], {}, {}, false};
    for (uint32_t d = 0; d < record.count; ++d) {
      const auto found = groupOf.find({p, d});
      if (found == groupOf.end()) {
        // One document without an identifier shifts the whole record to one-based entries, which
        // frees 0 to mean none.
        record.oneBased = true;
        record.entries.push_back(UINT32_MAX);
        continue;
      }
      const auto at = std::find(record.list.begin(), record.list.end(), found->second);
      // For a group not yet listed, `at` is the end, so the difference is the position the group
      // takes when pushed below. The push may invalidate `at`, so the entry is taken first. Groups
      // 4, 4, 7 and a document without one give the list 4, 7 and the stored entries 1, 1, 2, 0.
      record.entries.push_back(static_cast<uint32_t>(at - record.list.begin()));
      if (at == record.list.end()) record.list.push_back(found->second);
    }
    counts.push_back(record.count);
    listLengths.push_back(record.list.size());
    plan.push_back(record);
  }
  // These three widths are shared by all records, so every record is planned before the first is
  // written. The entry width is chosen per record instead.
  const unsigned countWidth = WidthOf(counts);
  const unsigned listWidth = WidthOf(listLengths);
  const unsigned groupWidth = WidthOf(groupNumbers);
  CBitWriter body;
  std::vector<uint64_t> starts;
  for (const SRecord& record : plan) {
    if (record.count == 0) {
      starts.push_back(0);
      continue;
    }
    // Starts are stored plus 1, which leaves 0 to mark a publication without documents.
    starts.push_back(body.GetBitCount() + 1);
    std::vector<uint64_t> stored;
    for (const uint32_t entry : record.entries) {
      stored.push_back(record.oneBased ? (entry == UINT32_MAX ? 0 : entry + 1) : entry);
    }
    const unsigned entryWidth = WidthOf(stored);
    body.Write(record.count, countWidth);
    body.Write(record.list.size(), listWidth);
    body.Write(entryWidth, 4);
    body.Write(record.oneBased ? 1 : 0, 1);
    for (const uint32_t group : record.list) body.Write(group, groupWidth);
    for (const uint64_t entry : stored) body.Write(entry, entryWidth);
  }
  const unsigned tableWidth = WidthOf(starts);
  CBitWriter places;
  places.Write(documentCounts.size(), 16);
  places.Write(tableWidth, 5);
  places.Write(countWidth, 5);
  places.Write(groupWidth, 5);
  places.Write(listWidth, 5);
  WriteTable(places, starts, tableWidth);
  places.Append(body);
  sections.section16 = U8(version) + places.GetBytes();
  return sections;
}

namespace {

void WriteSectionClassRecord(CBitWriter& bits, const SSectionClassRecord& record,
                             const SSectionClassWidths& widths) {
  bits.Write(record.tag, 3);
  // For tags 0 to 6 the count has to be at least 1, or this wraps. Tag 7 writes the count
  // unchanged.
  const uint32_t stored = record.count - 1;
  switch (record.tag) {
    case 0:
      bits.Write(stored, 2);
      break;
    case 1:
      bits.Write(record.flag, 1);
      bits.Write(record.sectionClass, 2);
      bits.Write(stored, 1);
      break;
    case 2:
    case 3:
    case 4:
      bits.Write(record.flag, 1);
      bits.Write(record.valueWidth, 2);
      // The tag is also the width of the count: tags 2, 3 and 4 allow up to 4, 8 and 16 items.
      bits.Write(stored, record.tag);
      break;
    case 5:
    case 6:
      bits.Write(record.flag, 1);
      bits.Write(record.sectionClass, 3);
      // Tag 5 reaches 32 items and tag 6 reaches 128.
      bits.Write(stored, record.tag == 5 ? 5 : 7);
      break;
    case 7:
      bits.Write(record.flag, widths.flag);
      bits.Write(record.sectionClass, widths.sectionClass);
      bits.Write(record.valueWidth, widths.valueWidth);
      bits.Write(record.count, widths.count);
      break;
    default:
      throw std::invalid_argument("a section class record's tag is 0 to 7");
  }
  // The loop follows `values`, not `count`, so the two must agree. Tags 0, 1, 5 and 6 do not write
  // a value width and need it to be 0.
  if (record.valueWidth != 0) {
    for (const uint32_t value : record.values) bits.Write(value, record.valueWidth);
  }
}

}  // namespace

std::string SectionClassSection(
    const std::vector<std::vector<std::vector<SSectionClassRecord>>>& documents,
    const SSectionClassWidths& widths, uint32_t version) {
  CBitWriter records;
  std::vector<uint64_t> starts;
  for (const auto& groups : documents) {
    starts.push_back(records.GetBitCount());
    CBitWriter body;
    std::vector<uint64_t> ends;
    for (const auto& group : groups) {
      for (const SSectionClassRecord& record : group) WriteSectionClassRecord(body, record, widths);
      // Ends count from the document's first record: groups of 20 and 15 bits give 20 and 35.
      ends.push_back(body.GetBitCount());
    }
    WriteCountedTable(records, ends);
    records.Append(body);
  }
  CBitWriter bits;
  bits.Write(version, 8);
  bits.Write(widths.flag, 8);
  bits.Write(widths.sectionClass, 8);
  bits.Write(widths.valueWidth, 8);
  bits.Write(widths.count, 8);
  // The starts count from the first bit after this table, where the records are appended.
  WriteCountedTable(bits, starts);
  bits.Append(records);
  return bits.GetBytes();
}

std::string ClassificationSection(const std::vector<std::vector<SClassRun>>& documents,
                                  uint32_t version) {
  uint64_t largestFirst = 0;
  uint64_t largestCount = 0;
  uint64_t largestClass = 0;
  for (const auto& runs : documents) {
    for (const SClassRun& run : runs) {
      largestFirst = std::max<uint64_t>(largestFirst, run.first);
      // Counts are measured as stored, less 1, so each must be at least 1.
      largestCount = std::max<uint64_t>(largestCount, run.count - 1);
      largestClass = std::max<uint64_t>(largestClass, run.documentClass);
    }
  }
  const unsigned firstWidth = std::max(1u, BitWidth(largestFirst));
  const unsigned countWidth = std::max(1u, BitWidth(largestCount));
  const unsigned classWidth = std::max(1u, BitWidth(largestClass));

  CBitWriter records;
  std::vector<uint64_t> starts;
  for (const auto& runs : documents) {
    starts.push_back(records.GetBitCount());
    // An empty document adds no bits, so its start equals that of the next document.
    if (runs.empty()) continue;
    CBitWriter body;
    std::vector<uint64_t> sync;
    for (size_t k = 0; k < runs.size(); ++k) {
      const SClassRun& run = runs[k];
      // With 70 runs this notes the offsets of runs 0, 32 and 64; the end pushed after the loop
      // makes four entries.
      if (k % 32 == 0) sync.push_back(body.GetBitCount());
      // A sync record carries its first item; the short forms say 0.
      const bool absolute = k % 32 == 0 && run.first != 0;
      const uint32_t stored = run.count - 1;
      // The forms are tried from the shortest, at 5, 9 and 13 bits. A run of 20 items in class 3
      // stores 19 and takes the second; a run of 100 in class 3 misses the third, which has one
      // class bit, and takes the last.
      if (!absolute && stored < 2 && run.documentClass < 4) {
        body.Write(0, 2);
        body.Write(stored, 1);
        body.Write(run.documentClass, 2);
      } else if (!absolute && stored < 32 && run.documentClass < 4) {
        body.Write(1, 2);
        body.Write(stored, 5);
        body.Write(run.documentClass, 2);
      } else if (!absolute && stored < 1024 && run.documentClass < 2) {
        body.Write(2, 2);
        body.Write(stored, 10);
        body.Write(run.documentClass, 1);
      } else {
        body.Write(3, 2);
        body.Write(run.first, firstWidth);
        body.Write(stored, countWidth);
        body.Write(run.documentClass, classWidth);
      }
    }
    sync.push_back(body.GetBitCount());
    WriteCountedTable(records, sync);
    records.Append(body);
  }
  CBitWriter bits;
  bits.Write(version, 8);
  bits.Write(firstWidth, 8);
  bits.Write(countWidth, 8);
  bits.Write(classWidth, 8);
  WriteCountedTable(bits, starts);
  bits.Append(records);
  return bits.GetBytes();
}

std::string TitlesSection(const std::vector<std::vector<std::vector<std::u16string>>>& entries,
                          const codecwriters::CMtec3Dictionary& dictionary, uint32_t titlesPerGroup,
                          uint32_t maxTitle, uint32_t version) {
  constexpr unsigned kLengthWidthWidth = 5;
  CBitWriter texts;
  CBitWriter records;
  std::string ends;
  for (const auto& groups : entries) {
    const uint64_t base = texts.GetBitCount();
    std::vector<uint64_t> groupEnds;
    for (const auto& group : groups) {
      std::vector<CBitWriter> coded;
      uint64_t longest = 0;
      for (const std::u16string& title : group) {
        // An empty title becomes zero bits without going through the dictionary, and its length is
        // written as 0.
        coded.push_back(title.empty() ? CBitWriter() : dictionary.EncodeBits(title));
        longest = std::max<uint64_t>(longest, coded.back().GetBitCount());
      }
      // Lengths are L + 5 bits wide.
      const unsigned lengthWidth = std::max(5u, BitWidth(longest));
      // The width is set by the group's longest coded title: 300 bits need a width of 9, stored as
      // 4.
      texts.Write(lengthWidth - 5, kLengthWidthWidth);
      for (const CBitWriter& title : coded) {
        texts.Write(title.GetBitCount(), lengthWidth);
        texts.Append(title);
      }
      groupEnds.push_back(texts.GetBitCount() - base);
    }
    const unsigned width = WidthOf(groupEnds);
    records.Write(width, 5);
    records.Write(base, 32);
    WriteTable(records, groupEnds, width);
    // Each value is the bit at which an entry's record ends. A first entry with three groups at
    // width 10 ends at 5 + 32 + 30 = 67.
    ends += U32(static_cast<uint32_t>(records.GetBitCount()));
  }
  // The texts follow the last record without alignment, so every `base` counts from the last value
  // in `ends`.
  records.Append(texts);
  const std::string context = dictionary.Context();
  return U8(version) + U32(static_cast<uint32_t>(context.size())) + context +
         U16(static_cast<uint32_t>(entries.size())) + U16(maxTitle) + U8(titlesPerGroup) +
         U8(kLengthWidthWidth) + ends + records.GetBytes();
}

std::string PublicationSetSection(const std::vector<fenk::CFENKString>& strings, uint32_t version) {
  std::string section = U8(version);
  for (const fenk::CFENKString& text : strings) {
    // The length is one byte of code units, which limits a string to 255 of them.
    section += U8(static_cast<uint32_t>(text.size()));
    for (const char16_t unit : text) section += U16(unit);
  }
  return section;
}

}  // namespace librarywriter
