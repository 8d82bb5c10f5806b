#pragma once
// Writers of the library information file (docs/formats/libraryinformation.md):
// the file with its chunks, the library properties, the catalogue entries,
// the groups, the hashed word tables and the synchronization information.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace librarywriter {

class CLibraryInformationWriter {
 public:
  // The header's type and version (6 and 1 unless changed).
  void SetFileType(uint32_t fileType, uint32_t version);
  // A chunk, in the order added.
  void AddChunk(uint32_t id, const std::string& payload);
  std::string Build() const;

 private:
  uint32_t m_fileType = 6;
  uint32_t m_version = 1;
  uint32_t m_count = 0;
  std::string m_chunks;
};

// Chunk 0 records: texts by tag (16-bit for tags 0, 1 and 7, 8-bit narrow
// text otherwise) and the language (tag 4) when it is not 0xFFFF.
std::string LibraryPropertiesChunk(const std::vector<std::pair<uint32_t, std::string>>& texts,
                                   uint16_t language = 0xFFFF);
// A 16-bit text field: its byte length, then the code units.
std::string WideText(const fenk::CFENKString& text);
// An 8-bit text field: its byte length, then the bytes.
std::string NarrowText(const std::string& text);

// Chunk 1: named entries (names and a catalogue record) and further
// entries (a record alone), records as CTitleInfoRecordWriter builds them.
struct SNamedEntry {
  std::string firstName;
  std::string secondName;
  std::string record;
};
std::string EntriesChunk(const std::vector<SNamedEntry>& named,
                         const std::vector<std::string>& further);

// Chunk 3.
struct SGroup {
  fenk::CFENKString name;
  fenk::CFENKString caption;
  std::vector<uint16_t> members;
};
std::string GroupsChunk(const std::vector<SGroup>& groups);

// Chunks 2, 4 and 6: each word with its values (attribute bits, entry
// number), chained in its bucket in the order given.
struct SWordValues {
  fenk::CFENKString word;
  std::vector<std::pair<uint8_t, uint16_t>> values;
};
std::string WordTableChunk(const std::vector<SWordValues>& words, uint32_t bucketCount = 2003,
                           uint32_t attributeFormat = 1);
// The bucket a table of bucketCount buckets puts the word in.
uint32_t WordBucket(const fenk::CFENKString& word, uint32_t bucketCount);

// Chunk 5: the rules in record order; a side whose flag is set has no
// values. Each key's records are kept in one chain node per table, in
// record order, nodes ascending by key.
struct SSyncRule {
  uint32_t sourceKey;
  uint32_t targetKey;
  uint32_t sourceFlag = 0;
  uint32_t sourceValue1 = 0;
  uint32_t sourceValue2 = 0;
  uint32_t targetFlag = 0;
  uint32_t targetValue1 = 0;
  uint32_t targetValue2 = 0;
};
std::string SynchronizationChunk(const std::vector<SSyncRule>& rules, uint32_t bucketCount = 7,
                                 uint32_t version = 1);

}  // namespace librarywriter
