// Paragraph layout on body text in a mono font: blocks above and below the
// text, floats beside its first lines, the rule paragraph and the cache,
// with the widths every line was formatted at checked against hand sums.

#include "fenkbrowser/layout/paragraphlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutfixture.h"

namespace fenk::layouttest {
namespace {

// Each test opens a text, adds graphics to the model and lays out one paragraph into a list, whose
// objects hold the lines and the graphic placed with them. Layout returns the height it added. The
// expected widths are multiples of advance, which works because each letter of the mono font takes
// one.
class ParagraphLayout : public LayoutFixture {
 protected:
  // Words of four letters and a space: five advances each.
  static std::u16string Words(int count, char16_t letter = u'a') {
    // The letters run through a cycle of 20, so neighbouring words differ. Thirty words make 149
    // codes, and a line of 40 advances holds eight words with their blanks.
    std::u16string text;
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += u' ';
      text += std::u16string(4, static_cast<char16_t>(letter + i % 20));
    }
    return text;
  }
  // The height of a line of body text, snapped.
  double LineHeight() {
    // This opens a document of its own, so it must be called before the test opens the text it is
    // about.
    Open(Paragraphs({u"aaaa"}));
    CVisibleObjectList list;
    Layout(list, 0, 1000);
    return graphics.SnapPointsY(list.GetAt(0).GetFirstLine().GetHeight());
  }
  // Every line of the list with the x its object puts its text at.
  struct SPlacedLine {
    CFormattedLine line;
    double textX;
  };
  // Objects without text, such as a block below a paragraph, are left out. The text x is kept with
  // each line because a float moves it for the whole object.
  static std::vector<SPlacedLine> LinesOf(const CVisibleObjectList& list) {
    std::vector<SPlacedLine> lines;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
      const CVisibleObject& object = list.GetAt(i);
      if (!object.HasText()) continue;
      for (int32_t k = 0; k < std::max(object.GetLineCount(), 1); ++k) {
        lines.push_back({object.GetLine(k), object.GetTextX()});
      }
    }
    return lines;
  }

  double width = 0;
};

TEST_F(ParagraphLayout, LeftFloatWrapsTheLinesBesideItAndTheRestTakeTheWholeWidth) {
  const double lh = LineHeight();
  // The extra 0.01 keeps rounding from pushing out a line of exactly 40 advances.
  width = 40 * advance + 0.01;
  Open(Paragraphs({Words(30)}));
  // A float two and a half lines high: the third line reaches below it.
  const double floatWidth = graphics.SnapPointsX(10 * advance);
  const double floatHeight = graphics.SnapPointsY(2.5 * lh);
  model->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, floatWidth, floatHeight));
  CVisibleObjectList list;
  const double total = Layout(list, 0, width);

  ASSERT_GE(list.GetSize(), 2);
  const CVisibleObject& wrapped = list.GetAt(0);
  ASSERT_EQ(wrapped.GetLineCount(), 3);
  // Beside the float a line loses the float's width and a gap of 4 pixels: of 40 advances, about
  // 30 less the gap remain.
  const double rem = width - Px(4) - floatWidth;
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_DOUBLE_EQ(FormattedWidth(wrapped.GetLine(k)), rem) << "line " << k;
  EXPECT_DOUBLE_EQ(wrapped.GetTextX(), graphics.SnapPointsX(floatWidth + Px(4)));
  EXPECT_EQ(wrapped.GetGraphicX(), 0);
  EXPECT_EQ(wrapped.GetGraphicY(), 0);
  EXPECT_EQ(wrapped.GetGraphicWidth(), floatWidth);
  EXPECT_EQ(wrapped.GetGraphicHeight(), floatHeight);
  double sum = 0;
  // The lines beside the float share object 0; the objects after it are formatted at the whole
  // width. Each starts where the one before ends, so no text is skipped or repeated where the
  // width changes.
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    if (i > 0) {
      EXPECT_DOUBLE_EQ(FormattedWidth(list.GetAt(i).GetFirstLine()), width) << "object " << i;
      EXPECT_EQ(list.GetAt(i).GetStartPosition(), list.GetAt(i - 1).GetEndPosition())
          << "in text order";
    }
    sum += list.GetAt(i).GetHeight(graphics);
  }
  EXPECT_DOUBLE_EQ(total, sum);
  EXPECT_EQ(list.GetEndPosition(), document->GetTextLength());
}

TEST_F(ParagraphLayout, FloatsThatLeaveTheTextNoRoomNeverWidenOrNegateALine) {
  // A float wider than the width less the gap, and one of no width, beside
  // a first line that fills the width.
  width = 40 * advance + 0.01;
  const double tall = PxY(60);
  // The first two floats leave less than nothing once the gap is taken off, which would make the
  // remaining width negative. The third leaves everything but the gap.
  for (const double floatWidth : {width + 100, width - Px(2), 0.0}) {
    SCOPED_TRACE(floatWidth);
    Open(Paragraphs({Words(30)}));
    model->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, floatWidth, tall));
    CVisibleObjectList list;
    Layout(list, 0, width);
    const std::vector<SPlacedLine> lines = LinesOf(list);
    ASSERT_FALSE(lines.empty());
    // The two wide floats exceed width - 4 pixels, so the line falls back to the whole width. The
    // float of width 0 does not, and its line is still shortened by the gap.
    EXPECT_DOUBLE_EQ(FormattedWidth(lines.front().line),
                     floatWidth > width - Px(4) ? width : width - Px(4));
    for (const SPlacedLine& placed : lines) {
      EXPECT_GE(FormattedWidth(placed.line), 0);
      EXPECT_LE(placed.textX + FormattedWidth(placed.line), width + 0.001);
    }
    for (int32_t i = 0; i < list.GetSize(); ++i) {
      EXPECT_GE(list.GetAt(i).GetGraphicWidth(), 0);
      EXPECT_GE(list.GetAt(i).GetGraphicHeight(), 0);
      // A float wider than the paragraph must be cut down to it and not stick out; the 0.001
      // allows for rounding.
      EXPECT_LE(list.GetAt(i).GetGraphicX() + list.GetAt(i).GetGraphicWidth(), width + 0.001);
    }
    EXPECT_EQ(list.GetEndPosition(), document->GetTextLength()) << "all text is shown";
  }
}

TEST_F(ParagraphLayout, AFloatThatIsNotShownLeavesTheLinesAfterTheFirstTheWholeWidth) {
  width = 40 * advance + 0.01;
  Open(Paragraphs({Words(30)}));
  // No width: the float is not shown, beside a first line that fills the
  // width it was given.
  model->AddGraphicAdornment(Graphic(0, kGraphicFloatLeft, kAlignNone, 0.0, PxY(60)));
  CVisibleObjectList list;
  Layout(list, 0, width);
  const std::vector<SPlacedLine> lines = LinesOf(list);
  ASSERT_GE(lines.size(), 3u);
  for (int32_t i = 0; i < list.GetSize(); ++i)
    EXPECT_EQ(list.GetAt(i).GetGraphicWidth(), 0) << "object " << i;
  // Starts at 1 because the first line was formatted before it was known that the float is not
  // shown, and so may be narrower by the gap.
  for (size_t k = 1; k < lines.size(); ++k) {
    EXPECT_DOUBLE_EQ(FormattedWidth(lines[k].line), width) << "line " << k;
    EXPECT_EQ(lines[k].textX, 0) << "line " << k;
  }
}

TEST_F(ParagraphLayout, RightFloatSitsAfterTheFirstLineAndTheNextLinesWrapBeforeIt) {
  const double lh = LineHeight();
  width = 40 * advance + 0.01;
  // A first line of one word: the float follows it.
  Open(Codes(u"aaaa") + char16_t{0xFB6A} + Codes(Words(30, u'b')) + kParagraphEnd);
  const double floatWidth = graphics.SnapPointsX(8 * advance);
  model->AddGraphicAdornment(
      Graphic(0, kGraphicFloatRight, kAlignNone, floatWidth, graphics.SnapPointsY(2.5 * lh)));
  CVisibleObjectList list;
  Layout(list, 0, width);
  ASSERT_GE(list.GetSize(), 2);
  const CVisibleObject& wrapped = list.GetAt(0);
  ASSERT_GE(wrapped.GetLineCount(), 3);
  double w0 = 0;
  // The extent of the whole first line, one word here, because the float is placed after the text
  // itself and not after the width the line was formatted at.
  const double tw = wrapped.GetLine(0).GetPreparedText()->GetRangeExtent(
      0, wrapped.GetLine(0).GetCodeCount(), w0, false);
  const double gx = graphics.SnapPointsX(tw) + Px(4);
  EXPECT_DOUBLE_EQ(wrapped.GetGraphicX(), gx);
  for (int32_t k = 1; k < wrapped.GetLineCount(); ++k) {
    EXPECT_DOUBLE_EQ(FormattedWidth(wrapped.GetLine(k)), gx - Px(4)) << "line " << k;
  }
  EXPECT_DOUBLE_EQ(FormattedWidth(list.GetAt(1).GetFirstLine()), width);
}

TEST_F(ParagraphLayout, BlocksAboveAndBelowFrameTheTextInOrder) {
  width = 40 * advance + 0.01;
  const double graphicWidth = graphics.SnapPointsX(12 * advance);
  const double graphicHeight = PxY(30);
  struct Row {
    uint32_t alignment;
    double x;
  };
  // Kind 0 with alignment 0, the plain picture above a paragraph, is laid
  // out like the others.
  const Row rows[] = {{kAlignNone, 0},
                      {kAlignCentre, graphics.SnapPointsX((width - graphicWidth) / 2)},
                      {kAlignRight, width - graphicWidth}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.alignment);
    const std::u16string codes = Paragraphs({u"first", Words(20), u"last"});
    Open(codes);
    const uint32_t second = Position(codes, 1);
    model->AddGraphicAdornment(
        Graphic(second, kGraphicAbove, row.alignment, graphicWidth, graphicHeight));
    model->AddGraphicAdornment(
        Graphic(second, kGraphicBelow, kAlignCentre, graphicWidth, graphicHeight, 2));
    CVisibleObjectList list;
    Layout(list, second, width);
    // Twenty words make 99 codes, which take three lines of 40. Objects 0 to 2 carry these, the
    // first together with the block above, and object 3 is the block below.
    ASSERT_EQ(list.GetSize(), 4) << "the block with the first line, a line, the block below";
    const CVisibleObject& above = list.GetAt(0);
    EXPECT_TRUE(above.HasText());
    EXPECT_EQ(above.GetGraphicX(), row.x);
    EXPECT_EQ(above.GetTextY(), graphicHeight);
    EXPECT_EQ(above.GetStartPosition(), second);
    const CVisibleObject& below = list.GetAt(3);
    EXPECT_FALSE(below.HasText());
    EXPECT_EQ(below.GetAdornment().Id, 2);
    // It covers no text and reports where the paragraph's text ends, so
    // the layout moves on past it.
    EXPECT_EQ(below.GetStartPosition(), Position(codes, 2));
    EXPECT_EQ(below.GetEndPosition(), Position(codes, 2));
    EXPECT_EQ(list.GetEndPosition(), Position(codes, 2));
    // Steps by two, one code at a time. Each position must be found in an object with text, not in
    // the block below, which covers none.
    for (uint32_t p = second; p < Position(codes, 2); p += 2) {
      const int32_t index = list.FindIndexOfPosition(p);
      ASSERT_GE(index, 0) << p;
      EXPECT_LT(index, 3) << p;
    }
  }
}

TEST_F(ParagraphLayout, RuleMarkerInTheFirstHundredCodesGivesOneObjectWithARule) {
  width = 40 * advance + 0.01;
  const std::u16string marker = {0xFBE4, 0x0874, 0x0829, 0x0826, 0x0825, 0x0841,
                                 0x0821, 0x082B, 0x084D, 0x0875, 0xFBE5};
  struct Row {
    size_t codesBefore;
    bool rule;
  };
  // The marker has 11 codes. After 89 others it ends exactly at the hundredth code and counts;
  // after 90 its last code is number 101, and the paragraph is laid out as plain text.
  for (const Row& row : {Row{0, true}, Row{89, true}, Row{90, false}}) {
    SCOPED_TRACE(row.codesBefore);
    Open(std::u16string(row.codesBefore, 0x0841) + marker + kParagraphEnd);
    CVisibleObjectList list;
    Layout(list, 0, width);
    ASSERT_GE(list.GetSize(), 1);
    const CVisibleObject& first = list.GetAt(0);
    EXPECT_EQ(first.HasGraphic(), row.rule);
    EXPECT_EQ(list.GetEndPosition(), document->GetTextLength());
    if (!row.rule) continue;
    EXPECT_TRUE(first.HasText());
    EXPECT_EQ(first.GetGraphicHeight(), graphics.SnapPointsY(PxY(24)));
    EXPECT_EQ(first.GetGraphicWidth(), graphics.SnapPointsX(width));
    EXPECT_EQ(first.GetTextY(), first.GetGraphicHeight());
    // The rule is handed on as a graphic above the paragraph, so its text starts right below it.
    EXPECT_EQ(first.GetAdornment().Kind, kGraphicAbove);
  }
  Open(marker + kParagraphEnd);
  CVisibleObjectList alone;
  Layout(alone, 0, width);
  EXPECT_EQ(alone.GetSize(), 1) << "the rule and the marker's line are one object";
}

TEST_F(ParagraphLayout, ACachedParagraphIsCopiedWhateverTheWidth) {
  width = 40 * advance + 0.01;
  const std::u16string codes = Paragraphs({Words(12), u"next"});
  Open(codes);
  model->AddGraphicAdornment(Graphic(0, kGraphicAbove, kAlignNone, 100, PxY(10)));
  CVisibleObjectList stored;
  Layout(stored, 0, width);
  // Stored under the whole range of the paragraph but with its first object alone, so a copy from
  // the cache can be told from a new layout by the number of objects.
  cache.Insert(0, stored.GetEndPosition(), std::vector<CVisibleObject>{stored.GetAt(0)});
  // Both the start and a position inside the stored range must find the entry.
  for (const uint32_t at : {0u, 2u}) {
    CVisibleObjectList list;
    // An object already in the list shows that the copy is appended behind it and that the
    // returned height covers just what was added.
    list.Add(CVisibleObject(CGraphicAdornmentEntry(), 0, 0, 0));
    const double total = Layout(list, at, 10 * advance);
    ASSERT_EQ(list.GetSize(), 2);
    // At 10 advances a new layout would fit two words on the line; the same code count as at 40
    // shows that nothing was wrapped again.
    EXPECT_EQ(list.GetAt(1).GetFirstLine().GetCodeCount(),
              stored.GetAt(0).GetFirstLine().GetCodeCount());
    EXPECT_DOUBLE_EQ(total, stored.GetAt(0).GetHeight(graphics));
  }
}

TEST_F(ParagraphLayout, AFloatOnAnEmptyLastParagraphShowsAnEmptyLineAndNoFloat) {
  const std::u16string codes = Paragraphs({u"text"});
  Open(codes);
  // The position behind the last paragraph end, where an empty paragraph without any codes begins.
  const uint32_t end = static_cast<uint32_t>(2 * codes.size());
  model->AddGraphicAdornment(Graphic(end, kGraphicFloatLeft, kAlignNone, 100, 100));
  CVisibleObjectList list;
  // The height is 0 although an object is added, and that object is needed to have something at
  // the document's end.
  EXPECT_EQ(Layout(list, end, 1000), 0);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_TRUE(list.GetAt(0).HasText());
  EXPECT_FALSE(list.GetAt(0).HasGraphic());
  EXPECT_EQ(list.GetAt(0).GetStartPosition(), end);
  EXPECT_EQ(list.GetAt(0).GetEndPosition(), end);
}

TEST_F(ParagraphLayout, AlignmentOffsetsAndExtents) {
  // The offset of a graphic 100 wide inside 300 and inside 50.
  EXPECT_EQ(GetAlignmentOffset(graphics, kAlignCentre, 100, 300), graphics.SnapPointsX(100));
  // Centring 100 in 50 would give -25; a graphic wider than its space starts at 0 instead of left
  // of the edge.
  EXPECT_EQ(GetAlignmentOffset(graphics, kAlignCentre, 100, 50), 0);
  EXPECT_EQ(GetAlignmentOffset(graphics, kAlignRight, 100, 300), 200);
  EXPECT_EQ(GetAlignmentOffset(graphics, kAlignRight, 100, 50), 0);
  EXPECT_EQ(GetAlignmentOffset(graphics, kAlignFull, 100, 300), 0);

  Open(Paragraphs({u"x"}));
  struct Row {
    uint32_t kind;
    double share;
    bool keepAspect;
    double naturalWidth;
    double expectedWidth;
    double expectedHeight;
  };
  // The space is 600 and the natural height 200. A block with a share gets 600, and keeping the
  // aspect makes its height 200 * 600 / 800 = 150. A float gets 600 * 0.5 = 300 and a height of
  // 75. Without a natural width there is no ratio to scale by, so the height stays 200.
  const Row rows[] = {
      {kGraphicAbove, 0.0, true, 800, 800, 200},  // natural size
      {kGraphicAbove, 0.5, true, 800, 600, 150},  // a block may take the whole width
      {kGraphicAbove, 0.5, false, 800, 600, 200},
      {kGraphicFloatLeft, 0.5, true, 800, 300, 75},  // a float its share
      {kGraphicFloatLeft, 0.5, true, 0, 300, 200},   // no natural width: the share
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.naturalWidth);
    CGraphicAdornmentEntry entry = Graphic(0, row.kind, kAlignNone, row.naturalWidth, 200);
    entry.Scale[0] = row.share;
    entry.KeepAspectRatio = row.keepAspect;
    const CAdornmentExtent size = GetAdornmentExtent(graphics, entry, 600);
    EXPECT_EQ(size.width, graphics.SnapPointsX(row.expectedWidth));
    EXPECT_EQ(size.height, graphics.SnapPointsY(row.expectedHeight));
  }
}

}  // namespace
}  // namespace fenk::layouttest
