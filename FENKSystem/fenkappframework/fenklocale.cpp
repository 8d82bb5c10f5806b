#include "fenkappframework/fenklocale.h"

#include <mutex>

#include "fenkboimp/languages/languageutilities.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "sgutil/resources/applicationresources.h"

namespace fenkappframework {
namespace {

struct SProcessLocale {
  std::mutex lock;
  sgutil::TMngPointer<CFENKLocale> locale;
};

SProcessLocale& ProcessLocale() {
  static SProcessLocale* const locale = new SProcessLocale;  // read until the process ends
  return *locale;
}

}  // namespace

CFENKLocale::CFENKLocale(int32_t language)
    : m_language(language),
      m_rightToLeft(language >= 0 && language < 0xFFFF &&
                    fenk::IsRightToLeftLanguage(static_cast<uint16_t>(language))) {}

sgutil::TMngPointer<CFENKLocale> CFENKLocale::GetInstance() {
  std::lock_guard<std::mutex> guard(ProcessLocale().lock);
  return ProcessLocale().locale;
}

void CFENKLocale::SetInstance(const sgutil::TMngPointer<CFENKLocale>& locale) {
  sgutil::TMngPointer<CFENKLocale> previous;
  {
    std::lock_guard<std::mutex> guard(ProcessLocale().lock);
    previous = ProcessLocale().locale;
    ProcessLocale().locale = locale;
    // The program's own strings follow the interface; a language without a
    // Windows identifier gets the English ones.
    const int32_t language = locale.Get() != nullptr ? locale->GetLanguage() : -1;
    const int windowsLanguage =
        language >= 0 && language <= 0xFFFF
            ? fenk::GetLanguageWindowsLangID(static_cast<uint16_t>(language))
            : 0;
    sgutil::SetResourceLanguage(windowsLanguage > 0 && windowsLanguage <= 0xFFFF
                                    ? static_cast<uint16_t>(windowsLanguage)
                                    : sgutil::kLanguageEnglish);
  }
  // The old locale goes outside the lock: its destructor may ask for the locale.
}

}  // namespace fenkappframework
