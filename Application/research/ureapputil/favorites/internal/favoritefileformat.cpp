#include "ureapputil/favorites/internal/favoritefileformat.h"

#include <algorithm>
#include <cstring>

namespace ureapputil::favoriteformat {

namespace {

// A checked cursor over the file's bytes: every read answers false, and
// moves nothing, when fewer bytes are left than it needs.
class CFavoriteCursor {
 public:
  explicit CFavoriteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  std::size_t Left() const { return m_bytes.size() - m_position; }
  bool Bytes(void* destination, std::size_t count) {
    if (count > Left()) return false;
    std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
  }
  bool Skip(uint64_t count) {
    if (count > Left()) return false;
    m_position += static_cast<std::size_t>(count);
    return true;
  }
  template <class T>
  bool Number(T& value) {
    uint8_t raw[sizeof(T)];
    if (!Bytes(raw, sizeof raw)) return false;
    uint64_t result = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) result |= static_cast<uint64_t>(raw[i]) << (8 * i);
    value = static_cast<T>(result);
    return true;
  }
  // size bytes of codes; false for an odd size or one past the end.
  bool Codes(uint64_t size, std::u16string& codes) {
    if (size % 2 != 0 || size > Left()) return false;
    codes.resize(static_cast<std::size_t>(size / 2));
    for (char16_t& code : codes) {
      uint16_t value = 0;
      Number(value);
      code = value;
    }
    return true;
  }

 private:
  std::span<const uint8_t> m_bytes;
  std::size_t m_position = 0;
};

bool ReadAnchor(CFavoriteCursor& cursor, SAnchor& anchor) {
  return cursor.Number(anchor.paragraph) && cursor.Number(anchor.word) &&
         cursor.Number(anchor.offset);
}

// The body of "0IMM" after its tag; the contents change only when the whole
// chunk is there.
bool ReadAnchorChunk(CFavoriteCursor& cursor, SContents& contents) {
  uint32_t length = 0;
  uint8_t version = 0;
  uint16_t flags = 0;
  uint8_t guid[16];
  uint16_t textSize = 0;
  std::u16string text;
  SAnchor start;
  SAnchor end;
  if (!cursor.Number(length) || !cursor.Number(version) || !cursor.Number(flags) ||
      !cursor.Bytes(guid, sizeof guid) || !cursor.Number(textSize) ||
      !cursor.Codes(textSize, text) || !ReadAnchor(cursor, start) || !ReadAnchor(cursor, end)) {
    return false;
  }
  contents.hasAnchors = true;
  contents.anchorVersion = version;
  contents.flags = flags;
  std::memcpy(static_cast<void*>(&contents.modificationId), guid, sizeof guid);
  contents.libraryText = std::move(text);
  contents.startAnchor = start;
  contents.endAnchor = end;
  return true;
}

bool ReadNameChunk(CFavoriteCursor& cursor, SContents& contents) {
  uint32_t length = 0;
  uint8_t version = 0;
  uint32_t nameSize = 0;
  std::u16string name;
  if (!cursor.Number(length) || !cursor.Number(version) || !cursor.Number(nameSize) ||
      !cursor.Codes(nameSize, name)) {
    return false;
  }
  contents.name = std::move(name);
  return true;
}

void Put(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

void PutCodes(std::string& bytes, const std::u16string& codes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Put(bytes, codes[i], 2);
}

void PutAnchor(std::string& bytes, const SAnchor& anchor) {
  Put(bytes, anchor.paragraph, 4);
  Put(bytes, anchor.word, 4);
  Put(bytes, anchor.offset, 4);
}

}  // namespace

EParse Parse(std::span<const uint8_t> bytes, SContents& contents) {
  CFavoriteCursor cursor(bytes.first(std::min(bytes.size(), kMaxReadSize)));
  char magic[4];
  uint8_t version = 0xFF;
  if (!cursor.Bytes(magic, sizeof magic) || std::memcmp(magic, "HLGS", 4) != 0)
    return EParse::kNotFavorite;
  if (!cursor.Number(version) || version != 0) return EParse::kNotFavorite;
  if (cursor.Left() < kHeaderSize - 5) return EParse::kNotFavorite;
  cursor.Number(contents.language);
  cursor.Number(contents.documentId);
  cursor.Number(contents.selectionStart);
  cursor.Number(contents.selectionLength);
  contents.hasExtension = false;
  // The marker is looked for only when at least 5 bytes follow the header.
  char marker[4];
  if (cursor.Left() < 5 || !cursor.Bytes(marker, sizeof marker) ||
      std::memcmp(marker, "XLGS", 4) != 0) {
    return EParse::kRead;
  }
  contents.hasExtension = true;
  char tag[4];
  while (cursor.Left() >= 4) {
    cursor.Bytes(tag, sizeof tag);
    bool whole = false;
    if (std::memcmp(tag, "0NAM", 4) == 0) {
      whole = ReadNameChunk(cursor, contents);
    } else if (std::memcmp(tag, "0IMM", 4) == 0) {
      whole = ReadAnchorChunk(cursor, contents);
    } else {
      uint32_t length = 0;
      whole = cursor.Number(length) && cursor.Skip(length);
    }
    // A chunk cut short ends the list; what was read before it stays.
    if (!whole) break;
  }
  return EParse::kRead;
}

std::string Serialize(const SContents& contents) {
  std::string bytes = "HLGS";
  Put(bytes, 0, 1);
  Put(bytes, contents.language, 2);
  Put(bytes, contents.documentId, 4);
  Put(bytes, contents.selectionStart, 4);
  Put(bytes, contents.selectionLength, 4);
  // A marker with no chunk behind it reads as a header-only file anyway.
  if (!contents.hasExtension || (!contents.hasAnchors && contents.name.empty())) return bytes;
  bytes += "XLGS";
  // Anchors that were never read or computed are not written as zeros: the
  // next opening would take them for the start of the document, where the
  // favorite's own place is anchored anew when the chunk is absent.
  if (contents.hasAnchors) {
    const std::size_t textCodes = std::min<std::size_t>(contents.libraryText.size(), 0xFFFF / 2);
    bytes += "0IMM";
    Put(bytes, 45 + 2 * textCodes, 4);
    Put(bytes, 1, 1);
    Put(bytes, contents.flags, 2);
    bytes.append(reinterpret_cast<const char*>(&contents.modificationId),
                 sizeof contents.modificationId);
    Put(bytes, 2 * textCodes, 2);
    PutCodes(bytes, contents.libraryText, textCodes);
    PutAnchor(bytes, contents.startAnchor);
    PutAnchor(bytes, contents.endAnchor);
  }
  const std::size_t nameCodes = std::min<std::size_t>(contents.name.size(), 0x7FFFFFF0);
  if (nameCodes != 0) {
    bytes += "0NAM";
    Put(bytes, 2 * nameCodes + 5, 4);
    Put(bytes, 0, 1);
    Put(bytes, 2 * nameCodes, 4);
    PutCodes(bytes, contents.name, nameCodes);
  }
  return bytes;
}

}  // namespace ureapputil::favoriteformat
