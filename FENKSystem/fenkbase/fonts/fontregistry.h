#pragma once
// CFontRegistry: the process-wide register of the fonts that FENK text is
// shown or exported in. It numbers fonts (indexes below 50000 are those of
// the FENK font database, from 50000 on the faces it meets at run time, by
// face name and style), follows the platform's face substitutes and font
// links (fonts that fill in for the glyphs a face lacks), tells whether a
// font can show a text, and finds substitute text, or code-page bytes, for
// what it cannot show.
//
// Any thread may call: one lock guards the registry's maps, which fill on
// first use and are never emptied, so the texts handed out stay valid to
// the end of the process. The substitute tables come from the default
// session's resource manager (fenkbase/conversion/resourcetables.h); its exceptions
// propagate, and so do those of the FENK font database.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class CFontGlyphCoverage;
}

namespace fenk {

// The first index of the fonts met at run time.
inline constexpr int32_t kFirstRunTimeFontIndex = 50000;

// The slot of a code page in the code-page tables: 874 0, 932 1, 936 2,
// 950 3, 949 4, 1361 5, 1258 7, 1250 8, 1251 9, 1253-1257 10-14,
// 28591-28599 15-23, every other page (1252 among them) 6.
int GetCodePageSlot(uint32_t codePage);

// True from 50000 on; below, when the FENK font database has the font as a
// system font (state 1).
bool IsValidFontIndex(int32_t fontIndex);

// Converts 0-terminated code-page bytes with the platform, failing on
// invalid characters, into at most capacity - 1 units and a 0. False when
// the bytes are empty, the conversion fails or does not fit.
bool CodePageBytesToUnicode(const char* bytes, uint32_t codePage, char16_t* output,
                            uint32_t capacity);

class CFontRegistry {
 public:
  static CFontRegistry& GetInstance();
  // Forgets the substitute maps built so far, which are otherwise kept for
  // the process: for tests that each serve substitute tables of their own.
  // Only while no substitute text handed out is still in use.
  void ForgetSubstitutes();

  CFontRegistry(const CFontRegistry&) = delete;
  CFontRegistry& operator=(const CFontRegistry&) = delete;

  // The face name and style of a valid index; false (outputs untouched)
  // for a database index that is not valid.
  bool GetFaceName(int32_t fontIndex, std::u16string& faceName, int32_t& style);
  // The face that stands in for the face name, else the name itself.
  void GetSubstituteFaceName(const std::u16string& faceName, std::u16string& name);
  // The database's index of the face (after substitution) and style, else
  // that of a run-time font, registering the pair on first sight.
  int32_t GetFontIndex(const std::u16string& faceName, int32_t style);

  // Whether the font, or a font linked to it, has a glyph for every unit
  // of the 0-terminated text; false for an empty or null text.
  bool CanDisplayText(int32_t fontIndex, const char16_t* text);
  // The 0-terminated bytes converted with the platform, as above; false
  // when they are empty or do not convert.
  bool CanDisplayCodePageText(int32_t fontIndex, const char* bytes, uint32_t codePage);

  // The substitute of the text for the font's face, with its 16-bit value,
  // or null (value 0 for an empty text).
  const char16_t* GetSubstituteText(int32_t fontIndex, const char16_t* text, uint16_t& value);
  // The substitute bytes of the bytes in the code page for the font's face,
  // or null.
  const char* GetCodePageSubstitute(int32_t fontIndex, const char* bytes, uint32_t codePage);

 private:
  struct SUnicodeSubstitute {
    std::u16string text;
    uint16_t value = 0;
  };
  using UnicodeSubstitutes = std::map<std::u16string, SUnicodeSubstitute>;
  using CodePageSubstitutes = std::map<std::string, std::string>;

  CFontRegistry();
  ~CFontRegistry();

  // The callers hold m_mutex.
  bool FaceNameOf(int32_t fontIndex, std::u16string& faceName, int32_t& style);
  std::u16string SubstituteFaceName(const std::u16string& faceName);
  int32_t FontIndexOf(const std::u16string& faceName, int32_t style);
  const platform::CFontGlyphCoverage* CoverageOf(int32_t fontIndex);
  const std::vector<int32_t>& LinksOf(int32_t fontIndex);
  bool Displays(int32_t fontIndex, const char16_t* text);
  bool DisplaysCodePage(int32_t fontIndex, const char* bytes, uint32_t codePage);
  const UnicodeSubstitutes& UnicodeSubstitutesOf(int32_t fontIndex, const std::u16string& face);
  const CodePageSubstitutes& CodePageSubstitutesOf(int32_t fontIndex, const std::u16string& face,
                                                   uint32_t codePage);

  std::recursive_mutex m_mutex;
  // Run-time fonts: (face name, style) at index 50000 + position.
  std::vector<std::pair<std::u16string, int32_t>> m_runTimeFonts;
  std::map<std::u16string, std::u16string> m_substituteFaces;
  uint64_t m_substituteGeneration = 0;
  // Font index -> the font itself, then the fonts linked to it.
  std::map<int32_t, std::vector<int32_t>> m_links;
  std::map<std::u16string, std::unique_ptr<platform::CFontGlyphCoverage>> m_coverages;
  int32_t m_lastCoverageIndex = -1;
  const platform::CFontGlyphCoverage* m_lastCoverage = nullptr;
  std::map<std::u16string, UnicodeSubstitutes> m_unicodeSubstitutes;
  // Keyed by face and code page: each page has its own records and its own
  // conversion of the substitutes.
  std::map<std::pair<std::u16string, uint32_t>, CodePageSubstitutes> m_codePageSubstitutes;
  // The one-character fallback substitutes handed out, by unit.
  std::map<char16_t, std::u16string> m_oneCharacterTexts;
};

}  // namespace fenk
