// The horizontal rule and the composite adornment drawn on a memory
// surface, text links and their providers, and the listeners' firers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fenkbrowser/model/browserlisteners.h"
#include "fenkbrowser/model/compositeadornment.h"
#include "fenkbrowser/model/graphicadornment.h"
#include "fenkbrowser/model/textlink.h"
#include "printfixture/browserfixtures.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenk {
namespace {

using printfixture::CFakeAdornment;
using printfixture::CRecordingGraphics;

// Draws adornments on a recording surface in memory and checks both the recorded calls and the
// resulting pixels, then checks text links, a link provider and the event firers with no surface
// at all. Pixels are looked up row by row, with the top byte masked off so that they compare as
// plain RGB; the coordinates must lie inside the image. The composite tests share a fixture and
// draw before they expect bounds, because drawing lays the parts out. The firer test compares the
// text logs of two listeners, so the order of the events counts too.
uint32_t Pixel(const platform::Image& image, int32_t x, int32_t y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
}

TEST(HRAdornment, DrawsTwoEngravedLinesAcrossItsBox) {
  CRecordingGraphics graphics(60, 40);
  CHRAdornment rule;
  CAdornmentExtent extent;
  rule.GetExtent(extent, graphics);
  EXPECT_EQ(extent.width, 0) << "the layout gives the width";
  // The natural height is 24 pixels, converted to points by the graphics it will be drawn on.
  EXPECT_EQ(extent.height, graphics.PixelsToPointsY(24));

  // State and graphic id differ from the later draws, which pass normal and -1, yet the same
  // geometry is expected.
  rule.Draw(graphics, sggui::CRect(5, 8, 50, 24), kDrawHovered, 7);
  testsupport::SaveSurface("hr_adornment", graphics.Surface());
  ASSERT_EQ(graphics.Lines().size(), 2u);
  const auto& shadow = graphics.Lines()[0];
  const auto& face = graphics.Lines()[1];
  // The first line lies at (24 - 2) / 2 = 11 below the box's top, and the second follows one pixel
  // lower.
  EXPECT_EQ(shadow.y1 - 8, 11);
  EXPECT_EQ(face.y1 - 8, 12);
  EXPECT_EQ(shadow.x1, 5);
  // The line runs from the left edge 5 to 5 + 50 = 55, the box's exclusive right edge.
  EXPECT_EQ(shadow.x2, 55);
  EXPECT_EQ(shadow.pen.GetWidth(), 3);
  EXPECT_EQ(shadow.pen.GetColor(), sggui::win32::GetSystemColor(1));
  EXPECT_EQ(face.pen.GetColor(), sggui::win32::GetSystemColor(2));
  EXPECT_EQ(shadow.pen.GetCapAndJoin(), 2) << "flat ends";
  EXPECT_TRUE(graphics.Origins().empty()) << "the origin is left as it was";
  EXPECT_EQ(graphics.GetOriginX(), 0);

  // On the surface: the shadow shows above the face line, inside the box.
  const platform::Image& image = graphics.Surface();
  // The shadow pen is 3 wide around y 19, so row 18 still shows it. Row 20 shows the face colour
  // because that line is drawn second; swapping the two would lose the engraved look.
  EXPECT_EQ(Pixel(image, 20, 8 + 10), sggui::win32::GetSystemColor(1).GetValue());
  EXPECT_EQ(Pixel(image, 20, 8 + 12), sggui::win32::GetSystemColor(2).GetValue());
  EXPECT_EQ(Pixel(image, 20, 8), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, 20, 8 + 20), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, 2, 8 + 11), 0xFFFFFFu) << "nothing left of the box";

  // Under an origin of its caller's, the box moves with it and the origin
  // comes back.
  CRecordingGraphics moved(100, 60);
  moved.SetOrigin(30, 2);
  rule.Draw(moved, sggui::CRect(5, 8, 50, 24), kDrawNormal, -1);
  ASSERT_EQ(moved.Lines().size(), 2u);
  // Lines are recorded in surface coordinates: 30 + 5 = 35 across and 2 + 8 + 11 = 21 down.
  EXPECT_EQ(moved.Lines()[0].x1, 35);
  EXPECT_EQ(moved.Lines()[0].y1, 2 + 8 + 11);
  EXPECT_EQ(moved.GetOriginX(), 30);
  EXPECT_EQ(moved.GetOriginY(), 2);

  // In a box one pixel high the halved value is -1 / 2, which C++ truncates to 0. A shift or a
  // floor would give -1 and put the line above the box.
  CRecordingGraphics flat(20, 20);
  rule.Draw(flat, sggui::CRect(0, 0, 10, 1), kDrawNormal, -1);
  EXPECT_EQ(flat.Lines().front().y1, 0) << "(1 - 2) / 2 rounds toward zero";
}

class CompositeAdornment : public ::testing::Test {
 protected:
  // Parts measured in whole pixels: a part w pixels wide has the extent of
  // w pixels.
  sgutil::TMngPointer<CFakeAdornment> Part(int32_t width, int32_t height, uint32_t rgb) {
    // The colour is split into its bytes: 0x00A000 becomes red 0, green 0xA0, blue 0.
    return sgutil::TMngPointer<CFakeAdornment>(new CFakeAdornment(
        graphics.PixelsToPointsX(width), graphics.PixelsToPointsX(height),
        sggui::CColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                      static_cast<uint8_t>(rgb))));
  }
  // The index runs over filled slots, not over slot numbers. Reading the bounds lays nothing out,
  // so the result is whatever the last layout left.
  std::vector<sggui::CRect> Bounds() {
    std::vector<sggui::CRect> bounds;
    for (int32_t i = 0; i < composite.GetPartCount(); ++i) {
      sggui::CRect r;
      composite.GetPartBounds(r, i);
      bounds.push_back(r);
    }
    return bounds;
  }

  CRecordingGraphics graphics{200, 60};
  CCompositeAdornment composite;
};

TEST_F(CompositeAdornment, PartsAreCountedOverTheFilledSlots) {
  auto right = Part(20, 10, 0xFF0000);
  // The arguments after the part are its id, its slot and whether it is stretched to the box's
  // height. With slot 2 the sole one filled, part index 0 means slot 2.
  composite.SetPart(right, 33, 2, false);
  EXPECT_EQ(composite.GetPartCount(), 1);
  EXPECT_EQ(composite.GetPartId(0), 33);
  EXPECT_EQ(composite.GetPartId(1), 0);
  // An empty slot answers -1, while the slot number 5 answers 0, as does a part index past the
  // count.
  EXPECT_EQ(composite.GetSlotId(0), -1);
  EXPECT_EQ(composite.GetSlotId(5), 0);
  EXPECT_EQ(composite.FindPart(33), 0);
  // Empty slots carry the id -1, so a plain search by id would match them if it did not skip them.
  EXPECT_EQ(composite.FindPart(-1), -1) << "empty slots are no parts";
  composite.Draw(graphics, sggui::CRect(0, 0, 100, 30), kDrawNormal, -1);
  // The right part ends at the box's edge: 100 - 20 = 80. Unstretched, it keeps its own height of
  // 10.
  EXPECT_EQ(Bounds(), (std::vector<sggui::CRect>{{80, 0, 20, 10}}));
  // The hit test uses the bounds left by the draw above: 85 lies in [80, 100), 50 in no part.
  EXPECT_EQ(composite.GetPartAt(sggui::CPoint(85, 5)), 0);
  EXPECT_EQ(composite.GetPartAt(sggui::CPoint(50, 5)), -1);
  sgutil::TMngPointer<IGraphicAdornment> got;
  composite.GetPart(got, 0);
  EXPECT_EQ(got.Get(), right.Get());
  // An index past the count sets the pointer to null; the part fetched before does not stay in it.
  composite.GetPart(got, 1);
  EXPECT_EQ(got.Get(), nullptr);
}

TEST_F(CompositeAdornment, LaysOutThePartsForTheBox) {
  struct Case {
    const char* name;
    int32_t left, middle, right;  // pixel widths, 0 for no part
    int32_t boxWidth;
    std::vector<sggui::CRect> bounds;  // of the filled slots, in order
  };
  // Bounds are relative to the box. Spare: the gap from 20 to 90 is 70 wide, so the middle starts
  // at 20 + (70 - 30) / 2 = 40. Cramped: 70 - 30 = 40 is split 60 : 20 into 30 and 10. No share:
  // 50 - 30 = 20 is split 1 : 40, the left's share comes to 0 and the right gets all 20.
  const Case cases[] = {
      // Room to spare: the sides keep their widths, the middle is centred
      // between them (and as high as the box).
      {"spare", 20, 30, 10, 100, {{0, 0, 20, 12}, {40, 0, 30, 30}, {90, 0, 10, 12}}},
      // Cramped: the sides share what the middle leaves, 3 : 1.
      {"cramped", 60, 30, 20, 70, {{0, 0, 30, 12}, {30, 0, 30, 12}, {60, 0, 10, 12}}},
      // A side whose share is 0 is not placed.
      {"no share", 1, 30, 40, 50, {{0, 0, 0, 0}, {0, 0, 30, 12}, {30, 0, 20, 12}}},
      // The middle alone is as wide as the box: it is cut to the box.
      {"middle only", 20, 120, 10, 100, {{0, 0, 0, 0}, {0, 0, 100, 12}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new surface and composite for each case keep earlier layouts and recorded lines out of the
    // next one.
    CRecordingGraphics surface(200, 40);
    CCompositeAdornment box;
    const uint32_t colours[] = {0xFF0000, 0x00A000, 0x0000FF};
    const int32_t widths[] = {c.left, c.middle, c.right};
    std::vector<sgutil::TMngPointer<CFakeAdornment>> parts;
    for (int32_t slot = 0; slot < 3; ++slot) {
      // Widths are converted to points by the fixture's graphics but drawn on another surface, so
      // the pixel numbers hold only while both have the same scale.
      parts.push_back(Part(widths[slot], 12, colours[slot]));
      box.SetPart(parts.back(), 100 + slot, slot, false);
    }
    box.Draw(surface, sggui::CRect(10, 5, c.boxWidth, 30), kDrawNormal, -1);
    // All three slots are filled, even by parts of width 0, so here part index and slot number
    // agree.
    for (int32_t i = 0; i < 3; ++i) {
      sggui::CRect r;
      box.GetPartBounds(r, i);
      EXPECT_EQ(r, c.bounds[static_cast<size_t>(i)]) << "part " << i;
      // A part that got no width must not be drawn at all, not merely drawn into an empty
      // rectangle.
      EXPECT_EQ(parts[static_cast<size_t>(i)]->Drawings().size(), r.width > 0 ? 1u : 0u)
          << "part " << i;
    }
    testsupport::SaveSurface(std::string("composite_") + c.name, surface.Surface());
    // Each placed part's colour fills its rectangle, moved by the box's
    // origin.
    for (int32_t i = 0; i < 3; ++i) {
      const sggui::CRect& r = c.bounds[static_cast<size_t>(i)];
      // An empty rectangle has no last pixel: x + 0 - 1 would sample left of the box.
      if (r.width == 0) continue;
      EXPECT_EQ(Pixel(surface.Surface(), 10 + r.x, 5 + r.y), colours[i]) << "part " << i;
      EXPECT_EQ(Pixel(surface.Surface(), 10 + r.x + r.width - 1, 5 + r.y + r.height - 1),
                colours[i])
          << "part " << i;
    }
  }
}

TEST_F(CompositeAdornment, ShowsTheStateOnThePartItConcerns) {
  auto left = Part(10, 10, 0xFF0000);
  auto right = Part(10, 10, 0x0000FF);
  composite.SetPart(left, 1, 0, true);
  composite.SetPart(right, 2, 2, false);
  // The id given to the draw picks the part that shows the state; the other part is drawn as
  // normal.
  composite.Draw(graphics, sggui::CRect(0, 0, 50, 20), kDrawPressed, 2);
  EXPECT_EQ(left->Drawings().back().state, kDrawNormal);
  EXPECT_EQ(right->Drawings().back().state, kDrawPressed);
  EXPECT_EQ(right->Drawings().back().graphicId, 2);
  EXPECT_EQ(left->Drawings().back().rect.height, 20) << "a stretched part is as high as the box";
  EXPECT_EQ(right->Drawings().back().rect.height, 10);
}

TEST_F(CompositeAdornment, ExtentAndLayoutAreRecomputedOnlyWhenNeeded) {
  composite.SetPart(Part(10, 8, 0xFF0000), 1, 0, false);
  CAdornmentExtent extent;
  composite.GetExtent(extent, graphics);
  EXPECT_EQ(graphics.PointsToPixelsX(extent.width), 10);
  composite.Draw(graphics, sggui::CRect(0, 0, 40, 20), kDrawNormal, -1);
  // Setting a part makes the extent stale at once, but not the layout, which depends on the size
  // drawn.
  composite.SetPart(Part(30, 16, 0x00FF00), 2, 2, false);
  composite.GetExtent(extent, graphics);
  EXPECT_EQ(graphics.PointsToPixelsX(extent.width), 40) << "widths add up";
  EXPECT_EQ(graphics.PointsToPixelsX(extent.height), 16) << "the tallest part";
  EXPECT_EQ(Bounds()[1], sggui::CRect()) << "the layout waits for the next size";
  composite.Draw(graphics, sggui::CRect(0, 0, 40, 20), kDrawNormal, -1);
  EXPECT_EQ(Bounds()[1], sggui::CRect()) << "the same size lays nothing out again";
  composite.Draw(graphics, sggui::CRect(0, 0, 41, 20), kDrawNormal, -1);
  // One pixel more in width forces a new layout, and the right part moves to 41 - 30 = 11.
  EXPECT_EQ(Bounds()[1], sggui::CRect(11, 0, 30, 16));
  composite.RemovePart(0);
  EXPECT_EQ(composite.GetPartCount(), 1);
  // The freed slot answers -1 again, like one that was never filled.
  EXPECT_EQ(composite.GetSlotId(0), -1);
}

TEST(TextLink, EqualityIgnoresTheFlagAndProvidersReportOverlappingLinks) {
  EXPECT_EQ(CTextLink(10, 20, 3, 0), CTextLink(10, 20, 3, 1));
  EXPECT_NE(CTextLink(10, 20, 3, 0), CTextLink(10, 20, 4, 0));
  const CTextLink none;
  EXPECT_EQ(none.GetStart(), 0xFFFFFFFFu);
  EXPECT_EQ(none.GetKind(), -1);

  // The provider without links appends none: what the list held stays.
  std::vector<CTextLink> links{CTextLink(1, 2, 0, 0)};
  CTextLinkProviderAdapter().GetLinksOverlappingRange(0, 100, links);
  EXPECT_EQ(links, (std::vector<CTextLink>{CTextLink(1, 2, 0, 0)}));
  links.clear();

  printfixture::CFakeLinkProvider provider(
      {CTextLink(20, 30, 1, 0), CTextLink(19, 21, 2, 0), CTextLink(4, 10, 1, 0)});
  // Ranges are half-open: [4, 10) ends where the query starts and [20, 30) starts where it ends,
  // so neither overlaps [10, 20).
  provider.GetLinksOverlappingRange(10, 20, links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], CTextLink(19, 21, 2, 0)) << "whole, and [20, 30) not at all";
  provider.MarkLink(CTextLink(19, 21, 2, 0));
  // The list still holds the first answer. Entry 0 can show the new flag only if the provider
  // fills the list anew instead of appending.
  provider.GetLinksOverlappingRange(10, 20, links);
  EXPECT_EQ(links[0].GetFlag(), 1);
}

// Records each event as a line of text.
class CRecordingListener : public CTextLinkEventAdapter, public INonLinkEventListener {
 public:
  void LinkEntered(const CTextLink& link, const sggui::CPoint& p) override {
    Log("entered", link, p);
  }
  void LinkExited(const CTextLink& link, const sggui::CPoint& p) override {
    Log("exited", link, p);
  }
  // This event carries no point, so the log shows 0,0.
  void LinkSelected(const CTextLink& link) override { Log("selected", link, {}); }
  void LinkMouseMoved(const CTextLink& link, const sggui::CPoint& p) override {
    Log("moved", link, p);
  }
  void LinkMouseDown(const CTextLink& link, const sggui::CPoint& p) override {
    Log("down", link, p);
  }
  void NonLinkInvoked(uint32_t position, const sggui::CPoint& p) override {
    log.push_back("nonlink " + std::to_string(position) + " " + std::to_string(p.x) + "," +
                  std::to_string(p.y));
  }
  // Of the link only the start is logged: a link at 8 entered at (3, 4) gives "entered 8 3,4".
  void Log(const std::string& what, const CTextLink& link, const sggui::CPoint& p) {
    log.push_back(what + " " + std::to_string(link.GetStart()) + " " + std::to_string(p.x) + "," +
                  std::to_string(p.y));
  }
  std::vector<std::string> log;
};

TEST(BrowserListeners, EachFirerCarriesItsEventToEveryListener) {
  CRecordingListener a;
  CRecordingListener b;
  CTextLinkEventListenerUtil::Listeners links;
  // The list is given plain pointers; both recorders are declared before it and so outlive it.
  links.Add(&a);
  links.Add(&b);
  const CTextLink link(8, 12, 1, 0);
  const sggui::CPoint point(3, 4);
  using U = CTextLinkEventListenerUtil;
  links.Fire(U::LinkEnteredFirer(link, point));
  links.Fire(U::LinkMouseMovedFirer(link, point));
  links.Fire(U::LinkMouseDownFirer(link, point));
  links.Fire(U::LinkSelectedFirer(link));
  links.Fire(U::LinkExitedFirer(link, point));
  const std::vector<std::string> expected{"entered 8 3,4", "moved 8 3,4", "down 8 3,4",
                                          "selected 8 0,0", "exited 8 3,4"};
  EXPECT_EQ(a.log, expected);
  EXPECT_EQ(b.log, expected);

  CNonLinkEventListenerUtil::Listeners nonLinks;
  // The same recorder is registered here through its other base class and writes to the same log,
  // hence the look at the last entry alone.
  nonLinks.Add(&a);
  nonLinks.Fire(CNonLinkEventListenerUtil::NonLinkInvokedFirer(40, sggui::CPoint(-1, -1)));
  EXPECT_EQ(a.log.back(), "nonlink 40 -1,-1");

  CTextLinkEventListenerUtil::Listeners nobody;
  // Fire answers 0 when there is nobody to tell.
  EXPECT_EQ(nobody.Fire(U::LinkSelectedFirer(link)), 0);
  // The adapter's own handlers can be called as they are, so a listener need override only the
  // events it wants.
  CTextLinkEventAdapter quiet;
  quiet.LinkEntered(link, point);
  quiet.LinkSelected(link);
}

}  // namespace
}  // namespace fenk
