#pragma once
// Writers of the files the launcher reads: favorites headers and programs
// that carry a version note (docs/formats/favorites-header.md,
// docs/formats/version-note.md).

#include <cstdint>
#include <string>

namespace launcherwriters {

// The 19 bytes of a favorites header: "HLGS", the byte after the magic (0
// in a favorites file), the language index and three 32-bit values.
std::string FavoritesHeader(uint16_t languageIndex, uint8_t byteAfterMagic = 0);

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
