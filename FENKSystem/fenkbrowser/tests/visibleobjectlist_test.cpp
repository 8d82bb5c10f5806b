// Visible objects (heights, lines, positions) and the list's searches and
// walks.

#include "fenkbrowser/layout/visibleobjectlist.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {
namespace {

// Checks how visible objects measure themselves and how a list of them is searched and walked.
// Line builds a formatted line from prepared text, and the tests wrap such lines and graphic
// entries in visible objects. Each code takes two positions, so a line of n codes at start ends at
// start + 2n. The later tests fill a list and query it by index or by position, or send it a
// processor that can stop the walk.
class VisibleObjects : public ::testing::Test {
 protected:
  // A line of n codes at start, height high.
  CFormattedLine Line(uint32_t start, uint32_t n, double height) {
    const std::u16string codes(n, u'\x0841');
    sgutil::TMngPointer<CFENKPreparedText> text(new CFENKPreparedText());
    text->Prepare(graphics, 100, codes.data(), n, 0, false, session.Decider(0),
                  CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    return CFormattedLine(start, true, true, text, 0, 0, 100, height, sggui::CColor());
  }
  static CGraphicAdornmentEntry Entry(uint32_t position, uint32_t kind, uint32_t textPosition) {
    CGraphicAdornmentEntry entry;
    entry.Position = position;
    entry.TextPosition = textPosition;
    entry.Kind = kind;
    return entry;
  }
  double SnapY(double y) const { return graphics.SnapPointsY(y); }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  platform::DeviceContext context{10, 10};
  // Takes the address of context, so context has to stay declared before it: members are
  // constructed in this order and destroyed in reverse.
  sggui::win32::CWin32Graphics graphics{&context};
};

TEST_F(VisibleObjects, HeightsAreSnappedAndCached) {
  CVisibleObject oneLine(Line(0, 4, 33.3));
  EXPECT_EQ(oneLine.GetHeight(graphics), SnapY(33.3));
  EXPECT_EQ(oneLine.GetWidth(graphics), 100);
  EXPECT_EQ(oneLine.GetEndPosition(), 8u);

  // The graphic starts at 4 and is 40 high, so it ends at 44, below the line's 30, and sets the
  // height. With a height of 20 it ends at 24 and the line's 30 wins.
  CVisibleObject tall(graphics, Line(0, 4, 30), 0, 0, Entry(0, 1, 0), 0, 4, 10, 40);
  EXPECT_EQ(tall.GetHeight(graphics), SnapY(44)) << "the graphic reaches lower";
  CVisibleObject low(graphics, Line(0, 4, 30), 0, 0, Entry(0, 1, 0), 0, 4, 10, 20);
  EXPECT_EQ(low.GetHeight(graphics), SnapY(30));

  CVisibleObject copy = tall;
  EXPECT_EQ(copy.GetHeight(graphics), SnapY(44)) << "the cache is copied";
  copy.SetHeight(99);
  EXPECT_EQ(copy.GetHeight(graphics), 99);
  EXPECT_EQ(copy.GetLinesHeight(graphics, 0, 0), 99);
}

TEST_F(VisibleObjects, LinesAreFoundByPositionAndHeight) {
  const std::vector<CFormattedLine> lines{Line(100, 5, 20), Line(110, 5, 20), Line(120, 6, 30)};
  CVisibleObject object(graphics, lines, 0, 0, CGraphicAdornmentEntry(), -1.0, -1.0, -1.0, -1.0);
  EXPECT_FALSE(object.HasGraphic());
  EXPECT_EQ(object.GetLineCount(), 3);
  EXPECT_EQ(object.GetStartPosition(), 100u);
  EXPECT_EQ(object.GetEndPosition(), 132u);
  EXPECT_EQ(object.GetLineIndexOfPosition(109), 0);
  EXPECT_EQ(object.GetLineIndexOfPosition(110), 1);
  EXPECT_EQ(object.GetLineIndexOfPosition(500), 2);
  EXPECT_EQ(object.GetLineIndexAtY(graphics, SnapY(20) - 1), 0);
  EXPECT_EQ(object.GetLineIndexAtY(graphics, SnapY(20) + 1), 1);
  EXPECT_EQ(object.GetLineTop(2), 40);
  EXPECT_EQ(object.GetLinesHeight(graphics, 1, 1), SnapY(20));
  EXPECT_THROW(object.GetLine(3), std::out_of_range);
  EXPECT_THROW(object.GetLine(-1), std::out_of_range);
  EXPECT_THROW(CVisibleObject(graphics, std::vector<CFormattedLine>(), 0, 0,
                              CGraphicAdornmentEntry(), 0, 0, 0, 0),
               std::out_of_range);
}

TEST_F(VisibleObjects, GetAtRefusesIndexesOutsideTheList) {
  CVisibleObjectList list;
  for (uint32_t i = 0; i < 5; ++i) list.Add(CVisibleObject(Line(10 * i, 5, 20)));
  try {
    list.GetAt(5);
    FAIL() << "no exception";
  } catch (const CVisibleObjectListInvalidIndexException& e) {
    EXPECT_NE(std::string(e.what()).find("index=5, size=5"), std::string::npos) << e.what();
  }
  const CVisibleObjectList& constant = list;
  EXPECT_THROW(constant.GetAt(-1), CVisibleObjectListInvalidIndexException);
  EXPECT_THROW(list.GetAt(-1), CVisibleObjectListInvalidIndexException);
  // Stepping off either end does not throw: it gives index -1 before the first object and the
  // list's size, 5, after the last.
  EXPECT_EQ(list.GetPreviousLocation({0, 0}), (CLineLocation{-1, 0}));
  EXPECT_EQ(list.GetNextLocation(list.GetLastLocation()), (CLineLocation{5, 0}));
}

TEST_F(VisibleObjects, GraphicsAreFoundForTheirParagraphsStartUnlessBelowIt) {
  // Paragraph [80, 100) ends with a graphic below it, which stands at the
  // end of the text before it; paragraph [100, 130) has a graphic above.
  const auto build = [&](uint32_t aboveKind) {
    CVisibleObjectList list;
    list.Add(CVisibleObject(Line(80, 5, 20)));
    list.Add(CVisibleObject(Line(90, 5, 20)));
    list.Add(CVisibleObject(Entry(80, kGraphicBelow, 100), 0, 50, 50));
    list.Add(CVisibleObject(Entry(100, aboveKind, 100), 0, 50, 50));
    list.Add(CVisibleObject(Line(100, 5, 20)));
    list.Add(CVisibleObject(Line(110, 10, 20)));
    return list;
  };
  const CVisibleObjectList blocks = build(kGraphicAbove);
  EXPECT_EQ(blocks.FindIndexOfPosition(100), 3) << "the block graphic before the line at 100";
  EXPECT_EQ(blocks.FindLocationOfPosition(100), (CLineLocation{4, 0}))
      << "the location is a line's";
  struct Case {
    uint32_t position;
    int32_t index;
  };
  // Ends are exclusive: 128 lies in the last line, [110, 130), while 130 finds nothing. 98 yields
  // the line at index 1, not the graphic below at 2.
  for (const Case c : {Case{80, 0}, Case{88, 0}, Case{90, 1}, Case{98, 1}, Case{110, 5},
                       Case{128, 5}, Case{130, -1}, Case{78, -1}}) {
    EXPECT_EQ(blocks.FindIndexOfPosition(c.position), c.index) << c.position;
  }
  // Now the objects at 2 and 3 are both graphics below, so the search for 100 passes them and
  // returns the line at 4.
  const CVisibleObjectList below = build(kGraphicBelow);
  EXPECT_EQ(below.FindIndexOfPosition(100), 4)
      << "a graphic below is not found for the next paragraph";
  EXPECT_EQ(below.GetFirstTextPosition(), 80u);
  EXPECT_EQ(below.GetEndPosition(), 130u);
  EXPECT_EQ(CVisibleObjectList().FindIndexOfPosition(0), -1);
  EXPECT_EQ(CVisibleObjectList().GetEndPosition(), CVisibleObjectList::kNoPosition);
}

class CCountingProcessor : public CVisibleObjectList::IVisibleObjectProcessor {
 public:
  explicit CCountingProcessor(int stopAfter) : m_stopAfter(stopAfter) {}
  // The call that brings the count to m_stopAfter returns false: with 2, the first call gives 1 <
  // 2 and goes on, the second stops.
  bool Process(CVisibleObject&) override { return ++calls < m_stopAfter; }
  int calls = 0;

 private:
  int m_stopAfter;
};

TEST_F(VisibleObjects, ProcessingStopsAtTheFirstFalse) {
  CVisibleObjectList list;
  for (uint32_t i = 0; i < 4; ++i) list.Add(CVisibleObject(Line(10 * i, 5, 20)));
  CCountingProcessor all(100);
  EXPECT_TRUE(list.ProcessRange(all, 0, 3));
  EXPECT_EQ(all.calls, 4);
  CCountingProcessor two(2);
  EXPECT_FALSE(list.ProcessRange(two, 0, 3));
  EXPECT_EQ(two.calls, 2);
  // A range includes both its ends, so 2 to 1 is empty and gives true, although this processor
  // would stop at its first call.
  CCountingProcessor none(1);
  EXPECT_TRUE(list.ProcessRange(none, 2, 1));
  EXPECT_THROW(list.ProcessRange(all, 3, 4), CVisibleObjectListInvalidIndexException);
}

}  // namespace
}  // namespace fenk
