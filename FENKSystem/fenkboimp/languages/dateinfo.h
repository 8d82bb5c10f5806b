#pragma once
// The date texts of a FENK language: month and weekday names from the
// language's "TEXT_TIM.E" (a FENK string file in the language's folder
// under "LANGUAGE" of the default session; fenkboimp/languages/ordinalsinfo.h reads
// its ordinal words likewise). A word may have several forms (nominative, genitive,
// abbreviation, gender …), kept in one string and separated by the file's
// separator code; blank codes in the texts read become the regular space.
//
// The texts of a language are read once per process, by the first object
// made for it, and shared by every object of that language; a changed file
// takes effect in a new process. Construction passes on the exceptions of
// the languages information, the data access and the document reader, and
// caches nothing then. Objects are immutable; queries take no lock, throw
// nothing and may run on any thread. Construction may too: each class
// guards its cache with a mutex.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDateInfo {
 public:
  virtual ~IDateInfo() = default;

  // Form 0 to 3 of the month (1 to 12); false for another form or month,
  // or a form that is absent or empty.
  virtual bool GetMonthName(int month, int form, CFENKString& name) const = 0;
  // The month (1 to 12) of which a form equals the text under the
  // language's collation (CompareEquivalent), the first in month and form
  // order; 0 when none does.
  virtual int FindMonth(const CFENKString& text) const = 0;
  // The whole name (not split into forms) of the weekday (0 Sunday to 6);
  // false for another index or an empty name.
  virtual bool GetWeekdayName(int weekday, CFENKString& name) const = 0;
};

class CDateInfo final : public IDateInfo {
 public:
  struct STexts;

  explicit CDateInfo(uint16_t language);
  ~CDateInfo() override;

  bool GetMonthName(int month, int form, CFENKString& name) const override;
  int FindMonth(const CFENKString& text) const override;
  bool GetWeekdayName(int weekday, CFENKString& name) const override;

 private:
  uint32_t m_language;
  sgutil::TMngPointer<STexts> m_texts;
};

}  // namespace fenk
