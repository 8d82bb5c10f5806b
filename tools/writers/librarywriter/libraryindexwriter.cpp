/*
 * Assembles the library index file in memory from a common header, a directory and the sections'
 * bytes. Sections and entries are collected first, and Build works out the offsets once their
 * number is known, so it comes after all additions. The tagged record writer and the section
 * functions return plain byte strings that can be passed to AddSection.
 */
#include "librarywriter/libraryindexwriter.h"

#include <stdexcept>

#include "librarywriter/bytes.h"

namespace librarywriter {

namespace {

// Language, two header values and the entry count.
constexpr uint32_t kDirectoryHeaderSize = 9;
// One byte of id, four of offset and four of length, as Build writes them; the offsets depend on
// this sum.
constexpr uint32_t kEntrySize = 9;

std::string GuidBytes(const Guid& id) { return std::string(id.begin(), id.end()); }

}  // namespace

// The 64-bit reserved value is written as two 32-bit halves, the low one first, which brings the
// header to 4 + 2 + 2 + 4 + 4 = 16 bytes.
std::string UreHeader(uint32_t fileType, uint32_t version, uint64_t reserved) {
  return std::string("URES") + U16(fileType) + U16(version) + U32(static_cast<uint32_t>(reserved)) +
         U32(static_cast<uint32_t>(reserved >> 32));
}

void CLibraryIndexWriter::SetHeaderValues(uint16_t language, uint16_t second, uint32_t third) {
  m_language = language;
  m_second = second;
  m_third = third;
}

void CLibraryIndexWriter::SetFileType(uint32_t fileType, uint32_t version) {
  m_fileType = fileType;
  m_version = version;
}

void CLibraryIndexWriter::AddSection(uint32_t id, std::string bytes) {
  // The entry must be added before the section: it takes the current section count as its index
  // and reads the size before the bytes are moved away. Its offset 0 is not used.
  m_entries.push_back(
      {id, 0, static_cast<uint32_t>(bytes.size()), static_cast<int>(m_sections.size())});
  m_sections.push_back(std::move(bytes));
}

void CLibraryIndexWriter::AddEntry(uint32_t id, uint32_t offset, uint32_t length) {
  m_entries.push_back({id, offset, length, -1});
}

// Lays out header, directory and sections in that order. With two entries the directory takes 9 +
// 2 * 9 = 27 bytes, so the first section is at 27, and if it has 10 bytes the second is at 37.
// Entries given as they stand enlarge the directory but add no bytes after it.
std::string CLibraryIndexWriter::Build() const {
  // The count is written in a single byte.
  if (m_entries.size() > 255) throw std::invalid_argument("a directory holds 255 entries");
  // Offsets count from the end of the file header, where the directory
  // begins.
  uint32_t offset = kDirectoryHeaderSize + kEntrySize * static_cast<uint32_t>(m_entries.size());
  std::vector<uint32_t> sectionOffsets;
  for (const std::string& section : m_sections) {
    sectionOffsets.push_back(offset);
    offset += static_cast<uint32_t>(section.size());
  }
  std::string file = UreHeader(m_fileType, m_version, m_reserved) + U16(m_language) +
                     U16(m_second) + U32(m_third) + U8(m_entries.size());
  for (const SEntry& entry : m_entries) {
    const uint32_t at = entry.section < 0 ? entry.offset : sectionOffsets[entry.section];
    file += U8(entry.id) + U32(at) + U32(entry.length);
  }
  for (const std::string& section : m_sections) file += section;
  return file;
}

void CTaggedRecordWriter::Add(uint32_t tag, const std::string& payload) {
  Add(tag, payload, static_cast<uint32_t>(payload.size()));
}

// The stated length changes only the length field; the payload is appended whole. A length size
// other than 1 gives a two-byte field.
void CTaggedRecordWriter::Add(uint32_t tag, const std::string& payload, uint32_t statedLength) {
  m_records += U8(tag) + (m_lengthBytes == 1 ? U8(statedLength) : U16(statedLength)) + payload;
  ++m_count;
}

std::string CTaggedRecordWriter::Build() const { return U8(m_count) + m_records; }

std::string IndexModificationSection(const Guid& id, uint32_t version) {
  return U8(version) + GuidBytes(id);
}

// recordSize is only stated in the header; each identifier is written with its 16 bytes whatever
// the value.
std::string PublicationModificationSection(const std::vector<Guid>& ids, uint32_t version,
                                           uint32_t recordSize) {
  std::string section = U8(version) + U16(static_cast<uint32_t>(ids.size())) + U8(recordSize);
  for (const Guid& id : ids) section += GuidBytes(id);
  return section;
}

// Writes running totals for all publications before the first identifier. Publications with 2, 0
// and 3 documents give the ends 2, 2, 5, so an end equal to the previous one means no documents.
std::string DocumentModificationSection(const std::vector<std::vector<Guid>>& ids, uint32_t version,
                                        uint32_t recordSize) {
  std::string section = U8(version) + U16(static_cast<uint32_t>(ids.size())) + U8(recordSize);
  uint32_t end = 0;
  for (const std::vector<Guid>& documents : ids) {
    end += static_cast<uint32_t>(documents.size());
    section += U32(end);
  }
  for (const std::vector<Guid>& documents : ids) {
    for (const Guid& id : documents) section += GuidBytes(id);
  }
  return section;
}

}  // namespace librarywriter
