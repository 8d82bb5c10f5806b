#pragma once
// CCodePageStringDataSource: a character data source over a copy or a view
// of 8-bit text in the code page of its language (fenkbase/conversion/languagecodepages.h): a
// character is one byte, or two when the first is a lead byte of that code
// page. The language is always the one given (0xFFFF: language 0). Built by
// one thread for one conversion.

#include <cstdint>
#include <string>

#include "fenkbase/internal/textdatasource.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CCodePageStringDataSource : public internal::TTextDataSource<std::string> {
 public:
  // Asks the language's code page (GetLanguageCodePage), whose failures
  // leave the constructor.
  CCodePageStringDataSource(sgutil::CSession* session, const std::string& text, uint16_t language,
                            bool fixedLanguage);
  // A view of the caller's bytes, which must outlive the source and stay
  // unchanged while it is used.
  CCodePageStringDataSource(sgutil::CSession* session, const char* bytes, uint32_t count,
                            uint16_t language, bool fixedLanguage);

  uint32_t FindCharacterBoundary(uint32_t index, bool forward) override;
  uint32_t GetCharacterLength(uint32_t index) override;
  uint16_t GetLanguage(uint32_t) override { return m_language; }
  bool IsLanguageTracking() override { return !m_fixedLanguage; }

  sgutil::CSession* GetSession() const { return m_session; }
  uint32_t GetCodePage() const { return m_codePage; }

 private:
  sgutil::CSession* m_session;
  uint16_t m_language;
  bool m_fixedLanguage;
  uint32_t m_codePage;
};

}  // namespace fenk
