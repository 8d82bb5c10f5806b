/*
 * Sorts words by a collation and turns them into two byte strings: the occurrence lists, and the
 * word records that point into them. The lists are encoded first, because the records need their
 * bit positions. Records go in groups: the first word of a group is complete and gives an absolute
 * list position, and the others are stored as differences from the word before. A table of group
 * positions stands before the records, so a reader can enter at any group.
 */
#include "librarywriter/wordlistwriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "codecwriters/bitwriter.h"
#include "codecwriters/mtec3encoder.h"
#include "fenkboimp/text/istringcompare.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/bytes.h"
#include "librarywriter/occurrencelistencoder.h"
#include "librarywriter/recorddescriptorwriter.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

// Text length, count, list start, list base, list factor.
CRecordDescriptorWriter FirstWordDescriptor() {
  return CRecordDescriptorWriter({{1, 2}}, {{6, 10, 26, 16, 8}, {10, 32, 32, 32, 32}},
                                 {0, 0, 0, 0, 0});
}

// Prefix code, added length, count, list correction.
CRecordDescriptorWriter FollowingWordDescriptor() {
  return CRecordDescriptorWriter({{1, 2}}, {{4, 4, 8, 14}, {10, 10, 32, 32}}, {0, 0, 0, 0});
}

}  // namespace

SOccurrenceSection OccurrenceSection(const std::vector<std::vector<ure::COccurrence>>& lists,
                                     uint32_t version) {
  const COccurrenceListEncoder encoder(DefaultOccurrenceDescriptors());
  const SOccurrenceDescriptors& d = encoder.GetDescriptors();
  const std::string blocks[4] = {d.header.GetBytes(), d.publication.GetBytes(),
                                 d.document.GetBytes(), d.occurrence.GetBytes()};
  SOccurrenceSection section;
  section.bytes = U8(version);
  for (const std::string& block : blocks) section.bytes += U16(static_cast<uint32_t>(block.size()));
  for (const std::string& block : blocks) section.bytes += block;
  for (const auto& list : lists) {
    // Taken before the list is appended; the first list starts after the head and the four
    // descriptors.
    section.starts.push_back(uint64_t{section.bytes.size()} * 8);
    section.bytes += encoder.Encode(list);
  }
  return section;
}

namespace {

std::string SortKey(fenk::IStringCompare& collation, const std::u16string& text) {
  // Keys are limited to 32 bytes, so different words can end up with equal keys and need
  // EqualKeysOrderBefore to settle them.
  uint8_t key[32];
  const uint32_t length =
      collation.GetSortKey(text.data(), static_cast<uint32_t>(text.size()), key, 32);
  return std::string(reinterpret_cast<const char*>(key), length);
}

// The order of two words whose sort keys are equal.
bool EqualKeysOrderBefore(fenk::IStringCompare& collation, const std::u16string& a,
                          const std::u16string& b) {
  const uint16_t order = collation.Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                           static_cast<uint32_t>(b.size()));
  // A result of 1 counts as before and 0 as equal. Equal words fall through to their code units,
  // so different texts are not left tied.
  if (order != 0) return order == 1;
  return a < b;
}

}  // namespace

bool WordOrdersBefore(fenk::IStringCompare& collation, const std::u16string& a,
                      const std::u16string& b) {
  const std::string keyA = SortKey(collation, a);
  const std::string keyB = SortKey(collation, b);
  // WordListSections repeats this order with keys made beforehand, so the two must change
  // together.
  if (keyA != keyB) return keyA < keyB;
  return EqualKeysOrderBefore(collation, a, b);
}

SWordListSections WordListSections(std::vector<SIndexedWord> words, fenk::IStringCompare& collation,
                                   const SWordListOptions& options) {
  {
    // Each word's key once, then the words in key order.
    std::vector<std::pair<std::string, size_t>> keys;
    for (size_t n = 0; n < words.size(); ++n)
      keys.emplace_back(SortKey(collation, words[n].text), n);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return EqualKeysOrderBefore(collation, words[a.second].text, words[b.second].text);
    });
    std::vector<SIndexedWord> sorted;
    sorted.reserve(words.size());
    // The words can be moved only now, since the comparison reads their texts through the old
    // indices.
    for (const auto& key : keys) sorted.push_back(std::move(words[key.second]));
    words = std::move(sorted);
  }
  std::vector<std::vector<ure::COccurrence>> lists;
  std::u16string allText;
  for (const SIndexedWord& word : words) {
    if (word.text.size() > 511 && !options.allowLongWords)
      throw std::invalid_argument("a word longer than 511 code units");
    lists.push_back(word.occurrences);
    allText += word.text;
    allText += u' ';
  }
  const SOccurrenceSection section2 = OccurrenceSection(lists, options.version);
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(allText, 200);
  const CRecordDescriptorWriter first = FirstWordDescriptor();
  const CRecordDescriptorWriter following = FollowingWordDescriptor();

  // The records, with positions counted from the records' start.
  const uint32_t groupSize = options.groupSize;
  CBitWriter records;
  std::vector<uint64_t> groupStarts;
  // Bits per occurrence, rounded down and capped at 255: a first list of 64 bits with count 5
  // gives 12. A count of 0 is divided as 1.
  uint32_t factor = 0;
  // The end of a list, in bits, is the start of the next one, or the end of the section for the
  // last word.
  const auto listEnd = [&](size_t n) {
    return n + 1 < words.size() ? section2.starts[n + 1] : uint64_t{section2.bytes.size()} * 8;
  };
  for (size_t n = 0; n < words.size(); ++n) {
    const std::u16string& text = words[n].text;
    const uint32_t start = static_cast<uint32_t>(section2.starts[n]);
    // groupSize must not be 0, as it divides here.
    if (n % groupSize == 0) {
      groupStarts.push_back(records.GetBitCount());
      // The group's lists are predicted as factor x count, from its first
      // word's list; the following words correct the prediction.
      factor = static_cast<uint32_t>(
          std::min<uint64_t>(255, (listEnd(n) - start) / std::max(1u, words[n].count)));
      first.Write(records, {static_cast<uint32_t>(text.size()), words[n].count, start, 0, factor});
      if (!text.empty()) records.Append(dictionary.EncodeBits(text));
      continue;
    }
    const SIndexedWord& previous = words[n - 1];
    const uint32_t previousLength = static_cast<uint32_t>(start - section2.starts[n - 1]);
    // This corrects the previous word's list, whose length is factor x count + correction. With
    // factor 12, 64 bits and count 5 give 4, while 40 bits and count 4 give -8, which wraps modulo
    // 2^32 and wraps back when added.
    const uint32_t correction = previousLength - factor * previous.count;
    size_t common = 0;
    while (common < text.size() && common < previous.text.size() &&
           text[common] == previous.text[common]) {
      ++common;
    }
    const uint32_t previousSize = static_cast<uint32_t>(previous.text.size());
    // The code is one more than the number of units to drop from the previous word: after
    // "walked", "walking" keeps 4 of 6, so the code is 3 and three units are added. It is at least
    // 1, which leaves 0 free for a word that keeps nothing.
    const uint32_t prefix = common == 0 && options.replaceWithZero
                                ? 0
                                : previousSize + 1 - static_cast<uint32_t>(common);
    following.Write(records,
                    {prefix + options.prefixBias, static_cast<uint32_t>(text.size() - common),
                     words[n].count, correction});
    // A word that is the beginning of the previous one adds no units and writes no text.
    if (common < text.size()) records.Append(dictionary.EncodeBits(text.substr(common)));
  }

  const std::string firstBlock = first.GetBytes();
  const std::string followingBlock = following.GetBytes();
  const std::string skipped = "\x11\x22\x33";
  const std::string context = dictionary.Context();
  // 17 bytes is the fixed head put together below: 1 + 2 + 2 + 4 + 4 + 2 + 1 + 1. The two must
  // change together, or the group positions are off.
  const uint64_t tableStart =
      8 * (17 + firstBlock.size() + followingBlock.size() + skipped.size() + context.size());
  // The entry width that holds every group's position after the table.
  unsigned width = 1;
  // A wider entry makes the table longer and pushes the last position up, so the width is raised
  // until it fits. With the table at bit 800, 10 groups and the last at 3000, width 11 reaches
  // 3910, which needs 12 bits; width 12 reaches 3920 and fits.
  while (true) {
    const uint64_t recordsStart = tableStart + groupStarts.size() * width;
    const uint64_t last = groupStarts.empty() ? 0 : recordsStart + groupStarts.back();
    if (BitWidth(last) <= width) break;
    ++width;
  }
  CBitWriter table;
  const uint64_t recordsStart = tableStart + groupStarts.size() * width;
  // The records' start is known only now, so here the relative positions become positions in the
  // section.
  for (const uint64_t start : groupStarts) table.Write(recordsStart + start, width);
  table.Append(records);

  SWordListSections out;
  out.section1 = U8(options.version) + U16(static_cast<uint32_t>(firstBlock.size())) +
                 U16(static_cast<uint32_t>(followingBlock.size())) +
                 U32(static_cast<uint32_t>(skipped.size())) +
                 U32(static_cast<uint32_t>(context.size())) + U16(0xBEEF) + U8(width) +
                 U8(groupSize) + firstBlock + followingBlock + skipped + context + table.GetBytes();
  out.section2 = section2.bytes;
  out.words = std::move(words);
  return out;
}

}  // namespace librarywriter
