#pragma once
// A writer of compound files (docs/formats/compound.md) for tests: the
// system only reads them. It writes well-formed files and reports where each
// entry's parts lie, so that tests can damage or cut a file at a known place,
// or file an entry under a bucket its name does not hash to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct CCompoundEntry {
  CCompoundEntry(std::string name, std::string data, std::string extra = {}, uint8_t otherFlags = 0,
                 std::optional<uint32_t> bucket = {})
      : name(std::move(name)),
        data(std::move(data)),
        extra(std::move(extra)),
        otherFlags(otherFlags),
        bucket(bucket) {}

  std::string name;
  std::string data;
  std::string extra;
  // Flag bits 0 to 6, which readers ignore; the writer sets bit 7 itself.
  uint8_t otherFlags = 0;
  // The bucket the entry is filed under, by default its name's.
  std::optional<uint32_t> bucket;
};

// Where an entry was written: file offsets of its parts.
struct CCompoundPlace {
  std::string name;
  uint32_t bucket = 0;
  uint32_t start = 0;      // the flags byte
  uint32_t nameEnd = 0;    // just after the name
  uint32_t dataStart = 0;  // the first data byte
  uint32_t dataLength = 0;
  uint32_t end = 0;  // just after the extra bytes
};

struct CCompoundFile {
  std::string bytes;
  uint32_t entriesStart = 0;
  // In file order, the order in which the reader counts entries.
  std::vector<CCompoundPlace> entries;
};

// The bucket of a name among bucketCount (at least 1) buckets.
uint32_t CompoundBucketOf(std::string_view name, uint32_t bucketCount);

// Header, bucket table, then the entries bucket by bucket in ascending
// bucket order, the entries of one bucket in the order given, each but the
// last of its bucket with flag bit 7 set. With no buckets the entries are
// written in the order given, none chained (only a damaged file has no
// buckets). Throws std::invalid_argument for a bucket outside the table or a
// file that passes 4 GiB.
CCompoundFile WriteCompoundFile(const std::vector<CCompoundEntry>& entries, uint32_t bucketCount);

}  // namespace testsupport
