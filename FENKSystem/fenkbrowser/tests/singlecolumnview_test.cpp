// The single-column view on a headless canvas: wheel and scrolls against a
// fresh layout, the painted selection and end mark, redraw off, windows of
// documents, centring, and the view's listener rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/model/browserdocument.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "surfacecheck/surfacecheck.h"
#include "viewfixture.h"

namespace fenk::viewtest {
namespace {

using View = ViewFixture;

// Positions are byte offsets, two to a code, so code n stands at 2n. The strategy counts the lines
// it is asked for, which checks the wheel setting apart from how far the text really moved.
TEST_F(View, OneWheelNotchScrollsThreeLinesAndAHugeSettingAsksForAtMostAHundred) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  ASSERT_EQ(FirstWholeLine(), 0u);
  // The setting belongs to the platform and not to the fixture, so it is put back before the last
  // check. The checks in between are EXPECTs, which do not leave the test early with a changed
  // setting.
  const uint32_t setting = platform::GetWheelScrollLines();
  platform::SetWheelScrollLines(3);
  Wheel(-120);
  EXPECT_EQ(strategy->lineRequests, 3);
  EXPECT_EQ(FirstWholeLine(), Position(codes, 3));  // the fourth line
  Wheel(120);
  EXPECT_EQ(FirstWholeLine(), 0u);
  platform::SetWheelScrollLines(100000);
  // The count adds up over notches; without the reset the lines asked for earlier would be part of
  // the 100.
  strategy->lineRequests = 0;
  Wheel(-120);
  platform::SetWheelScrollLines(setting);
  EXPECT_EQ(strategy->lineRequests, 100);
}

// Notes the rectangle of an inversion and then lets the base class draw it, so a test can read
// what was inverted while the surface still gets the real picture.
class InvertRecorder : public sggui::win32::CWin32Graphics {
 public:
  using CWin32Graphics::CWin32Graphics;
  void InvertRectangle(const sggui::CRect& rect) override {
    inverted.push_back(rect);
    CWin32Graphics::InvertRectangle(rect);
  }
  std::vector<sggui::CRect> inverted;
};

TEST_F(View, TheSelectionIsOneInversionOverExactlyItsCodesAndHiddenWhenInactive) {
  ShowCodes(TwoHundredParagraphs(), 0, 1);
  view->SetSelection(10, 30, false, false);
  platform::DeviceContext surface{kWidth, kHeight};
  InvertRecorder recorder{&surface};
  view->Paint(recorder);
  ASSERT_EQ(recorder.inverted.size(), 1u);
  const sggui::CRect from = view->GetCaretRect(10);
  // The selection's end is exclusive: the inverted rectangle stops at the left edge of the code at
  // 30, so that code itself stays as it is.
  const sggui::CRect to = view->GetCaretRect(30);
  EXPECT_EQ(recorder.inverted[0].x, from.x);
  EXPECT_EQ(recorder.inverted[0].x + recorder.inverted[0].width, to.x);
  // Positions 10 to 30 are (30 - 10) / 2 = 10 codes, each one advance wide. The tolerance of 10
  // leaves a pixel a code for rounding.
  EXPECT_NEAR(to.x - from.x, 10 * graphics.PointsToPixelsX(advance), 10)
      << "ten codes of the monospaced font";

  // Without the focus and with the inactive selection hidden, nothing.
  view->SetHideInactiveSelection(true);
  // A second recorder starts with an empty list, so the inversion of the first paint cannot be
  // mistaken for one of this paint.
  InvertRecorder hidden{&surface};
  view->Paint(hidden);
  EXPECT_TRUE(hidden.inverted.empty());
}

TEST_F(View, ASelectionChangeRepaintsOnlyTheLinesItChangedAndTheSameHoverNothing) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  view->SetSelection(10, 30, false, false);
  // The caret moves from the first line to the fourth: the lines from the
  // old caret's to the new caret's.
  canvas->invalidated.clear();
  // Six bytes are three codes into the fourth paragraph, so the new caret stands inside its line
  // and not at its start.
  const auto fourth = static_cast<int32_t>(Position(codes, 3)) + 6;
  view->SetSelection(10, fourth, false, false);
  ASSERT_EQ(canvas->invalidated.size(), 1u);
  // The anchor stays at 10 and the caret leaves 30, which is on the first line. The one repainted
  // rectangle must therefore run from the top of that line to the bottom of the new caret's line.
  const sggui::CRect first = view->GetCaretRect(30);
  const sggui::CRect last = view->GetCaretRect(fourth);
  EXPECT_NEAR(canvas->invalidated[0].y, first.y, 1);
  EXPECT_NEAR(canvas->invalidated[0].y + canvas->invalidated[0].height, last.y + last.height, 1);
  // The same pair again, or swapped, repaints nothing.
  canvas->invalidated.clear();
  // Anchor and caret trade places, but the codes between them are the same, so no pixel changes.
  view->SetSelection(fourth, 10, false, false);
  EXPECT_TRUE(canvas->invalidated.empty());

  // The first hover is set before the list is cleared, so the second, equal call is measured
  // alone. The third call differs in its last argument, the pressed state, and that alone must
  // cause one repaint.
  const CTextLink link(0, 18, 1, 0);
  view->SetHoveredLink(link, true, false);
  canvas->invalidated.clear();
  view->SetHoveredLink(link, true, false);
  EXPECT_TRUE(canvas->invalidated.empty());
  view->SetHoveredLink(link, true, true);
  EXPECT_EQ(canvas->invalidated.size(), 1u);
}

TEST_F(View, PointsHitTheCodesUnderThemAndSelectionEndsResolveByMode) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  const sggui::CRect code10 = view->GetCaretRect(20);
  ASSERT_GT(code10.width, 0);
  // Position 20 is code 10. One pixel inside its left edge, the code under the point and the caret
  // stop nearest to it are both 20, so all the hit tests below can expect the same number.
  const sggui::CPoint inside(code10.x + 1, code10.y + code10.height / 2);
  int32_t caret = -1, lineStart = -1, lineLength = -1, x = 0;
  CLineLocation location;
  EXPECT_EQ(view->HitTestText(inside, caret, lineStart, lineLength, x, location),
            EHitKind::kInside);
  EXPECT_EQ(caret, 20);
  EXPECT_EQ(lineStart, 0);
  EXPECT_EQ(location, (CLineLocation{0, 0}));
  // The length counts codes and the start is a byte position, hence the doubling. It is worked out
  // here because the next call writes into the same variables.
  const int32_t lineEnd = lineStart + 2 * lineLength;
  // x = 1 lies left of the line's text and x = 350 right of it; the caret then goes to the line's
  // start or to its end.
  EXPECT_EQ(view->HitTestText({1, inside.y}, caret, lineStart, lineLength, x, location),
            EHitKind::kBefore);
  EXPECT_EQ(caret, 0);
  EXPECT_EQ(view->HitTestText({350, inside.y}, caret, lineStart, lineLength, x, location),
            EHitKind::kAfter);
  EXPECT_EQ(caret, lineEnd);
  int32_t position = -1;
  EXPECT_TRUE(view->GetPositionAt(inside, position));
  EXPECT_EQ(position, 20);
  const sgutil::TMngPointer<CBrowserHitTestResult> hit = view->HitTest(inside);
  EXPECT_TRUE(hit->IsText());
  EXPECT_EQ(hit->GetPosition(), 20);
  EXPECT_EQ(view->GetCaretStopAt(inside), 20);

  // Resolved selection ends: mode 1 takes the value, mode 2 counts codes
  // (not past a closing paragraph end), mode 0 forward takes the start's
  // position and the end's position plus its codes.
  const int32_t paragraphEnd = static_cast<int32_t>(Position(codes, 1));
  struct Row {
    CSelectionEndRequest start, end;
    int32_t resolvedStart, resolvedEnd;
  };
  // The fields of an end are mode, value, position and codes. Row one takes the values 4 and 8. In
  // row two 3 codes give 6, and counting the whole paragraph stops one code short, at paragraphEnd
  // - 2. In row three the start keeps position 10, and the end is 10 + 2 * 2 = 14.
  const Row rows[] = {
      {{1, 4, 0, 0}, {1, 8, 0, 0}, 4, 8},
      {{2, -1, 0, 3}, {2, -1, 0, paragraphEnd / 2}, 6, paragraphEnd - 2},
      {{0, -1, 10, 1}, {0, -1, 10, 2}, 10, 14},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.resolvedStart);
    CSelectionEndsRequest request;
    request.start = row.start;
    request.end = row.end;
    // The request is answered in place: the resolved ends are written into the object that carried
    // the two requests.
    view->ResolveSelectionEnds(request);
    EXPECT_EQ(request.resolvedStart, row.resolvedStart);
    EXPECT_EQ(request.resolvedEnd, row.resolvedEnd);
  }
}

// Two fixed links, answered by overlap of half-open ranges. Asking for 18 to 40, the gap between
// them, gives neither: the first ends at 18 and the second starts at 40.
class CTwoLinks : public ITextLinkProvider {
 public:
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<CTextLink>& links) override {
    // The caller's vector may hold the links of an earlier range, so the answer replaces them and
    // does not add to them.
    links.clear();
    for (const CTextLink& link : {CTextLink(0, 18, 1, 0), CTextLink(40, 50, 1, 1)}) {
      if (link.GetStart() < end && start < link.GetEnd()) links.push_back(link);
    }
  }
  void MarkLink(const CTextLink&) override {}
};

// Gives the same four colours for any kind of link asked about, so a colour found in a painted
// link tells its state alone.
class CLinkStyles : public ITextLinkStyleInfo {
 public:
  const sggui::CLinkColors& GetLinkColors(int32_t) override { return colors; }
  // The order is pressed, hovered, normal, flagged, as the test below finds them on the surface.
  // The four differ from each other and from the black of plain text, so pixels of one state
  // cannot be counted for another.
  sggui::CLinkColors colors{sggui::CColorPair(sggui::CColor(200, 0, 0), false),
                            sggui::CColorPair(sggui::CColor(0, 0, 200), false),
                            sggui::CColorPair(sggui::CColor(0, 120, 0), false),
                            sggui::CColorPair(sggui::CColor(120, 0, 120), false)};
};

TEST_F(View, LinksShowTheirKindsColoursForNormalFlaggedHoveredAndPressed) {
  // "Paragraph A ..." with a link over "Paragraph" and a flagged one over
  // codes 20 to 25 ("wordb").
  Show(sgutil::TMngPointer<IBrowserDocument>(
           printfixture::CTextDocument::FromCodes(TwoHundredParagraphs())),
       0, 1, sggui::CRect(0, 4, 0, 4), true,
       sgutil::TMngPointer<ITextLinkProvider>(new CTwoLinks()),
       sgutil::TMngPointer<ITextLinkStyleInfo>(new CLinkStyles()));
  // The pixels of exactly the colour inside the codes' boxes (the glyphs'
  // cores; their edges are blended with the background).
  const auto count = [&](int32_t from, int32_t to, uint32_t colour) {
    // Paints anew into its own surface on each call, so a count reflects the hover state set just
    // before it.
    platform::DeviceContext surface{kWidth, kHeight};
    sggui::win32::CWin32Graphics graphics{&surface};
    view->Paint(graphics);
    const sggui::CRect a = view->GetCaretRect(from);
    // The end is exclusive, so the last code starts at to - 2 and its right edge bounds the
    // search. For 0 to 18 that is codes 0 to 8, the nine letters of "Paragraph". The rows come
    // from the first code's box alone, so the range has to lie on one line.
    const sggui::CRect b = view->GetCaretRect(to - 2);
    int32_t found = 0;
    for (int32_t y = a.y; y < a.y + a.height; ++y) {
      for (int32_t x = a.x; x < b.x + b.width; ++x)
        found += (surface.surface.At(x, y) & 0xFFFFFF) == colour ? 1 : 0;
    }
    return found;
  };
  // The same colours as in the style class, in hexadecimal: 120 is 0x78 and 200 is 0xC8.
  constexpr uint32_t kGreen = 0x007800, kPurple = 0x780078, kBlue = 0x0000C8, kRed = 0xC80000;
  EXPECT_GT(count(0, 18, kGreen), 10);
  EXPECT_GT(count(40, 50, kPurple), 3);
  EXPECT_EQ(count(0, 18, kBlue), 0);
  // Hovering replaces the normal colour and is not mixed with it: blue appears and green is gone
  // from the same codes.
  view->SetHoveredLink(CTextLink(0, 18, 1, 0), true, false);
  EXPECT_GT(count(0, 18, kBlue), 10);
  EXPECT_EQ(count(0, 18, kGreen), 0);
  // The link asked about differs from the hovered one in its last argument and still counts as
  // highlighted, so that argument takes no part in the comparison.
  EXPECT_TRUE(view->IsLinkHighlighted(CTextLink(0, 18, 1, 1)));
  view->SetHoveredLink(CTextLink(0, 18, 1, 0), true, true);
  EXPECT_GT(count(0, 18, kRed), 10);
  EXPECT_TRUE(view->IsLinkPressed(CTextLink(0, 18, 1, 0)));
  // An empty link with both flags off ends the hover, and the normal colour returns.
  view->SetHoveredLink(CTextLink(), false, false);
  EXPECT_GT(count(0, 18, kGreen), 10);
  // The codes between the links keep their own colour.
  EXPECT_EQ(
      count(20, 38, kGreen) + count(20, 38, kPurple) + count(20, 38, kRed) + count(20, 38, kBlue),
      0);
  EXPECT_GT(count(20, 38, 0x000000), 10);
}

TEST_F(View, TheEndMarkIsThirtyByTwoFourPixelsBelowTheLastObject) {
  const std::u16string codes = TwoHundredParagraphs();
  // Left-to-right text has the mark at the text's left edge (the left
  // margin), right-to-left text at the text column's right edge.
  for (const uint16_t language : {uint16_t{0}, uint16_t{82}}) {
    SCOPED_TRACE(language);
    Show(sgutil::TMngPointer<IBrowserDocument>(
             printfixture::CTextDocument::FromCodes(codes, {}, language)),
         0, 1, sggui::CRect(0, 4, 12, 4));
    view->SetEndMarkColor(sggui::CColor(255, 0, 0));
    const int32_t end = static_cast<int32_t>(2 * codes.size());
    // The mark stands below the last object, so the end of the text has to be in the window before
    // the shot is taken.
    view->ScrollToBottom(end);
    const platform::Image shot = Shot();
    // The box starts inside out, left and top at the far edges and right and bottom at -1, so the
    // first red pixel sets all four sides. Without any red pixel the count stays 0 and the checks
    // fail.
    int32_t left = kWidth, top = kHeight, right = -1, bottom = -1, count = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        if ((shot.At(x, y) & 0xFFFFFF) != 0xFF0000) continue;
        ++count;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
        bottom = std::max(bottom, y);
      }
    }
    // Sixty pixels in a box of 30 by 2 leave no gap, so count and box together prove a filled
    // rectangle.
    EXPECT_EQ(count, 60);
    EXPECT_EQ(right - left + 1, 30);
    EXPECT_EQ(bottom - top + 1, 2);
    // The right side is the last red column, so one is added to compare it with the exclusive edge
    // of the text column, which starts at 4 and is as wide as the text area.
    EXPECT_EQ(language == 0 ? left : right + 1, language == 0 ? 4 : 4 + view->GetTextAreaSize().cx);
    // The last line's bottom, as the caret sees it, is 4 pixels above.
    const sggui::CRect last = view->GetCaretRect(end - 2);
    EXPECT_NEAR(top - (last.y + last.height), 4, 1);
    testsupport::SaveSurface(
        language == 0 ? "singlecolumnview-endmark" : "singlecolumnview-endmark-rtl", shot);
  }
}

TEST_F(View, APaintWithRedrawOffLeavesTheWindowUntouched) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  const platform::Image before = Shot();
  // With redraw off, a scroll, a new selection and an invalidation follow, three separate reasons
  // to paint. None of them may reach the window.
  view->SetRedraw(false);
  view->ScrollToTop(static_cast<int32_t>(Position(codes, 50)));
  view->SetSelection(0, 40, false, false);
  canvas->Invalidate();
  const platform::Image after = Shot();
  EXPECT_EQ(before.pixels, after.pixels);
  view->SetRedraw(true);
  // The changes were held back and not lost: once redraw is on, the window shows the new scroll
  // position and selection.
  EXPECT_NE(Shot().pixels, before.pixels);
}

TEST_F(View, RandomScrollsKeepTheLinesOfAFreshLayoutAndWholeParagraphs) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  auto* document = static_cast<printfixture::CTextDocument*>(shownDocument.Get());
  // A formatter of the test's own, sharing the styles and the line break decider with the view but
  // none of its laid-out lines. What it produces depends on the text and the width and not on the
  // scrolls before.
  CLineFormatter fresh(*document, *styles, CLineFormatter::kNone, CLineFormatter::kNone, decider,
                       sgutil::TMngPointer<ITextPresentation>(),
                       sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>(),
                       CLineFormatter::kNone);
  CBrowserModel model(shownDocument, printfixture::NoLinks());
  // The expected layout is measured with the canvas's own graphics, so points and pixels convert
  // as they do for the view and lines break at the same width.
  const sgutil::TMngPointer<sggui::IGraphics> windowGraphics = canvas->CreateGraphics();
  const uint32_t end = static_cast<uint32_t>(2 * codes.size());
  // A fixed seed makes a failing step come back on the next run; the trace names the step and the
  // kind of scroll.
  std::mt19937 random(77);
  for (int step = 0; step < 500; ++step) {
    // Seven kinds, with two of them for a line down and one for a line up, so the walk drifts into
    // the text and does not stay near the top.
    const int kind = static_cast<int>(random() % 7);
    SCOPED_TRACE(testing::Message() << "step " << step << " kind " << kind);
    switch (kind) {
      case 0:
      case 1:
        view->ScrollLineDown();
        break;
      case 2:
        view->ScrollLineUp();
        break;
      case 3:
        view->ScrollPageDown();
        break;
      case 4:
        view->ScrollPageUp();
        break;
      case 5:
        view->ScrollTo(static_cast<int32_t>(Position(codes, random() % 200)));
        break;
      default:
        Wheel(random() % 2 == 0 ? -120 : 120);
        break;
    }
    const std::vector<uint32_t> shown = VisibleLines();
    ASSERT_FALSE(shown.empty());
    const sggui::CSize area = view->GetTextAreaSize();
    CVisibleObjectList list;
    // Made new for each step, so no paragraph laid out for an earlier step can hide a difference.
    CParagraphLayoutCache none;
    // The layout starts at the view's first shown line. The view's top scroll is added to the
    // height, because that part lies above the window and a layout from the line's start has to
    // cover it as well.
    const CVisibleRange range =
        LayOutDown(*windowGraphics, fresh, model, none, list, shown.front(), end,
                   {windowGraphics->PixelsToPointsX(area.cx),
                    windowGraphics->PixelsToPointsY(area.cy) + view->GetTopScroll()},
                   true, true);
    std::vector<uint32_t> expected;
    // The range includes its last location, hence the <=. The list itself gives the next location,
    // stepping from an object's last line to the next object.
    for (CLineLocation at = range.FirstLocation; at <= range.LastLocation;
         at = list.GetNextLocation(at)) {
      expected.push_back(list.GetAt(at.objectIndex).GetLine(at.lineIndex).GetStartPosition());
    }
    ASSERT_EQ(shown, expected);
    const CVisibleObjectList& objects = view->GetVisibleObjects();
    // The view keeps whole paragraphs, even when the first shown line is in the middle of one.
    // Both ends of its list must be paragraph starts, except that the list may also end with the
    // document, where no further paragraph begins.
    const uint32_t first = objects.GetAt(0).GetStartPosition();
    ASSERT_EQ(document->GetParagraphStart(first), first);
    const uint32_t last = objects.GetEndPosition();
    ASSERT_TRUE(last == end || document->GetParagraphStart(last) == last);
    // The first visible position is the start of the first visible object, not of its first shown
    // line, so in a paragraph of several lines it may lie before shown.front().
    ASSERT_EQ(
        view->GetFirstVisiblePosition(),
        static_cast<int32_t>(objects.GetAt(view->GetFirstVisibleObject()).GetStartPosition()));
  }
}

// The pixels a scroll moves, margins included, are what painting the whole
// window again shows.
TEST_F(View, RandomScrollsAmongGraphicsMoveThePixelsAFreshPaintShows) {
  const std::u16string codes = TwoHundredParagraphs();
  // Left to right, and right to left in a canvas with its bar on the left.
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    // On the second pass the view of the first still uses the old canvas, so it goes before that
    // canvas is replaced.
    view.reset();
    canvas = std::make_unique<CRecordingCanvas>();
    canvas->Create(parent, sggui::CRect(0, 0, kWidth, kHeight), true, false, 0, 0, 0, rightToLeft);
    Show(sgutil::TMngPointer<IBrowserDocument>(printfixture::CTextDocument::FromCodes(
             codes, {}, rightToLeft ? uint16_t{82} : uint16_t{0})),
         0, 1);
    const uint32_t kinds[] = {kGraphicAbove, kGraphicFloatLeft, kGraphicFloatRight, kGraphicBelow};
    for (int32_t i = 0; i < 24; ++i) {
      // Paragraphs 3, 10, 17 and so on up to 3 + 7 * 23 = 164, all within the two hundred.
      const auto paragraph = static_cast<size_t>(3 + 7 * i);
      // Kind, width and height repeat after 4, 5 and 6 graphics, so a combination would come back
      // only after 60. The 24 here are all different, from 60 to 100 pixels wide and 20 to 55
      // high.
      browserModel->AddGraphicAdornment(Graphic(Position(codes, paragraph), kinds[i % 4],
                                                kAlignNone, Px(60 + 10 * (i % 5)),
                                                PxY(20 + 7 * (i % 6)), 100 + i));
    }
    view->SetMargins(sggui::CRect(6, 4, 5, 4));
    std::mt19937 random(1077);
    int32_t farthest = 0;
    for (int step = 0; step < 100; ++step) {
      const int kind = static_cast<int>(random() % 8);
      SCOPED_TRACE(testing::Message() << "step " << step << " kind " << kind);
      switch (kind) {
        case 0:
        case 1:
          view->ScrollLineDown();
          break;
        case 2:
        case 3:
          view->ScrollLineUp();
          break;
        case 4:
          view->ScrollPageDown();
          break;
        case 5:
          view->ScrollPageUp();
          break;
        case 6:
          view->ScrollTo(static_cast<int32_t>(Position(codes, random() % 200)));
          break;
        default:
          Wheel(random() % 2 == 0 ? -120 : 120);
          break;
      }
      // The first shot is the window as the scroll left it; the invalidation then has all of it
      // painted again for the second. Taking the shots the other way round would compare two full
      // paints and say nothing about the moved pixels.
      const platform::Image scrolled = Shot();
      canvas->Invalidate();
      const platform::Image repainted = Shot();
      // Compared inside ASSERT_TRUE, because ASSERT_EQ would print both pixel vectors on a
      // failure.
      ASSERT_TRUE(scrolled.pixels == repainted.pixels);
      farthest = std::max(farthest, view->GetFirstVisiblePosition());
    }
    // Guards the test itself: a walk that stayed near the top would meet few of the graphics and
    // prove little.
    EXPECT_GT(farthest, static_cast<int32_t>(Position(codes, 30)));
  }
}

TEST_F(View, AWindowOfADocumentShowsExactlyItsText) {
  // 4,000 bytes: 2,000 codes in paragraphs of 40.
  std::vector<std::u16string> texts;
  // Each text is 39 equal letters and a closing code, 40 codes or 80 bytes, and neighbouring
  // paragraphs have different letters, so a shift by a paragraph would show.
  for (int i = 0; i < 50; ++i)
    texts.push_back(std::u16string(39, static_cast<char16_t>(u'a' + i % 26)));
  const std::u16string codes = Paragraphs(texts);
  ASSERT_EQ(codes.size(), 2000u);
  const sgutil::TMngPointer<IDocument> whole(printfixture::CTextDocument::FromCodes(codes));
  // The window cuts paragraphs at both ends: 1000 / 80 is 12.5 and 1500 / 80 is 18.75. It starts
  // halfway into one paragraph and ends three quarters into another, and positions stay those of
  // the whole document.
  Show(sgutil::TMngPointer<IBrowserDocument>(new CBrowserDocument(whole, 1000, 1500)), 1000, 1);
  std::u16string text;
  const CVisibleObjectList& objects = view->GetVisibleObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) text += view->GetObjectText(i);
  // Bytes 1000 to 1500 are codes 500 to 750. The comparison also needs the whole window of the
  // document to fit into the canvas, as the list holds just the objects laid out.
  EXPECT_EQ(text, codes.substr(500, 250));
  EXPECT_EQ(view->GetFirstVisiblePosition(), 1000);
  EXPECT_EQ(view->GetLastVisiblePosition(), 1500);
  // The bar ends at the last code's position, 1500 - 2, and not at the end of the document's
  // window.
  EXPECT_EQ(canvas->GetVerticalScrollBar().GetRange().maximum, 1498);
}

TEST_F(View, ANewViewShowsTheEndAtTheBottomAndCentresAnyOtherCaret) {
  const std::u16string codes = TwoHundredParagraphs();
  const int32_t end = static_cast<int32_t>(2 * codes.size());
  ShowCodes(codes, end, 2);
  EXPECT_EQ(view->GetLastVisiblePosition(), end);
  // An overflow of zero or less means that no line is cut off at the bottom, so the end is fully
  // in view.
  EXPECT_LE(view->GetBottomOverflow(), 0.0);
  EXPECT_TRUE(view->IsPositionVisible(end));

  const auto middle = static_cast<int32_t>(Position(codes, 100));
  ShowCodes(codes, middle, 2);
  const sggui::CRect caret = view->GetCaretRect(middle);
  const int32_t height = view->GetTextAreaSize().cy;
  // The caret's line lands in the middle; the relayout at the full height
  // starts with the whole paragraph at the top.
  EXPECT_GT(caret.y, height / 4);
  EXPECT_LT(caret.y + caret.height, 3 * height / 4);
  // Centring lays out more than once, so the canvas is checked to be back at its full height and
  // visible.
  EXPECT_EQ(canvas->GetSize().cy, kHeight);
  EXPECT_TRUE(canvas->IsVisible());
}

// Throws from the paragraph search once armed: every layout asks it.
class CThrowingDocument : public printfixture::CTextDocument {
 public:
  explicit CThrowingDocument(const std::vector<std::u16string>& paragraphs)
      : CTextDocument(paragraphs) {}
  // The search throws before the base class is asked. The flag is off at first, so the document
  // can be built and shown normally, and the failure starts at a chosen call.
  uint32_t GetParagraphStart(uint32_t position) override {
    if (armed) throw std::runtime_error("layout failed");
    return CTextDocument::GetParagraphStart(position);
  }
  bool armed = false;
};

TEST_F(View, ALayoutThatThrowsWhileCentringLeavesTheWindowVisibleAtItsSize) {
  std::vector<std::u16string> texts(120, u"Some text of a paragraph");
  // The pointer given to Show takes ownership; the raw one is kept to arm the document and is good
  // as long as the view's document lives.
  auto* document = new CThrowingDocument(texts);
  Show(sgutil::TMngPointer<IBrowserDocument>(document), 0, 1);
  // The focus is given beforehand so that the check after the exception can tell whether it was
  // lost on the way.
  canvas->SetFocus();
  document->armed = true;
  // Position 2000 lies well inside the text, as 120 texts of 24 codes are at least 5760 bytes, so
  // the call has to lay out in the middle. The exception must reach the caller.
  EXPECT_THROW(view->ShowPosition(2000, 2), std::runtime_error);
  // Switched off before the checks, since the scroll to the top below lays out again and would
  // throw as well.
  document->armed = false;
  EXPECT_TRUE(canvas->IsVisible());
  EXPECT_EQ(canvas->GetSize().cx, kWidth);
  EXPECT_EQ(canvas->GetSize().cy, kHeight);
  EXPECT_TRUE(canvas->HasFocus());
  // Redraw is on again: a relayout paints text.
  view->ScrollToTop(0);
  const platform::Image shot = Shot();
  int32_t dark = 0;
  // Any pixel that is not white counts as text; a window left blank would give none.
  for (const uint32_t pixel : shot.pixels) dark += (pixel & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  EXPECT_GT(dark, 100);
}

// Changes the view from inside the notification, in one of two ways chosen by its pointers: it
// sets the same selection again, or it removes and deletes another listener. With both pointers
// null it just counts.
struct Resetter : ISelectionChangedListener {
  void SelectionChanged() override {
    // Counted before anything else, so a nested notification caused by the calls below would show
    // as a second one.
    ++told;
    if (view != nullptr)
      view->SetSelection(view->GetSelectionAnchor(), view->GetSelectionCaret(), false, false);
    if (victim != nullptr) {
      // Removed before it is deleted, so the view does not keep a pointer to a freed listener. The
      // pointer is then cleared, which keeps a later notification from deleting it twice. The
      // owner must be set whenever a victim is.
      owner->RemoveSelectionChangedListener(victim);
      delete victim;
      victim = nullptr;
    }
  }
  IBrowserView* view = nullptr;
  IBrowserView* owner = nullptr;
  Resetter* victim = nullptr;
  int told = 0;
};

TEST_F(View, SelectionListenersAreToldOnceAndARemovedOneNotAtAll) {
  ShowCodes(TwoHundredParagraphs(), 0, 1);
  // A listener that sets the selection it hears of is not told again.
  Resetter again;
  again.view = view.get();
  view->AddSelectionChangedListener(&again);
  // Showing the document may already have counted, so the count starts again right before the one
  // change to be measured.
  strategy->selectionChanges = 0;
  view->SetSelection(4, 8, false, false);
  EXPECT_EQ(again.told, 1);
  EXPECT_EQ(strategy->selectionChanges, 1);
  // The listener is a local and the fixture's view outlives it, so it has to be taken off before
  // the test ends.
  view->RemoveSelectionChangedListener(&again);
  // One that removes and deletes the next: that one is not called.
  Resetter first;
  first.owner = view.get();
  // On the heap, because the first listener deletes it.
  first.victim = new Resetter();
  // The order matters: the first listener must be told before its victim. If the view walked on to
  // the removed one, it would call an object that is already deleted.
  view->AddSelectionChangedListener(&first);
  view->AddSelectionChangedListener(first.victim);
  view->SetSelection(6, 8, false, false);
  EXPECT_EQ(first.told, 1);
  view->RemoveSelectionChangedListener(&first);
}

// All bodies are empty, since the test compares the addresses of the listeners and does not
// scroll.
struct NoScrolls : sggui::IScrollListener {
  void ScrollTrack(int32_t) override {}
  void ScrollTo(int32_t, int32_t&) override {}
  void ScrollBlockIncrement(int32_t, int32_t&) override {}
  void ScrollBlockDecrement(int32_t, int32_t&) override {}
  void ScrollIncrement(int32_t, int32_t&) override {}
  void ScrollDecrement(int32_t, int32_t&) override {}
};

TEST_F(View, ASecondSingleListenerThrowsAndRemovingAnotherChangesNothing) {
  ShowCodes(TwoHundredParagraphs(), 0, 1);
  NoScrolls one, two;
  view->SetScrollListener(&one);
  try {
    view->SetScrollListener(&two);
    // Reached if the second listener was accepted; without this line a missing exception would
    // pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const sgutil::CTooManyListenersException& e) {
    // The line and the source name are part of the view's behaviour and are compared as fixed
    // values, so they must not follow the place in the code that throws.
    EXPECT_EQ(e.GetLine(), 663);
    EXPECT_EQ(e.GetSourceFile(), u"abstractcontrollablebrowserviewimpl");
  }
  view->RemoveScrollListener(&two);
  // Shows two things at once: the refused call did not replace the first listener, and removing
  // one that is not set leaves the slot alone.
  EXPECT_EQ(view->GetScrollListener(), &one);
  view->RemoveScrollListener(&one);
  EXPECT_EQ(view->GetScrollListener(), nullptr);
}

TEST_F(View, AnEmptyDocumentScrollsNowhereAndHasARangeOfZero) {
  ShowCodes(u"", 0, 2);
  EXPECT_EQ(canvas->GetVerticalScrollBar().GetRange().maximum, 0);
  view->ScrollLineUp();
  view->ScrollLineDown();
  view->ScrollPageUp();
  view->ScrollPageDown();
  view->ScrollToBottom(0);
  // Zero or less, so both a caret at the start and a negative answer for no caret are accepted.
  EXPECT_LE(view->GetLastCaretPosition(), 0);
  EXPECT_FALSE(view->IsPositionVisible(2));
}

TEST_F(View, AOneParagraphDocumentScrollsToItsStartAndStaysThere) {
  const std::u16string codes = Paragraphs({u"Only one paragraph here"});
  const auto end = static_cast<int32_t>(2 * codes.size());
  for (const int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    // Mode 3 is asked for the end and the others for the start. The text is lower than the window,
    // so all three must come out with the paragraph at the top.
    ShowCodes(codes, mode == 3 ? end : 0, mode);
    EXPECT_EQ(view->GetFirstVisiblePosition(), 0);
    // Asks for the very start at the bottom edge. There is nothing above to fill the window with,
    // so the layout stays at the top.
    view->ScrollToBottom(0);
    EXPECT_EQ(view->GetFirstVisiblePosition(), 0);
    view->ScrollLineUp();
    view->ScrollPageUp();
    view->ScrollLineDown();
    view->ScrollPageDown();
    EXPECT_EQ(view->GetFirstVisiblePosition(), 0);
    EXPECT_EQ(view->GetLastVisiblePosition(), end);
    // The last caret stop may be in front of the closing paragraph code, at end - 2, or at the end
    // itself.
    EXPECT_GE(view->GetLastCaretPosition(), end - 2);
    EXPECT_TRUE(view->IsPositionVisible(0));
    EXPECT_TRUE(view->IsPositionVisible(end));
  }
}

TEST_F(View, AtTheEndLinesKeepMovingUpUntilTheLastObjectIsFirst) {
  const std::u16string codes = TwoHundredParagraphs();
  const int32_t end = static_cast<int32_t>(2 * codes.size());
  ShowCodes(codes, end, 3);
  // A hundred lines are more than are needed from here, so the loop also covers scrolls that can
  // go no further. The last object must then still be shown and not have left the window.
  for (int i = 0; i < 100; ++i) view->ScrollLineDown();
  const CVisibleObjectList& objects = view->GetVisibleObjects();
  EXPECT_EQ(objects.GetAt(view->GetFirstVisibleObject()).GetEndPosition(),
            static_cast<uint32_t>(end));
  const int before = strategy->layoutChanges;
  view->ScrollToTop(0);
  view->ScrollLineUp();
  EXPECT_EQ(view->GetFirstVisiblePosition(), 0);
  // The jump to the top and the line up from there each report a layout, although the second one
  // moves nothing.
  EXPECT_EQ(strategy->layoutChanges, before + 2);
}

TEST_F(View, GraphicsBelowAndAboveParagraphsScrollThroughInTextOrder) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  for (const size_t paragraph : {2u, 9u, 30u}) {
    // The paragraph's number doubles as the graphic's id, so graphic 2 can be asked for by number
    // at the end.
    browserModel->AddGraphicAdornment(Graphic(Position(codes, paragraph), kGraphicBelow, kAlignNone,
                                              Px(120), PxY(40), static_cast<int32_t>(paragraph)));
  }
  browserModel->AddGraphicAdornment(
      Graphic(Position(codes, 5), kGraphicAbove, kAlignCentre, Px(200), PxY(30), 5));
  // The view was laid out before the graphics were added, so it is laid out again to take them in.
  view->RebuildLayout();
  const auto inOrder = [&] {
    const CVisibleObjectList& objects = view->GetVisibleObjects();
    for (int32_t i = 1; i < objects.GetSize(); ++i) {
      // An object may start where the one before it ends, but not earlier; that would mean overlap
      // or a wrong order.
      if (objects.GetAt(i).GetStartPosition() < objects.GetAt(i - 1).GetEndPosition()) return false;
    }
    return true;
  };
  std::vector<uint32_t> tops;
  for (int step = 0; step < 150; ++step) {
    view->ScrollLineDown();
    ASSERT_TRUE(inOrder()) << "step " << step;
    tops.push_back(static_cast<uint32_t>(view->GetFirstVisiblePosition()));
  }
  // Equal neighbours are allowed, as several lines of one paragraph give the same first position.
  // A step back would break the order.
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
  // Having passed paragraph 30, the walk went by all four graphics, the last of which stands
  // there.
  EXPECT_GT(tops.back(), Position(codes, 30));
  // Forty pages are more than the way back needs; the extra ones must leave the view at the top.
  for (int step = 0; step < 40; ++step) view->ScrollPageUp();
  EXPECT_EQ(view->GetFirstVisiblePosition(), 0);
  EXPECT_TRUE(inOrder());
  const sggui::CRect below = view->GetGraphicBounds(2);
  EXPECT_EQ(below.height, 40);
}

TEST_F(View, HitsBesideAFloatAndInARightToLeftWindowFindWhatIsDrawnThere) {
  // A right-to-left canvas has its bar, and so its client area, on the
  // left.
  canvas = std::make_unique<CRecordingCanvas>();
  canvas->Create(parent, sggui::CRect(0, 0, kWidth, kHeight), true, false, 0, 0, 0, true);
  ASSERT_TRUE(canvas->IsRightToLeftReading());
  // The left inset is the room taken by the bar. With it, x in the client area and x in the window
  // differ, which is what the hits below have to get right.
  ASSERT_GT(canvas->GetInsets().left, 0);
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  browserModel->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, Px(60), PxY(40), 3));
  browserModel->AddGraphicAdornment(
      Graphic(Position(codes, 1), kGraphicAbove, kAlignNone, Px(120), PxY(40), 7));
  view->RebuildLayout();

  // Text beside the float: every hit test answers the code drawn there.
  const sggui::CRect code10 = view->GetCaretRect(20);
  ASSERT_GT(code10.x, Px(60) / 10);
  const sggui::CPoint onCode(code10.x + 1, code10.y + code10.height / 2);
  int32_t position = -1;
  EXPECT_TRUE(view->GetPositionAt(onCode, position));
  EXPECT_EQ(position, 20);
  const sgutil::TMngPointer<CBrowserHitTestResult> text = view->HitTest(onCode);
  EXPECT_TRUE(text->IsText());
  EXPECT_EQ(text->GetPosition(), 20);

  // The block graphic answers inside its drawn bounds and nowhere else.
  const sggui::CRect box = view->GetGraphicBounds(7);
  ASSERT_EQ(box.width, 120);
  const int32_t y = box.y + box.height / 2;
  struct Row {
    int32_t x;
    bool hit;
  };
  // The box covers x to x + width - 1. The probes are one column inside each edge and one clear
  // column outside it, so a pixel of rounding does not decide the result.
  for (const Row row : {Row{box.x + 1, true}, Row{box.x + box.width - 2, true},
                        Row{box.x - 2, false}, Row{box.x + box.width + 1, false}}) {
    SCOPED_TRACE(row.x - box.x);
    // Set to -1 for each probe, so an id from the probe before cannot pass for an answer.
    int32_t id = -1;
    EXPECT_EQ(view->GetGraphicAt({row.x, y}, id), row.hit);
    EXPECT_EQ(id, row.hit ? 7 : -1);
    EXPECT_EQ(view->HitTest({row.x, y})->IsGraphic(), row.hit);
  }
  // A point on a graphic below a paragraph, an object without text, puts
  // the caret where the graphic stands in the text.
  browserModel->AddGraphicAdornment(
      Graphic(Position(codes, 2), kGraphicBelow, kAlignNone, Px(120), PxY(40), 9));
  view->RebuildLayout();
  const sggui::CRect below = view->GetGraphicBounds(9);
  ASSERT_EQ(below.height, 40);
  int32_t caret = -1, lineStart = -1, lineLength = -1, x = 0;
  CLineLocation location;
  const sggui::CPoint onBelow(below.x + 1, below.y + below.height / 2);
  view->HitTestText(onBelow, caret, lineStart, lineLength, x, location);
  ASSERT_NE(location.objectIndex, -1);
  const CVisibleObject& object = view->GetVisibleObjects().GetAt(location.objectIndex);
  ASSERT_FALSE(object.HasText());
  const auto at = static_cast<int32_t>(object.GetStartPosition());
  // A caret of 0 could also be an answer that was never filled in, so the graphic has to stand
  // further down for the next checks to mean anything.
  EXPECT_GT(at, 0);
  EXPECT_EQ(caret, at);
  EXPECT_EQ(lineStart, at);
  // An object without text has a line of no codes; its start and the caret fall together on the
  // object's position.
  EXPECT_EQ(lineLength, 0);
  EXPECT_EQ(view->GetCaretPositionAt(onBelow), at);
}

TEST_F(View, AHoveredGraphicRepaintsItsStripAndDrawsHoveredThenPressed) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  const CGraphicAdornmentEntry entry =
      Graphic(Position(codes, 1), kGraphicAbove, kAlignNone, Px(120), PxY(40), 7);
  // The entry owns the adornment, which records its drawings. The raw pointer reads that record
  // and stays good while the entry is in scope.
  const auto* fake = static_cast<const printfixture::CFakeAdornment*>(entry.Adornment.Get());
  browserModel->AddGraphicAdornment(entry);
  view->RebuildLayout();
  const sggui::CRect box = view->GetGraphicBounds(7);
  ASSERT_EQ(box.height, 40);
  // Paints into a surface of its own and reads the last recorded drawing, so it gives the state of
  // this paint. It also checks that the graphic is drawn exactly where the view reports it.
  const auto paintedState = [&] {
    platform::DeviceContext surface{kWidth, kHeight};
    sggui::win32::CWin32Graphics graphics{&surface};
    view->Paint(graphics);
    EXPECT_EQ(fake->Drawings().back().rect, box);
    return fake->Drawings().back().state;
  };
  // One rectangle has to span the full height of the graphic. The horizontal extent is not
  // compared, because the repaint is a strip across the lines.
  const auto coversBox = [&] {
    for (const sggui::CRect& rect : canvas->invalidated) {
      if (rect.y <= box.y && box.y + box.height <= rect.y + rect.height) return true;
    }
    return false;
  };
  EXPECT_EQ(paintedState(), 1);
  struct Row {
    int32_t id;
    bool highlighted, pressed;
    bool repaints;
    int32_t state;
  };
  // The rows build on each other: hovered gives state 2, pressed gives 0, the same again must not
  // repaint, and id -1 ends the hover and returns to 1. In another order the expected repaints
  // would be wrong.
  const Row rows[] = {{7, true, false, true, 2},
                      {7, true, true, true, 0},
                      {7, true, true, false, 0},
                      {-1, false, false, true, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    canvas->invalidated.clear();
    // With id -1 there is no graphic to name, so the adornment passed along is null too.
    view->SetHoveredGraphic(
        row.id, row.id == -1 ? sgutil::TMngPointer<IGraphicAdornment>() : entry.Adornment,
        row.highlighted, row.pressed);
    EXPECT_EQ(coversBox(), row.repaints);
    EXPECT_EQ(view->IsGraphicHighlighted(7, entry.Adornment), row.id == 7);
    EXPECT_EQ(paintedState(), row.state);
  }
}

TEST_F(View, AListenerMayDestroyTheViewWhileTheSelectionIsTold) {
  struct Closer : ISelectionChangedListener {
    std::unique_ptr<CSingleColumnControllableBrowserView>* view = nullptr;
    int calls = 0;
    void SelectionChanged() override {
      ++calls;
      // Destroys the view while its own SetSelection is still running. After this call returns,
      // the view may not touch its members or its list of listeners.
      view->reset();
    }
  };
  struct Counter : ISelectionChangedListener {
    int calls = 0;
    void SelectionChanged() override { ++calls; }
  };
  ShowCodes(TwoHundredParagraphs(), 0, 1);
  Closer closer;
  // Points to the fixture's own owning pointer, so the reset shows there as null. The listeners
  // are not removed at the end, as the view that held them is gone.
  closer.view = &view;
  Counter after;
  view->AddSelectionChangedListener(&closer);
  view->AddSelectionChangedListener(&after);
  view->SetSelection(10, 30, true, false);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(closer.calls, 1);
  EXPECT_EQ(after.calls, 0);
}

TEST_F(View, CentringEndsByTellingTheStrategyOfTheFullWindowsLayout) {
  struct Recorder : CScrollingStrategy {
    void LayoutChanged() override {
      // The base class handles the notification first, so the height is noted after the strategy
      // has done its usual work.
      CScrollingStrategy::LayoutChanged();
      heights.push_back(viewport->GetClientSize().cy);
    }
    std::vector<int32_t> heights;
  };
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  Recorder recorder;
  // The recorder is on the stack, so the pointer gets a deleter that does nothing; the default one
  // would delete a local.
  view->SetController(sgutil::TMngPointer<IBrowserControllerStrategy>(&recorder, [](void*) {}));
  view->ShowPosition(static_cast<int32_t>(Position(codes, 100)), 2, true);
  ASSERT_FALSE(recorder.heights.empty());
  // Layouts on the way may have reported other heights. The last report must be for the full
  // window, or the strategy would go on with a size that no longer holds.
  EXPECT_EQ(recorder.heights.back(), view->GetClientSize().cy);
  EXPECT_EQ(view->GetClientSize().cy, kHeight);
  // Taken off before the recorder goes out of scope, as the view lives longer.
  view->SetController(sgutil::TMngPointer<IBrowserControllerStrategy>());
}

// Breaks after blanks only, as the default rules do for this text.
class CBlankBreaks : public ISuggestedLineBreakInfo {
 public:
  bool IsNoBreakAfter(char16_t) const override { return false; }
  bool IsNoBreakBefore(char16_t) const override { return false; }
  bool IsBreakBefore(char16_t) const override { return false; }
  bool IsBreakAfter(char16_t code) const override { return code == 0xFB61; }
};

TEST_F(View, NewCharacterInformationBeforeTheFirstLayoutKeepsTheRequestedTop) {
  const std::u16string codes = TwoHundredParagraphs();
  const auto top = static_cast<int32_t>(Position(codes, 50));
  // The last argument keeps Show from laying out. A first visible position of -1 then means that
  // there is no layout yet, while the requested top is already stored.
  Show(sgutil::TMngPointer<IBrowserDocument>(printfixture::CTextDocument::FromCodes(codes)), top, 1,
       sggui::CRect(0, 4, 0, 4), false);
  ASSERT_EQ(view->GetFirstVisiblePosition(), -1);
  ASSERT_EQ(view->GetTopPosition(), top);
  // This causes the first layout. It must start from the stored top and not from the -1 that the
  // view reports until then.
  view->SetCharacterInfo(sgutil::TMngPointer<ISuggestedLineBreakInfo>(new CBlankBreaks()));
  EXPECT_EQ(view->GetTopPosition(), top);
  EXPECT_EQ(view->GetFirstVisiblePosition(), top);
}

// One paragraph again and again up to an end past what an int holds;
// nothing is stored.
class CHugeDocument : public printfixture::CTextDocument {
 public:
  // The base class gets a small text of its own; the overrides below answer from the end and the
  // paragraph, so that text is not used for them.
  CHugeDocument(std::u16string paragraph, uint32_t end)
      : CTextDocument(std::vector<std::u16string>{u"x"}),
        m_end(end),
        m_paragraph(std::move(paragraph)) {}
  uint32_t GetTextLength() override { return m_end; }
  uint32_t GetEndPosition() override { return m_end; }
  uint32_t GetPageEnd(uint32_t) override { return m_end; }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    uint32_t n = 0;
    // The position counts bytes, so at / 2 is the code, taken modulo the paragraph's length.
    // Reading stops at the end and may return fewer codes than asked for. The ends used here leave
    // 256 bytes or more below the top of uint32_t, so the step of 2 cannot wrap.
    for (uint32_t at = position; n < count && at < m_end; at += 2) {
      buffer[n++] = m_paragraph[(at / 2) % m_paragraph.size()];
    }
    return n;
  }
  uint32_t GetParagraphStart(uint32_t position) override {
    const uint32_t period = Period();
    // Rounds down to a multiple of the paragraph's size in bytes. The 30 codes of the test's
    // paragraph make 60, so position 125 gives 125 / 60 * 60 = 120.
    return std::min(position, m_end) / period * period;
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    // Added in 64 bits, so an end near the top of uint32_t cannot wrap before it is cut. With the
    // end 2147483648 the last paragraph starts at 2147483640, and its end is cut from 2147483700
    // to the document's end.
    const uint64_t end = uint64_t{GetParagraphStart(position)} + Period();
    return static_cast<uint32_t>(std::min<uint64_t>(end, m_end));
  }

 private:
  uint32_t Period() const { return static_cast<uint32_t>(2 * m_paragraph.size()); }
  const uint32_t m_end;
  std::u16string m_paragraph;
};

TEST_F(View, ADocumentLongerThanAnIntScrollsWithinTheBarsRange) {
  const std::u16string paragraph = Paragraphs({u"Paragraph A worda wordb wordc"});
  for (const uint32_t end : {0x80000000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(end);
    Show(sgutil::TMngPointer<IBrowserDocument>(new CHugeDocument(paragraph, end)), 0, 1);
    const sggui::CScrollRange range = canvas->GetVerticalScrollBar().GetRange();
    EXPECT_EQ(range.minimum, 0);
    // The range ends at the last code. 0x80000000 - 2 is INT32_MAX - 1 and still fits into an int;
    // 0xFFFFFF00 - 2 does not and is held at INT32_MAX.
    EXPECT_EQ(range.maximum, end == 0x80000000u ? INT32_MAX - 1 : INT32_MAX);
    view->ScrollLineDown();
    view->ScrollPageDown();
    EXPECT_GT(view->GetFirstVisiblePosition(), 0);
    EXPECT_EQ(canvas->GetVerticalScrollBar().GetPosition(), view->GetFirstVisiblePosition());
  }
}

TEST_F(View, OnlyWholeLinesAndTheEndCountAsVisible) {
  const std::u16string codes = TwoHundredParagraphs();
  const auto end = static_cast<int32_t>(2 * codes.size());
  ShowCodes(codes, 0, 1);
  const int32_t line = view->GetCaretRect(0).height;
  ASSERT_GT(line, 5);
  // Half a line short of the window: the last line is cut off.
  canvas->SetSize(kWidth, 12 * line + line / 2);
  ASSERT_GT(view->GetBottomOverflow(), 0);
  const std::vector<uint32_t> lines = VisibleLines();
  ASSERT_GE(lines.size(), 3u);
  // The list of visible lines includes the one that is cut off, which is why its last entry is not
  // visible as a whole and the one before it is.
  EXPECT_FALSE(view->IsPositionVisible(static_cast<int32_t>(lines.back())));
  EXPECT_TRUE(view->IsPositionVisible(static_cast<int32_t>(lines[lines.size() - 2])));
  // The last visible position is exclusive while text is cut off below; two bytes earlier is the
  // last code that was laid out.
  EXPECT_FALSE(view->IsInVisibleRange(view->GetLastVisiblePosition()));
  EXPECT_TRUE(view->IsInVisibleRange(view->GetLastVisiblePosition() - 2));

  // One line high: a page down is a line down.
  canvas->SetSize(kWidth, line);
  view->ScrollToTop(0);
  ASSERT_EQ(VisibleLines().size(), 1u);
  // A page down has to move by a line even when the window holds no more than that, or the view
  // would be stuck.
  view->ScrollPageDown();
  EXPECT_EQ(view->GetFirstVisiblePosition(), static_cast<int32_t>(Position(codes, 1)));

  // One line high over a paragraph of several lines: each line comes in
  // turn.
  const int32_t tall = static_cast<int32_t>(Position(codes, 14));
  view->ScrollToTop(tall);
  const std::vector<uint32_t> firstLine = VisibleLines();
  ASSERT_EQ(firstLine.size(), 1u);
  view->ScrollLineDown();
  ASSERT_EQ(VisibleLines().size(), 1u);
  EXPECT_GT(VisibleLines()[0], firstLine[0]);
  // The new line is past the first one but before paragraph 15, so the scroll went to the next
  // line and did not jump over the rest of the paragraph.
  EXPECT_LT(VisibleLines()[0], Position(codes, 15));

  // A selection past the last caret stop ends there.
  canvas->SetSize(kWidth, kHeight);
  // Both ends lie past the text, by different amounts and in reverse order, and both are brought
  // to the same last stop.
  view->SetSelection(end + 100, end + 40, false, false);
  EXPECT_EQ(view->GetSelectionAnchor(), view->GetLastCaretPosition());
  EXPECT_EQ(view->GetSelectionCaret(), view->GetLastCaretPosition());

  // Three paragraphs lower than the window, shown to the first one's end,
  // are laid out from the top; the end is visible.
  const std::u16string shortCodes = Paragraphs({u"One", u"Two", u"Three"});
  ShowCodes(shortCodes, 0, 1);
  // Asks for the first paragraph's end at the bottom edge. There is too little text above to fill
  // the window, so all three paragraphs are shown from the top.
  view->ScrollToBottom(static_cast<int32_t>(Position(shortCodes, 1)));
  EXPECT_EQ(view->GetFirstVisiblePosition(), 0);
  EXPECT_EQ(VisibleLines().size(), 3u);
  EXPECT_TRUE(view->IsInVisibleRange(static_cast<int32_t>(2 * shortCodes.size())));
}

TEST_F(View, AWindowWithoutRoomScrollsAndPaintsWithoutFault) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, static_cast<int32_t>(Position(codes, 20)), 2);
  struct Size {
    int32_t width, height;
  };
  // The sizes follow on one view without a reset, so each one starts from the scroll position and
  // layout left by the one before.
  for (const Size size :
       {Size{0, 0}, Size{1, 1}, Size{kWidth, 1}, Size{30, kHeight}, Size{kWidth, 0}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    canvas->SetSize(size.width, size.height);
    view->ScrollLineDown();
    view->ScrollPageDown();
    view->ScrollLineUp();
    view->ScrollPageUp();
    view->ShowPosition(static_cast<int32_t>(Position(codes, 150)), 2, true);
    view->SetSelection(10, 30, true, false);
    platform::DeviceContext surface{kWidth, kHeight};
    sggui::win32::CWin32Graphics graphics{&surface};
    // The surface keeps its full size while the view has little or no room. What matters is that
    // the calls return; the width is the one result compared.
    view->Paint(graphics);
    EXPECT_EQ(view->GetSize().cx, size.width);
  }
}

// A wheel notch (sent, or made on the X server) moves the pixels of the
// text column three lines up, and they are what a fresh paint shows.
class ViewOnDisplay : public ViewFixture {
 protected:
  void SetUp() override {
    // Skipping leaves SetUp at once and the test body does not run. The display is opened before
    // the base class makes its windows, as they need it.
    if (!display.IsNamed()) GTEST_SKIP() << "no test display";
    ASSERT_TRUE(display.Open()) << display.GetName();
    ViewFixture::SetUp();
  }
  platform::Image Displayed() {
    return onDisplay ? testsupport::ReadDisplayedWindowWhenPainted(parent) : Shot();
  }
  void NotchDown() {
    if (!onDisplay) {
      Wheel(-120);
      return;
    }
    // Button 5 is the wheel turned down on X. The server sends it to the window under the pointer,
    // so the pointer has to be over the view first.
    ASSERT_TRUE(platform::SynthesizePointerMove(kWidth / 3, 100));
    ASSERT_TRUE(platform::SynthesizeButton(5, true));
    ASSERT_TRUE(platform::SynthesizeButton(5, false));
    // The made events arrive later through the message queue, so messages are handled until the
    // strategy has been asked for three lines. The count has to be zero beforehand, or this would
    // return at once.
    testsupport::PumpUntil([&] { return strategy->lineRequests >= 3; });
  }
  void WheelNotchShowsTheTextThreeLinesLower(const std::string& name);
  testsupport::CTestDisplay display;
  bool onDisplay = true;
};

void ViewOnDisplay::WheelNotchShowsTheTextThreeLinesLower(const std::string& name) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowCodes(codes, 0, 1);
  // Twenty of the first lines fill the text area exactly.
  const int32_t line = view->GetCaretRect(0).height;
  ASSERT_GT(line, 5);
  const sggui::CInsets insets = canvas->GetInsets();
  const int32_t height = 20 * line + insets.top + insets.bottom;
  // The parent gets the same size as the canvas, because on a display it is the parent's pixels
  // that are read.
  platform::MoveWindow(parent, 0, 0, kWidth, height, true);
  canvas->SetSize(kWidth, height);
  view->ScrollToTop(0);
  canvas->SetFocus();
  const platform::Image before = Displayed();
  testsupport::SaveSurface(name + "-unscrolled", before);

  const uint32_t setting = platform::GetWheelScrollLines();
  platform::SetWheelScrollLines(3);
  strategy->lineRequests = 0;
  NotchDown();
  // Put back before the ASSERTs that follow, since one of them could leave the function with the
  // setting still changed.
  platform::SetWheelScrollLines(setting);
  ASSERT_EQ(strategy->lineRequests, 3);
  ASSERT_EQ(FirstWholeLine(), Position(codes, 3));
  const platform::Image after = Displayed();
  testsupport::SaveSurface(name + "-scrolled", after);

  // The text column, left of the bar: row y now shows what row y + 3 lines
  // showed.
  const int32_t shift = 3 * line;
  // The client width leaves out the bar, whose thumb moves with the scroll and would count as a
  // difference.
  const int32_t columns = view->GetClientSize().cx;
  ASSERT_EQ(after.height, static_cast<uint32_t>(height));
  int32_t differing = 0;
  // Of the twenty lines, the last three are new after the scroll and have no row to be compared
  // with, so the loop stops three lines above the bottom inset.
  for (int32_t y = 0; y + shift < height - insets.bottom; ++y) {
    for (int32_t x = 0; x < columns; ++x)
      differing += after.At(x, y) != before.At(x, y + shift) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
  // And the moved pixels are what painting the whole window again shows.
  canvas->Invalidate();
  const platform::Image repainted = Displayed();
  EXPECT_TRUE(repainted.pixels == after.pixels);
}

TEST_F(ViewOnDisplay, AWheelNotchShowsTheTextThreeLinesLower) {
  WheelNotchShowsTheTextThreeLinesLower("singlecolumnview-display");
}

class ViewHeadless : public ViewOnDisplay {
 protected:
  void SetUp() override {
    onDisplay = false;
    // Calls the base fixture directly and passes over the display fixture's SetUp, which would
    // skip the test where no display is named.
    ViewFixture::SetUp();
  }
};

TEST_F(ViewHeadless, AWheelNotchMovesThePixelsThreeLinesUp) {
  WheelNotchShowsTheTextThreeLinesLower("singlecolumnview-headless");
}

}  // namespace
}  // namespace fenk::viewtest
