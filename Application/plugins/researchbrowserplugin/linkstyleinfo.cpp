/*
 * Builds the four-colour link sets from the plug-in's preferences and picks the one a link's state
 * calls for. Text links use two sets prepared ahead by Reload, while picture hot spots rebuild
 * theirs on each call. Both hand out references to their own members, so a later rebuild changes
 * what a caller still holds.
 */
#include "researchbrowserplugin/linkstyleinfo.h"

#include "platform/windows/systemmetrics.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"

namespace researchbrowserplugin {

namespace {

constexpr int32_t kStateOutsideLibrary = 4;

sggui::CColor WindowTextColor() {
  return sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText));
}

sggui::CColorPair Foreground(const sggui::CColor& color) { return sggui::CColorPair(color, false); }

}  // namespace

CLinkStyleInfo::CLinkStyleInfo() { Reload(); }

void CLinkStyleInfo::Reload() {
  auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
  const sggui::CColorPair hover = Foreground(preferences.GetHoverLinkColor());
  const sggui::CColorPair visited = Foreground(preferences.GetVisitedLinkColor());
  m_usual =
      sggui::CLinkColors(hover, hover, Foreground(preferences.GetUnvisitedLinkColor()), visited);
  // Only the third colour differs from the usual set. The system's text colour is read here as
  // well, so a text link keeps the old one until the next Reload.
  m_stateFour = sggui::CLinkColors(hover, hover, Foreground(WindowTextColor()), visited);
}

const sggui::CLinkColors& CLinkStyleInfo::GetLinkColors(int32_t state) {
  return state == kStateOutsideLibrary ? m_stateFour : m_usual;
}

const urectls::CImageLinkStyleInfoColors& CImageLinkStyleInfo::GetStyle(int32_t state) {
  auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
  const sggui::CColor hover = preferences.GetHoverLinkColor();
  const sggui::CColor normal =
      state == kStateOutsideLibrary ? WindowTextColor() : preferences.GetUnvisitedLinkColor();
  m_colors =
      urectls::CImageLinkStyleInfoColors(hover, hover, normal, preferences.GetVisitedLinkColor());
  return m_colors;
}

}  // namespace researchbrowserplugin
