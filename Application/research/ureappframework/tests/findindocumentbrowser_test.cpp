/*
 * Searches small in-memory documents through a real research document browser and reads the
 * browser's selection back to see what was found. The fixture builds a window and a browser for
 * each test; a test then loads its text, sets a selection, which is also where the search starts,
 * runs the find and compares the new selection. Two tests leave the browser alone and ask the
 * character traits directly, one of them with a fake collation. The last test repeats a find on a
 * test display and compares pictures of the window before and after.
 */
#include "ureappframework/browser/findindocumentbrowser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

namespace ureappframework::find_in_browser_test {
namespace {

// Cuts the find text one code before itself, so the code in front of it goes too: at index 5 only
// four codes remain.
constexpr char16_t kTrailingMarker = 64370;
// Cuts the find text exactly at itself: at index 5 the five codes before it remain.
constexpr char16_t kParagraphEndMarker = 64360;

// A browser on a hidden window over FENK codes of the test unit (one code
// a character, as the search walks them).
class FindInBrowser : public ::testing::Test {
 protected:
  // The window has to exist before the browser, which is created with it as parent. Creation is
  // checked with EXPECT because GoogleTest's ASSERT macros return from the function and cannot be
  // used in a constructor.
  FindInBrowser() : session(fenksystem::kTestSessionName), map(new fenk::CFontScriptMap()) {
    fenk::CFontInfo font;
    // The same font is entered for variants 0 to 3, so whichever of the four is asked for has an
    // entry.
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      map->SetFontInfo(9, variant, font);
    }
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      40, 40, 600, 200, platform::kNoWindow, 0, 0, nullptr);
    browser = std::make_unique<CResearchDocumentBrowser>(false);
    EXPECT_TRUE(browser->Create(3, parent, {}, 10, false, platform::kWsVisible, 0,
                                sggui::CRect(0, 0, 600, 200), sggui::CRect(8, 6, 8, 6)));
  }
  // The browser goes first, while its parent window still exists. The session is the first member
  // declared and so is destroyed last, after the map.
  ~FindInBrowser() override {
    browser.reset();
    platform::DestroyWindow(parent);
  }

  // Takes codes rather than Unicode text, so that a test can put markers in directly. The document
  // and its only style are both given 27; change them together.
  void Show(const std::u16string& codes) {
    CResearchDocumentBrowser::SSimpleContent content;
    content.document.Reset(new compositefixtures::CMemoryDocument(codes, 27));
    content.links = printfixture::NoLinks();
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    browser->SetSimpleContent(content);
  }
  static fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::UnicodeToFENK(text, 0, 1);
  }
  void ShowText(const std::u16string& text) { Show(Codes(text)); }
  // Positions count two for each code, so code 5 is offset 10. The anchor may lie after the caret,
  // which makes a reversed selection.
  void Select(int32_t anchor, int32_t caret) {
    browser->GetView()->SetSelection(anchor, caret, false, false);
  }
  // Returns the ends as the view gives them, not sorted; tests that care only for the range take
  // the smaller and the larger.
  std::pair<int32_t, int32_t> Selection() {
    int32_t anchor = 0;
    int32_t caret = 0;
    browser->GetView()->GetSelection(anchor, caret);
    return {anchor, caret};
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CResearchDocumentBrowser> browser;
};

TEST_F(FindInBrowser, AMatchAroundTheCaretIsFoundBothWays) {
  // "abc" once; the caret between its "a" and "b" cuts it in two.
  ShowText(u"The abc here.");
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    // Set anew in each pass, because the forward find leaves "abc" selected and the backward one
    // would then start from a match instead of a caret.
    Select(2 * 5, 2 * 5);
    ASSERT_TRUE(FindInDocumentBrowser(Codes(u"abc"), *browser, forward));
    const auto [anchor, caret] = Selection();
    // The match covers codes 4 to 7, offsets 8 to 14, with the caret at 10 inside it. A search
    // starting strictly at the caret would miss it both ways.
    EXPECT_EQ(std::min(anchor, caret), 2 * 4);
    EXPECT_EQ(std::max(anchor, caret), 2 * 7);
  }
}

TEST_F(FindInBrowser, TheSearchGoesOnFromTheSelectionAndWrapsOnce) {
  // "one" at codes 0, 8 and 16.
  // The view keeps the caret off the text's last code: a full stop ends it.
  ShowText(u"one two one two one.");
  // A caret and a selected match are treated differently: the caret at 0 finds the match that
  // starts there, while the selection 0 to 6 has to move on to 16, or repeated finds would stay in
  // one place. In the reversed row the ends are 22 and 16, and the forward search goes on to 32
  // instead of finding 16 again.
  const struct {
    int32_t anchor;
    int32_t caret;
    bool forward;
    int32_t start;  // of the match selected
  } rows[] = {
      {0, 0, true, 0},                  // from the start: the first
      {0, 2 * 3, true, 2 * 8},          // the first selected: the next
      {2 * 16, 2 * 19, true, 0},        // after the last: wraps to the first
      {2 * 19, 2 * 19, false, 2 * 16},  // from the end backward: the last
      {2 * 8, 2 * 11, false, 0},        // the second selected: the one before
      {0, 0, false, 2 * 16},            // before the first: wraps to the last
      {2 * 11, 2 * 8, true, 2 * 16},    // a reversed selection counts by its ends
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.anchor << "-" << row.caret << (row.forward ? " forward" : " backward"));
    // Each row sets its own start, so no row depends on the match left by the one before.
    Select(row.anchor, row.caret);
    ASSERT_TRUE(FindInDocumentBrowser(Codes(u"one"), *browser, row.forward));
    const auto [anchor, caret] = Selection();
    EXPECT_EQ(std::min(anchor, caret), row.start);
    // Three codes of two offsets each: a match at 16 ends at 22.
    EXPECT_EQ(std::max(anchor, caret), row.start + 6);
  }
}

TEST_F(FindInBrowser, NothingFoundOrNothingToFindLeavesTheSelection) {
  ShowText(u"one two three");
  // Offsets 2 to 6 are codes 1 to 3, a range none of the searched words covers, so finding it
  // unchanged shows that a failed find does not move it.
  Select(2, 6);
  EXPECT_FALSE(FindInDocumentBrowser(Codes(u"four"), *browser, true));
  EXPECT_FALSE(FindInDocumentBrowser(Codes(u"four"), *browser, false));
  // An empty pattern counts as not found rather than as matching everywhere.
  EXPECT_FALSE(FindInDocumentBrowser({}, *browser, true));
  EXPECT_EQ(Selection(), std::make_pair(2, 6));
  // The word "one" stood in the text, so a failure from here on comes from the closed document and
  // not from the pattern.
  browser->CloseDocument();
  EXPECT_FALSE(FindInDocumentBrowser(Codes(u"one"), *browser, true));
  EXPECT_TRUE(GetFindTextFromSelection(*browser).empty());
}

TEST_F(FindInBrowser, TheFindTextIsTheSelectionUpToItsFirstMarker) {
  const fenk::CFENKString letters = Codes(u"abcdefgh");
  const fenk::CFENKString blank = Codes(u" ");
  // With the trailing marker at index 0 there is no code before it to drop; the count has to stop
  // at 0 and not run below it.
  const struct {
    const char* name;
    std::u16string codes;
    size_t expected;  // codes of the find text, from the start
  } rows[] = {
      {"no marker", letters, 8},
      {"a marker one code after the text at index 5",
       letters.substr(0, 5) + kTrailingMarker + letters.substr(5), 4},
      {"a paragraph end at index 5", letters.substr(0, 5) + kParagraphEndMarker + letters.substr(5),
       5},
      {"the trailing marker first", std::u16string(1, kTrailingMarker) + letters, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The view keeps the caret off the text's last code.
    Show(row.codes + Codes(u"."));
    // Ends after the row's last code and leaves the added full stop out: eight letters give 16,
    // and the same letters with a marker 18.
    Select(0, static_cast<int32_t>(2 * row.codes.size()));
    EXPECT_EQ(GetFindTextFromSelection(*browser),
              fenk::CFENKString(row.codes.substr(0, row.expected)));
  }
  // Blanks around the selection go; no selection, no text.
  Show(blank + letters + blank + Codes(u"."));
  // A blank, eight letters and a blank are ten codes, of which the eight letters come back.
  Select(0, 2 * 10);
  EXPECT_EQ(GetFindTextFromSelection(*browser), letters);
  Select(4, 4);
  EXPECT_TRUE(GetFindTextFromSelection(*browser).empty());
}

TEST_F(FindInBrowser, AMarkerPastTheFirst4096CodesIsNotLookedFor) {
  std::u16string codes;
  const fenk::CFENKString letters = Codes(u"abcdefghij");
  while (codes.size() < 5000) codes += letters;
  // Overwrites a code instead of inserting one, so the length stays at 5000. Were the marker
  // looked for this far in, the find text would end at 4500 codes.
  codes[4500] = kParagraphEndMarker;
  Show(codes + Codes(u"."));
  Select(0, 2 * 5000);
  EXPECT_EQ(GetFindTextFromSelection(*browser).size(), 5000u);
}

// A collation whose keys are as long as it is told, written only as far as
// the buffer reaches, and reported longer than that.
class CLongKeys : public fenk::IStringCompare {
 public:
  // The comparisons ignore their input; in this class only GetSortKey makes one text differ from
  // another.
  uint16_t CompareBinary(const char16_t*, uint32_t, const char16_t*, uint32_t) override {
    return 0;
  }
  uint16_t Compare(const char16_t*, uint32_t, const char16_t*, uint32_t) override { return 0; }
  uint16_t CompareSeparators(const char16_t*, uint32_t, const char16_t*, uint32_t) override {
    return 0;
  }
  uint16_t CompareEquivalent(const char16_t*, uint32_t, const char16_t*, uint32_t) override {
    return 0;
  }
  uint16_t CompareFirstEquivalent(const char16_t*, uint32_t, const char16_t*, uint32_t) override {
    return 0;
  }
  uint16_t CompareByMode(const char16_t*, uint32_t, const char16_t*, uint32_t, int) override {
    return 0;
  }
  bool MatchPrefix(const char16_t*, uint32_t, const char16_t*, uint32_t, int, uint32_t&) override {
    return false;
  }
  bool MatchSuffix(const char16_t*, uint32_t, const char16_t*, uint32_t, int, uint32_t&) override {
    return false;
  }
  uint16_t CompareCharacters(const char16_t*, uint32_t, const char16_t*, uint32_t) override {
    return 0;
  }
  // Fills exactly the buffer it is given but returns `reported` whatever `bytes` was. A caller
  // that takes the result as the number of bytes to compare runs past a smaller buffer.
  uint32_t GetSortKey(const char16_t* text, uint32_t count, uint8_t* buffer,
                      uint32_t bytes) override {
    // The key: the text's first code's low byte repeated.
    std::memset(buffer, count > 0 ? text[0] & 0xFF : 0, bytes);
    return reported;
  }
  bool IsSeparatorCharacter(const char16_t*, uint32_t) override { return false; }
  // Hands back the caller's own text, so `codes` is valid only as long as `text` is.
  int ApplyDictionary(const char16_t* text, uint32_t count, const char16_t*& codes,
                      uint32_t& outCount) override {
    codes = text;
    outCount = count;
    return 1;
  }
  bool GetPreparedText(const char16_t*, uint32_t, char16_t*, uint32_t, uint32_t& length) override {
    length = 0;
    return true;
  }
  // Public so that a test can change the reported length between two matches.
  uint32_t reported = 40;
};

TEST_F(FindInBrowser, CharactersMatchByTheirLastCodeFoldedAndLongerOnesByCollationAndCodes) {
  const sgutil::TMngPointer<fenk::ITextPresentation> presentation(
      new fenk::CFENKPreviewTextPresentation());
  const CFindCharTraits traits(0, presentation);
  // 0x0845 is 2117, so the hexadecimal and decimal rows speak of the same code. In the last two
  // rows both sides end in 2117 and still must not match: agreement in the last code is enough
  // only for single characters.
  const struct {
    const char* name;
    std::u16string text;
    std::u16string pattern;
    bool matches;
  } rows[] = {
      {"equal codes", u"\u0845", u"\u0845", true},
      {"Latin letters folded alike", std::u16string(1, char16_t{2118}),
       std::u16string(1, char16_t{2117}), true},
      {"folded the other way", std::u16string(1, char16_t{2163}), std::u16string(1, char16_t{2161}),
       true},
      {"different letters", std::u16string(1, char16_t{2117}), std::u16string(1, char16_t{2126}),
       false},
      {"a blank and the regular space", u"\uFB61", u"\uFB61", true},
      {"an empty run", u"", u"\u0845", false},
      {"two codes, first ones differ", std::u16string{char16_t{0xFA00}, 2117},
       std::u16string{char16_t{0xFA01}, 2117}, false},
      {"two codes against one", std::u16string{char16_t{0xFA00}, 2117},
       std::u16string(1, char16_t{2117}), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The count travels beside the pointer, so the empty run is a valid pointer with count 0.
    EXPECT_EQ(traits.Matches(row.text.data(), static_cast<uint32_t>(row.text.size()),
                             row.pattern.data(), static_cast<uint32_t>(row.pattern.size())),
              row.matches);
  }
  EXPECT_EQ(traits.NormalizeCode(0xFB61), 0xFB61);
  EXPECT_EQ(traits.NormalizeCode(2172), 2117);
  EXPECT_TRUE(traits.IsIgnorable(64336));
  EXPECT_TRUE(traits.IsIgnorable(533));
  EXPECT_FALSE(traits.IsWordCharacter(64000));
}

TEST_F(FindInBrowser, CollationKeysLongerThanTheirBuffersAreComparedWithinThem) {
  const sgutil::TMngPointer<fenk::ITextPresentation> presentation(
      new fenk::CFENKPreviewTextPresentation());
  CLongKeys collation;
  // The traits are given the address of `collation`, which is therefore declared first and
  // destroyed after them.
  const CFindCharTraits traits(0, presentation, &collation);
  // Both texts end in 2117, so only the first code, and the key made from it, tells them apart.
  const std::u16string same{char16_t{0xFA00}, 2117};
  const std::u16string other{char16_t{0xFA05}, 2117};
  // Under ASan a comparison over the reported 40 bytes reads past the keys.
  EXPECT_TRUE(traits.Matches(same.data(), 2, same.data(), 2));
  EXPECT_FALSE(traits.Matches(other.data(), 2, same.data(), 2));
  collation.reported = 3;
  EXPECT_TRUE(traits.Matches(same.data(), 2, same.data(), 2));
}

// On the test display: a find selects the word in the window (screenshot).
TEST(FindInBrowserDisplay, TheMatchFoundIsSelectedOnScreen) {
  // Without a named display the test is skipped; a named one that cannot be opened is a failure.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    map->SetFontInfo(9, variant, font);
  }
  const platform::WindowHandle frame =
      platform::CreateWindowEx(0, u"Static", u"Find", platform::kWsPopup | platform::kWsVisible, 40,
                               40, 560, 160, platform::kNoWindow, 0, 0, nullptr);
  {
    // The inner scope ends the browser's life before the frame, its parent, is destroyed below.
    CResearchDocumentBrowser browser(false);
    browser.Create(3, frame, {}, 10, false, platform::kWsVisible, 0, sggui::CRect(0, 0, 560, 160),
                   sggui::CRect(8, 6, 8, 6));
    CResearchDocumentBrowser::SSimpleContent content;
    content.document.Reset(new compositefixtures::CMemoryDocument(
        fenk::UnicodeToFENK(u"In the beginning was the word, and the word was light.", 0, 1), 27));
    content.links = printfixture::NoLinks();
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    browser.SetSimpleContent(content);
    // The picture to compare with: between this one and the next only the selection is touched.
    const platform::Image before = testsupport::ReadDisplayedWindowWhenPainted(frame);
    std::cout << testsupport::SaveSurface("find-before", before) << "\n";

    // From the start: the first "word" (codes 25 to 29), then the second.
    browser.GetView()->SetSelection(0, 0, false, false);
    ASSERT_TRUE(FindInDocumentBrowser(fenk::UnicodeToFENK(u"word", 0, 1), browser, true));
    int32_t anchor = 0;
    int32_t caret = 0;
    browser.GetView()->GetSelection(anchor, caret);
    // Twenty-five codes stand before the word, which gives offsets 50 to 58. The ends are not
    // sorted here: a forward find is expected to leave the anchor at the start and the caret at
    // the end.
    EXPECT_EQ(anchor, 2 * 25);
    EXPECT_EQ(caret, 2 * 29);
    const platform::Image found = testsupport::ReadDisplayedWindowWhenPainted(frame);
    std::cout << testsupport::SaveSurface("find-word-selected", found) << "\n";
    // The selection is drawn: the window changed where the word stands.
    size_t changed = 0;
    // Both sizes bound the loops, so that At stays inside the smaller picture should they differ.
    for (uint32_t y = 0; y < found.height && y < before.height; ++y) {
      for (uint32_t x = 0; x < found.width && x < before.width; ++x) {
        if (found.At(x, y) != before.At(x, y)) ++changed;
      }
    }
    // The count runs over the whole window, so the place of the match rests on the offsets checked
    // above. The threshold keeps a few stray pixels from passing as a drawn selection.
    EXPECT_GT(changed, 100u);
  }
  platform::DestroyWindow(frame);
}

}  // namespace
}  // namespace ureappframework::find_in_browser_test
