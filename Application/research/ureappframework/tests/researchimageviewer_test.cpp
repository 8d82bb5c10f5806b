// The research picture window: its choice of tip for a hot spot, and a
// tip whose window could not be made.

#include "ureappframework/browserwindows/researchimageviewer.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkctls/fenktooltip.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgutil/core/exception.h"
#include "ure/multimedia/contentdata.h"
#include "ureappframework/content/tests/multimedialistfakes.h"

namespace ureappframework {
namespace {

using EKind = CResearchImageViewer::SToolTip::EKind;

// Builds the link record of a hot spot. The kind is passed as a bare number, so the table below
// can also try one that the chooser does not know, such as 9. The own text belongs to the link's
// target; the region's text is handed to the chooser separately.
ureapputil::CMultimediaMapLinkInfo Link(uint8_t kind, const std::u16string& ownText = {}) {
  ure::CContentLinkTarget target;
  target.kind = kind;
  target.text = fenk::CFENKString(ownText);
  return ureapputil::CMultimediaMapLinkInfo(0, target);
}

TEST(ResearchImageViewerTips, EachKindOfHotSpotShowsItsOwnTip) {
  // Each row pairs a link kind with the two possible texts, because the order of preference
  // differs by kind. With "Gate" as region text, kind 3 shows "Gate" instead of its verses, while
  // kind 2 ignores it and still shows its passages.
  struct SRow {
    const char* name;
    uint8_t kind;
    std::u16string ownText;
    std::u16string regionText;
    EKind expected;
    std::u16string text;
  };
  const SRow rows[] = {
      {"Bible citation with a region text: the text", 3, u"", u"Gate", EKind::kText, u"Gate"},
      {"Bible citation alone: its verses", 3, u"", u"", EKind::kBibleCitation, u""},
      {"publication citation: its passages, whatever the region says", 2, u"", u"Gate",
       EKind::kPublicationCitation, u""},
      {"text link: the region's text first", 1, u"own", u"Gate", EKind::kText, u"Gate"},
      {"text link without region text: its own", 1, u"own", u"", EKind::kText, u"own"},
      {"text link with neither: no tip", 1, u"", u"", EKind::kNone, u""},
      {"an item: the region's text", 0, u"", u"Gate", EKind::kText, u"Gate"},
      {"an item without region text: no tip", 0, u"", u"", EKind::kNone, u""},
      {"a plain region", 4, u"", u"Tower", EKind::kText, u"Tower"},
      {"an unknown kind: no tip", 9, u"", u"Gate", EKind::kNone, u""},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const CResearchImageViewer::SToolTip tip = CResearchImageViewer::ChooseToolTip(
        Link(row.kind, row.ownText), fenk::CFENKString(row.regionText));
    EXPECT_EQ(tip.kind, row.expected);
    // A citation tip must carry an empty text: the kind 2 row passes "Gate" in and expects none of
    // it back.
    EXPECT_EQ(tip.text, fenk::CFENKString(row.text));
  }
}

// A viewer whose tip window cannot be made: the image viewer lets the tip
// go and the picture does not come up.
class CTiplessViewer : public CResearchImageViewer {
 protected:
  // The base class runs first, so the tip is dropped only after the normal creation. The caller
  // then finds null in the pointer it passed by reference.
  void CreateToolTip(std::unique_ptr<fenkctls::CFENKToolTip>& toolTip) override {
    CResearchImageViewer::CreateToolTip(toolTip);
    toolTip.reset();
  }
};

TEST(ResearchImageViewerTips, ASettingChangeAfterATipThatFailedTouchesNoTip) {
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  const platform::WindowHandle parent = platform::CreateWindowEx(
      0, u"Static", u"", 0, 0, 0, 200, 200, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(parent, platform::kNoWindow);
  {
    // The inner scope ends the viewer before its parent window is destroyed below.
    CTiplessViewer viewer;
    ASSERT_TRUE(viewer.Create(
        0, parent, sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CDefaultFontScriptMap()), 10,
        false, platform::kWsVisible));
    const sgutil::TMngPointer<multimedia_fakes::CListManager> manager(
        new multimedia_fakes::CListManager());
    // One default item, so that item 0 asked for below exists and the failure comes from the tip.
    manager->data->items.push_back({});
    // The exception must leave the viewer's window alive, since the next message is sent to its
    // handle. SendMessage returns only after the window has handled it, so coming back at all is
    // the check.
    EXPECT_THROW(viewer.SetImage(manager.DynamicCast<ure::IMultimediaManager>(), 0, 0, {}, {},
                                 nullptr, 1.0f, 0, 0, false, true, true),
                 sgutil::CException);
    // A system font change reaches the window; the tip it once had is gone.
    platform::SendMessage(viewer.GetHandle(), platform::kWmSettingChange, 0, 0);
  }
  platform::DestroyWindow(parent);
}

}  // namespace
}  // namespace ureappframework
