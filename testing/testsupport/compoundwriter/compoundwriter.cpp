/*
 * Serialises named entries into one compound file held in memory and notes where each part landed.
 * Entries are first sorted into bucket chains, then appended to a body buffer while the bucket
 * table fills with each chain's first offset; header and table go in front at the end. Reported
 * places are file offsets, whereas table offsets count from entriesStart. Sizes and offsets pass
 * through CheckedSize, which throws instead of truncating.
 */
#include "compoundwriter/compoundwriter.h"

#include <limits>
#include <stdexcept>

#include "sgutil/text/hashbytes.h"

namespace testsupport {

namespace {

constexpr uint32_t kMagic = 0xE4B9E1F2;
constexpr uint32_t kEmptyBucket = 0xFFFFFFFF;
constexpr uint8_t kChainContinues = 0x80;

uint32_t CheckedSize(uint64_t size) {
  // The last offset below 2^32 - 1 keeps the empty-bucket mark free.
  if (size >= kEmptyBucket) throw std::invalid_argument("a compound file stays below 4 GiB");
  return static_cast<uint32_t>(size);
}

void AppendU32(std::string& out, uint32_t value) {
  // Least significant byte first, whatever the host: the magic is written F2 E1 B9 E4.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Appends the entry to body, which starts at file offset base.
CCompoundPlace AppendEntry(std::string& body, uint32_t base, const CCompoundEntry& entry,
                           uint32_t bucket, bool chainContinues) {
  CCompoundPlace place;
  place.name = entry.name;
  place.bucket = bucket;
  // With base 21, name "ab", data "xyz" and no extra, start is 21, nameEnd 28, dataStart 32 and
  // end 39.
  place.start = CheckedSize(uint64_t{base} + body.size());
  body.push_back(
      static_cast<char>((entry.otherFlags & 0x7F) | (chainContinues ? kChainContinues : 0)));
  AppendU32(body, CheckedSize(entry.name.size()));
  body += entry.name;
  place.nameEnd = CheckedSize(uint64_t{base} + body.size());
  AppendU32(body, CheckedSize(entry.data.size()));
  place.dataStart = CheckedSize(uint64_t{base} + body.size());
  place.dataLength = CheckedSize(entry.data.size());
  body += entry.data;
  AppendU32(body, CheckedSize(entry.extra.size()));
  body += entry.extra;
  place.end = CheckedSize(uint64_t{base} + body.size());
  return place;
}

}  // namespace

uint32_t CompoundBucketOf(std::string_view name, uint32_t bucketCount) {
  return sgutil::HashBytes(name.data(), name.size()) % bucketCount;
}

CCompoundFile WriteCompoundFile(const std::vector<CCompoundEntry>& entries, uint32_t bucketCount) {
  std::vector<std::vector<const CCompoundEntry*>> buckets(bucketCount);
  for (const CCompoundEntry& entry : entries) {
    // Must precede value_or, whose argument is evaluated even for an entry with its own bucket and
    // would divide by zero.
    if (bucketCount == 0) break;
    const uint32_t bucket = entry.bucket.value_or(CompoundBucketOf(entry.name, bucketCount));
    if (bucket >= bucketCount) throw std::invalid_argument("bucket outside the table");
    buckets[bucket].push_back(&entry);
  }

  CCompoundFile file;
  // 13 is magic 4, version 1, entry count 4 and bucket count 4; two buckets put the entries at 21.
  file.entriesStart = CheckedSize(13 + uint64_t{bucketCount} * 4);
  std::string body;
  std::vector<uint32_t> table(bucketCount, kEmptyBucket);
  if (bucketCount == 0) {
    for (const CCompoundEntry& entry : entries) {
      file.entries.push_back(AppendEntry(body, file.entriesStart, entry, 0, false));
    }
  }
  for (uint32_t bucket = 0; bucket < bucketCount; ++bucket) {
    const std::vector<const CCompoundEntry*>& chain = buckets[bucket];
    if (chain.empty()) continue;
    // Taken before the chain is appended, so it names the chain's first entry. The first chain
    // gets 0, a valid offset.
    table[bucket] = CheckedSize(body.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      file.entries.push_back(
          AppendEntry(body, file.entriesStart, *chain[i], bucket, i + 1 < chain.size()));
    }
  }

  AppendU32(file.bytes, kMagic);
  file.bytes.push_back(1);  // version
  AppendU32(file.bytes, CheckedSize(entries.size()));
  AppendU32(file.bytes, bucketCount);
  for (uint32_t offset : table) AppendU32(file.bytes, offset);
  file.bytes += body;
  return file;
}

}  // namespace testsupport
