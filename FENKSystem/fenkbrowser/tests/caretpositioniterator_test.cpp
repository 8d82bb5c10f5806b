// Caret stops over marker runs, the character, paragraph and word steps,
// and what they read at the edges of the text and of a document window.

#include "fenkbrowser/caret/caretpositioniterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/caret/visiblecharacterfinder.h"
#include "fenkbrowser/layout/visibleobject.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkdocument/fenkxmltext.h"
#include "fenkdocument/hiddenspanpresentation.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {
namespace {

// Runs the caret iterator over short code strings held in a fake document and compares the stops
// it returns with tables worked out by hand. The fake cuts characters and paragraphs out of its
// codes and asks the scripts info which codes end a character, so a session has to be open before
// it is used. Positions are byte offsets, two to a code, and so are the window's bounds. Reads
// that start outside the window are counted, not refused, and the tests compare that count with 0.
// The last test leaves the fake aside and searches prepared lines for a character with width.
constexpr uint32_t kNoStop = CFENKCaretPositionIterator::kNoPosition;
// Marker codes: they end no character and belong to the one after them.
constexpr char16_t kCaretRedMark = 0xFBD5;
constexpr char16_t kCaretBlueMark = 0xFBD4;

// FENK text of ASCII ('|' stands for the red marker, '\n' for a paragraph end).
std::u16string CaretText(std::string_view ascii) {
  // The bar has to come through the conversion unchanged for the replacement to find it, so a test
  // text cannot hold a literal '|'.
  std::u16string codes = fenkdocument::FENKXMLText(ascii);
  std::replace(codes.begin(), codes.end(), u'|', kCaretRedMark);
  return codes;
}

// A window [start, end) of codes whose paragraphs end after 0xFB68. Its
// characters and paragraphs come from the codes as they stand; it notes
// every read that starts outside the window.
class CCaretDocument : public IBrowserDocument {
 public:
  // Start and end are bytes. The default end is cut down to the length of the codes, so leaving
  // both out gives the whole text. The codes outside the window are kept, so that a stray read
  // finds real data and shows up in the count.
  CCaretDocument(std::u16string codes, uint32_t start = 0, uint32_t end = 0xFFFFFFFF)
      : m_codes(std::move(codes)),
        m_start(start),
        m_end(std::min<uint32_t>(end, 2 * m_codes.size())) {}

  uint32_t StrayReads() const { return m_strayReads; }

  IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const IDocumentProperties&) override {}
  uint32_t GetTextLength() override { return m_end - m_start; }
  // The position is in bytes but the count is in codes. Reading stops at the end of the codes, not
  // of the window: with 12 codes and a window ending at 18, four codes asked for at 16 are all
  // given, and the read is not counted because it starts inside.
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    Note(position, count);
    uint32_t n = 0;
    for (; n < count && position / 2 + n < m_codes.size(); ++n)
      buffer[n] = m_codes[position / 2 + n];
    return n;
  }
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override {
    Note(position, count);
    const uint32_t total = static_cast<uint32_t>(2 * m_codes.size());
    // The comparison comes first because the subtraction is unsigned and would wrap for a position
    // past the end.
    const uint32_t n = position < total ? std::min(count, total - position) : 0;
    std::memcpy(buffer, reinterpret_cast<const char*>(m_codes.data()) + position, n);
    return n;
  }
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& code) override {
    // Takes the code just before the position as the last of its character and walks back over the
    // codes that end none. In "ab||c\n", position 10 gives c with start 4, both markers included.
    // A position inside a marker run is not refused: 8 gives 4 to 8 with a marker as its code.
    if (position == 0 || position > 2 * m_codes.size()) return false;
    end = position;
    code = m_codes[position / 2 - 1];
    start = position - 2;
    while (start > 0 && !EndsCharacter(m_codes[start / 2 - 1])) start -= 2;
    return true;
  }
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& code) override {
    // Walks forward to the first code that ends a character, so 4 in "ab||c\n" gives 4 to 10. The
    // start is the position as passed, even in the middle of a run. When only markers are left
    // there is no character and the outputs stay untouched.
    uint32_t at = position / 2;
    while (at < m_codes.size() && !EndsCharacter(m_codes[at])) ++at;
    if (at >= m_codes.size()) return false;
    start = position;
    end = 2 * (at + 1);
    code = m_codes[at];
    return true;
  }
  int GetParagraphStyle(uint32_t) override { return 27; }
  // Blocks, and sentences further down, are given the paragraph's bounds.
  uint32_t GetBlockStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override {
    // A position right after a paragraph end belongs to the next paragraph, one on the paragraph
    // end to its own: in "ab\n|cd\n", 6 gives 6 and 4 gives 0. The minimum keeps the index valid
    // for positions past the text.
    uint32_t at = std::min<uint32_t>(position / 2, m_codes.size());
    while (at > 0 && m_codes[at - 1] != 0xFB68) --at;
    return 2 * at;
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    // The end lies behind the paragraph end code, so 4 in "ab\n|cd\n" gives 6. Text without a
    // closing paragraph end stops at its last code, which is what the minimum is for.
    uint32_t at = position / 2;
    while (at < m_codes.size() && m_codes[at] != 0xFB68) ++at;
    return 2 * std::min<uint32_t>(at + 1, m_codes.size());
  }
  uint32_t GetSentenceStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetSentenceEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return 2 * m_codes.size(); }
  uint32_t GetStartPosition() override { return m_start; }
  uint32_t GetEndPosition() override { return m_end; }

 private:
  static bool EndsCharacter(char16_t code) {
    return CFENKSystemObjectsProvider::GetScriptsInfo()->IsCharacterEnd(code);
  }
  void Note(uint32_t position, uint32_t count) {
    // Only the start of a read is judged, and a read of nothing is free. In an empty window each
    // read of one code or more counts, since no position is both at or after the start and before
    // the end.
    if (count > 0 && (position < m_start || position >= m_end)) ++m_strayReads;
  }

  // Has to stay declared before m_end, whose initializer takes the size of the codes after they
  // have been moved in here.
  std::u16string m_codes;
  uint32_t m_start;
  uint32_t m_end;
  CDocumentProperties m_properties;
  // Never set back, so one check at the end of a test covers what was read through this document
  // until then.
  uint32_t m_strayReads = 0;
};

class CaretPositionIterator : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running, so a changed scripts table shows
    // up as a broken precondition and not as a row of wrong stops.
    IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
    // What the cases rely on: letters, blanks and paragraph ends end a
    // character, the colour markers do not.
    ASSERT_TRUE(scripts->IsCharacterEnd(CaretText("a")[0]));
    ASSERT_TRUE(scripts->IsCharacterEnd(0xFB61));
    ASSERT_TRUE(scripts->IsCharacterEnd(0xFB68));
    ASSERT_FALSE(scripts->IsCharacterEnd(kCaretRedMark));
    ASSERT_FALSE(scripts->IsCharacterEnd(kCaretBlueMark));
  }

  // Each step from each position, as a table of results.
  using Step = uint32_t (CFENKCaretPositionIterator::*)();
  uint32_t Run(CCaretDocument& document, uint32_t position, Step step) {
    // A new iterator for each step, so no result depends on where an earlier step left off.
    CFENKCaretPositionIterator iterator(&lineBreaks, &document, position);
    return (iterator.*step)();
  }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  CSuggestedLineBreakInfo lineBreaks{0};
};

TEST_F(CaretPositionIterator, MarkerRunsBelongToTheCharacterAfterThem) {
  // a0 b2 |4 |6 c8 \n10, end 12: the two markers go with c.
  CCaretDocument document(CaretText("ab||c\n"));
  // Positions 6 and 8 lie inside c's character, which starts at 4, so they step exactly as 4 does:
  // on to 10 and back to 2. Position 12, the end of the text, counts as the paragraph end's stop
  // at 10.
  const struct {
    uint32_t position, normalized, next, previous;
  } cases[] = {
      {0, 0, 2, kNoStop}, {2, 2, 4, 0},         {4, 4, 10, 2},        {6, 4, 10, 2},
      {8, 4, 10, 2},      {10, 10, kNoStop, 4}, {12, 10, kNoStop, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    CFENKCaretPositionIterator iterator(&lineBreaks, &document, c.position);
    // Peeking comes before Normalize so that it starts from the raw position. Next below starts
    // from the normalized one and must still give the same stop.
    EXPECT_EQ(iterator.PeekNext(), c.next);
    EXPECT_EQ(iterator.PeekPrevious(), c.previous);
    EXPECT_EQ(iterator.GetPosition(), c.position) << "peeking does not move";
    EXPECT_EQ(iterator.Normalize(), c.normalized);
    EXPECT_EQ(iterator.GetPosition(), c.normalized);
    EXPECT_EQ(iterator.Next(), c.next);
    EXPECT_EQ(iterator.GetPosition(), c.next);
  }
  EXPECT_EQ(document.StrayReads(), 0u);
}

TEST_F(CaretPositionIterator, StepsEndAtTheTextsEdgesAndStayThere) {
  CCaretDocument document(CaretText("ab\n"));
  CFENKCaretPositionIterator iterator(&lineBreaks, &document, 6);
  EXPECT_EQ(iterator.Normalize(), 4u) << "an end after a paragraph end steps in front of it";
  // Stop 4 is the last one. The failed step puts the iterator at kNoStop, and from there neither
  // direction nor Normalize brings it back.
  EXPECT_EQ(iterator.Next(), kNoStop);
  EXPECT_EQ(iterator.GetPosition(), kNoStop);
  EXPECT_EQ(iterator.Next(), kNoStop);
  EXPECT_EQ(iterator.Previous(), kNoStop);
  EXPECT_EQ(iterator.Normalize(), kNoStop);

  CFENKCaretPositionIterator start(&lineBreaks, &document, 0);
  EXPECT_EQ(start.Previous(), kNoStop);
  // A marker run with no character after it has no stop: a position in it
  // goes back to the last character's.
  CCaretDocument tail(CaretText("ab||"));
  // Position 6 lies between the two markers of "ab||", and the last character is b at 2.
  CFENKCaretPositionIterator inTail(&lineBreaks, &tail, 6);
  EXPECT_EQ(inTail.Normalize(), 2u);
  EXPECT_EQ(inTail.Next(), kNoStop);
  // The only stop near by is 2, which lies behind position 6, so a forward step has to report
  // none.
  EXPECT_EQ(Run(tail, 6, &CFENKCaretPositionIterator::NextParagraph), kNoStop)
      << "never a step back";
  EXPECT_EQ(document.StrayReads() + tail.StrayReads(), 0u);
}

TEST_F(CaretPositionIterator, EmptyTextsAndWindowsStartingLaterReadNothingOutside) {
  const Step steps[] = {
      &CFENKCaretPositionIterator::Next,          &CFENKCaretPositionIterator::Previous,
      &CFENKCaretPositionIterator::PeekNext,      &CFENKCaretPositionIterator::PeekPrevious,
      &CFENKCaretPositionIterator::NextParagraph, &CFENKCaretPositionIterator::PreviousParagraph,
      &CFENKCaretPositionIterator::NextWord,      &CFENKCaretPositionIterator::PreviousWord};
  CCaretDocument empty(u"");
  // The empty window sits at c, with codes on both sides. An iterator that went by the text and
  // not by the window would find stops here.
  CCaretDocument window(CaretText("ab cd\nef gh\n"), 6, 6);
  for (CCaretDocument* document : {&empty, &window}) {
    const uint32_t at = document->GetStartPosition();
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Run(*document, at, steps[i]), kNoStop);
    }
    CFENKCaretPositionIterator iterator(&lineBreaks, document, at);
    // With no character to go to, an empty window's start is its own normalized position, not
    // kNoStop.
    EXPECT_EQ(iterator.Normalize(), at);
    EXPECT_EQ(document->StrayReads(), 0u);
  }
  // A window that starts inside the text: nothing lies before its start.
  CCaretDocument later(CaretText("ab cd\nef gh\n"), 8, 18);
  // The document's lookups still reach back from here: the previous character starts at 6 and the
  // paragraph at 0. These steps give no stop only if the iterator itself minds the window's start.
  EXPECT_EQ(Run(later, 8, &CFENKCaretPositionIterator::Previous), kNoStop);
  EXPECT_EQ(Run(later, 8, &CFENKCaretPositionIterator::PreviousParagraph), kNoStop);
  EXPECT_EQ(Run(later, 8, &CFENKCaretPositionIterator::PreviousWord), kNoStop);
  EXPECT_EQ(Run(later, 10, &CFENKCaretPositionIterator::Previous), 8u);
  EXPECT_EQ(Run(later, 16, &CFENKCaretPositionIterator::Next), kNoStop) << "the window ends at 18";
  EXPECT_EQ(later.StrayReads(), 0u);
}

TEST_F(CaretPositionIterator, ParagraphStepsGoToFirstStops) {
  // Paragraphs [0, 6) "ab\n", [6, 14) "|cd\n" (its first stop is in front
  // of the marker), [14, 20) "ef\n".
  CCaretDocument document(CaretText("ab\n|cd\nef\n"));
  // Going back from inside a paragraph reaches its own first stop, and only from that stop the
  // paragraph before: 8 gives 6, while 6 gives 0. Going forward in the last paragraph ends at its
  // paragraph end, 18, and from there no stop is left.
  const struct {
    uint32_t position, next, previous;
  } cases[] = {
      {0, 6, kNoStop}, {2, 6, 0},    {6, 14, 0},        {8, 14, 6},
      {14, 18, 6},     {16, 18, 14}, {18, kNoStop, 14}, {20, kNoStop, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Run(document, c.position, &CFENKCaretPositionIterator::NextParagraph), c.next);
    EXPECT_EQ(Run(document, c.position, &CFENKCaretPositionIterator::PreviousParagraph),
              c.previous);
  }
  EXPECT_EQ(document.StrayReads(), 0u);
}

TEST_F(CaretPositionIterator, WordStepsGoToWordStartsAndPassBlanksAndMarkers) {
  // a0 b2 _4 c6 d8 _10 _12 |14 e16 f18 \n20, end 22.
  CCaretDocument document(CaretText("ab cd  |ef\n"));
  // Position 16 lies between the marker and its letter e, so going back gives e's own stop 14,
  // while 14 itself goes back to 6. The paragraph end counts as a word start: 14 goes on to 20,
  // and the text's end at 22 goes back to it.
  const struct {
    uint32_t position, next, previous;
  } cases[] = {
      {0, 6, kNoStop}, {2, 6, 0},         {4, 6, 0},         {6, 14, 0},
      {8, 14, 6},      {12, 14, 6},       {14, 20, 6},       {16, 20, 14},
      {18, 20, 14},    {20, kNoStop, 14}, {22, kNoStop, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Run(document, c.position, &CFENKCaretPositionIterator::NextWord), c.next);
    EXPECT_EQ(Run(document, c.position, &CFENKCaretPositionIterator::PreviousWord), c.previous);
  }
  EXPECT_EQ(document.StrayReads(), 0u);
}

TEST_F(CaretPositionIterator, LengthsOfMarkerRunsStopAtTheWindow) {
  CCaretDocument document(CaretText("ab||c||"), 2, 14);
  CFENKVisibleCharacterFinder finder;
  // Lengths are bytes, over b2 |4 |6 c8 |10 |12. Forward from 4 takes both markers and c, 6 bytes;
  // backward from 10 takes the same three codes. Backward from 8 takes the markers alone, 4 bytes,
  // and stops at b. At 2 the backward length is 0 although a lies in front, and forward from 10
  // the run ends with the window at 14.
  const struct {
    uint32_t position, forward, backward;
  } cases[] = {
      {2, 2, 0}, {4, 6, 2}, {8, 2, 4}, {10, 4, 6}, {12, 2, 2}, {14, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(finder.GetForwardLength(document, c.position), c.forward);
    EXPECT_EQ(finder.GetBackwardLength(document, c.position), c.backward);
  }
  EXPECT_EQ(document.StrayReads(), 0u);
}

}  // namespace
}  // namespace fenk

namespace fenk {
namespace {

TEST(FindVisibleCharacter, PassesGlyphsWithoutWidthUpToTheLinesEnd) {
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  platform::DeviceContext context{10, 10};
  sggui::win32::CWin32Graphics graphics{&context};
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  // The two hidden codes have to count as characters of their own. If they ended none, they would
  // belong to c like markers, and the search would have nothing to pass.
  ASSERT_TRUE(scripts->IsCharacterEnd(0xFBB4));
  ASSERT_TRUE(scripts->IsCharacterEnd(0xFBB5));
  // Lines at 100: "ab " and a hidden span (two codes without width) before
  // "c" and a paragraph end.
  fenkdocument::CHiddenSpanPresentation presentation;
  const auto line = [&](uint32_t start, const std::u16string& codes) {
    sgutil::TMngPointer<CFENKPreparedText> text(new CFENKPreparedText());
    // The one presentation serves all three lines, so it is reset for each of them and no line
    // depends on the codes of the one before.
    presentation.Reset();
    text->Prepare(graphics, 100, codes.data(), static_cast<uint32_t>(codes.size()), 0, false,
                  session.Decider(0), CFENKPreparedText::kUnlimitedWidth, 2, &presentation, nullptr,
                  nullptr, 3, nullptr, 0);
    return CFormattedLine(start, true, true, text, 0, 0, 100, 20, sggui::CColor());
  };
  // Each start is the one before plus two bytes for each code: 100 + 6, 106 + 6, and 112 + 4 gives
  // the end 116 asserted below.
  const std::vector<CFormattedLine> lines{line(100, CaretText("ab ")),
                                          line(106, u"\xFBB4\xFBB5" + CaretText("c")),
                                          line(112, u"\xFBB4\xFBB5")};
  const CVisibleObject object(graphics, lines, 0, 0, CGraphicAdornmentEntry(), -1.0, -1.0, -1.0,
                              -1.0);
  ASSERT_EQ(object.GetEndPosition(), 116u);
  // A blank has width, so 104 is found as it stands. From 106 the search passes 106 and 108 and
  // stops at 110. The end 116 is already outside, like 98 and 500.
  const struct {
    uint32_t position, found;
  } cases[] = {
      {100, 100},     {102, 102},     {104, 104},
      {106, 110},     {108, 110},     {110, 110},  // the hidden codes are passed
      {112, kNoStop}, {114, kNoStop},              // nothing with width before the line's end
      {116, kNoStop}, {98, kNoStop},  {500, kNoStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(FindVisibleCharacter(object, c.position), c.found);
  }
}

}  // namespace
}  // namespace fenk
