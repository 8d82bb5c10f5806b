#pragma once
// The header of a favorites file, as far as the launcher needs it: the magic
// "HLGS", a zero byte, the FENK language index of the favorites (16 bits)
// and three 32-bit values, little-endian (docs/formats/favorites-header.md).

#include <cstdint>
#include <string>

class CLowLevelFavoriteFile {
 public:
  // Opens the file and reads its header. True with the language index and the
  // three values stored and copied to the outputs; false, the outputs
  // untouched, for a file whose header is not a favorites header. Throws the
  // file stream's exceptions for a file that cannot be opened or ends inside
  // the header. The file is closed in every case.
  bool ReadHeader(const std::u16string& path, uint16_t& languageIndex, int32_t& value1,
                  int32_t& value2, int32_t& value3);

 private:
  std::u16string m_path;
  uint16_t m_languageIndex = 0;
  int32_t m_value1 = -1;
  int32_t m_value2 = 0;
  int32_t m_value3 = 0;
};

// True with the file's language index when the file has a favorites header;
// false for any other file and for any failure to read it. Never throws.
bool ReadFavoritesFileHeader(const std::u16string& path, uint16_t& languageIndex);

// Whether the file begins with the favorites magic "HLGS", whatever follows
// (a favorites file of a version the launcher does not know); false for any
// failure to read it. Never throws.
bool HasFavoritesMagic(const std::u16string& path);
