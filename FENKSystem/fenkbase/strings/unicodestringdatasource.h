#pragma once
// CUnicodeStringDataSource: a character data source over a copy or a view
// of a 16-bit Unicode text in a session. A character is a unit followed by its
// non-spacing marks. The language starts as the one given (0xFFFF:
// language 0 in script 9) and, unless the fixed-language flag is set,
// follows the scripts of the Unicode blocks of the text; callers ask
// GetLanguage in increasing positions, inside the text. Built by one
// thread for one conversion.

#include <cstdint>
#include <string>

#include "fenkbase/internal/languagetracker.h"
#include "fenkbase/internal/textdatasource.h"
#include "fenkbase/internal/unicodeboundaries.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CUnicodeStringDataSource final : public internal::TTextDataSource<std::u16string> {
 public:
  CUnicodeStringDataSource(sgutil::CSession* session, const std::u16string& text, uint16_t language,
                           bool fixedLanguage);
  // A view of the caller's units, which must outlive the source and stay
  // unchanged while it is used.
  CUnicodeStringDataSource(sgutil::CSession* session, const char16_t* units, uint32_t count,
                           uint16_t language, bool fixedLanguage);

  // Inline, for the conversions that ask them at every character.
  uint32_t FindCharacterBoundary(uint32_t index, bool forward) override {
    return internal::FindUnicodeBoundary(Units(), GetLength(), index, forward);
  }
  uint32_t GetCharacterLength(uint32_t index) override {
    return internal::UnicodeCharacterLength(Units(), GetLength(), index);
  }
  uint16_t GetLanguage(uint32_t index) override;
  bool IsLanguageTracking() override { return !m_fixedLanguage; }

 private:
  void Start(uint16_t language);

  sgutil::CSession* m_session;
  bool m_fixedLanguage;
  internal::CLanguageTracker m_tracker;
};

}  // namespace fenk
