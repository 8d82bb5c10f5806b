/*
 * Builds the library information file, a common header followed by chunks that each carry an id
 * and a length. The free functions produce the payloads, which a caller hands to AddChunk before
 * calling Build. Most payloads are byte strings made of length-prefixed texts and offset tables;
 * the synchronization payload is bit-packed instead, with widths measured from the rules. The word
 * table and the synchronization tables both spread their entries over buckets.
 */
#include "librarywriter/libraryinformationwriter.h"

#include <algorithm>
#include <map>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "sgutil/text/hashbytes.h"

namespace librarywriter {

void CLibraryInformationWriter::SetFileType(uint32_t fileType, uint32_t version) {
  m_fileType = fileType;
  m_version = version;
}

// Chunks are serialized at once and kept in the order added, while the count is held apart because
// it has to stand before them in the file.
void CLibraryInformationWriter::AddChunk(uint32_t id, const std::string& payload) {
  m_chunks += U8(id) + U32(static_cast<uint32_t>(payload.size())) + payload;
  ++m_count;
}

std::string CLibraryInformationWriter::Build() const {
  return UreHeader(m_fileType, m_version) + U8(m_count) + m_chunks;
}

// The length is in bytes, not in units: a text of three units has the length 6. No terminator is
// written.
std::string WideText(const fenk::CFENKString& text) {
  std::string field = U16(static_cast<uint32_t>(text.size() * 2));
  for (const char16_t unit : text) field += U16(unit);
  return field;
}

std::string NarrowText(const std::string& text) {
  return U16(static_cast<uint32_t>(text.size())) + text;
}

std::string LibraryPropertiesChunk(const std::vector<std::pair<uint32_t, std::string>>& texts,
                                   uint16_t language) {
  // The record lengths take two bytes here. They include the text's own length prefix, so a wide
  // text of two units makes a record of 2 + 4 = 6 bytes.
  CTaggedRecordWriter records(2);
  for (const auto& [tag, text] : texts) {
    if (tag == 0 || tag == 1 || tag == 7) {
      // Each char becomes one 16-bit unit without any decoding, so a multi-byte character would
      // turn into several units.
      records.Add(tag, WideText(fenk::CFENKString(text.begin(), text.end())));
    } else {
      records.Add(tag, NarrowText(text));
    }
  }
  // 0xFFFF means that no language record is wanted. The value is written bare, without the length
  // prefix that the texts have.
  if (language != 0xFFFF) records.Add(4, U16(language));
  return records.Build();
}

// Offsets count from the start of the records, not of the chunk, and run on from the named entries
// into the further ones. Records of 10 and 4 bytes get the offsets 0 and 10. The two counts in
// front give the size of the table.
std::string EntriesChunk(const std::vector<SNamedEntry>& named,
                         const std::vector<std::string>& further) {
  std::string table;
  std::string records;
  for (const SNamedEntry& entry : named) {
    table += U32(static_cast<uint32_t>(records.size()));
    records += NarrowText(entry.firstName) + NarrowText(entry.secondName) + entry.record;
  }
  for (const std::string& record : further) {
    table += U32(static_cast<uint32_t>(records.size()));
    records += record;
  }
  return U16(static_cast<uint32_t>(named.size())) + U16(static_cast<uint32_t>(further.size())) +
         table + records;
}

// Groups have no offset table, so one is found only by stepping over the lengths and member counts
// of those before it.
std::string GroupsChunk(const std::vector<SGroup>& groups) {
  std::string chunk = U16(static_cast<uint32_t>(groups.size()));
  for (const SGroup& group : groups) {
    chunk += WideText(group.name) + WideText(group.caption) +
             U16(static_cast<uint32_t>(group.members.size()));
    for (const uint16_t member : group.members) chunk += U16(member);
  }
  return chunk;
}

// Hashes the word's units in the byte form in which U16 stores them, with no change of case.
// bucketCount must not be 0.
uint32_t WordBucket(const fenk::CFENKString& word, uint32_t bucketCount) {
  std::string bytes;
  for (const char16_t unit : word) bytes += U16(unit);
  return sgutil::HashBytes(bytes.data(), bytes.size()) % bucketCount;
}

std::string WordTableChunk(const std::vector<SWordValues>& words, uint32_t bucketCount,
                           uint32_t attributeFormat) {
  // The chains point into `words`, which stays unchanged during the call. Words of the same bucket
  // keep the order given, and repeated words are all kept.
  std::vector<std::vector<const SWordValues*>> chains(bucketCount);
  for (const SWordValues& word : words) chains[WordBucket(word.word, bucketCount)].push_back(&word);
  std::string buckets;
  std::string data;
  for (const auto& chain : chains) {
    if (chain.empty()) {
      // 0 is a valid offset, that of the first chain, so an empty bucket needs a different mark.
      buckets += U32(0xFFFFFFFF);
      continue;
    }
    buckets += U32(static_cast<uint32_t>(data.size()));
    data += U16(static_cast<uint32_t>(chain.size()));
    for (const SWordValues* word : chain) {
      data += WideText(word->word) + U8(static_cast<uint32_t>(word->values.size()));
      for (const auto& [attributes, entry] : word->values) data += U8(attributes) + U16(entry);
    }
  }
  // The total includes the three 4-byte header values, itself among them. Four buckets and 30
  // bytes of data give 12 + 16 + 30 = 58.
  const uint32_t total = static_cast<uint32_t>(12 + buckets.size() + data.size());
  return U32(total) + U32(attributeFormat) + U32(bucketCount) + buckets + data;
}

// Writes the rules once, plus two hash tables that find rule numbers by source key and by target
// key. All widths are measured first, because the header states them before the tables.
std::string SynchronizationChunk(const std::vector<SSyncRule>& rules, uint32_t bucketCount,
                                 uint32_t version) {
  uint64_t largestKey = 0;
  uint64_t largestValue = 0;
  uint64_t largestFlag = 0;
  for (const SSyncRule& rule : rules) {
    largestKey = std::max<uint64_t>({largestKey, rule.sourceKey, rule.targetKey});
    largestValue = std::max<uint64_t>(
        {largestValue, rule.sourceValue1, rule.sourceValue2, rule.targetValue1, rule.targetValue2});
    largestFlag = std::max<uint64_t>({largestFlag, rule.sourceFlag, rule.targetFlag});
  }
  // One table: per bucket, nodes ascending by key, each a next link, a
  // count and the record numbers; units numbered from 1.
  struct STable {
    std::vector<uint32_t> buckets;
    std::vector<uint32_t> units;
  };
  const auto build = [&](bool bySource) {
    // The map sorts the keys within a bucket and gathers rules with the same key in one node, with
    // their numbers ascending. bucketCount must not be 0 once there are rules.
    std::vector<std::map<uint32_t, std::vector<uint32_t>>> nodes(bucketCount);
    for (uint32_t r = 0; r < rules.size(); ++r) {
      const uint32_t key = bySource ? rules[r].sourceKey : rules[r].targetKey;
      nodes[key % bucketCount][key].push_back(r);
    }
    STable table;
    for (const auto& bucket : nodes) {
      // Units are numbered from 1 so that 0 can mean an empty bucket here and the end of the chain
      // in a link.
      table.buckets.push_back(bucket.empty() ? 0 : static_cast<uint32_t>(table.units.size() + 1));
      size_t left = bucket.size();
      for (const auto& [key, records] : bucket) {
        // Worked out before the node's units are added: two for link and count, then the records.
        // With 5 buckets, key 3 with rule 0 and key 8 with rules 1 and 2 share a bucket: the first
        // node is 4, 1, 0 and the second, starting at unit 4, is 0, 2, 1, 2.
        const size_t next = table.units.size() + 2 + records.size();
        table.units.push_back(--left == 0 ? 0 : static_cast<uint32_t>(next + 1));
        table.units.push_back(static_cast<uint32_t>(records.size()));
        table.units.insert(table.units.end(), records.begin(), records.end());
      }
    }
    return table;
  };
  const STable sources = build(true);
  const STable targets = build(false);
  // Bucket starts, links, counts and rule numbers share one width, so the largest of them all
  // decides it.
  uint64_t largestUnit = rules.size();
  for (const STable* table : {&sources, &targets}) {
    for (const uint32_t unit : table->units) largestUnit = std::max<uint64_t>(largestUnit, unit);
    for (const uint32_t unit : table->buckets) largestUnit = std::max<uint64_t>(largestUnit, unit);
  }
  // Each width is at least 1, so even fields that are 0 in all rules take a bit.
  const unsigned unitWidth = std::max(1u, BitWidth(largestUnit));
  const unsigned keyWidth = std::max(1u, BitWidth(largestKey));
  const unsigned valueWidth = std::max(1u, BitWidth(largestValue));
  const unsigned flagWidth = std::max(1u, BitWidth(largestFlag));

  codecwriters::CBitWriter bits;
  bits.Write(version, 8);
  bits.Write(rules.size(), 20);
  bits.Write(bucketCount, 20);
  bits.Write(sources.units.size(), 20);
  bits.Write(targets.units.size(), 20);
  // Source and target flags are measured together, so the same width fills the last two of the
  // five places.
  for (const unsigned width : {unitWidth, keyWidth, valueWidth, flagWidth, flagWidth}) {
    bits.Write(width, 6);
  }
  for (const uint32_t unit : sources.buckets) bits.Write(unit, unitWidth);
  for (const uint32_t unit : targets.buckets) bits.Write(unit, unitWidth);
  for (const uint32_t unit : sources.units) bits.Write(unit, unitWidth);
  for (const uint32_t unit : targets.units) bits.Write(unit, unitWidth);
  // The rules must stay in the order given, because the tables refer to them by position.
  for (const SSyncRule& rule : rules) {
    bits.Write(rule.sourceKey, keyWidth);
    bits.Write(rule.targetKey, keyWidth);
    bits.Write(rule.sourceFlag, flagWidth);
    bits.Write(rule.sourceValue1, valueWidth);
    bits.Write(rule.sourceValue2, valueWidth);
    bits.Write(rule.targetFlag, flagWidth);
    bits.Write(rule.targetValue1, valueWidth);
    bits.Write(rule.targetValue2, valueWidth);
  }
  return bits.GetBytes();
}

}  // namespace librarywriter
