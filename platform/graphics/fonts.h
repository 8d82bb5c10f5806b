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

// Starts loading the system's font configuration on a thread of its own
// and returns at once: the first font a program makes would otherwise wait
// the load out. For a program that shows text, early in main.
void PreloadFontConfiguration();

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

// Counts the changes of the font configuration: loaded anew after its
// files or a user's configuration changed, or application fonts added or
// removed. A font made, or a face answered, under an earlier count may
// name another file than the same request names now: what callers keep of
// them holds while the count stays the same. Starts at 0.
uint64_t GetFontConfigurationGeneration();

// --- What the Windows font registry keys answer -------------------------------
// Face names are compared as fontconfig compares families (case and blanks
// ignored). Installed and application fonts count alike.

// Whether fontconfig has a font of that family.
bool HasFontFamily(std::u16string_view faceName);

// The face that stands in for a face name that no font has, as Windows'
// "FontSubstitutes" names one: the first family with fonts among the aliases
// that fontconfig's configuration binds to the name (strongly, or the same
// as the name), before it falls back to a generic family (sans-serif,
// serif, monospace ...), which it binds weakly. Empty when the
// name has fonts of its own or the configuration names no such family, so
// that an unknown name is not replaced by whatever face fontconfig falls
// back to.
std::u16string FindFontSubstitute(std::u16string_view faceName);

// The faces that fill in for the glyphs a face lacks, in fontconfig's order
// of preference (its sorted, trimmed fallback list for the name), as
// Windows' "FontLink\SystemLink" lists them: the family of each font, once,
// leaving out the face itself and the family that fontconfig chose for it.
std::vector<std::u16string> GetFontFallbackFaces(std::u16string_view faceName);

// The glyphs of the font that fontconfig chooses for a face name (for a name
// without fonts of its own, the face it falls back to, as Windows selects a
// substitute font), taken from the font's character set. Immutable once
// made: any thread may ask.
class CFontGlyphCoverage {
 public:
  // The face name is cut to 32 characters, as a Windows font name is.
  explicit CFontGlyphCoverage(std::u16string_view faceName);
  ~CFontGlyphCoverage();
  CFontGlyphCoverage(const CFontGlyphCoverage&) = delete;
  CFontGlyphCoverage& operator=(const CFontGlyphCoverage&) = delete;

  // Whether the font has a glyph for the code point of the unit (a
  // surrogate unit has none).
  bool HasGlyph(char16_t unit) const;

 private:
  void* m_charSet = nullptr;  // FcCharSet, a reference of our own
};

// --- Font families -----------------------------------------------------------

// One family as a listing reports it: the name, and whether its fonts are
// TrueType or OpenType outlines (not bitmap, Type 1 or other vector fonts).
struct SFontFamily {
  std::u16string name;
  bool trueType = false;
};
// The families of installed and application fonts that cover the character
// set (a Windows character-set code; 1, DEFAULT_CHARSET, and unknown codes
// take every family), once per family in fontconfig's order.
std::vector<SFontFamily> ListFontFamilies(uint8_t charSet);

// The face of the desktop's small interface text (Windows' icon-title
// font): the family fontconfig chooses for "sans-serif"; empty when it has
// no font at all.
std::u16string GetIconTitleFontFace();

// The face a request for the face name under the character set (a Windows
// character-set code; DEFAULT_CHARSET, 1, adds no language) gets, as
// Windows reads it back from the font it made: the family of the font
// fontconfig chooses for the name (at most 31 characters) and the character
// set's language. Empty when it has no font at all.
std::u16string GetActualFontFace(std::u16string_view faceName, uint8_t charSet);

}  // namespace platform
