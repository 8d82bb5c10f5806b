/*
 * Builds the colour sets for text links and image links from the preferences facade and the
 * system's window text colour. CLinkStyleInfo computes two sets in UpdateColors and its getter
 * merely picks one, so a changed preference shows only after another UpdateColors.
 * CImageLinkStyleInfo instead reads the colours afresh on each GetStyle and returns a reference to
 * a member that the next call overwrites.
 */
#include "app/documents/linkstyleinfo.h"

#include "app/preferences/applicationpreferencesfacade.h"
#include "platform/windows/systemmetrics.h"

namespace {

sggui::CColorPair Foreground(const sggui::CColor& color) { return sggui::CColorPair(color, false); }

sggui::CColor WindowText() {
  return sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText));
}

// ReadLinkColours fills this by position, so the order of the fields matters; the link colour
// constructors below take unvisited before visited.
struct SLinkColours {
  sggui::CColor hover;
  sggui::CColor visited;
  sggui::CColor unvisited;
};

// The facade's colours; the research browser's defaults without one.
SLinkColours ReadLinkColours(bool highContrast) {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) {
    return {sggui::CColor(0, 0, 255), sggui::CColor(128, 128, 128), sggui::CColor(0, 128, 128)};
  }
  return {facade->GetEffectiveHoverLinkTextColor(highContrast),
          facade->GetEffectiveVisitedLinkTextColor(highContrast),
          facade->GetEffectiveUnvisitedLinkTextColor(highContrast)};
}

// Without a facade the answer is false, which makes UpdateColors use the system's text colour.
bool HighContrastDisplay() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  return facade != nullptr && facade->GetAccessibilityHighContrastBrowserDisplay();
}

}  // namespace

CLinkStyleInfo::CLinkStyleInfo(bool highContrast) : m_highContrast(highContrast ? 1 : 0) {
  UpdateColors();
}

void CLinkStyleInfo::UpdateColors() {
  // The text colour follows the browser display preference, while m_highContrast chooses only
  // which link colours the facade returns.
  const sggui::CColor text =
      HighContrastDisplay() ? sggui::CColor(sggui::kStockWhite) : WindowText();
  const SLinkColours colours = ReadLinkColours(m_highContrast != 0);
  m_normal = sggui::CLinkColors(Foreground(colours.hover), Foreground(colours.hover),
                                Foreground(colours.unvisited), Foreground(colours.visited));
  // This set differs from the normal one only in its third colour, where plain text colour
  // replaces the unvisited one.
  m_textColoured = sggui::CLinkColors(Foreground(colours.hover), Foreground(colours.hover),
                                      Foreground(text), Foreground(colours.visited));
}

const sggui::CLinkColors& CLinkStyleInfo::GetLinkColors(int32_t state) {
  // Any state other than kTextColouredState gets the normal set.
  return state == kTextColouredState ? m_textColoured : m_normal;
}

const urectls::CImageLinkStyleInfoColors& CImageLinkStyleInfo::GetStyle(int32_t state) {
  const SLinkColours colours = ReadLinkColours(m_highContrast != 0);
  const sggui::CColor third =
      state == CLinkStyleInfo::kTextColouredState ? WindowText() : colours.unvisited;
  m_colors =
      urectls::CImageLinkStyleInfoColors(colours.hover, colours.hover, third, colours.visited);
  return m_colors;
}
