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

// A rule says that a source document, or a range of its paragraphs, corresponds
// to a target document or a range of its paragraphs. A range that is absent
// holds -1 in both values and stands for the whole document; as the resolver
// reads a range, a last value of 0 leaves it open at its end and a first
// value of 0 counts it from 1.
class CSynchronizationRule {
 public:
  CSynchronizationRule(int32_t targetKey, int32_t targetFirst, int32_t targetLast,
                       int32_t sourceKey, int32_t sourceFirst, int32_t sourceLast)
      : m_targetKey(targetKey),
        m_targetFirst(targetFirst),
        m_targetLast(targetLast),
        m_sourceKey(sourceKey),
        m_sourceFirst(sourceFirst),
        m_sourceLast(sourceLast) {}
  // Without a source range.
  CSynchronizationRule(int32_t targetKey, int32_t targetFirst, int32_t targetLast,
                       int32_t sourceKey)
      : CSynchronizationRule(targetKey, targetFirst, targetLast, sourceKey, -1, -1) {}
  // Without a target range; the tag tells it from the overload above.
  struct SourceRange {};
  CSynchronizationRule(int32_t targetKey, int32_t sourceKey, int32_t sourceFirst,
                       int32_t sourceLast, SourceRange)
      : CSynchronizationRule(targetKey, -1, -1, sourceKey, sourceFirst, sourceLast) {}
  // Without either range.
  CSynchronizationRule(int32_t targetKey, int32_t sourceKey)
      : CSynchronizationRule(targetKey, -1, -1, sourceKey, -1, -1) {}
  CSynchronizationRule(const CSynchronizationRule&) = default;
  CSynchronizationRule& operator=(const CSynchronizationRule&) = default;
  virtual ~CSynchronizationRule() = default;

  bool HasTargetRange() const { return m_targetFirst != -1; }
  bool HasSourceRange() const { return m_sourceFirst != -1; }
  int32_t GetTargetKey() const { return m_targetKey; }
  int32_t GetTargetFirst() const { return m_targetFirst; }
  int32_t GetTargetLast() const { return m_targetLast; }
  int32_t GetSourceKey() const { return m_sourceKey; }
  int32_t GetSourceFirst() const { return m_sourceFirst; }
  int32_t GetSourceLast() const { return m_sourceLast; }
  bool operator==(const CSynchronizationRule&) const = default;

 private:
  int32_t m_targetKey;
  int32_t m_targetFirst;
  int32_t m_targetLast;
  int32_t m_sourceKey;
  int32_t m_sourceFirst;
  int32_t m_sourceLast;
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
