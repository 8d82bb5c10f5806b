#pragma once
// Fonts private to the process. A private font of Windows (added with
// FR_PRIVATE, removed again at exit) is here an application font of
// fontconfig's current configuration: this process's font lookups see it,
// no other process does, and nothing is written to disk. The system's
// installed fonts are those in fontconfig's configured font folders.
//
// Any thread may call; the calls are serialised.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the top level of one of fontconfig's configured font folders
// holds a file of that name (compared as Windows compares names). The
// Windows fonts folder is flat, so sub-folders are not searched.
bool IsInstalledFontFileName(std::u16string_view fileName);

// Adds the font file (Windows or native path) as an application font.
// A Windows error number: 0; 2 for a missing file; 13 (invalid data) when
// fontconfig finds no font in it.
uint32_t AddPrivateFont(std::u16string_view path);

// Removes every application font of the process.
void RemovePrivateFonts();

// The process's application fonts as fontconfig lists them: the file
// (native path) and the face's full name, one entry per face.
struct SPrivateFontFace {
  std::string file;
  std::string fullName;
};
std::vector<SPrivateFontFace> ListPrivateFonts();

}  // namespace platform
