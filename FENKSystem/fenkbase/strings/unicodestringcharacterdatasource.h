#pragma once
// CUnicodeStringCharacterDataSource: a character data source that views a
// caller's 16-bit Unicode buffer (which must outlive it) in a fixed
// language, reported unchanged (0xFFFF included). It needs no session.

#include <cstdint>
#include <string>

#include "fenkbase/internal/textdatasource.h"
#include "fenkbase/internal/unicodeboundaries.h"

namespace fenk {

class CUnicodeStringCharacterDataSource : public internal::TTextDataSource<std::u16string> {
 public:
  CUnicodeStringCharacterDataSource(const char16_t* units, uint32_t count, uint16_t language,
                                    bool fixedLanguage)
      : TTextDataSource(units, count), m_language(language), m_fixedLanguage(fixedLanguage) {}

  uint32_t FindCharacterBoundary(uint32_t index, bool forward) override {
    return internal::FindUnicodeBoundary(Units(), GetLength(), index, forward);
  }
  uint32_t GetCharacterLength(uint32_t index) override {
    return internal::UnicodeCharacterLength(Units(), GetLength(), index);
  }
  uint16_t GetLanguage(uint32_t) override { return m_language; }
  bool IsLanguageTracking() override { return !m_fixedLanguage; }

 private:
  uint16_t m_language;
  bool m_fixedLanguage;
};

}  // namespace fenk
