// Viewport layout: the searches for the line that ends a page, measuring,
// spreading a page's spare height, hit tests, the drivers that fill a
// height down and up (fresh and reusing what a list holds, compared with
// each other), and the cache of the paragraphs that carry graphics,
// compared with a walk over every paragraph.

#include "fenkbrowser/layout/viewportlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutfixture.h"

namespace fenk::layouttest {
namespace {

// A line with no text, of which the tests use nothing but the height.
CFormattedLine LineOfHeight(double height) {
  return CFormattedLine(0, true, true, {}, 0, 0, 0, height, sggui::CColor());
}

// Objects of known heights: 100, three lines of 10 pixels, 100.
class ViewportMeasure : public LayoutFixture {
 protected:
  // Locations in the tests below are {object, line}. In this list {0, 0} is the upper block, {1,
  // 0} to {1, 2} are the three lines and {2, 0} is the lower block.
  ViewportMeasure() {
    CVisibleObject top(LineOfHeight(100));
    top.SetHeight(100);
    list.Add(top);
    const std::vector<CFormattedLine> lines(3, LineOfHeight(PxY(10)));
    list.Add(
        CVisibleObject(graphics, lines, 0, 0, CGraphicAdornmentEntry(), -1.0, -1.0, -1.0, -1.0));
    list.Add(top);
  }
  CVisibleObjectList list;
};

TEST_F(ViewportMeasure, TheLineThatEndsAPageGoingDownAndUp) {
  const double line = PxY(10);
  // The index into "expected" is made from the flags: byLine counts 2 and includeCrossing 1, so
  // entry 2 is byLine alone.
  struct Row {
    bool below;
    CLineLocation from;
    CLineLocation to;
    double height;
    CLineLocation expected[4];  // (byLine, includeCrossing): FF, FT, TF, TT
  };
  const CLineLocation none;
  // The rows with 300 hold as long as one block and two lines fit into it and a third line does
  // not, so "line" must lie between 200/3 and 100. Going down, includeCrossing matters only
  // together with byLine; without byLine the page ends after a whole object. Going up, the first
  // three answers agree in each row, and only both flags together reach the line that is cut.
  const Row rows[] = {
      // Down from the top: 300 ends in the third line of object 1.
      {true, {0, 0}, {2, 0}, 300, {{0, 0}, {0, 0}, {1, 1}, {1, 2}}},
      // A height that ends exactly under object 1 shows it whole.
      {true, {0, 0}, {2, 0}, 100 + 3 * line, {{1, 2}, {1, 2}, {1, 2}, {1, 2}}},
      // Ending exactly under a line of object 1.
      {true, {0, 0}, {2, 0}, 100 + 2 * line, {{0, 0}, {0, 0}, {1, 1}, {1, 1}}},
      // From inside object 1: without byLine a part of it is no page.
      {true, {1, 1}, {2, 0}, 300, {none, none, {2, 0}, {2, 0}}},
      // A first object taller than the height.
      {true, {0, 0}, {2, 0}, 50, {none, none, none, {0, 0}}},
      {true, {0, 0}, {2, 0}, 0, {none, none, none, none}},
      // Up from the bottom: 300 ends in the first line of object 1.
      {false, {0, 0}, {2, 0}, 300, {{1, 1}, {1, 1}, {1, 1}, {1, 0}}},
      {false, {0, 0}, {2, 0}, 100 + 2 * line, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      // A bottom line taller than the height.
      {false, {0, 0}, {2, 0}, 50, {none, none, none, {2, 0}}},
      {false, {0, 0}, {1, 2}, 2 * line + 1, {{1, 1}, {1, 1}, {1, 1}, {1, 0}}},
      // Everything fits: the walk's far end.
      {false, {0, 0}, {2, 0}, 1000, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {true, {0, 0}, {2, 0}, 1000, {{2, 0}, {2, 0}, {2, 0}, {2, 0}}},
  };
  for (const Row& row : rows) {
    for (int flags = 0; flags < 4; ++flags) {
      const bool byLine = (flags & 2) != 0;
      const bool crossing = (flags & 1) != 0;
      SCOPED_TRACE(testing::Message()
                   << (row.below ? "below " : "above ") << row.height << " from {"
                   << row.from.objectIndex << ", " << row.from.lineIndex << "} byLine " << byLine
                   << " crossing " << crossing);
      // An unset location is a valid answer here: it says that not even the first line fits. With
      // both flags on, that line is returned although it is cut, unless the height is 0.
      const CLineLocation found = row.below ? FindLocationBelow(graphics, row.from, row.to, list,
                                                                {0, row.height}, byLine, crossing)
                                            : FindLocationAbove(graphics, row.from, row.to, list,
                                                                {0, row.height}, byLine, crossing);
      EXPECT_EQ(found, row.expected[flags])
          << "got {" << found.objectIndex << ", " << found.lineIndex << "}";
    }
  }
}

TEST_F(ViewportMeasure, AHeightInsideAFloatBelowItsLinesEndsInItsLastLine) {
  // Three lines of 10 pixels beside a float 60 pixels high, between two
  // objects of 100.
  CVisibleObjectList floating;
  floating.Add(list.GetAt(0));
  const std::vector<CFormattedLine> lines(3, LineOfHeight(PxY(10)));
  floating.Add(CVisibleObject(graphics, lines, Px(20), 0,
                              Graphic(0, kGraphicFloatLeft, kAlignNone, Px(16), PxY(60)), 0, 0,
                              Px(16), PxY(60)));
  floating.Add(list.GetAt(2));
  // The case needs the float to reach below the text: 60 pixels against 30. The page edge at 45
  // pixels then lies under the last line's text but still inside the object.
  ASSERT_GT(floating.GetAt(1).GetHeight(graphics), 3 * PxY(10));
  for (int flags = 0; flags < 4; ++flags) {
    const bool byLine = (flags & 2) != 0;
    const bool crossing = (flags & 1) != 0;
    SCOPED_TRACE(testing::Message() << "byLine " << byLine << " crossing " << crossing);
    const CLineLocation found =
        FindLocationBelow(graphics, {0, 0}, {2, 0}, floating, {0, 100 + PxY(45)}, byLine, crossing);
    // The last line's slot holds the rest of the float: it is the line
    // the edge cuts.
    const CLineLocation expected = !byLine    ? CLineLocation{0, 0}
                                   : crossing ? CLineLocation{1, 2}
                                              : CLineLocation{1, 1};
    EXPECT_EQ(found, expected) << "got {" << found.objectIndex << ", " << found.lineIndex << "}";
  }
}

TEST_F(ViewportMeasure, HeightsBetweenLinesAndTheLineAtAY) {
  // Both ends count, so a location paired with itself gives the height of its own line, and {1, 1}
  // to {2, 0} gives two lines and the lower block.
  const double line = PxY(10);
  EXPECT_DOUBLE_EQ(GetHeightBetween(graphics, {0, 0}, {2, 0}, list), 200 + 3 * line);
  EXPECT_DOUBLE_EQ(GetHeightBetween(graphics, {1, 1}, {1, 1}, list), line);
  EXPECT_DOUBLE_EQ(GetHeightBetween(graphics, {1, 1}, {2, 0}, list), 2 * line + 100);
  EXPECT_DOUBLE_EQ(GetHeightBetween(graphics, {0, 0}, {1, 0}, list), 100 + line);
  EXPECT_EQ(GetHeightBetween(graphics, {-1, 0}, {1, 0}, list), 0) << "a location before the list";

  struct Row {
    double y;
    bool found;
    CLineLocation location;
    double offset;
  };
  // The offset is measured from the top of the object and not of the line: 5 below the start of
  // line {1, 1} gives line + 5. The bottom edge is already outside, so a y equal to the whole
  // height finds nothing, leaves the location unset and sets the offset to -1.
  const Row rows[] = {{0, true, {0, 0}, 0},
                      {120, true, {1, 0}, 20},
                      {100 + line + 5, true, {1, 1}, line + 5},
                      {200 + 3 * line, false, {}, -1},
                      {-1, false, {}, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.y);
    CLineLocation location;
    double offset = 0;
    EXPECT_EQ(FindLocationAtY(graphics, list, {0, 0}, {2, 0}, row.y, location, offset), row.found);
    EXPECT_EQ(location, row.location);
    EXPECT_DOUBLE_EQ(offset, row.offset);
  }
}

TEST_F(ViewportMeasure, SpareHeightGoesToEveryObjectButTheLast) {
  CVisibleObjectList four;
  for (int i = 0; i < 4; ++i) {
    CVisibleObject object(LineOfHeight(0));
    object.SetHeight(PxY(10));
    four.Add(object);
  }
  const CVisibleRange range{{3, 0}, {0, 0}};
  // Seven spare pixels over the first three objects are two and a third each, which reads as 12 in
  // whole pixels. The last object keeps its 10, since space under it would not spread the page.
  SpreadExtraHeight(graphics, four, range, 4 * PxY(10) + PxY(7));
  const int32_t expected[] = {12, 12, 12, 10};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(graphics.PointsToPixelsY(four.GetAt(i).GetHeight(graphics)), expected[i]);
  // A page already full, and a range of one object, change nothing.
  SpreadExtraHeight(graphics, four, range, PxY(10));
  // The one object in this range is also its last, so nobody is left to take the spare height.
  SpreadExtraHeight(graphics, four, {{2, 0}, {2, 0}}, 1000);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(graphics.PointsToPixelsY(four.GetAt(i).GetHeight(graphics)), expected[i]);
}

TEST_F(ViewportMeasure, PositionsUnderAPoint) {
  Open(Paragraphs({u"aaaa bbbb"}));
  CVisibleObjectList laid;
  Layout(laid, 0, 1000);
  ASSERT_EQ(laid.GetSize(), 1);
  CVisibleObject& object = laid.GetAt(0);
  // Positions count bytes and a code takes two, so the index of the last prepared item is doubled.
  const uint32_t lastRun = 2 * object.GetFirstLine().GetPreparedText()->GetItems().back().codeIndex;
  struct Row {
    double x;
    uint32_t atPoint;
    uint32_t atX;
  };
  // 6.5 advances fall in the seventh code, index 6, which is position 12. At 40 advances there is
  // no text: the search by point says so, while the search by x settles for the last item.
  const Row rows[] = {{0.5 * advance, 0, 0},
                      {6.5 * advance, 12, 12},
                      {40 * advance, CVisibleObjectList::kNoPosition, lastRun}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    EXPECT_EQ(GetPositionAtPoint(graphics, object, row.x, 1), row.atPoint);
    EXPECT_EQ(GetPositionAtX(object, 0, row.x), row.atX);
  }
  // A graphic has one position to offer, so it answers with it even for a point far outside its 10
  // by 10 box.
  CVisibleObject graphic(Graphic(40, kGraphicBelow, kAlignNone, 10, 10), 0, 10, 10);
  EXPECT_EQ(GetPositionAtPoint(graphics, graphic, 500, 500), 40u);
}

class ViewportLayout : public LayoutFixture {
 protected:
  // Paragraphs of the given numbers of lines, each line one word that
  // fills the width.
  std::u16string LinesDocument(const std::vector<int>& lines) {
    // Room for nine letters and the paragraph's end, not for two words.
    width = 10.5 * advance;
    // Nine letters and the blank or paragraph end after them make ten codes, or 20 bytes, per
    // line. Lines therefore start at multiples of 20 through the whole document, and the positions
    // in the tests rest on this.
    std::vector<std::u16string> texts;
    for (size_t p = 0; p < lines.size(); ++p) {
      std::u16string text;
      for (int k = 0; k < lines[p]; ++k) {
        if (k > 0) text += u' ';
        text += std::u16string(9, static_cast<char16_t>(u'a' + (p + k) % 26));
      }
      texts.push_back(text);
    }
    return Paragraphs(texts);
  }
  // Takes the height of the first object, which is one line as long as the paragraph is plain.
  // Call it after the document is open and the width is set, but before a graphic is added at the
  // document's start.
  double LineHeight() {
    CVisibleObjectList probe;
    Layout(probe, 0, width);
    return probe.GetAt(0).GetHeight(graphics);
  }
  // Compares places by text position, because object indexes depend on how much a list holds. The
  // location must be set and lie on a line of text.
  uint32_t StartOf(CVisibleObjectList& list, const CLineLocation& location) {
    return list.GetAt(location.objectIndex).GetLine(location.lineIndex).GetStartPosition();
  }
  CVisibleRange Down(CVisibleObjectList& list, uint32_t position, double height,
                     uint32_t endLimit = CVisibleObjectList::kNoPosition) {
    return LayOutDown(graphics, *formatter, *model, cache, list, position, endLimit,
                      {width, height}, true, false);
  }
  CVisibleRange Up(CVisibleObjectList& list, uint32_t position, double height) {
    return LayOutUp(graphics, *formatter, *model, cache, list, 0, position, {width, height}, true,
                    false);
  }

  double width = 0;
};

TEST_F(ViewportLayout, DownFromInsideAParagraphCountsFromThePositionsLine) {
  const std::u16string codes = LinesDocument({10, 4, 4});
  Open(codes);
  const double lh = LineHeight();
  // The sixth line of the first paragraph starts at code 50.
  for (const bool crossing : {false, true}) {
    CVisibleObjectList list;
    // Position 2 * 52 lies in the line of codes 50 to 59. Three and a half lines hold those
    // starting at 50, 60 and 70 whole and cut the one at 80, which ends the range only when
    // crossing lines count.
    const CVisibleRange range = LayOutDown(graphics, *formatter, *model, cache, list, 2 * 52,
                                           0xFFFFFFFF, {width, 3.5 * lh}, true, crossing);
    EXPECT_EQ(StartOf(list, range.FirstLocation), 2u * 50);
    EXPECT_EQ(StartOf(list, range.LastLocation), 2u * (crossing ? 80 : 70));
    EXPECT_EQ(list.GetAt(0).GetStartPosition(), 0u) << "the whole paragraph is laid out";
  }
  // An end limit stops the layout with height left: the last line laid out
  // ends the range.
  CVisibleObjectList list;
  const uint32_t second = Position(codes, 1);
  // The height would hold a hundred lines, so it is the limit at the second paragraph that stops
  // the layout after ten.
  const CVisibleRange range = Down(list, 0, 100 * lh, second);
  EXPECT_EQ(list.GetEndPosition(), second);
  EXPECT_EQ(range.LastLocation, list.GetLastLocation());
}

TEST_F(ViewportLayout, UpEndsWithTheLineBeforeThePosition) {
  const std::u16string codes = LinesDocument({3, 3, 3});
  Open(codes);
  const double lh = LineHeight();
  const uint32_t third = Position(codes, 2);
  CVisibleObjectList list;
  const CVisibleRange range = Up(list, third, 3.5 * lh);
  // An unset location would be used as an index below, so the test stops here if nothing was laid
  // out.
  ASSERT_NE(range.LastLocation, CLineLocation());
  EXPECT_EQ(list.GetAt(range.LastLocation.objectIndex).GetEndPosition(), third);
  // Three of the 3.5 lines fit, which is 30 codes back from the third paragraph and so exactly the
  // start of the second.
  EXPECT_EQ(StartOf(list, range.FirstLocation), third - 2 * 30) << "three whole lines above";
  EXPECT_DOUBLE_EQ(GetHeightBetween(graphics, range.FirstLocation, range.LastLocation, list),
                   3 * lh);
  EXPECT_EQ(list.GetEndPosition(), third) << "nothing below the position";
}

TEST_F(ViewportLayout, ReusingDriversAgreeWithAFreshLayout) {
  const std::u16string codes = LinesDocument({3, 1, 5, 2, 4, 1, 6, 3, 2, 4});
  // Must follow LinesDocument, which sets a narrower width. A float one advance wide now leaves
  // room for a nine-letter word beside it, while two words, 19 letters with their blank, still do
  // not fit the full width. The lines therefore break at the same codes with and without graphics.
  width = 12.5 * advance + Px(4);
  for (const bool withGraphics : {false, true}) {
    Open(codes);
    const double lh = LineHeight();
    if (withGraphics) {
      // A block above, a block below and a float beside two and a half lines.
      model->AddGraphicAdornment(
          Graphic(Position(codes, 2), kGraphicAbove, kAlignCentre, 3 * advance, lh / 2));
      model->AddGraphicAdornment(
          Graphic(Position(codes, 3), kGraphicBelow, kAlignNone, 3 * advance, 2 * lh));
      model->AddGraphicAdornment(
          Graphic(Position(codes, 6), kGraphicFloatLeft, kAlignNone, advance, 2.5 * lh));
      // The cache holds finished layouts of the paragraphs with graphics, so it is rebuilt after
      // the last graphic is added.
      cache.Clear();
      BuildParagraphLayoutCache(graphics, *formatter, *model, width, cache);
    }
    const uint32_t length = static_cast<uint32_t>(2 * codes.size());
    std::vector<uint32_t> lineStarts;
    for (uint32_t p = 0; p < length; p += 20) lineStarts.push_back(p);
    const double height = 4.5 * lh;
    // The lists to reuse start at the first line, the seventh and the twenty-first of 31, each
    // about four lines long. The positions asked for thus fall before, inside and behind what a
    // list already holds.
    for (const uint32_t held : {0u, 2 * 60u, 2 * 200u}) {
      for (const uint32_t position : lineStarts) {
        SCOPED_TRACE(testing::Message() << "graphics " << withGraphics << ", held from " << held
                                        << ", position " << position);
        CVisibleObjectList fresh;
        const CVisibleRange expected = Down(fresh, position, height);
        CVisibleObjectList reused;
        // This first layout serves only to fill the list; the reusing call then has to produce the
        // same page as the fresh one.
        Down(reused, held, height);
        const CVisibleRange got =
            LayOutDownReusing(graphics, *formatter, *model, cache, reused, position, 0xFFFFFFFF,
                              {width, height}, true, false);
        ASSERT_NE(got.FirstLocation, CLineLocation());
        EXPECT_EQ(StartOf(reused, got.FirstLocation), StartOf(fresh, expected.FirstLocation));
        EXPECT_EQ(StartOf(reused, got.LastLocation), StartOf(fresh, expected.LastLocation));

        // Nothing lies above the start of the document, so laying out upwards would give no range
        // to compare.
        if (position == 0) continue;
        CVisibleObjectList freshUp;
        const CVisibleRange expectedUp = Up(freshUp, position, height);
        CVisibleObjectList reusedUp;
        Down(reusedUp, held, height);
        const CVisibleRange gotUp = LayOutUpReusing(graphics, *formatter, *model, cache, reusedUp,
                                                    0, position, {width, height}, true, false);
        ASSERT_NE(gotUp.LastLocation, CLineLocation());
        EXPECT_EQ(StartOf(reusedUp, gotUp.LastLocation), StartOf(freshUp, expectedUp.LastLocation));
        EXPECT_EQ(StartOf(reusedUp, gotUp.FirstLocation),
                  StartOf(freshUp, expectedUp.FirstLocation));
        // Joining new objects to held ones must leave no gap and repeat nothing, so each object
        // has to begin where the one before it ends.
        for (int32_t i = 1; i < reusedUp.GetSize(); ++i) {
          EXPECT_EQ(reusedUp.GetAt(i).GetStartPosition(), reusedUp.GetAt(i - 1).GetEndPosition())
              << "in text order";
        }
      }
    }
  }
}

TEST_F(ViewportLayout, ABelowGraphicNeitherStopsNorRepeatsTheLayout) {
  const std::u16string codes = LinesDocument({2, 3, 2});
  Open(codes);
  const uint32_t second = Position(codes, 1);
  const uint32_t third = Position(codes, 2);
  model->AddGraphicAdornment(Graphic(second, kGraphicBelow, kAlignNone, 50, PxY(20)));
  BuildParagraphLayoutCache(graphics, *formatter, *model, width, cache);
  ASSERT_EQ(cache.GetEntries().size(), 1u);
  EXPECT_EQ(cache.GetEntries()[0].start, second);
  EXPECT_EQ(cache.GetEntries()[0].end, third);

  CVisibleObjectList list;
  const CVisibleRange range = Down(list, 0, 1e6);
  // The first paragraph takes objects 0 and 1, the second 2 to 4, the graphic 5 and the third
  // paragraph 6 and 7.
  ASSERT_EQ(list.GetSize(), 8) << "seven lines and the graphic, each once";
  EXPECT_EQ(range.LastLocation, list.GetLastLocation());
  for (int32_t i = 1; i < list.GetSize(); ++i) {
    // The graphic passes this as well because it covers no text: it starts and ends where the
    // second paragraph ends. A driver that goes on from the end of the last object must not take
    // this for a standstill.
    EXPECT_EQ(list.GetAt(i).GetStartPosition(), list.GetAt(i - 1).GetEndPosition()) << i;
  }
  EXPECT_FALSE(list.GetAt(5).HasText());
  // The graphic belongs to the second paragraph, yet a search for any code of that paragraph must
  // lead to one of its lines and not to the graphic.
  for (uint32_t p = second; p < third; p += 2) {
    const int32_t index = list.FindIndexOfPosition(p);
    ASSERT_GE(index, 2) << p;
    EXPECT_TRUE(list.GetAt(index).HasText()) << p;
  }
  // Up from the end passes the graphic as well.
  CVisibleObjectList up;
  const CVisibleRange above = Up(up, static_cast<uint32_t>(2 * codes.size()), 1e6);
  EXPECT_EQ(up.GetSize(), 8);
  EXPECT_EQ(above.FirstLocation, (CLineLocation{0, 0}));
}

TEST_F(ViewportLayout, AFloatThatStopsAtTheNextParagraphsGraphicsIsFollowedByThem) {
  // A tall float beside a one-line paragraph wraps into the next one, but
  // stops at the paragraph after, which has a graphic of its own.
  const std::u16string codes = LinesDocument({1, 2, 3, 2});
  width = 12.5 * advance + Px(4);
  Open(codes);
  const double lh = LineHeight();
  const uint32_t third = Position(codes, 2);
  // The float is ten lines high, but only the three lines of the first two paragraphs lie beside
  // it, because the third has its own graphic.
  model->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, advance, 10 * lh));
  model->AddGraphicAdornment(Graphic(third, kGraphicAbove, kAlignNone, advance, lh, 2));
  BuildParagraphLayoutCache(graphics, *formatter, *model, width, cache);
  ASSERT_EQ(cache.GetEntries().size(), 2u);
  EXPECT_EQ(cache.GetEntries()[0].end, third) << "the wrap stopped early";
  EXPECT_EQ(cache.GetEntries()[1].start, third);

  // The first position starts the paragraph's second line; the second is five codes into its third
  // line. Hence the checks ask for a line that contains the position, not for one that starts
  // there.
  for (const uint32_t position : {third + 2 * 10, third + 2 * 25}) {
    SCOPED_TRACE(position);
    CVisibleObjectList list;
    const CVisibleRange range = Down(list, position, 1.5 * lh);
    ASSERT_NE(range.FirstLocation, CLineLocation());
    const CVisibleObject& first = list.GetAt(range.FirstLocation.objectIndex);
    EXPECT_LE(first.GetLine(range.FirstLocation.lineIndex).GetStartPosition(), position);
    EXPECT_GT(first.GetLine(range.FirstLocation.lineIndex).GetEndPosition(), position);
    CVisibleObjectList up;
    // The bottom given to the upward layout is exclusive. One code further, 2 bytes, makes the
    // line that holds the position the last one shown.
    const CVisibleRange above = Up(up, position + 2, 2.5 * lh);
    ASSERT_NE(above.LastLocation, CLineLocation());
    EXPECT_GT(up.GetAt(above.LastLocation.objectIndex)
                  .GetLine(above.LastLocation.lineIndex)
                  .GetEndPosition(),
              position);
  }
}

TEST_F(ViewportLayout, UpOverAFloatWhoseWrapRunsIntoTheNextParagraphShowsEachLineOnce) {
  // A one-line paragraph beside a float four lines high: the wrap takes
  // three lines of the next paragraph. No cache, so laying out upwards
  // meets the wrap only when it reaches the float's paragraph.
  const std::u16string codes = LinesDocument({1, 6, 2});
  width = 12.5 * advance + Px(4);
  Open(codes);
  const double lh = LineHeight();
  const uint32_t third = Position(codes, 2);
  model->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, advance, 4 * lh));
  CVisibleObjectList down;
  // The downward layout up to the third paragraph serves as the reference: it meets the float
  // first and so knows from the start how far the wrap reaches.
  Down(down, 0, 1e6, third);
  ASSERT_GT(down.GetAt(0).GetEndPosition(), Position(codes, 1)) << "the wrap runs on";
  // The last code before the limit, two bytes back, names the bottom line.
  const CLineLocation bottom = down.FindLocationOfPosition(third - 2);

  // The second paragraph alone is six lines high: both heights reach the
  // float's paragraph.
  for (const double height : {1e6, 7.5 * lh}) {
    SCOPED_TRACE(height);
    CVisibleObjectList up;
    const CVisibleRange range = Up(up, third, height);
    ASSERT_NE(range.LastLocation, CLineLocation());
    // If the lines beside the float were laid out both with their own paragraph and with the wrap,
    // the upward list would be longer than this one.
    ASSERT_EQ(up.GetSize(), down.GetSize());
    for (int32_t i = 0; i < up.GetSize(); ++i) {
      EXPECT_EQ(up.GetAt(i).GetStartPosition(), down.GetAt(i).GetStartPosition()) << "object " << i;
      EXPECT_EQ(up.GetAt(i).GetEndPosition(), down.GetAt(i).GetEndPosition()) << "object " << i;
    }
    // The expected top line is searched in the reference list, so it does not depend on the upward
    // layout under test.
    const CLineLocation first =
        FindLocationAbove(graphics, {0, 0}, bottom, down, {width, height}, true, false);
    EXPECT_EQ(range.FirstLocation, first);
    EXPECT_EQ(range.LastLocation, bottom);
  }
}

TEST_F(ViewportLayout, APositionBelowAWrapThatEndsInsideItsParagraphIsShownDownAndUp) {
  // One paragraph: two lines ended by line breaks and a third line beside
  // a float, a graphic at the start of that third line, and two more lines
  // below the float.
  const std::u16string codes = Codes(u"aaaaaaaaa") + char16_t{0xFB6A} + Codes(u"bbbbbbbbb") +
                               char16_t{0xFB6A} + Codes(u"ccccccccc ddddddddd eeeeeeeee") +
                               kParagraphEnd + Codes(u"fffffffff") + kParagraphEnd;
  width = 12.5 * advance + Px(4);
  // Each of the first lines is nine letters and one more code. The c line thus starts at code 20,
  // the d line at 30 and the e line at 40.
  const uint32_t inner = 2 * 20;
  const uint32_t secondPart = 2 * 30;
  const uint32_t e = 2 * 40;
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "not cached");
    Open(codes);
    const double lh = LineHeight();
    model->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, advance, 2.5 * lh));
    model->AddGraphicAdornment(Graphic(inner, kGraphicAbove, kAlignNone, advance, lh, 2));
    cache.Clear();
    CVisibleObjectList wrap;
    Layout(wrap, 0, width);
    // The float is 2.5 lines high and so takes the a, b and c lines, which ends the wrap at code
    // 30. The rest of the test means nothing unless this holds, as the positions asked for must
    // lie after the wrap but in the same paragraph.
    ASSERT_EQ(wrap.GetAt(0).GetEndPosition(), secondPart) << "the wrap ends inside the paragraph";
    if (cached) {
      BuildParagraphLayoutCache(graphics, *formatter, *model, width, cache);
      ASSERT_FALSE(cache.GetEntries().empty());
    }
    for (const uint32_t position : {secondPart, e}) {
      SCOPED_TRACE(position);
      CVisibleObjectList list;
      const CVisibleRange range = Down(list, position, 1.5 * lh);
      ASSERT_NE(range.FirstLocation, CLineLocation());
      // Both positions are line starts, so here the line found can be compared exactly.
      EXPECT_EQ(StartOf(list, range.FirstLocation), position);
      CVisibleObjectList up;
      const CVisibleRange above = Up(up, position + 2, 2.5 * lh);
      ASSERT_NE(above.LastLocation, CLineLocation());
      EXPECT_EQ(StartOf(up, above.LastLocation), position);
      for (int32_t i = 1; i < up.GetSize(); ++i) {
        EXPECT_EQ(up.GetAt(i).GetStartPosition(), up.GetAt(i - 1).GetEndPosition())
            << "in text order";
      }
    }
  }
}

// A document whose paragraphs never end: every paragraph end and start
// answers the position asked about.
class CStuckDocument : public printfixture::CTextDocument {
 public:
  using CTextDocument::CTextDocument;
  // A loop that moves on by paragraph ends makes no progress on these answers. A driver has to
  // notice that and give up; if it did not, the test would hang instead of failing.
  uint32_t GetParagraphStart(uint32_t position) override { return position; }
  uint32_t GetParagraphEnd(uint32_t position) override { return position; }
};

TEST_F(ViewportLayout, DriversReturnOnEmptyAndStuckDocuments) {
  for (const bool stuck : {false, true}) {
    SCOPED_TRACE(stuck);
    if (stuck) {
      // The formatter and the model work on the old document, so both go before it is replaced,
      // and both are built again on the new one.
      formatter.reset();
      model.reset();
      document = sgutil::TMngPointer<printfixture::CTextDocument>(
          new CStuckDocument({u"aaaa bbbb", u"cccc"}));
      model = std::make_unique<CBrowserModel>(sgutil::TMngPointer<IBrowserDocument>(document),
                                              printfixture::NoLinks());
      formatter = std::make_unique<CLineFormatter>(
          *document, *styles, CLineFormatter::kNone, CLineFormatter::kNone, decider,
          sgutil::TMngPointer<ITextPresentation>(),
          sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>(), CLineFormatter::kNone);
      width = 1000;
    } else {
      Open(u"");
      width = 1000;
    }
    // For the empty document this is 0, so both rounds of the loop below ask about the same place.
    const uint32_t end = document->GetTextLength();
    // Even the empty document gets a graphic at its start, which tempts the cache and the drivers
    // to lay out a paragraph that has no text.
    model->AddGraphicAdornment(Graphic(0, kGraphicBelow, kAlignNone, 10, 10));
    BuildParagraphLayoutCache(graphics, *formatter, *model, width, cache);
    CVisibleObjectList list;
    Down(list, 0, 1e6);
    for (const uint32_t bottom : {0u, end}) {
      CVisibleObjectList up;
      const CVisibleRange range = Up(up, bottom, 1e6);
      if (bottom == 0) {
        EXPECT_EQ(range.LastLocation, CLineLocation()) << "nothing above the start";
        EXPECT_TRUE(up.IsEmpty());
      }
      // The answers of the two reusing drivers are not compared with anything: what counts is that
      // the calls return, on a list that the earlier calls have left in whatever state.
      LayOutUpReusing(graphics, *formatter, *model, cache, list, 0, bottom, {width, 1e6}, true,
                      false);
      LayOutDownReusing(graphics, *formatter, *model, cache, list, bottom, 0xFFFFFFFF, {width, 1e6},
                        true, false);
    }
    // The stuck document has text, so its list may hold something; for the empty one nothing may
    // be left in it.
    EXPECT_TRUE(stuck || list.IsEmpty());
  }
}

// Counts the paragraph searches the layout makes.
class CCountingDocument : public printfixture::CTextDocument {
 public:
  using CTextDocument::CTextDocument;
  // Counts the call and then answers as the base does, so the layout is the same as on an ordinary
  // document.
  uint32_t GetParagraphStart(uint32_t position) override {
    ++searches;
    return CTextDocument::GetParagraphStart(position);
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    ++searches;
    return CTextDocument::GetParagraphEnd(position);
  }
  uint32_t searches = 0;
};

TEST_F(ViewportLayout, TheCacheFollowsTheGraphicsAndMatchesAWalkOverEveryParagraph) {
  std::vector<std::u16string> texts(20000, u"aaaa bbbb");
  const sgutil::TMngPointer<CCountingDocument> counted(new CCountingDocument(texts));
  document = counted;
  formatter.reset();
  model = std::make_unique<CBrowserModel>(sgutil::TMngPointer<IBrowserDocument>(document),
                                          printfixture::NoLinks());
  formatter = std::make_unique<CLineFormatter>(
      *document, *styles, CLineFormatter::kNone, CLineFormatter::kNone, decider,
      sgutil::TMngPointer<ITextPresentation>(),
      sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>(), CLineFormatter::kNone);
  // Wide enough for "aaaa bbbb" on one line even beside a float 10 wide, so each paragraph stays a
  // single line.
  width = 40 * advance;
  const uint32_t paragraph = 20;  // bytes: nine codes and the end
  int32_t id = 0;
  // Covers the first paragraph, two neighbours, a distant one and the last but one, so that a
  // mistake in stepping from graphic to graphic shows up at either end.
  for (const uint32_t at : {0u, 500u, 501u, 7000u, 19998u}) {
    model->AddGraphicAdornment(Graphic(at * paragraph, kGraphicAbove, kAlignNone, 10, 10, ++id));
  }
  // A tall float wraps over the plain paragraphs after it, up to one that
  // carries a graphic.
  model->AddGraphicAdornment(
      Graphic(100 * paragraph, kGraphicFloatLeft, kAlignNone, 10, 5000, ++id));
  model->AddGraphicAdornment(Graphic(103 * paragraph, kGraphicBelow, kAlignNone, 10, 10, ++id));
  model->AddGraphicAdornment(
      Graphic(3000 * paragraph, kGraphicFloatLeft, kAlignNone, 10, 300, ++id));
  // Not at a paragraph start: never laid out.
  model->AddGraphicAdornment(
      Graphic(9000 * paragraph + 4, kGraphicAbove, kAlignNone, 10, 10, ++id));

  // Searches made while the model and formatter were set up must not count against the build.
  counted->searches = 0;
  BuildParagraphLayoutCache(graphics, *formatter, *model, width, cache);
  // Nine graphics allow 180 searches. A build that visited each of the 20000 paragraphs would go
  // far beyond that, so it has to go from graphic to graphic.
  EXPECT_LE(counted->searches, 20u * static_cast<uint32_t>(id));

  CParagraphLayoutCache walked;
  // An empty cache makes the walk lay out each paragraph itself instead of taking over an entry it
  // is meant to check.
  const CParagraphLayoutCache none;
  for (uint32_t p = 0; p < document->GetTextLength();) {
    CGraphicAdornmentSet here;
    model->GetGraphicAdornmentsAt(p, here);
    // The walk looks at paragraph starts alone, so it passes over the graphic placed 4 bytes into
    // paragraph 9000. The equal entry counts below show that the cache leaves it out too.
    if (here.empty()) {
      p = document->GetParagraphEnd(p);
      continue;
    }
    CVisibleObjectList objects;
    LayoutParagraph(graphics, *formatter, *model, none, objects, p, width);
    std::vector<CVisibleObject> copies;
    for (int32_t i = 0; i < objects.GetSize(); ++i) copies.push_back(objects.GetAt(i));
    walked.Insert(p, objects.GetEndPosition(), copies);
    // Goes on from the end of the objects and not of the paragraph, because a float may have
    // wrapped over the paragraphs after it and these belong to the same entry.
    p = objects.GetEndPosition();
  }
  ASSERT_EQ(cache.GetEntries().size(), walked.GetEntries().size());
  for (size_t i = 0; i < walked.GetEntries().size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cache.GetEntries()[i].start, walked.GetEntries()[i].start);
    EXPECT_EQ(cache.GetEntries()[i].end, walked.GetEntries()[i].end);
    EXPECT_EQ(cache.GetEntries()[i].objects.size(), walked.GetEntries()[i].objects.size());
  }
  // Entries are in text order whatever the order in which the graphics were added, so the second
  // one is paragraph 100. Its float is 5000 high but stops at paragraph 103, which has a graphic
  // of its own: the entry ends at 2060.
  EXPECT_EQ(cache.GetEntries()[1].end, 103 * paragraph)
      << "the float wraps the plain paragraphs after it";
}

}  // namespace
}  // namespace fenk::layouttest
