#pragma once
// CDocumentIDInfo: the translations between the document numbers of a
// publication (0 to N - 1) and its document IDs, kept in chunk 12 of the
// publication file as two range maps (layout in
// docs/formats/publication.md). The chunk is read on the first lookup and
// kept; a failed read is remembered, so that the next lookup fails at once
// (the chunk's length is checked against the file before anything is
// allocated for it).
//
// Lookups move the file stream's position and the chunk's bit stream, so
// they must not overlap with each other or with other reads of the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sgutil/streams/ibitpackedstream.h"
#include "sgutil/streams/istream.h"

namespace ure {

// One range map: source values in ranges, each translated by an offset or
// element by element.
class CDocumentIDRangeMap {
 public:
  // Reads the map at the stream's position, translating from values at
  // sourceBase to values at targetBase. When identity is already set the
  // map is that identity map over total and reads nothing; a map that is
  // an identity map sets both. Throws CPublicationFileFormatException for
  // a map that runs past the stream, a field wider than 32 bits, or ranges
  // that are not in ascending order or whose elements do not lie inside
  // their records.
  CDocumentIDRangeMap(sgutil::IRBitPackedStream& stream, uint32_t sourceBase, uint32_t targetBase,
                      bool& identity, uint32_t& total);

  // The target of the value; false when no range translates it.
  bool Translate(uint32_t value, uint32_t& target) const;

 private:
  struct SRange {
    uint32_t length = 0;
    uint32_t sourceStart = 0;
    uint32_t targetStart = 0;
    uint32_t elementWidth = 0;
    uint32_t elements = 0;
  };

  sgutil::IRBitPackedStream* m_stream;
  uint32_t m_sourceBase;
  uint32_t m_targetBase;
  bool m_identity = false;
  uint32_t m_total = 0;
  std::vector<SRange> m_ranges;
};

class CDocumentIDInfo {
 public:
  // The chunk at file position 16 + offset; reads nothing yet. The stream
  // must outlive the object.
  CDocumentIDInfo(sgutil::TIRStream<char>& stream, uint32_t offset, uint32_t length);
  ~CDocumentIDInfo();
  CDocumentIDInfo(const CDocumentIDInfo&) = delete;
  CDocumentIDInfo& operator=(const CDocumentIDInfo&) = delete;

  // False without looking when the chunk is empty. Otherwise reads the
  // chunk if needed (throwing CPublicationFileFormatException for a chunk
  // cut short by the file, another version or damaged maps) and looks up.
  // A chunk that failed to load throws the same again without being read.
  bool TranslateNumberToID(uint32_t number, uint32_t& id);
  bool TranslateIDToNumber(uint32_t id, uint32_t& number);

 private:
  struct SFailure {
    std::u16string message;
    int32_t line = 0;
  };

  void Load();
  void LoadChunk();

  sgutil::TIRStream<char>& m_stream;
  uint32_t m_offset;
  uint32_t m_length;
  std::vector<uint8_t> m_bytes;
  std::unique_ptr<sgutil::IRBitPackedStream> m_bits;
  std::unique_ptr<CDocumentIDRangeMap> m_idToNumber;
  std::unique_ptr<CDocumentIDRangeMap> m_numberToID;
  std::optional<SFailure> m_failure;
};

}  // namespace ure
