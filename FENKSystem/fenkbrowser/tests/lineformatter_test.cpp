// The line formatter on the sample unit, in DejaVu Sans Mono (one advance a
// code), where line starts, indents and spacing are worked out by hand.

#include "fenkbrowser/layout/lineformatter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {
namespace {

constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kStyleMarker = 0xFB93;
constexpr char16_t kDigitThree = 0xFB42;  // names style 28

using printfixture::SStyleLengths;

class LineFormatter : public ::testing::Test {
 protected:
  LineFormatter() : session(fenksystem::kTestSessionName), map(new CFontScriptMap()) {
    CFontInfo mono;
    for (uint32_t variant = 0; variant < 4; ++variant) {
      mono.SetFontByName(u"DejaVu Sans Mono", static_cast<int32_t>(variant));
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, mono);
    }
    decider = sgutil::TMngPointer<IFontInfoDecider>(
        new CFontInfoDecider(sgutil::TMngPointer<IFontScriptMap>(map), 0));
    // One advance of the mono font at size 100.
    const std::u16string a = Codes(u"a");
    CFENKPreparedText text;
    text.Prepare(graphics, 100, a.data(), 1, 0, false, decider, CFENKPreparedText::kUnlimitedWidth,
                 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    advance = text.GetUsedWidth();
  }

  static std::u16string Codes(const std::u16string& text) { return WStringToFENK(text, 0, 0); }
  CDocumentStyle Style(int32_t number, SStyleLengths lengths) {
    return printfixture::MakeStyle(number, lengths, map);
  }
  std::unique_ptr<CLineFormatter> Formatter(IDocument& document, IDocumentStyleInfo& styles,
                                            uint32_t start = CLineFormatter::kNone,
                                            uint32_t end = CLineFormatter::kNone) {
    return std::make_unique<CLineFormatter>(
        document, styles, start, end, decider, sgutil::TMngPointer<ITextPresentation>(),
        sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>(), CLineFormatter::kNone);
  }
  // Every line from the formatter's position on, at the width.
  std::vector<CFormattedLine> AllLines(CLineFormatter& formatter, double width) {
    std::vector<CFormattedLine> lines;
    CFormattedLine line;
    while (formatter.FormatNextLine(graphics, line, width)) {
      lines.push_back(line);
      if (lines.size() > 10000) break;
    }
    return lines;
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<CFontScriptMap> map;
  sgutil::TMngPointer<IFontInfoDecider> decider;
  platform::DeviceContext context{10, 10};
  sggui::win32::CWin32Graphics graphics{&context};
  double advance = 0;
};

TEST_F(LineFormatter, ParagraphsWithAStyleSwitchGiveTheHandComputedLines) {
  ASSERT_GT(advance, 0);
  // Indents of whole layout units just under whole advances: the width
  // left always holds the whole advances counted below.
  const int32_t a = static_cast<int32_t>(advance);
  // Body text: first lines 2 advances in, others 1; 5 between lines, 30
  // after, 40 before another style and 20 before the same.
  printfixture::CStyleSource styles(
      {Style(27, {.firstLineIndent = 2 * a,
                  .leftIndent = a,
                  .lineSpacing = 5,
                  .spaceAfter = 30,
                  .spaceBefore = 40,
                  .spaceBeforeSameStyle = 20}),
       Style(28, {.firstLineIndent = 3 * a, .lineSpacing = 7}),
       Style(31, {.lineSpacing = 9, .spaceAfter = 11, .spaceBefore = 13})});
  std::u16string text = Codes(u"aaaa bbbb cccc dddd eeee fff") + kParagraphEnd;  // codes 0..28
  text += Codes(u"hhhh") + kStyleMarker + kDigitThree + Codes(u"iiii jjjj kkkk llll") +
          kParagraphEnd;                   // 29..54
  text += Codes(u"nnnn") + kParagraphEnd;  // 55..59
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(text, {27, 27, 31}));
  const auto formatter = Formatter(*document, styles);
  const std::vector<CFormattedLine> lines = AllLines(*formatter, 20 * advance + 0.01);

  struct Row {
    uint32_t startCode;
    uint32_t codes;
    int32_t indentAdvances;
    double before;
    double after;
    bool first;
    bool last;
  };
  const Row expected[] = {
      {0, 15, 2, 0, 0, true, false},    // 18 advances left: breaks after "cccc "
      {15, 14, 1, 5, 0, false, true},   // the next paragraph has the same style: nothing after
      {29, 5, 2, 20, 0, true, false},   // same style before; the marker ends the line
      {34, 16, 3, 5, 0, false, false},  // style 28 from here, at its first-line indent
      {50, 5, 3, 5, 30, false, true},   // and on every later line; another style follows
      {55, 5, 0, 13, 0, true, true},    // another style before; the range's last: nothing after
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const CFormattedLine& line = lines[i];
    const Row& row = expected[i];
    EXPECT_EQ(line.GetStartPosition(), 2 * row.startCode);
    EXPECT_EQ(line.GetCodeCount(), row.codes);
    EXPECT_EQ(line.GetIndent(), row.indentAdvances * a);
    EXPECT_EQ(line.GetSpaceBefore(), row.before);
    EXPECT_DOUBLE_EQ(line.GetHeight() - line.GetPreparedText()->GetLineHeight(),
                     row.before + row.after);
    EXPECT_EQ(line.StartsAtBreak(), row.first);
    EXPECT_EQ(line.IsLastLine(), row.last);
  }
  CFormattedLine untouched;
  EXPECT_FALSE(formatter->FormatNextLine(graphics, untouched, 20 * advance));
  EXPECT_EQ(untouched.GetStartPosition(), CFormattedLine::kNoPosition)
      << "the line is left as it was";
}

TEST_F(LineFormatter, IndentsWiderThanTheWidth) {
  const int32_t a = static_cast<int32_t>(advance);
  printfixture::CStyleSource styles({Style(27, {.firstLineIndent = 30 * a, .leftIndent = 25 * a})});
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(Codes(u"aaaa bbbb cccc dddd eeee ffff") +
                                             kParagraphEnd));
  const auto formatter = Formatter(*document, styles);
  const std::vector<CFormattedLine> lines = AllLines(*formatter, 20 * advance + 0.01);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].GetIndent(), 30 * a) << "the first line keeps its indent";
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].GetIndent(), 0) << "later ones drop theirs";
  EXPECT_EQ(lines.back().GetEndPosition(), document->GetTextLength());
}

TEST_F(LineFormatter, TextWithoutAParagraphEndGivesOneLastLine) {
  printfixture::CStyleSource styles({Style(27, {})});
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(Codes(u"abc")));
  const auto formatter = Formatter(*document, styles);
  CFormattedLine line;
  ASSERT_TRUE(formatter->FormatNextLine(graphics, line, 1000));
  EXPECT_EQ(line.GetCodeCount(), 3u);
  EXPECT_TRUE(line.IsLastLine());
  EXPECT_FALSE(formatter->FormatNextLine(graphics, line, 1000));
}

TEST_F(LineFormatter, BlocksHoldWholeParagraphsAndSurviveResets) {
  printfixture::CStyleSource styles({Style(27, {})});
  std::u16string words;
  while (words.size() < 2990) words += Codes(u"word ");
  // Two short paragraphs, then one of 3,000 codes.
  const std::u16string text = Codes(u"one") + kParagraphEnd + Codes(u"two") + kParagraphEnd +
                              words.substr(0, 2999) + kParagraphEnd;
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(text));
  const auto formatter = Formatter(*document, styles);
  CFormattedLine line;
  ASSERT_TRUE(formatter->FormatNextLine(graphics, line, 1000));
  formatter->Reset(8, CLineFormatter::kNone, CLineFormatter::kNone);
  ASSERT_TRUE(formatter->FormatNextLine(graphics, line, 1000));
  EXPECT_EQ(line.GetStartPosition(), 8u);
  EXPECT_EQ(document->GetReadCount(), 1u) << "a paragraph already read is not read again";

  formatter->Reset(16, CLineFormatter::kNone, CLineFormatter::kNone);
  const std::vector<CFormattedLine> lines = AllLines(*formatter, 1000);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().GetEndPosition(), document->GetTextLength());
  EXPECT_TRUE(lines.back().IsLastLine());
  EXPECT_EQ(document->GetReadCount(), 2u) << "the long paragraph is read once, whole";
  formatter->Reset(lines[3].GetStartPosition(), CLineFormatter::kNone, CLineFormatter::kNone);
  ASSERT_TRUE(formatter->FormatNextLine(graphics, line, 1000));
  EXPECT_EQ(line.GetEndPosition(), lines[3].GetEndPosition());
  EXPECT_EQ(document->GetReadCount(), 2u);
}

// A line "abcd" two advances in, after a paragraph "xy": positions count
// from the line's start, x from the left edge the indent is measured from.
TEST_F(LineFormatter, LinesMeasureAndHitTestByAdvances) {
  const int32_t a = static_cast<int32_t>(advance);
  printfixture::CStyleSource styles({Style(27, {.firstLineIndent = 2 * a})});
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(Codes(u"xy") + kParagraphEnd + Codes(u"abcd")));
  const auto formatter = Formatter(*document, styles);
  const std::vector<CFormattedLine> lines = AllLines(*formatter, 20 * advance);
  ASSERT_EQ(lines.size(), 2u);
  const CFormattedLine& line = lines[1];
  const uint32_t start = 6;
  ASSERT_EQ(line.GetStartPosition(), start);
  ASSERT_EQ(line.GetCodeCount(), 4u);
  ASSERT_EQ(line.GetIndent(), 2 * a);
  const double indent = 2 * a;

  // The caret before each code and at the end.
  for (uint32_t code = 0; code <= 4; ++code) {
    SCOPED_TRACE(code);
    const uint32_t position = start + 2 * code;
    EXPECT_DOUBLE_EQ(line.GetXOfPosition(position), indent + code * advance);
    EXPECT_DOUBLE_EQ(line.GetWidthBetween(start, position), code * advance);
    EXPECT_DOUBLE_EQ(line.GetWidthBetween(position, line.GetEndPosition()), (4 - code) * advance);
    uint32_t index = 99;
    uint32_t count = 99;
    line.GetClusterAt(position, index, count);
    EXPECT_EQ(index, code);
    EXPECT_EQ(count, code < 4 ? 1u : 0u) << "no cluster starts at the end";
  }
  EXPECT_DOUBLE_EQ(line.GetWidthBetween(start + 2, start + 6), 2 * advance);

  struct Row {
    double advances;  // x = indent + advances * advance
    int32_t hit;
    uint32_t hitIndex;
    int32_t nearest;  // HitTestX
    uint32_t nearestIndex;
  };
  const Row rows[] = {
      {-0.25, CFormattedLine::kBeforeLine, 0, CFormattedLine::kBeforeLine,
       0},                                                                   // left of the indent
      {0, CFormattedLine::kOnCluster, 0, CFormattedLine::kOnCluster, 0},     // the leading edge
      {0.25, CFormattedLine::kOnCluster, 0, CFormattedLine::kOnCluster, 0},  // near half of "a"
      {0.75, CFormattedLine::kOnCluster, 0, CFormattedLine::kOnCluster, 1},  // far half: "b"
      {2.5, CFormattedLine::kOnCluster, 2, CFormattedLine::kOnCluster, 2},   // just half of "c"
      {3.25, CFormattedLine::kOnCluster, 3, CFormattedLine::kOnCluster,
       3},  // near half of the last
      {3.75, CFormattedLine::kOnCluster, 3, CFormattedLine::kAfterLine, 4},  // far half of the last
      {4, CFormattedLine::kAfterLine, 4, CFormattedLine::kAfterLine, 4},     // the trailing edge
      {10, CFormattedLine::kAfterLine, 4, CFormattedLine::kAfterLine, 4},    // far beyond
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.advances);
    const double x = indent + row.advances * advance;
    uint32_t index = 99;
    uint32_t cluster = 99;
    EXPECT_EQ(line.HitTest(x, index, cluster), row.hit);
    EXPECT_EQ(index, row.hitIndex);
    if (row.hit == CFormattedLine::kOnCluster) {
      EXPECT_EQ(cluster, 1u);
    }
    index = 99;
    cluster = 99;
    EXPECT_EQ(line.HitTestX(x, index, cluster), row.nearest);
    EXPECT_EQ(index, row.nearestIndex);
    if (row.nearest == CFormattedLine::kOnCluster) {
      EXPECT_EQ(cluster, 1u);
    }
  }
}

// A document whose reading fails once: the formatter passes the failure on,
// stays where it was, and the next call gives the line a formatter that
// never met the failure gives (a first line, with its indent and spacing).
TEST_F(LineFormatter, AFailedReadLeavesTheNextLineAsItWouldHaveBeen) {
  class CFailingDocument : public printfixture::CTextDocument {
   public:
    using CTextDocument::CTextDocument;
    int GetParagraphStyle(uint32_t position) override {
      if (failNext) {
        failNext = false;
        throw std::runtime_error("read failed");
      }
      return CTextDocument::GetParagraphStyle(position);
    }
    bool failNext = false;
  };
  printfixture::CStyleSource styles(
      {Style(27, {.firstLineIndent = 300, .leftIndent = 100, .spaceBefore = 200})});
  const std::vector<std::u16string> paragraphs = {u"one", u"two", u"six"};
  const sgutil::TMngPointer<CFailingDocument> document(new CFailingDocument(paragraphs));
  const sgutil::TMngPointer<printfixture::CTextDocument> intact(
      new printfixture::CTextDocument(paragraphs));
  const auto formatter = Formatter(*document, styles);
  const auto reference = Formatter(*intact, styles);
  CFormattedLine line;
  CFormattedLine expected;
  ASSERT_TRUE(reference->FormatNextLine(graphics, expected, 1000));
  ASSERT_TRUE(reference->FormatNextLine(graphics, expected, 1000));
  ASSERT_TRUE(formatter->FormatNextLine(graphics, line, 1000));
  document->failNext = true;
  const uint32_t before = formatter->GetPosition();
  EXPECT_THROW(formatter->FormatNextLine(graphics, line, 1000), std::runtime_error);
  EXPECT_EQ(formatter->GetPosition(), before);
  ASSERT_TRUE(formatter->FormatNextLine(graphics, line, 1000));
  EXPECT_EQ(line.GetStartPosition(), expected.GetStartPosition());
  EXPECT_EQ(line.GetCodeCount(), expected.GetCodeCount());
  EXPECT_TRUE(line.StartsAtBreak());
  EXPECT_EQ(line.GetIndent(), expected.GetIndent());
  EXPECT_EQ(line.GetSpaceBefore(), expected.GetSpaceBefore());
}

// A block read that ends on a line break inside a paragraph keeps that
// paragraph's start: formatting it reads the paragraph again, whole, and
// cuts no line at the block's end.
TEST_F(LineFormatter, AParagraphCutAtTheBlocksEndIsReadAgainWhole) {
  printfixture::CStyleSource styles({Style(27, {})});
  std::u16string first;
  while (first.size() < 2000) first += Codes(u"abc ");
  first.resize(2000);
  std::u16string second;
  while (second.size() < 1500) second += Codes(u"xyz ");
  second.resize(1500);
  second[2047 - 2001] = 0xFB6A;  // the 2,048th code of the first read
  const std::u16string text = first + kParagraphEnd + second + kParagraphEnd;
  const sgutil::TMngPointer<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(text));
  const auto formatter = Formatter(*document, styles);
  const double width = 60 * advance;
  std::vector<CFormattedLine> lines = AllLines(*formatter, width);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().GetEndPosition(), document->GetTextLength());

  const auto fresh = Formatter(*document, styles, 2 * 2001);
  const std::vector<CFormattedLine> alone = AllLines(*fresh, width);
  std::vector<std::pair<uint32_t, uint32_t>> inText;
  std::vector<std::pair<uint32_t, uint32_t>> byItself;
  for (const CFormattedLine& line : lines) {
    if (line.GetStartPosition() >= 2 * 2001)
      inText.emplace_back(line.GetStartPosition(), line.GetCodeCount());
  }
  for (const CFormattedLine& line : alone)
    byItself.emplace_back(line.GetStartPosition(), line.GetCodeCount());
  EXPECT_EQ(inText, byItself);
}

// A window [start, end) of a document is formatted in absolute positions,
// from its start to its end, also when the end falls inside a paragraph.
TEST_F(LineFormatter, AWindowIsFormattedFromItsStartToItsEnd) {
  printfixture::CStyleSource styles({Style(27, {})});
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += Codes(u"paragraph of some words") + kParagraphEnd;
  const sgutil::TMngPointer<IDocument> whole(printfixture::CTextDocument::FromCodes(text));
  const uint32_t start = 2 * 24 * 20;
  const uint32_t end = 2 * (24 * 25 + 7);
  CBrowserDocument window(whole, start, end);
  ASSERT_LT(window.GetTextLength(), start) << "the window is shorter than its start";
  const auto formatter = Formatter(window, styles);
  const std::vector<CFormattedLine> lines = AllLines(*formatter, 10 * advance);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().GetStartPosition(), start);
  uint32_t position = start;
  for (const CFormattedLine& line : lines) {
    EXPECT_EQ(line.GetStartPosition(), position);
    position = line.GetEndPosition();
  }
  EXPECT_EQ(position, end);
  EXPECT_FALSE(lines.back().IsLastLine()) << "the window ends inside a paragraph";
}

}  // namespace
}  // namespace fenk
