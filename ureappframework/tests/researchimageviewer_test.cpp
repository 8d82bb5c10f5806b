// The research picture window's choice of tip for a hot spot.

#include <gtest/gtest.h>

#include <string>

#include "ure/multimedia/contentdata.h"
#include "ureappframework/win32/researchimageviewer.h"

namespace ureappframework {
namespace {

using EKind = CResearchImageViewer::SToolTip::EKind;

// The own text travels inside the link target, while the region's text is passed to ChooseToolTip
// separately, so a row can set either without the other.
ureapputil::CMultimediaMapLinkInfo Link(uint8_t kind, const std::u16string& ownText = {}) {
  ure::CContentLinkTarget target;
  target.kind = kind;
  target.text = fenk::CFENKString(ownText);
  return ureapputil::CMultimediaMapLinkInfo(0, target);
}

TEST(ResearchImageViewerTips, EachKindOfHotSpotShowsItsOwnTip) {
  struct SRow {
    const char* name;
    uint8_t kind;
    std::u16string ownText;
    std::u16string regionText;
    EKind expected;
    // Filled for kText alone; for the citation kinds the choice names what to show and leaves the
    // text empty.
    std::u16string text;
  };
  // The region's text wins over a text link's own, and it also replaces a Bible citation's verses,
  // but not a publication citation's passages. Kind 9 gives no tip even with a region text, so an
  // unlisted kind does not fall back to that text.
  const SRow rows[] = {
      {"Bible citation with a region text: the text", 3, u"", u"Gate", EKind::kText, u"Gate"},
      {"Bible citation alone: its verses", 3, u"", u"", EKind::kBibleCitation, u""},
      {"publication citation: its passages, whatever the region says", 2, u"", u"Gate", EKind::kPublicationCitation,
       u""},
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
    // The choice is a static function of the link and the region's text, so no viewer window has
    // to be created.
    const CResearchImageViewer::SToolTip tip =
        CResearchImageViewer::ChooseToolTip(Link(row.kind, row.ownText), fenk::CFENKString(row.regionText));
    EXPECT_EQ(tip.kind, row.expected);
    EXPECT_EQ(tip.text, fenk::CFENKString(row.text));
  }
}

}  // namespace
}  // namespace ureappframework
