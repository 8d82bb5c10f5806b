#pragma once
// The body of the favorites file's fuzz target (testing/fuzz/favoritefile_fuzz.cpp),
// also run over generated inputs by the test program: any bytes are parsed
// and saved to memory (saving what was read and parsing it again gives the
// same contents), then read as a file, resolved and re-anchored against a
// fixture document: the selection ends inside the text or has no position.
// A fault ends the process.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "favoritefixtures/favoritefixtures.h"
#include "platform/system/utf.h"
#include "ureapputil/favorites/favoritefile.h"
#include "ureapputil/favorites/internal/favoritefileformat.h"

namespace favoritefilefuzzing {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

inline int RunFavoriteFile(const uint8_t* data, std::size_t size) {
  namespace format = ureapputil::favoriteformat;
  const std::span<const uint8_t> bytes(data, size);
  format::SContents contents;
  if (format::Parse(bytes, contents) == format::EParse::kRead) {
    const std::string saved = format::Serialize(contents);
    format::SContents again;
    Check(format::Parse(std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()),
                        again) == format::EParse::kRead);
    Check(format::Serialize(again) == saved);
  }

  static const std::string path = "/tmp/favoritefile_fuzz-" + std::to_string(getpid()) + ".sgfav";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  static favoritefixtures::CFavoriteLibrary library(
      "Psalm one\nBlessed is the man that walketh not\nAmen");
  ureapputil::CFavoriteFile favorite;
  uint16_t language = 0;
  uint32_t id = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  if (favorite.Read(platform::FromUtf8(path), language, id, start, length)) {
    favorite.ResolveInLibrary(library);
    favorite.Update(*library.Document(), *library.Index(), false);
    const uint64_t textLength = library.Document()->GetTextLength();
    Check(favorite.GetSelectionStart() == format::kNoPosition ||
          uint64_t{favorite.GetSelectionStart()} + favorite.GetSelectionLength() <= textLength);
  }
  std::remove(path.c_str());
  return 0;
}

}  // namespace favoritefilefuzzing
