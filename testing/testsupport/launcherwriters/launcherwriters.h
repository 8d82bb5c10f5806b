#pragma once
// Writers of the files the launcher reads: favorites headers and programs
// that carry a version note (docs/formats/favorites-header.md,
// docs/formats/version-note.md).

#include <cstdint>
#include <string>
#include <vector>

namespace launcherwriters {

// The 19 bytes of a favorites header: "HLGS", the byte after the magic (0
// in a favorites file), the language index and three 32-bit values.
std::string FavoritesHeader(uint16_t languageIndex, uint8_t byteAfterMagic = 0);

// A whole favorites file (docs/formats/favorites-file.md), written field by
// field for the favorites file's readers; sizes and lengths may be given
// wrong on purpose.
struct SFavoriteChunk {
  std::string tag;      // four bytes
  std::string body;     // the bytes after the length field
  int64_t length = -1;  // the length field; -1 for the body's size
};
struct SFavoriteFile {
  uint16_t language = 0;
  uint32_t documentId = 0xFFFFFFFF;
  uint32_t start = 0;
  uint32_t length = 0;
  bool extension = false;
  std::vector<SFavoriteChunk> chunks;
};
struct SFavoriteAnchors {
  uint8_t version = 1;
  uint16_t flags = 0x1F;
  uint8_t guid[16] = {};
  std::u16string libraryText;
  uint32_t values[6] = {};  // start paragraph, word, offset; end paragraph, word, offset
  int64_t textSize = -1;    // the text size field; -1 for twice the text's length
};
// The body of an anchor chunk and of a name chunk (name size -1: twice the
// name's length).
std::string FavoriteAnchorBody(const SFavoriteAnchors& anchors);
std::string FavoriteNameBody(const std::u16string& name, int64_t nameSize = -1);
std::string FavoriteFileBytes(const SFavoriteFile& file);

struct SVersionNote {
  uint32_t signature = 0xFEEF04BD;
  uint32_t mostSignificant = 0;
  uint32_t leastSignificant = 0;
  bool is64 = true;
  // A note of another owner before the version note.
  bool otherNoteFirst = false;
};

// A minimal little-endian ELF file whose one note section holds the note.
std::string ElfWithVersionNote(const SVersionNote& note);
// A minimal ELF file whose one note section holds the note section bytes
// given, or one program note (owner "Sorrelgate") of that type.
std::string ElfWithNotes(const std::string& notes, bool is64);
std::string ElfWithProgramNote(uint32_t type, const std::string& description);

}  // namespace launcherwriters
