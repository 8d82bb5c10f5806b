/*
 * Tracks whether a history entry still holds its state, decides when a page's entry merges into
 * another, and escapes entry text for menus.
 */
#include "researchbrowserplugin/navigationlocations.h"

namespace researchbrowserplugin {

void CViewerNavigationLocation::ReleaseState() {
  m_statePresent = false;
  CNavigationLocation::ReleaseState();
}

// The memento is ignored because SaveState writes nothing into it. Only the flag comes back; the
// input dropped by ReleaseState is not fetched again.
void CViewerNavigationLocation::RestoreState(appframework::IMemento* /*memento*/) {
  m_statePresent = true;
}

bool CHTMLBrowserNavigationLocation::MergeInto(appframework::INavigationLocation* other) {
  if (other == nullptr) return false;
  const sgutil::TMngPointer<appframework::IEditorInput> mine = GetInput();
  const sgutil::TMngPointer<appframework::IEditorInput> theirs = other->GetInput();
  return mine != nullptr && theirs != nullptr && mine->Equals(theirs.Get());
}

std::u16string MenuSafeText(const std::u16string& text) {
  std::u16string safe;
  safe.reserve(text.size());
  for (const char16_t unit : text) {
    safe.push_back(unit);
    if (unit == u'&') safe.push_back(u'&');
  }
  return safe;
}

}  // namespace researchbrowserplugin
