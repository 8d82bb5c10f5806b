#pragma once
// ILanguagesInfo: the FENK system's table of languages of a session, read
// from the languages files: how many language indexes there are, the
// language object of an index, the index of a symbol, and the ordered
// languages of each script with a script's default language. One object
// per session, owned by the session's FENK configuration; read-only once
// built and used from any thread.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class ILanguage;

class ILanguagesInfo {
 public:
  virtual ~ILanguagesInfo() = default;

  // The number of languages listed for the script; 0 for a script number
  // past the lists.
  virtual int GetScriptLanguageCount(int script) = 0;
  // The language at a position below GetScriptLanguageCount(script);
  // 0xFFFF for a script number past the lists.
  virtual uint16_t GetScriptLanguage(int script, int position) = 0;
  // The script's default language, optionally only among the available
  // ones; 0xFFFF when there is none.
  virtual uint16_t GetDefaultLanguage(int script, bool availableOnly) = 0;
  // The index of the language of that symbol, as FENK text or in Unicode;
  // throws CLanguageSymbolNotFoundException when no language has it.
  virtual uint16_t GetLanguageIndex(const CFENKString& symbol) = 0;
  virtual uint16_t GetLanguageIndex(const std::u16string& symbol) = 0;
  // The number of language indexes.
  virtual int GetLanguageCount() = 0;
  // The language of the index; empty for an index the languages file does
  // not define. Throws CInvalidLanguageIndexException for an index at or
  // past GetLanguageCount.
  virtual sgutil::TMngPointer<ILanguage> GetLanguage(uint16_t index) = 0;
};

}  // namespace fenk
