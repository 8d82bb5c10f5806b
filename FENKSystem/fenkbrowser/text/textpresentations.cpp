/*
 * Decides code by code whether text is shown, with each presentation supplying its own marker sets
 * and display test to one shared region check. Codes must come in scan order, since a marker
 * changes the answer for those after it. Copying runs the print check first and then narrows its
 * result.
 */
#include "fenkbrowser/text/textpresentations.h"

#include <algorithm>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

namespace {

constexpr char16_t kPreviewOpening[] = {0xFBE4, 0xFBB4};
constexpr char16_t kPreviewClosing[] = {0xFBE5, 0xFBB5};
constexpr char16_t kPrintOpening[] = {0xFB50, 0xFBE4, 0xFBB4};
constexpr char16_t kPrintClosing[] = {0xFB51, 0xFBE5, 0xFBB5};

bool IsSpecial(char16_t code) { return code >= 0xFA00 && code <= 0xFBFF; }

bool IsOneOf(char16_t code, std::span<const char16_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsShownBlank(char16_t code) {
  return IsWhiteSpaceCode(code) && code != 0xFB57 && code != 0xFB58;
}

bool PreviewShows(char16_t code) {
  if (!IsSpecial(code) || IsShownBlank(code)) return true;
  static constexpr char16_t kShown[] = {0xFB4C, 0xFB65, 0xFBDC, 0xFBDD, 0xFBDE,
                                        0xFBDF, 0xFB66, 0xFBFB, 0xFB50, 0xFB51};
  return IsOneOf(code, kShown);
}

bool PrintShows(char16_t code) {
  if (!IsSpecial(code) || IsShownBlank(code)) return true;
  static constexpr char16_t kShown[] = {0xFB4C, 0xFB65, 0xFBDC, 0xFBDD, 0xFBDE, 0xFBDF};
  return IsOneOf(code, kShown);
}

}  // namespace

// A marker is hidden along with its region. Scanning backward meets a region's end first, so the
// two sets change places. A stray closing marker outside a region falls to m_shows, which hides it
// because it is special and not listed.
bool CHiddenRegionTextPresentation::Judge(char16_t code, bool backward) {
  const auto& opens = backward ? m_closing : m_opening;
  const auto& closes = backward ? m_opening : m_closing;
  if (m_inHiddenRegion) {
    if (IsOneOf(code, closes)) m_inHiddenRegion = false;
    return false;
  }
  if (IsOneOf(code, opens)) {
    m_inHiddenRegion = true;
    return false;
  }
  return m_shows(code);
}

bool CHiddenRegionTextPresentation::IsBlank(char16_t code) { return IsWhiteSpaceCode(code); }

CAbstractPreviewTextPresentation::CAbstractPreviewTextPresentation()
    : CHiddenRegionTextPresentation(kPreviewOpening, kPreviewClosing, PreviewShows) {}

CPrintTextPresentation::CPrintTextPresentation()
    : CHiddenRegionTextPresentation(kPrintOpening, kPrintClosing, PrintShows) {}

bool CCopyTextPresentation::IsVisible(char16_t code) {
  // The print check must stay on the left: it moves the region state even for special codes, and a
  // short circuit before it would skip the markers.
  return CPrintTextPresentation::IsVisible(code) && (!IsSpecial(code) || IsShownBlank(code));
}

bool CCopyTextPresentation::IsVisibleBackward(char16_t code) {
  return CPrintTextPresentation::IsVisibleBackward(code) &&
         (!IsSpecial(code) || IsShownBlank(code));
}

}  // namespace fenk
