#pragma once
// CFENKStringDataSource: a character data source over FENK codes. A
// character is a run of codes that ends at a code that has a script and
// ends a character (the session's scripts information), so one character
// may take several codes.
//
// The language starts as the one given (0xFFFF: language 0 in script 9)
// and, unless the fixed-language flag is set, follows the scripts of the
// text: it is adjusted once at construction and then by GetLanguage, which
// callers ask in increasing positions. Built on the stack by one thread for
// one conversion; the scripts and languages information are taken from the
// session through the system objects provider, whose exceptions leave the
// constructor.

#include <cstdint>

#include "fenkbase/internal/languagetracker.h"
#include "fenkbase/internal/textdatasource.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CFENKStringDataSource final : public internal::TTextDataSource<CFENKString> {
 public:
  // A copy of the text, in the default session or the given one.
  CFENKStringDataSource(const CFENKString& text, uint16_t language, bool fixedLanguage);
  CFENKStringDataSource(sgutil::CSession* session, const CFENKString& text, uint16_t language,
                        bool fixedLanguage);
  // A view of the caller's codes, which must outlive the source.
  CFENKStringDataSource(const char16_t* codes, uint32_t count, uint16_t language,
                        bool fixedLanguage);
  CFENKStringDataSource(sgutil::CSession* session, const char16_t* codes, uint32_t count,
                        uint16_t language, bool fixedLanguage);

  // The common case inline, for the conversions that ask at every code: a
  // forward boundary right after a code that ends a character.
  uint32_t FindCharacterBoundary(uint32_t index, bool forward) override {
    if (forward && index > 0 && index <= GetLength() && EndsCharacter(Units()[index - 1])) {
      return index;
    }
    return SearchCharacterBoundary(index, forward);
  }
  uint32_t GetCharacterLength(uint32_t index) override;
  uint16_t GetLanguage(uint32_t index) override;
  bool IsLanguageTracking() override { return !m_fixedLanguage; }

  sgutil::CSession* GetSession() const { return m_session; }

  // Whether the code ends a character, in the source's scripts.
  bool EndsCharacter(char16_t code) {
    IScriptsInfo* scripts = m_tracker.Scripts();
    return scripts->HasScript(code) && scripts->IsCharacterEnd(code);
  }

 private:
  void Start(uint16_t language);
  uint32_t SearchCharacterBoundary(uint32_t index, bool forward);

  sgutil::CSession* m_session;
  bool m_fixedLanguage;
  internal::CLanguageTracker m_tracker;
};

}  // namespace fenk
