#pragma once
// CLibrarySynchronizationInfo: the synchronization rules between the
// library's publications, kept in the library information file (layout in
// docs/formats/libraryinformation.md): rule records with two hash tables
// over them, one by source key and one by target key. The chunk is read
// whole into memory; look-ups read it without changing anything, so they
// need no lock and may run from any thread.

#include <cstdint>
#include <vector>

#include "sgutil/streams/istream.h"

namespace ure {

// A rule links a source key to a target key, each side optionally qualified
// by two values; an absent value is -1.
struct CSynchronizationRule {
  int32_t sourceKey = -1;
  int32_t sourceValue1 = -1;
  int32_t sourceValue2 = -1;
  int32_t targetKey = -1;
  int32_t targetValue1 = -1;
  int32_t targetValue2 = -1;
  bool operator==(const CSynchronizationRule&) const = default;
};

class CLibrarySynchronizationInfo {
 public:
  // Reads length bytes from the stream's position. Throws
  // CLibraryFileFormatException (ureformats/library/libraryinformationexceptions.h)
  // with "Invalid Library Synchronization Information version." for another
  // version, and for a chunk cut short, areas that do not fit it or widths
  // above 32 bits. Errors of the stream propagate.
  CLibrarySynchronizationInfo(sgutil::TIRStream<char>& stream, uint32_t length);
  CLibrarySynchronizationInfo(const CLibrarySynchronizationInfo&) = delete;
  CLibrarySynchronizationInfo& operator=(const CLibrarySynchronizationInfo&) = delete;

  // The rules whose source (target) key is the key, in the order of their
  // chain node; false, with rules empty, when no rule has that key. Throws
  // CLibraryFileFormatException for chains or records that lie outside
  // their areas.
  bool GetRulesBySource(uint32_t key, std::vector<CSynchronizationRule>& rules) const;
  bool GetRulesByTarget(uint32_t key, std::vector<CSynchronizationRule>& rules) const;

 private:
  bool Find(bool bySource, uint32_t key, std::vector<CSynchronizationRule>& rules) const;
  uint32_t Read(uint64_t position, uint32_t width) const;
  CSynchronizationRule ReadRule(uint32_t record) const;

  std::vector<uint8_t> m_bytes;
  uint32_t m_bucketCount = 0;
  uint32_t m_sourceUnits = 0;
  uint32_t m_targetUnits = 0;
  uint32_t m_unitWidth = 0;
  uint32_t m_keyWidth = 0;
  uint32_t m_valueWidth = 0;
  uint32_t m_sourceFlagWidth = 0;
  uint32_t m_targetFlagWidth = 0;
  uint64_t m_sourceBuckets = 0;
  uint64_t m_targetBuckets = 0;
  uint64_t m_sourceChains = 0;
  uint64_t m_targetChains = 0;
  uint64_t m_records = 0;
  uint64_t m_recordWidth = 0;
};

}  // namespace ure
