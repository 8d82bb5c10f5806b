#pragma once
// The bytes of a favorites file (docs/formats/favorites-file.md) and their
// contents: a 19-byte header, then optionally the "XLGS" marker and the
// chunks "0IMM" (anchors) and "0NAM" (a name). Parsing never reads past the
// bytes given and never allocates more than they hold; a chunk that does not
// fit, or whose text or name size is odd, is dropped and ends the chunk
// list. Used by CFavoriteFile and by the fuzz target.

#include <cstdint>
#include <span>
#include <string>

#include "sgutil/text/uuid.h"

namespace ureapputil::favoriteformat {

inline constexpr uint32_t kNoDocument = 0xFFFFFFFF;
inline constexpr uint32_t kNoPosition = 0xFFFFFFFF;
inline constexpr std::size_t kHeaderSize = 19;
// A favorites file is a few hundred bytes; reading stops here, and what lies
// beyond counts as cut off.
inline constexpr std::size_t kMaxReadSize = 1 << 20;

struct SAnchor {
  uint32_t paragraph = 0;
  uint32_t word = 0;
  uint32_t offset = 0;
  bool operator==(const SAnchor&) const = default;
};

struct SContents {
  uint16_t language = 0;
  uint32_t documentId = kNoDocument;
  uint32_t selectionStart = 0;
  uint32_t selectionLength = 0;
  bool hasExtension = false;
  // Whether a whole "0IMM" chunk was read (or computed since).
  bool hasAnchors = false;
  uint8_t anchorVersion = 0;
  uint16_t flags = 0;
  sgutil::CUuid modificationId;
  std::u16string libraryText;  // FENK codes
  SAnchor startAnchor;
  SAnchor endAnchor;
  std::u16string name;  // FENK codes
};

enum class EParse {
  kNotFavorite,  // wrong magic or version, or shorter than the header
  kRead,
};

// Fills contents from the bytes. The header values are set as soon as the
// header is read.
EParse Parse(std::span<const uint8_t> bytes, SContents& contents);

// The file as Save writes it: the header; with the extension, "XLGS", the
// "0IMM" chunk (chunk version 1) when there are anchors and, for a
// non-empty name, "0NAM". A
// library text or name too long for its size field is cut to fit.
std::string Serialize(const SContents& contents);

}  // namespace ureapputil::favoriteformat
