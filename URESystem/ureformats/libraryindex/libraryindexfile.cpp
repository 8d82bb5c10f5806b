#include "ureformats/libraryindex/libraryindexfile.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/stream.h"
#include "ureformats/internal/modificationsection.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kSource = u"libraryindexfile";

constexpr uint32_t kLibraryIndexType = 1;
constexpr uint32_t kLibraryIndexVersion = 3;
// Section id, offset and length.
constexpr uint32_t kIndexFileEntrySize = 9;

// Sections that no decoder reads; their entries are kept but never handed
// out, so they are not checked either.
bool IsUnusedSection(uint32_t id) { return id >= 6 && id <= 8; }

[[noreturn]] void ThrowDirectoryCut() {
  throw CInvalidLibraryIndexFileFormatException(u"The library index directory is cut short.",
                                                kSource, __LINE__);
}

[[noreturn]] void ThrowSectionOutside(uint32_t id, uint32_t offset, uint32_t length,
                                      uint32_t fileLength) {
  throw CInvalidLibraryIndexFileFormatException(
      u"Library index section " + Decimal(id) + u" (offset " + Decimal(offset) + u", length " +
          Decimal(length) + u") does not lie inside the file of " + Decimal(fileLength) +
          u" bytes.",
      kSource, __LINE__);
}

}  // namespace

CLibraryIndexFile::CLibraryIndexFile(sgutil::IStreamBuffer& buffer) {
  sgutil::TStream<char> stream(&buffer);
  const CUREFileHeader header(stream, 0);
  if (header.GetFileType() != kLibraryIndexType) {
    throw CInvalidLibraryIndexFileFormatException(u"The file was not a library index file.",
                                                  kSource, __LINE__);
  }
  if (header.GetVersion() != kLibraryIndexVersion) {
    throw CInvalidLibraryIndexFileFormatException(u"Invalid library index file version.", kSource,
                                                  __LINE__);
  }

  // The directory's head, then its entries, each in one read: the file is
  // read without a buffer, and a library's first query opens it.
  unsigned char head[9];
  if (!ReadExactly(stream, head, sizeof head)) ThrowDirectoryCut();
  m_language = sgutil::LoadU16(head);
  m_secondValue = sgutil::LoadU16(head + 2);
  m_thirdValue = sgutil::LoadU32(head + 4);
  const uint8_t count = head[8];
  unsigned char entries[255 * kIndexFileEntrySize];
  if (!ReadExactly(stream, entries, count * kIndexFileEntrySize)) ThrowDirectoryCut();
  for (uint32_t entry = 0; entry < count; ++entry) {
    const unsigned char* bytes = entries + entry * kIndexFileEntrySize;
    const uint8_t id = bytes[0];
    if (id > kMaxSectionId) continue;
    // A later entry of the same id replaces the earlier one.
    m_sections[id] = {id, true, sgutil::LoadU32(bytes + 1), sgutil::LoadU32(bytes + 5)};
  }

  // Every section handed out must lie inside the file, so that its decoder
  // never reads past the data.
  const uint64_t fileLength = stream.GetLength();
  for (const SSection& section : m_sections) {
    if (!section.present || IsUnusedSection(section.id)) continue;
    const uint64_t end =
        uint64_t{CUREFileHeader::GetHeaderSize()} + section.offset + section.length;
    if (end > fileLength) {
      ThrowSectionOutside(section.id, section.offset, section.length,
                          static_cast<uint32_t>(fileLength));
    }
  }
}

bool CLibraryIndexFile::FindSection(uint32_t id, uint32_t& offset, uint32_t& length) const {
  if (id > kMaxSectionId || IsUnusedSection(id) || !m_sections[id].present) return false;
  offset = m_sections[id].offset;
  length = m_sections[id].length;
  return true;
}

fenk::CModificationInfo ReadIndexModificationInfo(sgutil::TIRStream<char>& stream) {
  uint8_t version = 0;
  uint8_t identifier[internal::kIdentifierSize];
  if (!ReadU8(stream, version)) {
    throw CModificationDataFormatException(u"The modification information is cut short.",
                                           u"libraryindex", __LINE__);
  }
  if (version != 1) {
    throw CModificationDataFormatException(u"The modification information is a different version.",
                                           u"libraryindex", __LINE__);
  }
  if (!ReadExactly(stream, identifier, sizeof identifier)) {
    throw CModificationDataFormatException(u"The modification information is cut short.",
                                           u"libraryindex", __LINE__);
  }
  return internal::IdentifierAt(identifier);
}

}  // namespace ure
