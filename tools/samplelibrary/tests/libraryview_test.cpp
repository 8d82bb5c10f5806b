// A book of a library the builder wrote, read through the library's
// publication and shown as the program shows it (the user's text size and
// fonts through the style adapter, the screen's text presentation) in a
// single-column view on the test display: a wheel notch made on the X
// server shows the text three lines lower.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/multiplecolumncontrollablebrowserview.h"
#include "fenkbrowser/view/singlecolumncontrollablebrowserview.h"
#include "fenkctls/browserwnd.h"
#include "guiwindow/testdisplay.h"
#include "libraryfixture.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "printfixture/scrollingstrategy.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/publication/ipublication.h"

namespace samplelibrary::libraryviewtest {

// The first sixteen verses of the Bible.
std::vector<SVerse> GenesisOne() {
  // Adjacent literals join into one verse, so only the commas separate the entries. A comma left
  // out would merge two verses and lower the number of every verse after them.
  const char* const texts[] = {
      "In the beginning God created the heaven and the earth.",
      "And the earth was without form, and void; and darkness was upon the face of the deep. And "
      "the Spirit of God moved upon the face of the waters.",
      "And God said, Let there be light: and there was light.",
      "And God saw the light, that it was good: and God divided the light from the darkness.",
      "And God called the light Day, and the darkness he called Night. And the evening and the "
      "morning were the first day.",
      "And God said, Let there be a firmament in the midst of the waters, and let it divide the "
      "waters from the waters.",
      "And God made the firmament, and divided the waters which were under the firmament from the "
      "waters which were above the firmament: and it was so.",
      "And God called the firmament Heaven. And the evening and the morning were the second day.",
      "And God said, Let the waters under the heaven be gathered together unto one place, and let "
      "the dry land appear: and it was so.",
      "And God called the dry land Earth; and the gathering together of the waters called he Seas: "
      "and God saw that it was good.",
      "And God said, Let the earth bring forth grass, the herb yielding seed, and the fruit tree "
      "yielding fruit after his kind, whose seed is in itself, upon the earth: and it was so.",
      "And the earth brought forth grass, and herb yielding seed after his kind, and the tree "
      "yielding fruit, whose seed was in itself, after his kind: and God saw that it was good.",
      "And the evening and the morning were the third day.",
      "And God said, Let there be lights in the firmament of the heaven to divide the day from the "
      "night; and let them be for signs, and for seasons, and for days, and years:",
      "And let them be for lights in the firmament of the heaven to give light upon the earth: and "
      "it was so.",
      "And God made two great lights; the greater light to rule the day, and the lesser light to "
      "rule the night: he made the stars also.",
  };
  std::vector<SVerse> verses;
  // Verse numbers come from the order of the texts: the increment runs before the value is used,
  // so the first text is verse 1 and the sixteenth verse 16.
  uint32_t verse = 0;
  for (const char* text : texts) verses.push_back({1, "Genesis", 1, ++verse, text});
  return verses;
}

// The fixture owns what is on the screen. Show builds the parent window, the canvas inside it and
// the view over the canvas, each relying on the one before, and the destructor takes them down in
// reverse. A test calls Show before it touches canvas or view, which are null until then.
class LibraryView : public librarytest::TLibraryTest<librarytest::CSampleUnitSystem> {
 protected:
  // Shared by the window, the canvas and the test's pixel probes, which are placed relative to it.
  static constexpr int32_t kWidth = 400;

  // An unnamed display skips the test, while a named one that fails to open is a failure. In both
  // cases the test body does not run, so the destructor has to cope with a window that was never
  // made.
  void SetUp() override {
    if (!display.IsNamed()) GTEST_SKIP() << "no test display";
    ASSERT_TRUE(display.Open()) << display.GetName();
  }
  // The view holds plain pointers to the canvas, and the canvas sits in the parent window, hence
  // this order. It is done here and not left to the members' own destruction because parent is a
  // bare handle that nothing else destroys, and because display still exists while this body runs.
  ~LibraryView() override {
    view.reset();
    canvas.reset();
    if (parent != platform::kNoWindow) platform::DestroyWindow(parent);
  }

  // The document in a top-level window, in DejaVu Sans at the adapter's
  // text size, from its start.
  void Show(const sgutil::TMngPointer<fenk::IDocument>& document, uint16_t language) {
    // Every listed script gets the same family in all four variants, with the variant's number
    // passed both to the font and to the map entry.
    const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo font;
      font.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, font);
    }
    // The builder's books carry no styles of their own: the adapter gives
    // each paragraph the default style of the user's size.
    auto* styles = new fenkapputil::CDocumentStyleInfoAdapter(
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource({})));
    // The adapter is held by a plain pointer only until the view's constructor call below wraps it
    // as an IDocumentStyleInfo, so the map has to be set through the concrete type before that.
    styles->SetFontScriptMap(map);
    const sgutil::TMngPointer<fenk::IBrowserDocument> shown(
        new fenk::CBrowserDocument(document, 0, 0));
    // The height of 300 is provisional: the test wants a whole number of lines, and the height of
    // a line can be asked only once the view exists.
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, kWidth, 300, platform::kNoWindow, 0, 0, nullptr);
    canvas = std::make_unique<fenk::win32::CWin32FENKScrollCanvas>();
    canvas->Create(parent, sggui::CRect(0, 0, kWidth, 300), true, false, 0, 0, 0, false);
    // The view borrows two objects it must not delete. The canvas is passed as a plain pointer,
    // for two parameters, and stays with its unique_ptr; strategy is a member of the fixture, so
    // its pointer carries a deleter that does nothing. The test reads the line requests from that
    // same member.
    view = std::make_unique<fenk::CSingleColumnControllableBrowserView>(
        canvas.get(), canvas.get(),
        sgutil::TMngPointer<fenk::IBrowserModel>(
            new fenk::CBrowserModel(shown, printfixture::NoLinks())),
        sgutil::TMngPointer<fenk::IBrowserController>(new fenk::CBrowserController()),
        sgutil::TMngPointer<fenk::IBrowserControllerStrategy>(&strategy, [](void*) {}),
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(styles),
        sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(), sggui::CColor(255, 255, 255), 0,
        sgutil::TMngPointer<fenk::IFontInfoDecider>(
            new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), language)),
        sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), true, sggui::CRect(0, 4, 0, 4), -1,
        -1, 1,
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()));
  }

  // The start of each visible line, first to last.
  std::vector<uint32_t> VisibleLines() {
    std::vector<uint32_t> starts;
    const fenk::CVisibleObjectList& list = view->GetVisibleObjects();
    const fenk::CVisibleRange& range = view->GetVisibleRange();
    // The range includes its last location. A negative object index ends the walk before GetAt
    // could be called with it, so a range whose first location is negative gives an empty list.
    for (fenk::CLineLocation at = range.FirstLocation;
         at.objectIndex >= 0 && at <= range.LastLocation; at = list.GetNextLocation(at)) {
      starts.push_back(list.GetAt(at.objectIndex).GetLine(at.lineIndex).GetStartPosition());
    }
    return starts;
  }

  // Members are destroyed in reverse order, so the display, declared first, outlasts the others
  // here, and strategy outlasts the view that points to it.
  testsupport::CTestDisplay display;
  printfixture::CScrollingStrategy strategy;
  // Stays kNoWindow until a window is made; the destructor uses that to tell whether there is one
  // to destroy. LibraryBrowserWindow keeps its parent window here too.
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<fenk::win32::CWin32FENKScrollCanvas> canvas;
  std::unique_ptr<fenk::CSingleColumnControllableBrowserView> view;
};

// Everything the comparison needs (line starts, pixel shift, first image) is taken before the
// wheel turns, since scrolling changes what the view reports. Afterwards the two images are
// compared row by row, offset by the shift.
TEST_F(LibraryView, AWheelNotchShowsGenesisThreeLinesLower) {
  const auto library = Open(Build(GenesisOne()));
  sgutil::TMngPointer<ure::IPublication> publication;
  library->GetPublication(publication, 0);
  ASSERT_NE(publication, nullptr);
  Show(publication->GetDocument(0), publication->GetLanguage());

  // The window holds twenty lines of the book, its first verse on top.
  const int32_t line = view->GetCaretRect(0).height;
  // The window's height and the least shift accepted are multiples of this value, so a zero or
  // tiny caret height would make the checks below mean nothing.
  ASSERT_GT(line, 5);
  const sggui::CInsets insets = canvas->GetInsets();
  // With a line of 18 pixels and insets of 4 above and 4 below, for example, this gives 20 * 18 +
  // 8 = 368.
  const int32_t height = 20 * line + insets.top + insets.bottom;
  platform::MoveWindow(parent, 0, 0, kWidth, height, true);
  canvas->SetSize(kWidth, height);
  view->ScrollToTop(0);
  canvas->SetFocus();
  // The prefix compared below is 19 units long: one code in front, then the 18 characters of the
  // words with the verse number.
  const std::u16string first = view->GetObjectText(0);
  // The first verse opens with the chapter's number in bold.
  EXPECT_EQ(first.substr(0, 19), u"\xFC41" + fenkunit::LatinCodes("1 In the beginning"));
  // Line starts before scrolling. The size check also makes lines[3], the line expected on top
  // afterwards, a valid index.
  const std::vector<uint32_t> lines = VisibleLines();
  ASSERT_GE(lines.size(), 20u);
  // Three lines down: the pixels the first three lines take.
  const int32_t shift = view->GetCaretRect(static_cast<int32_t>(lines[3])).y -
                        view->GetCaretRect(static_cast<int32_t>(lines[0])).y;
  // The distance is measured from the caret rectangles because three lines may take more than
  // three caret heights, for instance where there is space between paragraphs.
  ASSERT_GE(shift, 3 * line);
  const platform::Image before = testsupport::ReadDisplayedWindowWhenPainted(parent);
  testsupport::SaveSurface("libraryview-genesis-unscrolled", before);

  // The setting is fixed at 3, the count on which lineRequests, lines[3] and shift all depend,
  // whatever the system had before.
  const uint32_t setting = platform::GetWheelScrollLines();
  platform::SetWheelScrollLines(3);
  // The X server sends a button event to the window under the pointer, so the pointer first goes
  // into the text, at x = 133. Button 5 is the wheel turned down by X convention, and one press
  // with its release makes one notch.
  ASSERT_TRUE(platform::SynthesizePointerMove(kWidth / 3, 100));
  ASSERT_TRUE(platform::SynthesizeButton(5, true));
  ASSERT_TRUE(platform::SynthesizeButton(5, false));
  // The wait ends at three or more requests and the check after it wants exactly three, so a notch
  // that asks for too many lines fails at once.
  testsupport::PumpUntil([&] { return strategy.lineRequests >= 3; });
  platform::SetWheelScrollLines(setting);
  ASSERT_EQ(strategy.lineRequests, 3);
  ASSERT_EQ(VisibleLines().front(), lines[3]);
  const platform::Image after = testsupport::ReadDisplayedWindowWhenPainted(parent);
  testsupport::SaveSurface("libraryview-genesis-scrolled", after);

  // The text column, left of the bar: row y shows what row y + shift
  // showed, down to the last row that was on screen.
  ASSERT_EQ(after.height, static_cast<uint32_t>(height));
  const int32_t columns = view->GetClientSize().cx;
  // Two blank images would also give no differing pixels; counting the dark ones shows that there
  // was text to compare.
  int32_t differing = 0, dark = 0;
  // The lowest rows of the second image show text that was not on screen before, so they are left
  // out. With a height of 368, a bottom inset of 4 and a shift of 54, y runs from 0 to 309 and is
  // matched with rows 54 to 363.
  for (int32_t y = 0; y + shift < height - insets.bottom; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      differing += after.At(x, y) != before.At(x, y + shift) ? 1 : 0;
      // The mask drops the top byte, so only the colour is compared with the view's white
      // background.
      dark += (after.At(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(dark, 1000) << "text on the screen";
  // The bar right of the text shows its thumb, a square of the system's
  // size, near its top.
  const uint32_t shadow = platform::GetSysColor(platform::kColorBtnShadow) & 0xFFFFFF;
  const int32_t thumb = platform::GetSystemMetrics(platform::kSmCyVThumb);
  int32_t thumbRows = 0, firstRow = -1;
  for (int32_t y = 0; y < height; ++y) {
    // The probe runs down x = 396, inside the bar. Rows in the shadow colour count as thumb, and
    // firstRow keeps its -1 if there are none, which the check after the loop catches.
    if ((after.At(kWidth - 4, y) & 0xFFFFFF) != shadow) continue;
    ++thumbRows;
    if (firstRow < 0) firstRow = y;
  }
  EXPECT_EQ(thumbRows, thumb);
  EXPECT_GE(firstRow, 0);
  // Three lines from the start of the book must leave the thumb in the top quarter of the window.
  EXPECT_LT(firstRow, height / 4);
}

// The browser window over the same book, as the program shows it.
class LibraryBrowserWindow : public LibraryView {
 protected:
  // Wide enough for the three strips the test probes: the last begins at 4 + 2 * 325 = 654 and
  // ends at 954.
  static constexpr int32_t kWindowWidth = 968;
  static constexpr int32_t kWindowHeight = 220;

  // Runs before the base destructor, so the browser window is gone before its parent is destroyed.
  ~LibraryBrowserWindow() override { window.reset(); }

  // Sets up fonts and styles as Show does, but the browser window provides its own view. The
  // base's view and canvas therefore stay null, and VisibleLines cannot be used after this call.
  void OpenInWindow(const sgutil::TMngPointer<fenk::IDocument>& document, uint16_t language) {
    const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo font;
      font.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, font);
    }
    auto* styles = new fenkapputil::CDocumentStyleInfoAdapter(
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource({})));
    styles->SetFontScriptMap(map);
    parent =
        platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 0, 0,
                                 kWindowWidth, kWindowHeight, platform::kNoWindow, 0, 0, nullptr);
    window = std::make_unique<fenkctls::CBrowserWnd>(false);
    window->Create(platform::kWsVisible, 0, sggui::CRect(0, 0, kWindowWidth, kWindowHeight), parent,
                   1, sggui::CRect(0, 4, 0, 4));
    window->OpenDocument(
        document, printfixture::NoLinks(), sgutil::TMngPointer<fenk::IDocumentStyleInfo>(styles),
        sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(),
        sgutil::TMngPointer<fenk::IFontInfoDecider>(
            new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), language)),
        sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), 0, 0, 0, false, 1,
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()));
  }

  // Pixels that are not the window colour in the columns [left, right).
  static int32_t Dark(const platform::Image& image, int32_t left, int32_t right, int32_t bottom) {
    // Rows run from 0 up to but not including bottom. Nothing is clipped here, so the caller keeps
    // the bounds inside the image.
    int32_t dark = 0;
    for (int32_t y = 0; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x)
        dark += (image.At(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
    return dark;
  }

  std::unique_ptr<fenkctls::CBrowserWnd> window;
};

// The same open window is checked twice, first with one column and then after the switch to
// several, by the positions the view reports and by counting pixels in fixed strips.
TEST_F(LibraryBrowserWindow, GenesisShowsInOneColumnAndThenInThreeThatGoOnLineAfterLine) {
  const auto library = LibraryView::Open(Build(GenesisOne()));
  sgutil::TMngPointer<ure::IPublication> publication;
  library->GetPublication(publication, 0);
  ASSERT_NE(publication, nullptr);
  OpenInWindow(publication->GetDocument(0), publication->GetLanguage());
  ASSERT_TRUE(window->IsDocumentOpen());
  EXPECT_EQ(window->GetView()->GetFirstVisiblePosition(), 0);
  const platform::Image single = testsupport::ReadDisplayedWindowWhenPainted(parent);
  testsupport::SaveSurface("browserwnd-genesis-one-column", single);
  // The scroll bar's width is taken off the right edge so that its pixels do not count as text.
  const int32_t bar = platform::GetSystemMetrics(platform::kSmCxVScroll);
  EXPECT_GT(Dark(single, 0, 300, kWindowHeight), 1000) << "text in the column";
  // One column runs the window's width: its lines reach past 650 pixels.
  EXPECT_GT(Dark(single, 650, kWindowWidth - bar, kWindowHeight), 100);

  window->SetMultiColumn(true);
  auto* columns =
      dynamic_cast<fenk::CMultipleColumnControllableBrowserView*>(window->GetRenderState());
  // The cast gives null unless the window now shows through the multiple-column view, so this
  // check also proves the switch and guards the calls below.
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->GetColumnCount(), 3);
  ASSERT_EQ(columns->GetFullColumnCount(), 3);
  // The line after column 0's last line opens column 1, and so on.
  ASSERT_GT(columns->GetColumnEnd(0), 0);
  // A column's end is the position just after its last line, so it can equal the next column's
  // start. Since column 0 was just found to end above 0, three empty columns at position 0 could
  // not pass.
  EXPECT_EQ(columns->GetColumnStart(1), columns->GetColumnEnd(0));
  EXPECT_EQ(columns->GetColumnStart(2), columns->GetColumnEnd(1));
  EXPECT_EQ(columns->GetColumnStart(0), 0);
  const platform::Image three = testsupport::ReadDisplayedWindowWhenPainted(parent);
  testsupport::SaveSurface("browserwnd-genesis-three-columns", three);
  // Leaves out a strip as high as a horizontal scroll bar, whose pixels would otherwise count as
  // text or spoil the empty gaps.
  const int32_t bottom = kWindowHeight - platform::GetSystemMetrics(platform::kSmCyHScroll);
  for (int32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    // Columns repeat every 325 pixels after a margin of 4, so the strips start at 4, 329 and 654.
    const int32_t left = 4 + 325 * c;
    EXPECT_GT(Dark(three, left, left + 300, bottom), 1000) << "text in the column";
    // The gap after the column stays empty.
    if (c < 2) {
      // For column 0 this covers x from 306 to 326, a few pixels clear of the text on either side,
      // as column 1 starts at 329. The last column has no neighbour and so no gap to check.
      EXPECT_EQ(Dark(three, left + 302, left + 323, bottom), 0);
    }
  }
  // Column 1 begins with what follows column 0's last line: its first line
  // is the caret's line at the column's start.
  const sggui::CRect opening = columns->GetCaretRect(columns->GetColumnStart(1));
  // The caret must lie at or right of x = 329, where column 1 starts, and within the top 30
  // pixels, which places it on that column's first line and not at the foot of column 0.
  EXPECT_GE(opening.x, 4 + 325);
  EXPECT_LT(opening.y, 30);
}

}  // namespace samplelibrary::libraryviewtest
