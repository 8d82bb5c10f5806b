#include "fenkbrowser/text/textpresentations.h"

#include <algorithm>
#include <initializer_list>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

namespace {

bool IsSpecial(char16_t code) { return code >= 0xFA00 && code <= 0xFBFF; }

bool IsOneOf(char16_t code, std::initializer_list<char16_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsShownBlank(char16_t code) { return IsWhiteSpaceCode(code) && code != 0xFB57 && code != 0xFB58; }

// The hidden-region walk shared by the classes: `opening` and `closing`
// are the forward scan's markers; a backward scan exchanges them.
template <class Rule>
bool JudgeInRegions(bool& inRegion, char16_t code, bool backward,
                    std::initializer_list<char16_t> opening, std::initializer_list<char16_t> closing,
                    Rule rule) {
  const auto& opens = backward ? closing : opening;
  const auto& closes = backward ? opening : closing;
  if (inRegion) {
    if (IsOneOf(code, closes)) inRegion = false;
    return false;
  }
  if (IsOneOf(code, opens)) {
    inRegion = true;
    return false;
  }
  return rule(code);
}

bool PreviewShows(char16_t code) {
  if (!IsSpecial(code) || IsShownBlank(code)) return true;
  return IsOneOf(code, {0xFB4C, 0xFB65, 0xFBDC, 0xFBDD, 0xFBDE, 0xFBDF, 0xFB66, 0xFBFB, 0xFB50, 0xFB51});
}

bool PrintShows(char16_t code) {
  if (!IsSpecial(code) || IsShownBlank(code)) return true;
  return IsOneOf(code, {0xFB4C, 0xFB65, 0xFBDC, 0xFBDD, 0xFBDE, 0xFBDF});
}

}  // namespace

bool CAbstractPreviewTextPresentation::Judge(char16_t code, bool backward) {
  return JudgeInRegions(m_inHiddenRegion, code, backward, {0xFBE4, 0xFBB4}, {0xFBE5, 0xFBB5},
                        PreviewShows);
}

bool CAbstractPreviewTextPresentation::IsVisible(char16_t code) { return Judge(code, false); }
bool CAbstractPreviewTextPresentation::IsVisibleBackward(char16_t code) { return Judge(code, true); }
bool CAbstractPreviewTextPresentation::IsBlank(char16_t code) { return IsWhiteSpaceCode(code); }

bool CPrintTextPresentation::Judge(char16_t code, bool backward) {
  return JudgeInRegions(m_inHiddenRegion, code, backward, {0xFB50, 0xFBE4, 0xFBB4},
                        {0xFB51, 0xFBE5, 0xFBB5}, PrintShows);
}

bool CPrintTextPresentation::IsVisible(char16_t code) { return Judge(code, false); }
bool CPrintTextPresentation::IsVisibleBackward(char16_t code) { return Judge(code, true); }
bool CPrintTextPresentation::IsBlank(char16_t code) { return IsWhiteSpaceCode(code); }

bool CCopyTextPresentation::IsVisible(char16_t code) {
  return CPrintTextPresentation::IsVisible(code) && (!IsSpecial(code) || IsShownBlank(code));
}

bool CCopyTextPresentation::IsVisibleBackward(char16_t code) {
  return CPrintTextPresentation::IsVisibleBackward(code) && (!IsSpecial(code) || IsShownBlank(code));
}

}  // namespace fenk
