#pragma once
// CFontInfo: names a font by its index in the font registry
// (fenkbase/fonts/fontregistry.h): indexes below 50000 are fonts of the FENK font
// database, 50000 and above fonts the registry added at run time. A
// description is unset (state -1), set to an index the database does not
// know as a usable font (state 0) or valid (state 1). Copies are
// member-wise; the questions about the font go to the registry, whose
// failures (and those of the font database) propagate.

#include <cstdint>
#include <string>

namespace fenk {

class CFontInfo {
 public:
  static constexpr int32_t kUnset = -1;
  static constexpr int32_t kUnknown = 0;
  static constexpr int32_t kValid = 1;

  CFontInfo() = default;
  explicit CFontInfo(int32_t fontIndex) { SetFontIndex(fontIndex); }
  CFontInfo(const CFontInfo&) = default;
  CFontInfo& operator=(const CFontInfo&) = default;
  virtual ~CFontInfo() = default;

  // Valid with the registry's style for an index of 50000 or more or one
  // the database has as usable; otherwise state 0 and style 0. The index is
  // kept either way.
  void SetFontIndex(int32_t fontIndex);
  // Valid, with the registry's index of the face and style (registering the
  // face as a run-time font when the database lacks it); returns the index.
  int32_t SetFontByName(const std::u16string& faceName, int32_t style);

  int32_t GetState() const { return m_state; }
  int32_t GetFontIndex() const { return m_fontIndex; }
  int32_t GetStyle() const { return m_style; }

  // The registry's face name and style of the index; false when it does not
  // know the index.
  bool GetFaceName(std::u16string& faceName, int32_t& style) const;
  // Whether the font or one linked to it has a glyph for every unit of the
  // 0-terminated text; false for an empty one.
  bool CanDisplayText(const char16_t* text) const;
  // The bytes converted with the platform (at most 20 units), then as
  // CanDisplayText; false when they do not convert.
  bool CanDisplayCodePageText(const char* bytes, uint32_t codePage) const;
  // The registry's substitute for the text in this font's face and its
  // value; null and 0 for an empty text. Valid to the end of the process.
  const char16_t* GetSubstituteText(const char16_t* text, uint16_t& value) const;
  // The registry's substitute bytes in the code page, or null.
  const char* GetCodePageSubstitute(const char* bytes, uint32_t codePage) const;

  // Equal states and indexes, and equal styles unless the state is 0.
  bool operator==(const CFontInfo& other) const;

 private:
  int32_t m_state = kUnset;
  int32_t m_fontIndex = 0;
  int32_t m_style = 0;
};

}  // namespace fenk
