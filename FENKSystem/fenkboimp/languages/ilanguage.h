#pragma once
// ILanguage: one FENK language as the languages file describes it: its
// index, symbol, names, script, ISO codes and flags, and whether its data
// folder is installed. The languages information of a session owns the
// language objects and hands them out in managed pointers
// (fenkboimp/languages/ilanguagesinfo.h).
//
// Every operation is constant and returns a copy. The symbol is also the
// name of the language's data folder under the data-access key
// "LANGUAGE". Language objects are shared by every thread of the session.

#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/text/uuid.h"

namespace fenk {

class ILanguage {
 public:
  virtual ~ILanguage() = default;

  virtual int GetIndex() const = 0;
  // The script number; -1 when the languages file gave none.
  virtual int GetScript() const = 0;
  // The symbol and names as FENK text, converted from the Unicode texts
  // below in the language's session; conversion failures pass through.
  virtual CFENKString GetFENKSymbol() const = 0;
  virtual std::u16string GetSymbol() const = 0;
  virtual CFENKString GetFENKInternalName() const = 0;
  virtual CFENKString GetFENKDisplayName() const = 0;
  virtual CFENKString GetFENKVernacularName() const = 0;
  virtual std::u16string GetInternalName() const = 0;
  virtual std::u16string GetDisplayName() const = 0;
  virtual std::u16string GetVernacularName() const = 0;
  virtual std::u16string GetISOLanguageName() const = 0;
  virtual std::u16string GetISO639_1Code() const = 0;
  virtual std::u16string GetISO639_3Code() const = 0;
  virtual bool IsSignLanguage() const = 0;
  virtual bool IsDeprecated() const = 0;
  virtual bool HasFullFenkSupport() const = 0;
  // The nil GUID when the file gave none.
  virtual sgutil::CUuid GetGuid() const = 0;
  // Whether the language's folder holds "ALPHABET", asked once of the
  // default session's data access; failures of that pass through and the
  // next call asks again.
  virtual bool IsAvailable() const = 0;
};

}  // namespace fenk
