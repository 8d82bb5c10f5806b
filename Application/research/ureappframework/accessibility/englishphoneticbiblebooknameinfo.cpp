/*
 * Passes book name requests on to m_names, except for one book in three of its kinds;
 * GetBookNumber is passed on too, so the changed spelling is not recognised here.
 */
#include "ureappframework/accessibility/englishphoneticbiblebooknameinfo.h"

#include "fenkbase/conversion/fixedcodeconversion.h"

namespace ureappframework::accessibility {

namespace {
constexpr uint32_t kJob = 18;
}

bool CEnglishPhoneticBibleBookNameInfo::GetBookName(uint32_t book, uint32_t kind,
                                                    fenk::CFENKString& name) const {
  if (book == kJob && (kind == 0 || kind == 3 || kind == 6)) {
    name = fenk::UnicodeToFixedCodes(u"Jobe");
    return true;
  }
  return m_names->GetBookName(book, kind, name);
}

}  // namespace ureappframework::accessibility
