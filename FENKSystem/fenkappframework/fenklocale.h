#pragma once
// CFENKLocale: the user interface's FENK language and whether it reads
// right to left (its script does). The process's locale is set once by the
// application at start and read by its views, dialogs and menus; it is
// empty until set. Setting it also sets the language in which the
// program's own strings are looked up (sgutil::SetResourceLanguage;
// English for no locale). GetInstance and SetInstance may be called on any
// thread.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace fenkappframework {

class CFENKLocale {
 public:
  // A language the session does not know reads left to right.
  explicit CFENKLocale(int32_t language);
  virtual ~CFENKLocale() = default;

  virtual int32_t GetLanguage() const { return m_language; }
  virtual bool IsRightToLeft() const { return m_rightToLeft; }

  // A new reference to the process's locale; null until one is set.
  static sgutil::TMngPointer<CFENKLocale> GetInstance();
  static void SetInstance(const sgutil::TMngPointer<CFENKLocale>& locale);

 private:
  int32_t m_language;
  bool m_rightToLeft;
};

}  // namespace fenkappframework
