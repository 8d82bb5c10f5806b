/*
 * Reads the fixed start of a favorites file in three steps: four magic bytes, one zero byte, then
 * 14 bytes holding a 16-bit index and three 32-bit values. The two free functions turn exceptions
 * derived from std::exception into false, so their callers need no handler. ReadHeader itself lets
 * them through.
 */
#include "launcher/lowlevelfavoritefile.h"

#include <cstring>
#include <exception>

#include "sgutil/core/exception.h"
#include "sgutil/streams/filestream.h"

namespace {

// Reads exactly count bytes; false when the file ends first.
bool ReadExactly(sgutil::TFileStream<char>& stream, void* destination, uint32_t count) {
  return stream.Read(destination, count) == count;
}

int32_t LittleEndian32(const unsigned char* bytes) {
  // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more moved up 24
  // bits would not fit a signed int. FF FF FF FF gives -1.
  return static_cast<int32_t>(
      static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
      static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

bool CLowLevelFavoriteFile::ReadHeader(const std::u16string& path, uint16_t& languageIndex,
                                       int32_t& value1, int32_t& value2, int32_t& value3) {
  m_path = path;
  // Read access, shared with nobody while the header is read: a favorites
  // file being written is not taken for a whole one.
  sgutil::TFileStream<char> stream(path, sgutil::kFileStreamRead |
                                             sgutil::kFileStreamNoReadSharing |
                                             sgutil::kFileStreamNoWriteSharing);
  char magic[4];
  if (!ReadExactly(stream, magic, sizeof magic) || std::memcmp(magic, "HLGS", 4) != 0) {
    return false;
  }
  unsigned char zero = 0xFF;
  if (!ReadExactly(stream, &zero, 1) || zero != 0) return false;
  unsigned char fields[14];
  if (!ReadExactly(stream, fields, sizeof fields)) return false;
  // Low byte first: 48 01 gives 0x0148. Members and outputs are set only here, after the last read
  // has succeeded, so a failed call leaves the caller's variables alone.
  m_languageIndex = static_cast<uint16_t>(fields[0] | fields[1] << 8);
  m_value1 = LittleEndian32(fields + 2);
  m_value2 = LittleEndian32(fields + 6);
  m_value3 = LittleEndian32(fields + 10);
  languageIndex = m_languageIndex;
  value1 = m_value1;
  value2 = m_value2;
  value3 = m_value3;
  return true;
}

bool ReadFavoritesFileHeader(const std::u16string& path, uint16_t& languageIndex) {
  try {
    CLowLevelFavoriteFile file;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    return file.ReadHeader(path, languageIndex, value1, value2, value3);
  } catch (const std::exception&) {
    return false;
  }
}

bool HasFavoritesMagic(const std::u16string& path) {
  try {
    // Opened without the two flags that deny sharing in ReadHeader.
    sgutil::TFileStream<char> stream(path, sgutil::kFileStreamRead);
    char magic[4];
    return ReadExactly(stream, magic, sizeof magic) && std::memcmp(magic, "HLGS", 4) == 0;
  } catch (const std::exception&) {
    return false;
  }
}
