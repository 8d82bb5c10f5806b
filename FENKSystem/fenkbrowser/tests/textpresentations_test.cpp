// What each presentation shows of the special codes and hidden regions.

#include "fenkbrowser/text/textpresentations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fenk {
namespace {

// Ordinary codes: the cases expect them shown unless a region encloses them, so a '0' for one of
// them means a region is open.
constexpr char16_t kA = 0x0800;
constexpr char16_t kB = 0x0801;

// '1' for each code shown, '0' for each hidden.
std::string Scan(ITextPresentation& presentation, const std::vector<char16_t>& codes,
                 bool backward = false) {
  // A presentation remembers between calls whether it is inside a region, and the cases share one
  // object each. Without the reset, a region left open by one scan would hide the start of the
  // next.
  presentation.Reset();
  std::string shown;
  for (const char16_t code : codes) {
    shown += (backward ? presentation.IsVisibleBackward(code) : presentation.IsVisible(code)) ? '1'
                                                                                              : '0';
  }
  return shown;
}

TEST(TextPresentations, HiddenRegionsAndSpecialCodes) {
  CFENKPreviewTextPresentation preview;
  CPrintTextPresentation print;
  CCopyTextPresentation copy;
  CShowAllTextPresentation all;
  // In "shown", one digit stands for each entry of "codes". In the first case 0xFB50 opens a
  // region, kA and kB inside it are hidden, 0xFB51 closes it and is hidden itself, and the last kA
  // is shown again: "00001".
  const struct {
    const char* what;
    ITextPresentation& presentation;
    std::vector<char16_t> codes;
    bool backward;
    std::string shown;
  } cases[] = {
      {"print hides a 0xFB50 region", print, {0xFB50, kA, kB, 0xFB51, kA}, false, "00001"},
      {"preview shows the print markers", preview, {0xFB50, kA, kB, 0xFB51, kA}, false, "11111"},
      {"any closing marker ends a region", print, {0xFBE4, kA, 0xFB51, kB}, false, "0001"},
      {"backward scans open at the closing marker", print, {0xFB51, kA, 0xFB50, kB}, true, "0001"},
      {"preview regions", preview, {0xFBB4, kA, 0xFBE5, kA}, false, "0001"},
      {"zero-width blanks", preview, {0xFB57, 0xFB58, 0xFB61, 0xFB6C}, false, "0011"},
      {"print hides 0xFB66 and 0xFBFB", print, {0xFB66, 0xFBFB, 0xFB65, 0xFB4C}, false, "0011"},
      {"copy keeps ordinary codes and blanks only",
       copy,
       {0xFB65, 0xFBDC, kA, 0xFB61, 0xFB57},
       false,
       "00110"},
      {"other special codes are hidden", preview, {0xFA00, 0xFB72, 0xFBFF, 0xFC00}, false, "0001"},
      {"show all", all, {0xFB50, 0xFB57, 0xFA00, 0xFBE4, kA}, false, "11111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Scan(c.presentation, c.codes, c.backward), c.shown);
  }
}

TEST(TextPresentations, ResetLeavesARegion) {
  CPrintTextPresentation print;
  // Asking about the opening marker is what opens the region, so these calls must stay in this
  // order.
  EXPECT_FALSE(print.IsVisible(0xFB50));
  EXPECT_FALSE(print.IsVisible(kA));
  print.Reset();
  EXPECT_TRUE(print.IsVisible(kA));
}

TEST(TextPresentations, Blanks) {
  CFENKPreviewTextPresentation preview;
  CPrintTextPresentation print;
  CCopyTextPresentation copy;
  CShowAllTextPresentation all;
  // The show-all presentation is left out because it answers differently: 0xFB57 is a blank for
  // these three but not for it.
  for (ITextPresentation* presentation :
       std::initializer_list<ITextPresentation*>{&preview, &print, &copy}) {
    EXPECT_TRUE(presentation->IsBlank(0xFB57));
    EXPECT_TRUE(presentation->IsBlank(0xFB61));
    EXPECT_TRUE(presentation->IsBlank(0xFB6C));
    EXPECT_FALSE(presentation->IsBlank(0xFB68));
    EXPECT_FALSE(presentation->IsBlank(kA));
    // A blank keeps its own code for display; being blank does not replace it.
    EXPECT_EQ(presentation->GetDisplayCode(0xFB61), 0xFB61);
  }
  EXPECT_TRUE(all.IsBlank(0xFB61));
  EXPECT_FALSE(all.IsBlank(0xFB57));
  EXPECT_FALSE(all.IsBlank(0xFB62));
}

}  // namespace
}  // namespace fenk
