/*
 * Builds favorites files, their chunk bodies and small ELF files as byte strings in memory.
 * Multi-byte numbers go through little-endian helpers, so the output does not depend on the host's
 * byte order. Chunk bodies are made first and handed to the file writer as chunk data, while notes
 * are laid out as records and wrapped by one shared ELF writer.
 */
#include "launcherwriters/launcherwriters.h"

#include <cstddef>

namespace launcherwriters {

namespace {

void Put(std::string& bytes, uint64_t value, int size) {
  // Lowest byte first, higher bytes dropped: 0x1234 with size 2 gives 34 12. The size must not
  // exceed 8, the width of the value.
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

void PutAt(std::string& bytes, std::size_t offset, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void PutNote(std::string& bytes, const std::string& owner, uint32_t type,
             const std::string& description) {
  // The name size counts the terminating zero but not the padding: "Sorrelgate" gives 11, and one
  // more zero brings header and name to 24 bytes. Padding is measured from the start of the
  // buffer, so it must hold whole notes only.
  Put(bytes, owner.size() + 1, 4);
  Put(bytes, description.size(), 4);
  Put(bytes, type, 4);
  bytes += owner;
  bytes += '\0';
  while (bytes.size() % 4 != 0) bytes += '\0';
  bytes += description;
  while (bytes.size() % 4 != 0) bytes += '\0';
}

}  // namespace

std::string FavoriteAnchorBody(const SFavoriteAnchors& anchors) {
  std::string body;
  Put(body, anchors.version, 1);
  Put(body, anchors.flags, 2);
  body.append(reinterpret_cast<const char*>(anchors.guid), sizeof anchors.guid);
  Put(body,
      anchors.textSize < 0 ? 2 * anchors.libraryText.size()
                           : static_cast<uint64_t>(anchors.textSize),
      2);
  for (char16_t code : anchors.libraryText) Put(body, code, 2);
  for (uint32_t value : anchors.values) Put(body, value, 4);
  return body;
}

std::string FavoriteNameBody(const std::u16string& name, int64_t nameSize) {
  std::string body;
  Put(body, 0, 1);
  Put(body, nameSize < 0 ? 2 * name.size() : static_cast<uint64_t>(nameSize), 4);
  for (char16_t code : name) Put(body, code, 2);
  return body;
}

std::string FavoriteFileBytes(const SFavoriteFile& file) {
  std::string bytes = "HLGS";
  Put(bytes, 0, 1);
  Put(bytes, file.language, 2);
  Put(bytes, file.documentId, 4);
  Put(bytes, file.start, 4);
  Put(bytes, file.length, 4);
  // Without the extension the file ends here, after 19 bytes, and any chunks given are ignored.
  if (!file.extension) return bytes;
  bytes += "XLGS";
  for (const SFavoriteChunk& chunk : file.chunks) {
    bytes += chunk.tag;
    // The body is written whole even when the stated length differs from its size.
    Put(bytes, chunk.length < 0 ? chunk.body.size() : static_cast<uint64_t>(chunk.length), 4);
    bytes += chunk.body;
  }
  return bytes;
}

std::string FavoritesHeader(uint16_t languageIndex, uint8_t byteAfterMagic) {
  std::string bytes = "HLGS";
  bytes += static_cast<char>(byteAfterMagic);
  Put(bytes, languageIndex, 2);
  Put(bytes, 0xFFFFFFFF, 4);
  Put(bytes, 1, 4);
  Put(bytes, 2, 4);
  return bytes;
}

std::string ElfWithVersionNote(const SVersionNote& note) {
  std::string notes;
  if (note.otherNoteFirst) PutNote(notes, "GNU", 1, std::string(16, '\x5A'));
  std::string description;
  Put(description, note.signature, 4);
  Put(description, note.mostSignificant, 4);
  Put(description, note.leastSignificant, 4);
  PutNote(notes, "Sorrelgate", 1, description);
  return ElfWithNotes(notes, note.is64);
}

std::string ElfWithProgramNote(uint32_t type, const std::string& description) {
  std::string notes;
  PutNote(notes, "Sorrelgate", type, description);
  return ElfWithNotes(notes, true);
}

std::string ElfWithNotes(const std::string& notes, bool is64) {
  const std::size_t headerSize = is64 ? 64 : 52;
  const std::size_t entrySize = is64 ? 64 : 40;
  std::string bytes(headerSize, '\0');
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x
  // escape.
  bytes.replace(0, 4,
                "\x7F"
                "ELF");
  bytes[4] = is64 ? 2 : 1;   // class
  bytes[5] = 1;              // little-endian
  bytes[6] = 1;              // version
  PutAt(bytes, 0x10, 2, 2);  // executable
  PutAt(bytes, 0x12, is64 ? 62 : 3, 2);
  PutAt(bytes, 0x14, 1, 4);
  const std::size_t notesOffset = bytes.size();
  // The section table starts at a multiple of 8: 36 bytes of notes after a 64-byte header end at
  // 100, so the table goes to 104.
  bytes += notes;
  while (bytes.size() % 8 != 0) bytes += '\0';
  const std::size_t tableOffset = bytes.size();
  bytes += std::string(entrySize, '\0');  // the null section
  std::string entry(entrySize, '\0');
  PutAt(entry, 4, 7, 4);  // SHT_NOTE
  if (is64) {
    PutAt(entry, 0x18, notesOffset, 8);
    // The size leaves out the alignment zeros, so a reader does not take them for another note.
    PutAt(entry, 0x20, notes.size(), 8);
  } else {
    PutAt(entry, 0x10, notesOffset, 4);
    PutAt(entry, 0x14, notes.size(), 4);
  }
  bytes += entry;
  if (is64) {
    // The table offset is known only now, so the header is patched last. The program header fields
    // stay zero, and the notes are reachable through the section table alone.
    PutAt(bytes, 0x28, tableOffset, 8);
    PutAt(bytes, 0x34, headerSize, 2);
    PutAt(bytes, 0x3A, entrySize, 2);
    PutAt(bytes, 0x3C, 2, 2);
  } else {
    PutAt(bytes, 0x20, tableOffset, 4);
    PutAt(bytes, 0x28, headerSize, 2);
    PutAt(bytes, 0x2E, entrySize, 2);
    PutAt(bytes, 0x30, 2, 2);
  }
  return bytes;
}

}  // namespace launcherwriters
