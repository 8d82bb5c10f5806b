/*
 * Picks the colours of text links and image links from the accessibility preferences and the
 * system's window text colour. Both methods rebuild m_colors on each call and return a reference
 * to it, so the next call on the same object changes what an earlier caller still holds.
 */
#include "researchaccplugin/linkstyleinfo.h"

#include "platform/windows/systemmetrics.h"
#include "researchaccplugin/researchaccessibilitypluginpreferencesutil.h"

namespace researchaccplugin {

namespace {

constexpr int32_t kStateOutsideLibrary = 4;

// Read from the system on each call, so a changed colour scheme shows up the next time a style is
// requested.
sggui::CColor WindowTextColor() {
  return sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText));
}

sggui::CColorPair Foreground(const sggui::CColor& color) { return sggui::CColorPair(color, false); }

}  // namespace

const sggui::CLinkColors& CLinkStyleInfo::GetLinkColors(int32_t state) {
  auto& preferences = CResearchAccessibilityPluginPreferencesUtil::GetInstance();
  const sggui::CColor base = preferences.IsHighContrastBrowserDisplay()
                                 ? sggui::CColor(sggui::kStockWhite)
                                 : WindowTextColor();
  // State 4 replaces only the unvisited colour, with white in high contrast and the window text
  // colour otherwise. Hover and visited colours are the same in every state.
  const sggui::CColor normal = state == kStateOutsideLibrary
                                   ? base
                                   : preferences.GetUnvisitedLinkColor(m_highContrastAllowed);
  const sggui::CColorPair hover = Foreground(preferences.GetHoverLinkColor(m_highContrastAllowed));
  m_colors = sggui::CLinkColors(hover, hover, Foreground(normal),
                                Foreground(preferences.GetVisitedLinkColor(m_highContrastAllowed)));
  return m_colors;
}

const urectls::CImageLinkStyleInfoColors& CImageLinkStyleInfo::GetStyle(int32_t state) {
  auto& preferences = CResearchAccessibilityPluginPreferencesUtil::GetInstance();
  const sggui::CColor hover = preferences.GetHoverLinkColor(m_highContrastAllowed);
  const sggui::CColor normal = state == kStateOutsideLibrary
                                   ? WindowTextColor()
                                   : preferences.GetUnvisitedLinkColor(m_highContrastAllowed);
  m_colors = urectls::CImageLinkStyleInfoColors(
      hover, hover, normal, preferences.GetVisitedLinkColor(m_highContrastAllowed));
  return m_colors;
}

}  // namespace researchaccplugin
