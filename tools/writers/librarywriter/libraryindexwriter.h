#pragma once
// Writers of the library index file (docs/formats/ures.md): the common file
// header, the section directory with its sections, and the small sections
// (tagged property records, modification identifiers).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace librarywriter {

// A 16-byte identifier as stored: 32-bit, 16-bit and 16-bit little-endian
// fields, then 8 bytes.
using Guid = std::array<uint8_t, 16>;

// The 16-byte common header: "URES", the file type, the version and the
// reserved bytes.
std::string UreHeader(uint32_t fileType, uint32_t version, uint64_t reserved = 0);

class CLibraryIndexWriter {
 public:
  void SetHeaderValues(uint16_t language, uint16_t second, uint32_t third);
  // The header's type and version (1 and 3 unless changed).
  void SetFileType(uint32_t fileType, uint32_t version);
  void SetReserved(uint64_t reserved) { m_reserved = reserved; }

  // A section whose bytes follow the directory, in the order added, with a
  // directory entry that points at them.
  void AddSection(uint32_t id, std::string bytes);
  // A directory entry as given, pointing anywhere (it counts from the end of
  // the file header).
  void AddEntry(uint32_t id, uint32_t offset, uint32_t length);

  // The file.
  std::string Build() const;

 private:
  struct SEntry {
    uint32_t id;
    uint32_t offset;
    uint32_t length;
    // Index into m_sections, or -1 for an entry given as it stands.
    int section;
  };

  uint32_t m_fileType = 1;
  uint32_t m_version = 3;
  uint64_t m_reserved = 0;
  uint16_t m_language = 0;
  uint16_t m_second = 0;
  uint32_t m_third = 0;
  std::vector<SEntry> m_entries;
  std::vector<std::string> m_sections;
};

// A tagged record list: a count, then per record the tag, the payload length
// (lengthBytes wide) and the payload.
class CTaggedRecordWriter {
 public:
  explicit CTaggedRecordWriter(uint32_t lengthBytes = 1) : m_lengthBytes(lengthBytes) {}

  // A record whose length field is the payload's size, or the given one.
  void Add(uint32_t tag, const std::string& payload);
  void Add(uint32_t tag, const std::string& payload, uint32_t statedLength);

  std::string Build() const;

 private:
  uint32_t m_lengthBytes;
  uint32_t m_count = 0;
  std::string m_records;
};

// Section 19: version, then the index's identifier.
std::string IndexModificationSection(const Guid& id, uint32_t version = 1);
// Section 20: one identifier per publication.
std::string PublicationModificationSection(const std::vector<Guid>& ids, uint32_t version = 1,
                                           uint32_t recordSize = 16);
// Section 21: the identifiers of each publication's documents, the end
// table computed from them.
std::string DocumentModificationSection(const std::vector<std::vector<Guid>>& ids,
                                        uint32_t version = 1, uint32_t recordSize = 16);

}  // namespace librarywriter
