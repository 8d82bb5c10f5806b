#pragma once
// The names of the files a reading is saved into: a document's title made
// into a file name that every file system here takes, and the first such
// name in a folder that is not taken yet ("T.wav", then "T (2).wav", ...).
//
// A title comes from the library and may hold anything: characters a file
// name cannot hold (path separators among them) and control characters
// become ".", odd spaces become plain spaces, zero-width spaces go, and the
// name is cut to kMaxBaseBytes bytes of UTF-8 (never inside a character),
// which leaves room for the counter and the extension within the file
// systems' 255 bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace audiofilename {

inline constexpr size_t kMaxBaseBytes = 200;
inline constexpr size_t kMaxFileNameBytes = 255;

// The title as the start of a file name, within kMaxBaseBytes.
std::u16string MakeBaseName(const std::u16string& title);
// base, " (counter)" for a counter above 1, and the extension (with its
// dot).
std::u16string MakeNumberedName(const std::u16string& base, uint32_t counter,
                                const std::u16string& extension);
// The path in the folder for a new file named after the title (behind the
// prefix and one space when the prefix is not empty): the first numbered
// name from 1 on that names neither a file nor a folder.
std::u16string MakeDocumentFileName(const std::u16string& folder, const std::u16string& extension,
                                    const std::u16string& prefix, const std::u16string& title);
// The bytes the text takes in UTF-8; a lone surrogate counts as the
// three bytes of the replacement character it becomes.
size_t Utf8Length(const std::u16string& text);

}  // namespace audiofilename
