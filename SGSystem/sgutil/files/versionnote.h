#pragma once
// Program versions. A program of this system carries its version in an ELF
// note (owner "Sorrelgate", type 1; docs/formats/version-note.md) that the
// build adds (sg_version_note), as Linux programs have no version resource;
// the version strings are a second note of the same owner. Read by the
// launcher (to find an edition's platform) and by the shared application
// services (the about dialog's strings).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sgutil {

// "major.minor" of the program file's version (the high and the low half
// of its most significant 32 bits, in decimal); empty when the file cannot
// be read, is no ELF file, carries no version note, or the note lacks the
// signature 0xFEEF04BD.
std::u16string GetFileVersionString(const std::u16string& path);

// -1, 0 or 1 as a is lower than, equal to or higher than b: both are split
// at full stops (empty parts dropped) and compared part by part as decimal
// numbers (0 for a part that is none); when the common parts are equal, the
// version with more parts is the higher.
int CompareDottedVersions(const std::u16string& a, const std::u16string& b);

// The reader behind GetFileVersionString, over any source of the file's
// bytes: read(offset, count, bytes) fills bytes with exactly count bytes at
// offset, or answers false. The most significant and least significant
// 32 bits of the version; nothing for a file as above.
struct SFileVersion {
  uint32_t mostSignificant;
  uint32_t leastSignificant;
};
using VersionByteReader =
    std::function<bool(uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes)>;
std::optional<SFileVersion> ReadVersionNote(const VersionByteReader& read);

// The description of the file's first program note (owner "Sorrelgate") of
// that type, checked as the version note is; nothing when the file cannot be
// read or holds none. Type 1 is the version, type 2 the version strings
// (docs/formats/version-note.md).
std::optional<std::vector<uint8_t>> ReadProgramNote(const VersionByteReader& read, uint32_t type);
std::optional<std::vector<uint8_t>> ReadProgramNote(const std::u16string& path, uint32_t type);

}  // namespace sgutil
