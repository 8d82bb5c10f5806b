// The browser model's text adornments (sorted, never overlapping, checked
// against a per-code model), its graphic entries and listeners, and the
// browser document's window.

#include "fenkbrowser/model/browsermodel.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "printfixture/printfixture.h"

namespace fenk {
namespace {

// Checks the coloured ranges of a browser model, its graphic entries and the notices it sends, and
// then the bounds of a document window. Positions count bytes, two to a 16-bit code, and ranges
// are half-open. The fixture registers one counting listener for both sorts of change; ranges are
// set, changed and read back by index for comparison. One test repeats random edits on a plain
// array and holds the model to it, while others change ranges or listeners from inside a notice.
const sggui::CColorPair kRed(sggui::CColor(255, 0, 0), false);
const sggui::CColorPair kBlue(sggui::CColor(0, 0, 255), false);

// Holds an end where the model's calls take a length, so callers convert with end - start.
struct SRange {
  uint32_t start;
  uint32_t end;
  friend bool operator==(const SRange&, const SRange&) = default;
};

// Counts the two sorts of notice apart, so that one cannot stand in for the other in a test.
class CCountingListener : public ITextAdornmentChangedListener,
                          public IGraphicAdornmentsChangedListener {
 public:
  void TextAdornmentsChanged() override { ++text; }
  void GraphicAdornmentsChanged() override { ++graphics; }
  int text = 0;
  int graphics = 0;
};

class BrowserModel : public ::testing::Test {
 protected:
  // The document member is declared before the model and so is set by the time the model's pointer
  // takes it. Its 100 codes span the positions 0 to 200.
  BrowserModel()
      : document(printfixture::CTextDocument::FromCodes(std::u16string(100, u'\x0841'))),
        model(sgutil::TMngPointer<IBrowserDocument>(document), printfixture::NoLinks()) {
    // Registered in the body because the listener is declared after the model and exists only by
    // now.
    model.AddTextAdornmentChangedListener(&listener);
    model.AddGraphicAdornmentsChangedListener(&listener);
  }

  // Keeps the model's own order and does not sort, so comparing the result checks the order as
  // well.
  std::vector<SRange> Ranges() {
    std::vector<SRange> ranges;
    for (int32_t i = 0; i < model.GetTextAdornmentCount(); ++i) {
      sggui::CColorPair colors;
      uint32_t range[2] = {};
      model.GetTextAdornment(i, colors, range);
      ranges.push_back({range[0], range[1]});
    }
    return ranges;
  }
  // Adds to what is there without clearing it, then resets the text counter so that a test counts
  // just its own changes. The graphics counter is left alone.
  void Set(const std::vector<SRange>& ranges) {
    for (const SRange& r : ranges) model.AddTextAdornment(kRed, r.start, r.end - r.start);
    listener.text = 0;
  }

  printfixture::CTextDocument* document;
  CBrowserModel model;
  CCountingListener listener;
};

TEST_F(BrowserModel, AnAdornmentAddedInsideAnotherSplitsIt) {
  model.AddTextAdornment(kRed, 10, 10);
  model.AddTextAdornment(kBlue, 14, 2);
  // The blue [14, 16) cuts the red [10, 20) into [10, 14) and [16, 20).
  EXPECT_EQ(Ranges(), (std::vector<SRange>{{10, 14}, {14, 16}, {16, 20}}));
  EXPECT_EQ(listener.text, 4) << "a removal and an addition each";
  // The colours are checked as well, since both halves of the split must keep the red.
  std::vector<uint32_t> foregrounds;
  for (int32_t i = 0; i < 3; ++i) {
    sggui::CColorPair colors;
    uint32_t range[2] = {};
    model.GetTextAdornment(i, colors, range);
    foregrounds.push_back(colors.GetForeground().GetValue());
  }
  EXPECT_EQ(foregrounds, (std::vector<uint32_t>{0xFF0000, 0x0000FF, 0xFF0000}));
}

TEST_F(BrowserModel, RemovingCutsTheRangeOutAndAlwaysNotifiesOnce) {
  struct Case {
    std::vector<SRange> before;
    SRange removed;
    std::vector<SRange> after;
  };
  // In the first row, removing [5, 15) shortens [0, 10) at its end and [12, 20) at its start. The
  // row that removes [10, 10) has length 0 and must leave the range whole.
  const Case cases[] = {
      {{{0, 10}, {12, 20}}, {5, 15}, {{0, 5}, {15, 20}}},
      {{{2, 4}, {10, 12}, {40, 60}}, {0, 100}, {}},
      {{{2, 4}}, {50, 60}, {{2, 4}}},
      {{{10, 40}}, {20, 30}, {{10, 20}, {30, 40}}},
      {{{10, 20}, {20, 30}, {30, 40}}, {20, 30}, {{10, 20}, {30, 40}}},
      {{{10, 20}}, {10, 10}, {{10, 20}}},
      // A length that runs past the last position stops there.
      {{{10, 20}, {30, 40}}, {15, 0xFFFFFFFF}, {{10, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "remove [" << c.removed.start << ", " << c.removed.end << ")");
    // Clears what the previous case left. Its notice is not counted, because Set resets the
    // counter afterwards.
    model.RemoveTextAdornments(0, 0xFFFFFFFF);
    Set(c.before);
    model.RemoveTextAdornments(c.removed.start, c.removed.end - c.removed.start);
    EXPECT_EQ(Ranges(), c.after);
    // One notice per call, whether it cut several ranges, one or none.
    EXPECT_EQ(listener.text, 1);
  }
}

TEST_F(BrowserModel, LengthsThatRunPastTheLastPositionDoNotWrap) {
  Set({{10, 20}, {30, 40}});
  // 15 + 0xFFFFFFF0 is 0xFFFFFFFF, the last position. The new range cuts [10, 20) at 15 and
  // swallows [30, 40).
  model.AddTextAdornment(kBlue, 15, 0xFFFFFFF0);
  EXPECT_EQ(Ranges(), (std::vector<SRange>{{10, 15}, {15, 0xFFFFFFFF}}));
  model.AddTextAdornment(kBlue, 50, 0);
  EXPECT_EQ(Ranges(), (std::vector<SRange>{{10, 15}, {15, 0xFFFFFFFF}}))
      << "an empty range adds nothing";
  // Two notices for each of the two calls: the empty addition changes nothing but still tells its
  // listeners.
  EXPECT_EQ(listener.text, 4);
}

// A listener told of the removal half of an addition may change the
// adornments before the new one goes in.
TEST_F(BrowserModel, AListenerMayChangeTheAdornmentsWhileOneIsAdded) {
  struct CRemover : ITextAdornmentChangedListener {
    void TextAdornmentsChanged() override {
      // Acts on the first call only. The removal made here notifies this listener again, and
      // without the count it would call itself without end.
      if (calls++ == 0) model->RemoveTextAdornments(30, 10);
    }
    CBrowserModel* model = nullptr;
    int calls = 0;
  } remover;
  Set({{30, 40}, {50, 60}});
  remover.model = &model;
  // Registered after Set, whose notices would otherwise use up the first call.
  model.AddTextAdornmentChangedListener(&remover);
  // The notice for the removal half makes the listener take out [30, 40). What the model knew of
  // its list before that notice may no longer hold when the new range goes in.
  model.AddTextAdornment(kBlue, 10, 10);
  // The listener is a local that dies before the model, so it must be taken off the list first.
  model.RemoveTextAdornmentChangedListener(&remover);
  EXPECT_EQ(Ranges(), (std::vector<SRange>{{10, 20}, {50, 60}}));
}

TEST_F(BrowserModel, SearchesAnswerWholeAdornmentsOfTheRange) {
  Set({{2, 4}, {10, 12}, {20, 30}});
  // The search goes by start positions: 3 lies inside [2, 4), yet the answer is index 1, the next
  // one to start. After 21 none starts, hence -1.
  EXPECT_EQ(model.FindTextAdornment(3), 1);
  EXPECT_EQ(model.FindTextAdornment(11), 2);
  EXPECT_EQ(model.FindTextAdornment(21), -1);
  struct Case {
    uint32_t start;
    uint32_t length;
    std::vector<SRange> found;
  };
  // In the row that starts at 28, 28 + 0xFFFFFFFF would wrap to 27 in 32 bits; the end has to stop
  // at the last position or nothing would be found.
  const Case cases[] = {
      {11, 12, {{10, 12}, {20, 30}}},  // whole, not clipped
      {4, 6, {}},                      // between two
      {0, 1, {}},                      // one byte before the first
      {2, 0, {}},                      // an empty range
      {28, 0xFFFFFFFF, {{20, 30}}},    // to the last position
      {0, 100, {{2, 4}, {10, 12}, {20, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.length);
    // Starts with three default entries, which must be gone from the answer.
    std::vector<CTextAdornment> out(3);
    model.GetTextAdornmentsInRange(c.start, c.length, out);
    std::vector<SRange> found;
    for (const CTextAdornment& a : out) found.push_back({a.start, a.end});
    EXPECT_EQ(found, c.found);
  }
  EXPECT_EQ(listener.text, 0);
}

// Random additions and removals, compared code by code with an array of
// colours, keep the adornments sorted, apart and equal to the array.
TEST_F(BrowserModel, MatchesAPerCodeModelUnderRandomChanges) {
  constexpr uint32_t kCodes = 60;
  std::array<int, kCodes> expected{};
  expected.fill(-1);
  // The fixed seed gives the same sequence on each run, so a reported step can be reached again.
  std::mt19937 random(75);
  const sggui::CColorPair palette[] = {kRed, kBlue,
                                       sggui::CColorPair(sggui::CColor(0, 128, 0), false)};
  for (int step = 0; step < 2000; ++step) {
    const uint32_t a = random() % kCodes;
    // n runs from 0 to kCodes - a, so empty edits occur and a + n never passes kCodes.
    const uint32_t n = random() % (kCodes - a + 1);
    // Gives -1 to 2: -1 removes, the others index the palette.
    const int colour = static_cast<int>(random() % 4) - 1;
    if (colour < 0) {
      model.RemoveTextAdornments(2 * a, 2 * n);
    } else {
      model.AddTextAdornment(palette[colour], 2 * a, 2 * n);
    }
    // The same edit on the array, where the last write wins. Comparing code by code leaves open
    // whether neighbours of one colour are joined.
    for (uint32_t i = a; i < a + n; ++i) expected[i] = colour;
    std::array<int, kCodes> actual{};
    actual.fill(-1);
    // A random window asked by range answers the same adornments as a walk
    // by index.
    const uint32_t windowStart = 2 * (random() % kCodes);
    const uint32_t windowLength = 2 * (1 + random() % 8);
    std::vector<CTextAdornment> inWindow;
    model.GetTextAdornmentsInRange(windowStart, windowLength, inWindow);
    std::vector<SRange> byRange;
    for (const CTextAdornment& w : inWindow) byRange.push_back({w.start, w.end});
    std::vector<SRange> byIndex;
    uint32_t previousEnd = 0;
    for (int32_t i = 0; i < model.GetTextAdornmentCount(); ++i) {
      sggui::CColorPair colors;
      uint32_t range[2] = {};
      model.GetTextAdornment(i, colors, range);
      // Half-open overlap: a range that merely touches the window's edge does not count.
      if (range[0] < windowStart + windowLength && windowStart < range[1])
        byIndex.push_back({range[0], range[1]});
      ASSERT_LT(range[0], range[1]) << "step " << step;
      // Equal is allowed, since neighbours may touch, as [10, 20) and [20, 30) do.
      ASSERT_LE(previousEnd, range[0]) << "sorted and apart at step " << step;
      previousEnd = range[1];
      for (uint32_t c = range[0] / 2; c < range[1] / 2; ++c) {
        // A colour not in the palette would give 3, which the array never holds, so the comparison
        // would fail.
        actual[c] =
            static_cast<int>(std::find_if(std::begin(palette), std::end(palette),
                                          [&](const auto& p) {
                                            return p.GetForeground() == colors.GetForeground();
                                          }) -
                             std::begin(palette));
      }
    }
    // Stops at the first difference, because later steps would build on a state already wrong.
    ASSERT_EQ(actual, expected) << "step " << step;
    ASSERT_EQ(byRange, byIndex) << "step " << step;
  }
}

TEST_F(BrowserModel, GraphicEntriesAreFoundAtTheirPositionWhateverTheirKey) {
  const auto entry = [](uint32_t position, uint32_t kind, uint32_t alignment) {
    CGraphicAdornmentEntry e;
    e.Position = e.TextPosition = position;
    e.Kind = kind;
    e.Alignment = alignment;
    return e;
  };
  EXPECT_FALSE(model.HasGraphicAdornmentIn(0, 100));
  model.AddGraphicAdornment(entry(40, 0, 0));
  // Same position as the entry before but another kind and alignment, so it counts as a separate
  // entry.
  model.AddGraphicAdornment(entry(40, 3, 1));
  model.AddGraphicAdornment(entry(60, 1, 4));
  EXPECT_EQ(listener.graphics, 3);
  model.AddGraphicAdornment(entry(40, 0, 0));
  EXPECT_EQ(listener.graphics, 3) << "an entry of a key already there changes nothing";

  CGraphicAdornmentSet at;
  model.GetGraphicAdornmentsAt(40, at);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at.begin()->Kind, 0u) << "the plain block graphic is among them";
  EXPECT_TRUE(model.HasGraphicAdornmentIn(40, 42));
  EXPECT_TRUE(model.HasGraphicAdornmentIn(42, 62));
  // The end is exclusive: the entry at 60 is outside [42, 60) but inside [42, 62).
  EXPECT_FALSE(model.HasGraphicAdornmentIn(42, 60));
  EXPECT_FALSE(model.HasGraphicAdornmentIn(62, 100));

  model.RemoveGraphicAdornment(40, 0, 0);
  // Emptied first, so the count below reflects the second answer alone.
  at.clear();
  model.GetGraphicAdornmentsAt(40, at);
  EXPECT_EQ(at.size(), 1u);
  EXPECT_EQ(listener.graphics, 3) << "removing one tells nobody";
  model.RemoveAllGraphicAdornments();
  model.RemoveAllGraphicAdornments();
  EXPECT_EQ(listener.graphics, 4) << "removing all tells once, and nothing for an empty set";
}

// Removes a listener and destroys it while listeners are being told.
class CRemovingListener : public ITextAdornmentChangedListener {
 public:
  CRemovingListener(IBrowserModel& model, ITextAdornmentChangedListener* victim)
      : m_model(model), m_victim(victim) {}
  void TextAdornmentsChanged() override {
    ++calls;
    // The victim is destroyed on the first call; later notices are only counted.
    if (m_victim == nullptr) return;
    // Taken off the model's list before it is deleted, so the model is left with no pointer to it.
    m_model.RemoveTextAdornmentChangedListener(m_victim);
    delete m_victim;
    m_victim = nullptr;
  }
  int calls = 0;

 private:
  IBrowserModel& m_model;
  ITextAdornmentChangedListener* m_victim;
};

TEST_F(BrowserModel, AListenerRemovedDuringANotificationIsNotToldAnyMore) {
  auto* victim = new CCountingListener();
  CRemovingListener remover(model, victim);
  // Registered ahead of the victim, so the removal happens before the victim's turn in the same
  // notice.
  model.AddTextAdornmentChangedListener(&remover);
  model.AddTextAdornmentChangedListener(victim);
  model.RemoveTextAdornments(0, 2);
  EXPECT_EQ(remover.calls, 1);
  model.AddTextAdornment(kRed, 0, 2);
  // One notice from the removal and two from the addition make 3, and the fixture's listener
  // counts the same.
  EXPECT_EQ(remover.calls, 3);
  EXPECT_EQ(listener.text, 3);
}

TEST(BrowserDocument, AWindowAnswersItsLengthAndReadsUpToItsEnd) {
  auto* text = printfixture::CTextDocument::FromCodes(u"abcdefghij");
  const sgutil::TMngPointer<IDocument> whole(text);
  CBrowserDocument all(whole, 4, 0);
  EXPECT_EQ(all.GetStartPosition(), 4u);
  EXPECT_EQ(all.GetEndPosition(), 20u) << "an end of 0 is the document's end";
  // Ten codes take 20 bytes, and a window from 4 to 20 holds 16 of them.
  EXPECT_EQ(all.GetTextLength(), 16u);

  CBrowserDocument window(whole, 4, 10);
  EXPECT_EQ(window.GetTextLength(), 6u);
  char16_t codes[10] = {};
  // Lengths are in bytes but reads count codes: from 4 to the window's end at 10 are 6 bytes, so 3
  // codes, though the buffer has room for 10.
  EXPECT_EQ(window.ReadText(codes, 10, 4), 3u);
  EXPECT_EQ(std::u16string(codes, 3), u"cde");
  // Position 14 lies behind the window; the document's end at 20 leaves 6 bytes, again 3 codes.
  EXPECT_EQ(window.ReadText(codes, 10, 14), 3u)
      << "past the window only the document bounds the read";
  // The paragraph's end is not cut to the window's end at 10.
  EXPECT_EQ(window.GetParagraphEnd(4), 20u) << "positions are the document's";
}

}  // namespace
}  // namespace fenk
