// The research area's result lists: the result tabs (selection and its
// notification, mouse and keys, painting, the accessibility preference),
// the most-occurrence list (pictures by category, context menu,
// Shift+Enter, the selected row's caption), the spoken rows of that list
// (walks from the selection, walks that end on any list, the row text
// through the reader), the view switching its lists with the tabs, and
// both on the display.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/simpletabctrl.h"
#include "app/researchareaview/researchareaview.h"
#include "app/search/mostoccurrencesnavigationtoolbar.h"
#include "app/search/mostoccurrencesspeakableitemiterator.h"
#include "app/search/researchareamostoccurrencectrl.h"
#include "appframework/dialogs/progressmonitor.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/widgets/display.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "libraryviewfakes.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "speechfakes/fakevoice.h"
#include "speechfakes/recordinglistener.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/libraryfilenames.h"
#include "ureappframework/accessibility/speakableitemsreader.h"

namespace resultlists_test {
namespace {

using sgutil::TMngPointer;
using Iterator = CMostOccurrencesSpeakableItemIterator;

// Empties the thread's message queue without waiting: the loop ends as soon as PeekMessage finds
// nothing, and messages that a handler posts meanwhile are dispatched too. A test that expects a
// posted message has to call this before it looks at what the parent recorded.
void PumpWaiting() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

fenk::CFENKString Fenk(const std::u16string& text) { return fenk::UnicodeToFENK(text, 0, 1); }

// A window that writes down the notifications and commands its children
// send it.
class CRecordingParent : public sgctls::controls::CControl {
 public:
  // A top-level window without a parent of its own. The lists and tabs of the tests are created as
  // its children, so their notifications arrive in WindowProc below.
  CRecordingParent() {
    CreateControl(0, platform::kWsVisible, {0, 0, 500, 400}, platform::kNoWindow, 0);
  }
  // The window goes while this class is still whole: WindowProc still resolves to the override,
  // and the vectors, destroyed after this body, can still take what children send on their way
  // out.
  ~CRecordingParent() override { DestroyControl(); }

  std::vector<int32_t> codes;
  std::vector<uint32_t> commands;
  std::vector<CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications> opened;

 protected:
  // Notifications and commands are recorded and answered with 0, and everything else goes to the
  // base class. The order within codes is the order of arrival, across all children of the window.
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify) {
      const auto& header = *reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      codes.push_back(header.code);
      // Every notification begins with the common header, so the code has to be checked before
      // lParam may be read as the larger structure.
      if (header.code == CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCode) {
        // Stored as a copy, because lParam points to the sender's structure, which need not live
        // longer than the call.
        opened.push_back(
            *reinterpret_cast<const CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications*>(
                lParam));
      }
      return 0;
    }
    if (message == platform::kWmCommand) {
      // The low 16 bits of wParam hold the command id. The high bits can carry a notification code
      // and are masked off.
      commands.push_back(static_cast<uint32_t>(wParam & 0xFFFF));
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// --- The result tabs ----------------------------------------------------------

class CTabs : public CSimpleTabCtrl {
 public:
  int paints = 0;

 protected:
  // Counts the call and then lets the real painting run, which also gives the tabs their places.
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    ++paints;
    CSimpleTabCtrl::OnPaint(context, client);
  }
};

struct TabsFixture {
  explicit TabsFixture(int32_t width = 400) {
    // The view reads its preferences when it is made: the test product
    // must be there whatever ran before in this process.
    appframework::preferencetest::RegisterTestProduct();
    // EXPECT and not ASSERT, since an ASSERT returns from the function and a constructor cannot do
    // that.
    EXPECT_TRUE(tabs.Create(platform::kWsVisible, {0, 0, width, 24}, parent.GetHandle(), 2014));
    tabs.AddTab({u"Häufigste Ergebnisse", 0, 0, &icon});
    tabs.AddTab({u"Kategorisierte Ergebnisse", 0, 0, nullptr});
    // Mouse positions and hit tests depend on the tab rectangles, so one painting has to happen
    // before a test sends its first click.
    Paint();
  }
  // Paints the tabs as the window would, so that they have their places.
  platform::Image Paint() {
    // Invalidate marks the whole control and Update paints it at once, without waiting for the
    // message queue, so the capture shows the present state.
    tabs.Invalidate();
    tabs.Update();
    return platform::CaptureWindow(tabs.GetHandle());
  }
  // The strip is 24 high, so y = 12 is its middle. The x value is right only after a painting has
  // set the tab's rectangle.
  platform::Point Middle(int32_t tab) const {
    const platform::Rect rect = tabs.GetTabRect(tab);
    return {(rect.left + rect.right) / 2, 12};
  }
  // The message is sent and not posted, so the control has handled it, and the parent has recorded
  // any notification sent with it, when this returns.
  void Mouse(uint32_t message, platform::Point point) {
    platform::SendMessage(tabs.GetHandle(), message, 0, sgctls::controls::LParamFromPoint(point));
  }
  void Key(int32_t key) { platform::SendMessage(tabs.GetHandle(), platform::kWmKeyDown, key, 0); }
  // Counts the selection notices alone, since the parent records the other codes it gets in the
  // same vector.
  int32_t Selections() const {
    return static_cast<int32_t>(
        std::count(parent.codes.begin(), parent.codes.end(), CSimpleTabCtrl::kSelectedCode));
  }

  // The order of these members matters: they are destroyed from the last to the first, so the tabs
  // go before their parent window, and the icon, which AddTab got as a pointer, outlives both.
  platform::Image icon{16, 16, std::vector<uint32_t>(16 * 16, 0xFF2060C0)};
  CRecordingParent parent;
  CTabs tabs;
};

TEST(SimpleTabCtrl, SelectingNotifiesEveryTimeAndRefusesIndexesOutsideTheTabs) {
  TabsFixture f;
  // Adding the tabs has already selected the first one, and the count of 0 below shows that
  // neither this nor the refused indexes told the parent.
  EXPECT_EQ(f.tabs.GetSelectedTab(), 0);
  EXPECT_FALSE(f.tabs.SelectTab(2));
  EXPECT_FALSE(f.tabs.SelectTab(-1));
  EXPECT_EQ(f.Selections(), 0);
  EXPECT_TRUE(f.tabs.SelectTab(1));
  // Selecting the tab that is already selected succeeds and notifies again, which makes two
  // notices for one change of tab.
  EXPECT_TRUE(f.tabs.SelectTab(1));
  EXPECT_EQ(f.tabs.GetSelectedTab(), 1);
  EXPECT_EQ(f.Selections(), 2);
  // Enter on the selected tab tells the parent again.
  f.Key(sgctls::controls::kVkReturn);
  EXPECT_EQ(f.Selections(), 3);
}

TEST(SimpleTabCtrl, ArrowsStopAtTheEndsWithoutTellingTheParent) {
  TabsFixture f;
  // Tab 0 is selected, so Left has nowhere to go. The parent hears nothing, unlike with SelectTab
  // on the same tab.
  f.Key(sgctls::controls::kVkLeft);
  EXPECT_EQ(f.Selections(), 0);
  f.Key(sgctls::controls::kVkRight);
  EXPECT_EQ(f.tabs.GetSelectedTab(), 1);
  // The second Right stands at the last tab. The count stays at 1 from the first Right, and the
  // Left that follows makes it 2.
  f.Key(sgctls::controls::kVkRight);
  EXPECT_EQ(f.tabs.GetSelectedTab(), 1);
  EXPECT_EQ(f.Selections(), 1);
  f.Key(sgctls::controls::kVkLeft);
  EXPECT_EQ(f.tabs.GetSelectedTab(), 0);
  EXPECT_EQ(f.Selections(), 2);
}

TEST(SimpleTabCtrl, AClickSelectsOnlyWhenTheButtonComesUpOnTheTabItWentDownOn) {
  TabsFixture f;
  f.Mouse(platform::kWmLButtonDown, f.Middle(1));
  // The button comes up at y = 200, far below the 24 high strip, so the press on tab 1 is dropped.
  f.Mouse(platform::kWmLButtonUp, {f.Middle(1).x, 200});
  EXPECT_EQ(f.Selections(), 0);
  EXPECT_EQ(f.tabs.GetSelectedTab(), 0);
  f.Mouse(platform::kWmLButtonDown, f.Middle(1));
  f.Mouse(platform::kWmLButtonUp, f.Middle(1));
  EXPECT_EQ(f.tabs.GetSelectedTab(), 1);
  EXPECT_EQ(f.Selections(), 1);
  // The point lies at the right end of the 400 wide strip, past the last tab, where no tab is hit.
  EXPECT_EQ(f.tabs.HitTest({399, 12}), -1);
}

TEST(SimpleTabCtrl, TabsSitSideBySideAndTheSelectedOneIsOpenInTheWindowColour) {
  TabsFixture f;
  const platform::Image image = f.Paint();
  const CSimpleTabCtrl::STab& first = f.tabs.GetTab(0);
  const CSimpleTabCtrl::STab& second = f.tabs.GetTab(1);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(second.left, first.left + first.width);
  // The first has a picture: 16 and a spacing more than the second's text
  // would need at its width.
  EXPECT_GT(first.width, 16 + 3 * CSimpleTabCtrl::kHorizontalSpacing);
  // Pixels are stored row by row, so the index is y * width + x. The mask drops the alpha byte,
  // which the colours compared here do not have.
  const auto pixel = [&](int32_t x, int32_t y) {
    return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
  };
  const uint32_t window = sgctls::controls::GetControlColor(sgctls::controls::kColorWindow);
  const uint32_t face = sgctls::controls::GetControlColor(sgctls::controls::kColorBtnFace);
  // A system colour holds red in its lowest byte, an image pixel holds it in the third. The two
  // outer bytes are swapped and green stays: 0x123456 becomes 0x563412.
  const auto rgb = [](uint32_t colorRef) {
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  };
  // Below the rule, beside the picture and under the text: inside the
  // selected tab the window colour, in the other tab the button face.
  EXPECT_EQ(pixel(first.left + 2, 20), rgb(window));
  EXPECT_EQ(pixel(second.left + 2, 20), rgb(face));
  // The picture is drawn at the margin.
  EXPECT_EQ(
      pixel(first.left + CSimpleTabCtrl::kIconMargin + 8, 2 + CSimpleTabCtrl::kIconMargin + 8),
      0x2060C0u);
}

TEST(SimpleTabCtrl, TheAccessibilityPreferenceRepaintsAndOthersDoNot) {
  TabsFixture f;
  // The fixture has painted already, so the test compares with the count at this moment and not
  // with 0.
  const int before = f.tabs.paints;
  f.tabs.PropertyChange(appframework::CPropertyChangeEvent(u"SearchType"));
  EXPECT_EQ(f.tabs.paints, before);
  f.tabs.PropertyChange(appframework::CPropertyChangeEvent(u"Accessibility"));
  EXPECT_GT(f.tabs.paints, before);
  // Index 0 stands for the tab control as a whole and the tabs count from 1, so 2 is the second
  // tab.
  EXPECT_EQ(f.tabs.GetAccessibleRole(0), CSimpleTabCtrl::kRoleList);
  EXPECT_EQ(f.tabs.GetAccessibleRole(2), CSimpleTabCtrl::kRoleListItem);
  EXPECT_EQ(f.tabs.GetAccessibleState(1), CSimpleTabCtrl::kStateSelectable);
}

// The view's font is the tabs' font: the selected tab in its bold, the
// others in it; a null font changes nothing.
TEST(SimpleTabCtrl, TheFontGivenIsTheTabsFontAndTheSelectedTabsBold) {
  TabsFixture f;
  // A negative height asks for the size of the characters without the font's internal leading, as
  // in a Windows LogFont. At 96 dots per inch one unit is one pixel.
  const auto fontOf = [](int32_t pixels, int32_t weight) {
    platform::LogFont request;
    request.faceName = u"DejaVu Sans";
    request.height = -pixels;
    request.weight = weight;
    return platform::Font::Create(request, 96);
  };
  // A tab's width for its text: what painting adds beside it taken away.
  const auto textWidth = [&](int32_t tab) {
    const int32_t icon =
        tab == 0 ? CSimpleTabCtrl::kHorizontalSpacing + CSimpleTabCtrl::kIconSize : 0;
    return f.tabs.GetTab(tab).width - 2 * CSimpleTabCtrl::kHorizontalSpacing - icon;
  };
  // Measures the text apart from the control. The context is small because nothing is drawn in it,
  // and the extent of a text does not depend on its size.
  const auto extent = [](const std::shared_ptr<const platform::Font>& font,
                         const std::u16string& text) {
    platform::DeviceContext context(20, 20);
    context.SelectFont(font);
    int32_t width = 0;
    int32_t height = 0;
    context.GetTextExtentPoint(text, width, height);
    return width;
  };
  const std::shared_ptr<const platform::Font> large = fontOf(30, platform::kFwNormal);
  const std::shared_ptr<const platform::Font> largeBold = fontOf(30, platform::kFwBold);
  // SetUIFont ignores a null font, so without these two checks a font that could not be made would
  // show up only as wrong widths further down.
  ASSERT_NE(large, nullptr);
  ASSERT_NE(largeBold, nullptr);
  f.tabs.SetUIFont(large);
  // The widths are worked out in painting, so each change of font or selection needs a Paint
  // before they are read.
  f.Paint();
  EXPECT_EQ(textWidth(0), extent(largeBold, f.tabs.GetTab(0).text));
  EXPECT_EQ(textWidth(1), extent(large, f.tabs.GetTab(1).text));
  f.tabs.SelectTab(1);
  // With the selection moved, bold moves with it: tab 0 is now measured in the normal font and tab
  // 1 in the bold one.
  f.Paint();
  EXPECT_EQ(textWidth(0), extent(large, f.tabs.GetTab(0).text));
  EXPECT_EQ(textWidth(1), extent(largeBold, f.tabs.GetTab(1).text));
  f.tabs.SetUIFont(nullptr);
  f.Paint();
  // Still the width in the large bold font, so the null font has neither replaced it nor brought
  // back the one before it.
  EXPECT_EQ(textWidth(1), extent(largeBold, f.tabs.GetTab(1).text));
}

// --- The most-occurrence list -------------------------------------------------

struct SRow {
  int32_t publication;
  int32_t document;
  int32_t count;
  int32_t year;
  std::u16string title;
  std::u16string symbol;
  fenk::CFENKString category;
};

// Rows of a search; every document has `count` hits at 100 * document +
// 10 * hit, 4 long.
class CRowsSupplier : public ureapputil::IMostOccurrenceSupplier {
 public:
  explicit CRowsSupplier(std::vector<SRow> rows) : rows(std::move(rows)) {}
  // Does nothing, so the rows stay the test's own and are still there when the contents are set a
  // second time.
  void Clear() override {}
  int32_t GetCount() override { return static_cast<int32_t>(rows.size()); }
  void GetItem(int32_t item, int32_t& publication, int32_t& document, int32_t& count,
               int32_t& month, int32_t& day, int32_t& year, fenk::CFENKString& category,
               fenk::CFENKString& citation, fenk::CFENKString& symbol,
               fenk::CFENKString& title) override {
    // at() throws for a number outside the rows, so a list or walk that asks past the end fails
    // the test and does not read stray memory.
    const SRow& row = rows.at(static_cast<size_t>(item));
    publication = row.publication;
    document = row.document;
    count = row.count;
    // No calendar has a month 13 or a day 32, and all rows get the same pair, so rows differ in
    // their date by the year alone.
    month = 13;
    day = 32;
    year = row.year;
    category = row.category;
    // The citation is the symbol, a blank and the title, as in "syb DocB". It is empty only when
    // both are empty; with just one of them the blank stays.
    citation = row.symbol.empty() && row.title.empty() ? fenk::CFENKString()
                                                       : Fenk(row.symbol + u" " + row.title);
    symbol = Fenk(row.symbol);
    title = Fenk(row.title);
  }
  void GetDocument(int32_t item, int32_t& publication, int32_t& document, int32_t& count) override {
    const SRow& row = rows.at(static_cast<size_t>(item));
    publication = row.publication;
    document = row.document;
    count = row.count;
  }
  // Answers true for any hit number and does not look at the row's count, so the caller has to
  // stop at the count itself. Document 11, hit 1 gives 100 * 11 + 10 * 1 = 1110.
  bool GetHit(int32_t, int32_t document, int32_t hit, int32_t& start, int32_t& length) override {
    start = 100 * document + 10 * hit;
    length = 4;
    return true;
  }
  // Public, so that a test can take rows away while a walk is under way.
  std::vector<SRow> rows;
};

// The list, with the menu choice scripted and the menu's place written
// down.
class CTestList : public CResearchAreaMostOccurrenceCtrl {
 public:
  // What ChooseMenuCommand answers. A test sets it to a command id before it opens the menu; left
  // at 0, no command id is answered.
  uint32_t choice = 0;
  std::vector<platform::Point> menuPoints;
  std::vector<std::vector<sgctls::controls::MenuEntry>> menus;
  int focusGained = 0;
  int focusLost = 0;
  using CResearchAreaMostOccurrenceCtrl::GetItemImage;

 protected:
  // The base class is still called, here and when the focus is lost, so the count is taken beside
  // the real handling and does not replace it.
  void OnListSetFocus() override {
    ++focusGained;
    CResearchAreaMostOccurrenceCtrl::OnListSetFocus();
  }
  void OnListKillFocus() override {
    ++focusLost;
    CResearchAreaMostOccurrenceCtrl::OnListKillFocus();
  }
  // Stands in for showing the menu, which would wait for a user. It keeps the entries and the
  // place in screen coordinates and returns the scripted choice at once.
  uint32_t ChooseMenuCommand(const std::vector<sgctls::controls::MenuEntry>& entries,
                             platform::Point screen) override {
    menus.push_back(entries);
    menuPoints.push_back(screen);
    return choice;
  }
};

// Row i has publication i % 3, document 10 + i, 20 - i hits and year 1990 + i. Row 1 is
// publication 1, document 11, 19 hits, 1991, "DocB", "syb". The rows fall by their count, which
// stays above 0 for up to 20 rows. The tests rely on these numbers.
std::vector<SRow> Rows(int32_t count) {
  std::vector<SRow> rows;
  for (int32_t i = 0; i < count; ++i) {
    rows.push_back({i % 3,
                    10 + i,
                    20 - i,
                    1990 + i,
                    u"Doc" + std::u16string(1, static_cast<char16_t>(u'A' + i)),
                    u"sy" + std::u16string(1, static_cast<char16_t>(u'a' + i)),
                    {}});
  }
  return rows;
}

platform::Image Icon(uint32_t colour) { return {16, 16, std::vector<uint32_t>(16 * 16, colour)}; }

struct ListFixture {
  explicit ListFixture(std::vector<SRow> rows) : supplier(std::move(rows)) {
    // The view reads its preferences when it is made: the test product
    // must be there whatever ran before in this process.
    appframework::preferencetest::RegisterTestProduct();
    CResearchAreaMostOccurrenceCtrl::SCreateArgs args;
    args.style = platform::kWsChild | platform::kWsVisible;
    args.rect = {0, 0, 480, 300};
    args.parent = parent.GetHandle();
    args.id = 2008;
    args.itemIcons = {Icon(0xFFCC2222), Icon(0xFF2222CC)};
    args.placeholder = u"Häufigste Ergebnisse";
    args.titles = {u"Quelle", u"Dokument", u"Jahr", u"Anzahl"};
    EXPECT_TRUE(list.Create(args));
    // The supplier has to be set before SetContents, which fills the list from it. The library is
    // null, so what the rows show has to come from the supplier.
    list.SetSupplier(&supplier);
    list.SetContents(TMngPointer<ure::ILibrary>(), {});
  }
  // Destroys the window while CTestList is still complete, so messages sent during this still
  // reach its overrides and find its members alive.
  ~ListFixture() { list.DestroyControl(); }
  // Item -1 addresses all rows. The mask names the selected state alone, so a row that has the
  // focus mark keeps it.
  void Unselect() { list.GetListCtrl().SetItemState(-1, 0, sgctls::controls::kLvisSelected); }
  // The old selection is cleared first, as setting the state of one row leaves the others as they
  // are. The row gets selection and focus together, as it would from a user's click.
  void Select(int32_t row) {
    Unselect();
    list.GetListCtrl().SetItemState(
        row, sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused,
        sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused);
  }
  void ShiftEnter() {
    // A key message does not say whether Shift is held, so the key state is set apart from it. It
    // has to be released again, or later key messages in this process would count as shifted.
    platform::SetKeyDown(platform::kVkShift, true);
    platform::SendMessage(list.GetListCtrl().GetHandle(), platform::kWmKeyDown,
                          sgctls::controls::kVkReturn, 0);
    platform::SetKeyDown(platform::kVkShift, false);
  }

  // Declared first, so the conversion system is made before the parent, the supplier and the list,
  // and is destroyed after them.
  fenksystem::CConversionFENKSystem system{fenkunit::LatinConversionTables()};
  CRecordingParent parent;
  CRowsSupplier supplier;
  CTestList list;
};

TEST(ResearchAreaMostOccurrenceCtrl, EachCategoryShowsItsPairAndOpenedDocumentsTheSecondOfIt) {
  ListFixture f(Rows(1));
  // The entry at k belongs to category code k + 1, and the number is the picture of a document not
  // yet opened. Code 1 gives 2, or 3 once opened. Codes 4 and 5 share 8, code 10 has 20, and codes
  // 11 and 12 share 18, so the numbers cannot be worked out from the position.
  const std::vector<int32_t> pairs = {2, 4, 6, 8, 8, 10, 12, 14, 16, 20, 18, 18};
  for (size_t k = 0; k < pairs.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const fenk::CFENKString& code = ure::kPublicationCategoryCodes[k + 1];
    const std::u16string category(code.begin(), code.end());
    EXPECT_EQ(f.list.GetItemImage(category, false), pairs[k]);
    EXPECT_EQ(f.list.GetItemImage(category, true), pairs[k] + 1);
  }
  // The default category, the last three codes and anything else: 0 or 1.
  for (const std::u16string& other :
       {std::u16string(ure::kDefaultCategory.begin(), ure::kDefaultCategory.end()),
        std::u16string(ure::kPublicationCategoryCodes[13].begin(),
                       ure::kPublicationCategoryCodes[13].end()),
        std::u16string(u"xyz"), std::u16string()}) {
    EXPECT_EQ(f.list.GetItemImage(other, false), 0);
    EXPECT_EQ(f.list.GetItemImage(other, true), 1);
  }
}

TEST(ResearchAreaMostOccurrenceCtrl, TheContextMenuGreysWhatDoesNotApplyAndKeepsAllFourCommands) {
  struct Case {
    int32_t rows;
    bool selected;
    std::vector<bool> greyed;  // open, open in all publications, previous, next
  };
  for (const Case& c :
       {Case{3, true, {false, false, false, false}}, Case{3, false, {true, true, false, false}},
        Case{0, false, {true, true, true, true}}}) {
    SCOPED_TRACE(c.rows);
    ListFixture f(Rows(c.rows));
    // The selected case takes the selection that filling the list leaves behind, so this also
    // checks that a filled list starts with one.
    if (!c.selected) f.Unselect();
    std::vector<bool> greyed;
    for (const auto& entry : f.list.GetContextMenuEntries()) {
      // Separators are left out, so the vector holds the commands alone. Comparing whole vectors
      // also fails when a command is missing or one is added.
      if ((entry.flags & platform::kMfSeparator) != 0) continue;
      greyed.push_back((entry.flags & platform::kMfGrayed) != 0);
    }
    EXPECT_EQ(greyed, c.greyed);
  }
}

TEST(ResearchAreaMostOccurrenceCtrl, AMenuFromTheKeyboardWithoutAMarkOpensAtRowZero) {
  ListFixture f(Rows(5));
  f.Unselect();
  // The position (-1, -1) is how Windows marks a context menu asked for with the keyboard, which
  // has no mouse position.
  platform::SendMessage(f.list.GetHandle(), platform::kWmContextMenu, 0,
                        sgctls::controls::LParamFromPoint({-1, -1}));
  ASSERT_EQ(f.list.menuPoints.size(), 1u);
  platform::Rect row0{};
  f.list.GetListCtrl().GetItemRect(0, row0, 0);
  // The menu opens at the row's left edge, or 16 pixels in when that edge is 0, and halfway down
  // the row.
  platform::Point expected{row0.left != 0 ? row0.left : 16, (row0.top + row0.bottom) / 2};
  // The row's rectangle is relative to the list window, while the menu's place is recorded in
  // screen coordinates.
  platform::ClientToScreen(f.list.GetListCtrl().GetHandle(), expected);
  EXPECT_EQ(f.list.menuPoints[0].x, expected.x);
  EXPECT_EQ(f.list.menuPoints[0].y, expected.y);
}

TEST(ResearchAreaMostOccurrenceCtrl, ARightClickOnARowOpensTheMenuWhereItWasClicked) {
  ListFixture f(Rows(3));
  f.list.choice = CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCommand;
  platform::Rect row1{};
  f.list.GetListCtrl().GetItemRect(1, row1, 0);
  const platform::Point click{row1.left + 30, (row1.top + row1.bottom) / 2};
  const platform::WindowHandle list = f.list.GetListCtrl().GetHandle();
  // The click goes to the inner list window and not to the control around it, so the point is
  // relative to the inner window and is converted with that handle below.
  platform::SendMessage(list, platform::kWmRButtonDown, 0,
                        sgctls::controls::LParamFromPoint(click));
  platform::SendMessage(list, platform::kWmRButtonUp, 0, sgctls::controls::LParamFromPoint(click));
  ASSERT_EQ(f.list.menuPoints.size(), 1u);
  platform::Point screen = click;
  platform::ClientToScreen(list, screen);
  EXPECT_EQ(f.list.menuPoints[0].x, screen.x);
  EXPECT_EQ(f.list.menuPoints[0].y, screen.y);
  // The clicked row is the one the command takes.
  ASSERT_EQ(f.parent.opened.size(), 1u);
  // Row 1 holds document 10 + 1 = 11. The test selects no row itself, so the right click has to
  // have moved the selection there before the command ran.
  EXPECT_EQ(f.parent.opened[0].documentNumber, 11);
}

TEST(ResearchAreaMostOccurrenceCtrl, MenuCommandsOpenInAllPublicationsOrGoToTheParent) {
  ListFixture f(Rows(3));
  f.Select(1);
  f.list.choice = CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCommand;
  platform::SendMessage(f.list.GetHandle(), platform::kWmContextMenu, 0,
                        sgctls::controls::LParamFromPoint({-1, -1}));
  ASSERT_EQ(f.parent.opened.size(), 1u);
  EXPECT_EQ(f.parent.opened[0].publication, 1);
  EXPECT_EQ(f.parent.opened[0].documentNumber, 11);
  EXPECT_TRUE(f.parent.opened[0].openDirectly);
  // Row 1 has 20 - 1 = 19 hits, and all of them travel with the notification. The hit at index 1
  // starts at 100 * 11 + 10 = 1110 and is 4 long.
  ASSERT_EQ(f.parent.opened[0].hits.size(), 19u);
  EXPECT_EQ(f.parent.opened[0].hits[1], std::make_pair(1110, 4));
  f.list.choice = CResearchAreaMostOccurrenceCtrl::kNextCommand;
  platform::SendMessage(f.list.GetHandle(), platform::kWmContextMenu, 0,
                        sgctls::controls::LParamFromPoint({-1, -1}));
  // The queue is emptied before the commands are read, so a command that was posted to the parent
  // has arrived by then.
  PumpWaiting();
  EXPECT_EQ(f.parent.commands,
            (std::vector<uint32_t>{CResearchAreaMostOccurrenceCtrl::kNextCommand}));
}

TEST(ResearchAreaMostOccurrenceCtrl,
     ShiftEnterOpensTheMarkedRowInAllPublicationsAndWithoutAMarkDoesNothingOfItsOwn) {
  ListFixture f(Rows(3));
  f.Select(2);
  f.ShiftEnter();
  ASSERT_EQ(f.parent.opened.size(), 1u);
  EXPECT_EQ(f.parent.opened[0].documentNumber, 12);
  // Clears the codes of the first Shift+Enter, among them the one that must not come again. The
  // opened vector is kept, so its size has to stay 1.
  f.parent.codes.clear();
  f.Unselect();
  f.ShiftEnter();
  EXPECT_EQ(f.parent.opened.size(), 1u);
  for (const int32_t code : f.parent.codes)
    EXPECT_NE(code, CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCode);
}

TEST(ResearchAreaMostOccurrenceCtrl, TheListLosingTheFocusTellsTheParent) {
  ListFixture f(Rows(2));
  // The focus messages are sent straight to the inner list, so the test does not depend on which
  // window really has the focus.
  platform::SendMessage(f.list.GetListCtrl().GetHandle(), platform::kWmSetFocus, 0, 0);
  platform::SendMessage(f.list.GetListCtrl().GetHandle(), platform::kWmKillFocus, 0, 0);
  EXPECT_EQ(
      std::count(f.parent.codes.begin(), f.parent.codes.end(), sgctls::controls::kNmKillFocus), 1);
  // The input-method state is applied and kept once per change of focus.
  EXPECT_EQ(f.list.focusGained, 1);
  EXPECT_EQ(f.list.focusLost, 1);
}

TEST(ResearchAreaMostOccurrenceCtrl, TheSelectedRowsCaptionCountsItAndNamesItsCitation) {
  std::vector<SRow> rows = Rows(3);
  // A row without a citation: no separator left hanging after its count.
  rows[2].symbol.clear();
  rows[2].title.clear();
  ListFixture f(rows);
  f.Select(1);
  // The row number counts from 1, then come the total, a backslash as separator and the citation,
  // so row 1 of 3 reads "2 von 3". The backslash is doubled only for the string literal.
  EXPECT_EQ(f.list.GetSelectedRowCaption(), u"2 von 3 \\ syb DocB");
  f.Select(2);
  EXPECT_EQ(f.list.GetSelectedRowCaption(), u"3 von 3");
  f.Unselect();
  EXPECT_EQ(f.list.GetSelectedRowCaption(), u"");
}

// --- Spoken rows --------------------------------------------------------------

class CCard : public stubs::CStubPublicationCard {
 public:
  explicit CCard(std::u16string title) : m_title(std::move(title)) {}
  fenk::CFENKString GetDisplayTitle() override { return Fenk(m_title); }

 private:
  std::u16string m_title;
};

// Cards for publications 1 and 2; publication 0 has none.
class CCatalogue : public stubs::CStubCardCatalog {
 public:
  // Entry 1 has card 0 and entry 2 has card 1. Entry 0 must be refused before the subtraction, as
  // 0 - 1 would wrap round to the largest unsigned number. When the answer is false, card is left
  // untouched.
  bool FindCard(uint32_t entry, uint32_t& card) override {
    if (entry == 0 || entry > 2) return false;
    card = entry - 1;
    return true;
  }
  // The pointer leads into the vector, so the catalogue keeps the card, and the pointer holds only
  // as long as the vector does not change its size.
  ure::IPublicationCard* GetCard(uint32_t card) override { return &cards.at(card); }
  std::vector<CCard> cards{CCard(u"Card One"), CCard(u"Card Two")};
};

class CCardLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  ure::ICardCatalog* GetCardCatalog() override { return &catalogue; }
  CCatalogue catalogue;
};

class CCardObjects : public ureappframework::content_fakes::CObjects {
 public:
  // Puts a library with cards in the provider's place for one, so that the spoken rows can find
  // titles.
  CCardObjects() { library.Reset(new CCardLibrary); }
};

// Each call makes a new provider with a library of its own, so walks share no cards and no state.
TMngPointer<ureapputil::IResearchObjectsProvider> Objects() {
  return TMngPointer<ureapputil::IResearchObjectsProvider>(new CCardObjects);
}

// The rows a walk reads, by their numbers.
std::vector<int32_t> Walk(Iterator& walk, int32_t limit = 100) {
  std::vector<int32_t> rows;
  while (walk.HasNext() && limit-- > 0) {
    walk.Next();
    rows.push_back(walk.GetCurrentRow());
  }
  return rows;
}

TEST(MostOccurrencesSpeakableItemIterator, AWalkReadsEachRowOnceFromTheSelectionAndEndsOnAnyList) {
  struct Case {
    int32_t rows;
    int32_t selected;
    std::vector<int32_t> walk;
  };
  // A walk starts at the selected row, runs to the end and goes on from row 0: with 5 rows and row
  // 3 selected it reads 3, 4, 0, 1, 2. Without a selection it starts at row 0, and an empty list
  // has no step at all.
  for (const Case& c : {Case{5, 3, {3, 4, 0, 1, 2}}, Case{4, 0, {0, 1, 2, 3}},
                        Case{3, -1, {0, 1, 2}}, Case{0, -1, {}}}) {
    // Rows and selection in one number, to tell the cases apart in a failure: 53, 40, 29 and -1.
    SCOPED_TRACE(c.rows * 10 + c.selected);
    ListFixture f(Rows(c.rows));
    if (c.selected < 0) {
      f.Unselect();
    } else {
      f.Select(c.selected);
    }
    Iterator walk(&f.list, Objects(), false);
    EXPECT_FALSE(walk.HasPrevious());
    EXPECT_EQ(Walk(walk), c.walk);
  }
}

TEST(MostOccurrencesSpeakableItemIterator, AListShrinkingDuringTheWalkStillEndsIt) {
  ListFixture f(Rows(10));
  f.Select(4);
  Iterator walk(&f.list, Objects(), false);
  walk.Next();
  walk.Next();
  // Rows 4 and 5 have been read when the list drops from 10 rows to 2. SetContents has to follow,
  // so that the list takes over the new number.
  f.supplier.rows.resize(2);
  f.list.SetContents(TMngPointer<ure::ILibrary>(), {});
  const std::vector<int32_t> rest = Walk(walk);
  // The number of steps was fixed at the start: 10 less the 2 already taken leaves 8. With two
  // rows left these must repeat, but each step has to name a row that exists.
  EXPECT_EQ(rest.size(), 8u);
  for (const int32_t row : rest) {
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 2);
  }
}

TEST(MostOccurrencesSpeakableItemIterator, ARowSaysItsPlaceTitleSpelledSymbolCardYearAndCount) {
  // Publication 1 has a card and publication 0 has none, so the two rows cover the text with and
  // without a card title.
  ListFixture f({{1, 10, 5, 1954, u"Faith", u"ab-12", {}}, {0, 11, 3, 1987, u"Love", u"g-7", {}}});
  Iterator walk(&f.list, Objects(), true);
  walk.Next();
  // The double blanks are meant: each spelled sign or digit brings a blank on both sides, so "
  // hyphen ", " 1 " and " 2 " meet with two blanks between them.
  EXPECT_EQ(walk.GetCurrentItem(),
            u"results: most occurrences. item 1 of 2, Faith, symbol: a-b hyphen  1  2 , Card One, "
            u"year: 1954, count: 5");
  walk.Next();
  // Only the first row announces the list; a publication without a card
  // has no title part.
  EXPECT_EQ(walk.GetCurrentItem(),
            u"item 2 of 2, Love, symbol: g hyphen  7 , year: 1987, count: 3");
  EXPECT_FALSE(walk.HasNext());
}

// An undated publication sorts last under 9999 (0 once its library is
// gone) and shows no year in its column: the reader says none either.
TEST(MostOccurrencesSpeakableItemIterator, AnUnknownYearIsNotSaid) {
  ListFixture f({{1, 10, 5, 9999, u"Faith", u"f", {}}, {0, 11, 3, 0, u"Love", u"l", {}}});
  Iterator walk(&f.list, Objects(), false);
  walk.Next();
  EXPECT_EQ(walk.GetCurrentItem(), u"item 1 of 2, Faith, symbol: f, Card One, count: 5");
  walk.Next();
  EXPECT_EQ(walk.GetCurrentItem(), u"item 2 of 2, Love, symbol: l, count: 3");
}

TEST(MostOccurrencesSpeakableItemIterator,
     TheScreenReaderHearsTheListAndItsSelectedRowOnlyWithASelection) {
  ListFixture f(Rows(2));
  f.Select(1);
  Iterator description(&f.list, Objects(), false);
  std::u16string text = u"untouched";
  ASSERT_TRUE(description.GetAccessibleText(0, text));
  // rfind with start position 0 can match only at the beginning, so this checks how the text
  // starts and leaves open what follows.
  EXPECT_EQ(text.rfind(u"Häufigste Ergebnisse list control, item 2 of 2, DocB, symbol: s-y-b, Card "
                       u"One, year: 1991",
                       0),
            0u)
      << platform::ToUtf8(text);
  f.Unselect();
  // Set again, so that the check below can tell that a refused call has left the text as it was.
  text = u"untouched";
  EXPECT_FALSE(description.GetAccessibleText(0, text));
  EXPECT_EQ(text, u"untouched");
}

TEST(MostOccurrencesSpeakableItemIterator, TheListAnswersTheScreenReaderWithItsSelectedRow) {
  ListFixture f(Rows(2));
  // The list needs the research objects to build a description by itself. Here the text is asked
  // of the inner list control, with no iterator made by the test.
  f.list.SetResearchObjects(Objects());
  f.Select(1);
  std::u16string text;
  ASSERT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSOk);
  EXPECT_EQ(
      text.rfind(u"Häufigste Ergebnisse list control, item 2 of 2, DocB, symbol: s-y-b, Card One",
                 0),
      0u)
      << platform::ToUtf8(text);
  f.Unselect();
  EXPECT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSFalse);
}

TEST(MostOccurrencesSpeakableItemIterator, SpellingNamesPunctuationDigitsAndBlanksAndJoinsLetters) {
  // Letters that stand next to each other are joined with a hyphen, while a digit, a blank or a
  // sign is set between blanks: "g(7)" is "g", " left parenthesis ", " 7 " and " right parenthesis
  // ". The straight and the curly quotation mark get the same name, and an empty symbol stays
  // empty.
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"abc", u"a-b-c"},
      {u"g(7)", u"g left parenthesis  7  right parenthesis "},
      {u"ab-12", u"a-b hyphen  1  2 "},
      {u"it's", u"i-t apostraphe s"},
      {u"\"x\u201D!", u" quotation mark x quotation mark  exclamation mark "},
      {u"a b&c^d|e", u"a space b ampersand c caret d vertical bar e"},
      {u"", u""},
  };
  for (const auto& [symbol, spelled] : cases) {
    SCOPED_TRACE(platform::ToUtf8(symbol));
    EXPECT_EQ(SpellSymbol(symbol), spelled);
  }
}

TEST(MostOccurrencesSpeakableItemIterator, TheReaderSpeaksEveryRowOnceThroughTheEngine) {
  ListFixture f(Rows(3));
  f.Select(2);
  auto engine = std::make_shared<sgctls::accessibility::testkit::SFakeEngine>();
  // The fake engine counts an utterance as finished when it is waited for, so ReadAll can get
  // through all rows without real speech.
  engine->finishesOnWait = true;
  sgctls::accessibility::testkit::CRecordingListener owner;
  // The lambda holds its own share of the engine, and so does the test, so the recorded requests
  // can still be read when the reader is done with its voice.
  ureappframework::accessibility::CSpeakableItemsReader reader(&owner, [engine] {
    return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine);
  });
  ASSERT_TRUE(reader.ReadAll(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
                                 new Iterator(&f.list, Objects(), false)),
                             {}));
  std::vector<std::u16string> spoken;
  for (const auto& request : engine->requests) {
    // Requests without text are passed over, so that only spoken rows are counted.
    if (!request.text.empty()) spoken.push_back(request.text);
  }
  ASSERT_EQ(spoken.size(), 3u);
  // Row 2 is selected, so the engine hears item 3 first and then, after the wrap, items 1 and 2.
  EXPECT_EQ(spoken[0].rfind(u"item 3 of 3, DocC", 0), 0u) << platform::ToUtf8(spoken[0]);
  EXPECT_EQ(spoken[1].rfind(u"item 1 of 3, DocA", 0), 0u) << platform::ToUtf8(spoken[1]);
  EXPECT_EQ(spoken[2].rfind(u"item 2 of 3, DocB", 0), 0u) << platform::ToUtf8(spoken[2]);
}

// --- The category tool bar ---------------------------------------------------

// A card of one publication in some categories.
class CCategoryCard : public stubs::CStubPublicationCard {
 public:
  CCategoryCard(uint32_t entry, std::vector<fenk::CFENKString> categories)
      : m_entry(entry), m_categories(std::move(categories)) {}
  bool HasCategory(const fenk::CFENKString& category) override {
    return std::find(m_categories.begin(), m_categories.end(), category) != m_categories.end();
  }
  uint32_t GetEntry() override { return m_entry; }

 private:
  uint32_t m_entry;
  std::vector<fenk::CFENKString> m_categories;
};

class CCategoryCatalogue : public stubs::CStubCardCatalog {
 public:
  uint32_t GetCardCount() override { return static_cast<uint32_t>(cards.size()); }
  ure::IPublicationCard* GetCard(uint32_t card) override { return &cards.at(card); }
  std::vector<CCategoryCard> cards;
};

// Categories "Bibles" (key BI: publication 0), "Periodicals" (key PE:
// publication 5, outside the view) and "Books" (key BO: publications 1
// and 5).
class CCategoryLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  CCategoryLibrary() {
    // The cards stand in the order of publications 0, 5, 1, so a card's index is not its
    // publication number: card 1 is publication 5. Code that mixes up the two would offer the
    // wrong categories.
    catalogue.cards = {CCategoryCard(0, {u"BI"}), CCategoryCard(5, {u"PE", u"BO"}),
                       CCategoryCard(1, {u"BO"})};
  }
  ure::ICardCatalog* GetCardCatalog() override { return &catalogue; }
  uint32_t GetGroupCount() override { return static_cast<uint32_t>(groups.size()); }
  fenk::CFENKString GetCategoryName(uint32_t group) override { return groups.at(group).first; }
  std::u16string GetGroupText(uint32_t group) override { return groups.at(group).second; }
  // The first of each pair is the key that cards are asked for, the second the text the user sees.
  // Public, so that a test can empty it and fill the tool bar again.
  std::vector<std::pair<fenk::CFENKString, std::u16string>> groups{
      {u"BI", u"Bibles"}, {u"PE", u"Periodicals"}, {u"BO", u"Books"}};
  CCategoryCatalogue catalogue;
};

struct BarFixture {
  BarFixture() {
    EXPECT_TRUE(bar.Create(parent.GetHandle(), 2015, platform::kWsChild | platform::kWsVisible, 0));
    platform::MoveWindow(bar.GetHandle(), 0, 0, 300, 28, true);
    // The view holds publications 0 and 1. That leaves "Periodicals" without a publication, since
    // its one card is for publication 5, while "Books" stays because of publication 1.
    view->Add(-1, new ureapputil_viewfakes::CFakeItemInfo(0, 0));
    view->Add(-1, new ureapputil_viewfakes::CFakeItemInfo(0, 1));
    view->Done();
  }
  std::vector<std::u16string> Entries() {
    std::vector<std::u16string> texts;
    for (int32_t entry = 0; entry < bar.GetCombo().GetCount(); ++entry) {
      std::u16string text;
      bar.GetCombo().GetLBText(entry, text);
      texts.push_back(text);
    }
    return texts;
  }
  // The user opens the drop-down and picks the entry.
  void Pick(int32_t entry) {
    bar.GetCombo().ShowDropDown(true);
    bar.GetCombo().PickFromList(entry);
  }
  // Counts the notices of a chosen category, leaving out the other codes the parent has recorded.
  int32_t Chosen() const {
    return static_cast<int32_t>(std::count(parent.codes.begin(), parent.codes.end(),
                                           CMostOccurrencesNavigationToolBar::kCategoryChosenCode));
  }

  CRecordingParent parent;
  CMostOccurrencesNavigationToolBar bar;
  // The library has to stand before the view: members are initialised in the order of their
  // declaration, and the view's initialiser takes the library's pointer.
  TMngPointer<CCategoryLibrary> library{new CCategoryLibrary};
  TMngPointer<ureapputil_viewfakes::CFakeLibraryView> view{
      new ureapputil_viewfakes::CFakeLibraryView(library.Get())};
};

TEST(MostOccurrencesNavigationToolBar, TheComboOffersAllAndTheCategoriesWithAPublicationInTheView) {
  BarFixture f;
  // Made without a library, the combo waits for one.
  EXPECT_TRUE(f.Entries().empty());
  f.bar.SetLibrary(f.library, f.view.DynamicCast<ure::ILibraryView>());
  EXPECT_EQ(f.Entries(), (std::vector<std::u16string>{u"Alle", u"Bibles", u"Books"}));
  // The key of "Alle" is empty, and so is the answer for entry 3, which is past the end. An empty
  // key alone therefore does not say that an entry exists.
  EXPECT_EQ(f.bar.GetCategoryKey(0), fenk::CFENKString());
  EXPECT_EQ(f.bar.GetCategoryKey(2), fenk::CFENKString(u"BO"));
  EXPECT_EQ(f.bar.GetCategoryKey(3), fenk::CFENKString());
  EXPECT_GE(f.bar.GetWidestWidth(), f.bar.GetNarrowestWidth());
  // A library without categories: "Alle" alone.
  f.library->groups.clear();
  f.bar.SetLibrary(f.library, f.view.DynamicCast<ure::ILibraryView>());
  EXPECT_EQ(f.Entries(), (std::vector<std::u16string>{u"Alle"}));
}

TEST(MostOccurrencesNavigationToolBar, OnlyAnotherEntryTellsTheParentAndTheComboDescribesIt) {
  BarFixture f;
  f.bar.SetLibrary(f.library, f.view.DynamicCast<ure::ILibraryView>());
  // Entry 0 is already chosen after SetLibrary, so picking it is no change and the parent is not
  // told. The same holds for the second pick of entry 2.
  f.Pick(0);
  EXPECT_EQ(f.Chosen(), 0);
  f.Pick(2);
  EXPECT_EQ(f.Chosen(), 1);
  ASSERT_FALSE(f.parent.codes.empty());
  EXPECT_EQ(f.bar.GetSelection(), 2);
  f.Pick(2);
  EXPECT_EQ(f.Chosen(), 1);
  std::u16string description;
  EXPECT_EQ(f.bar.GetCombo().GetAccessibleDescription(0, description), sgctls::accessibility::S_OK);
  EXPECT_EQ(description, u" Books");
  // The combo describes itself under index 0 and has no children to describe, so any other index
  // tried here, 1, is refused.
  EXPECT_EQ(f.bar.GetCombo().GetAccessibleDescription(1, description),
            sgctls::accessibility::E_INVALIDARG);
  // A selection made by the program changes the combo but does not notify, so the count stays at
  // the one change the user made.
  f.bar.SelectCategory(0);
  EXPECT_EQ(f.bar.GetCombo().GetCurSel(), 0);
  EXPECT_EQ(f.Chosen(), 1);
}

// --- The view's lists and tabs ------------------------------------------------

class CTabsView : public CResearchAreaView {
 public:
  int32_t mostTotal = 0;
  int32_t categorizedCount = 0;
  std::vector<std::pair<int32_t, int32_t>> counts;
  // Disposing here and not in the base destructor keeps the overrides below in force while the
  // view takes itself apart. The test disposes of the view too, so on that path Dispose runs
  // twice.
  ~CTabsView() override { Dispose(); }

 protected:
  int32_t GetMostOccurrenceTotal() override { return mostTotal; }
  int32_t GetCategorizedCount() override { return categorizedCount; }
  // Writes down each group and its count in order, so that the test can check the whole sequence
  // of updates.
  void SetResultGroupCount(int32_t group, int32_t count) override {
    counts.emplace_back(group, count);
  }
};

TEST(ResearchAreaViewResultTabs,
     ToggleSwitchesTabsAndListsAndGroupZeroCountsTheHitsOfTheFormShown) {
  const platform::WindowHandle top = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 400, 600, platform::kNoWindow, 0, 0, nullptr);
  {
    appframework::ext::win32::CWin32Composite composite;
    composite.Create(top, sggui::CRect{0, 0, 300, 500}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    CTabsView view;
    view.mostTotal = 42;
    view.categorizedCount = 7;
    view.CreatePartControl(&composite);
    CSimpleTabCtrl& tabs = view.GetResultTabs();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(tabs.GetTab(0).text, u"Häufigste Ergebnisse");
    EXPECT_EQ(tabs.GetTab(1).text, u"Kategorisierte Ergebnisse");
    // The most-occurrence list is shown, as after a ranked search.
    platform::ShowWindow(view.GetMostOccurrenceList().GetHandle(), platform::kSwShow);
    tabs.SelectTab(0);
    view.ToggleSearchResultTab();
    EXPECT_EQ(tabs.GetSelectedTab(), 1);
    // The search type does not follow the tab's number: tab 1, the categorised results, goes with
    // type 0, and tab 0, the most occurrences, with type 1.
    EXPECT_EQ(view.GetSearchTypeInUse(), 0);
    EXPECT_FALSE(platform::IsWindowVisible(view.GetMostOccurrenceList().GetHandle()));
    view.ToggleSearchResultTab();
    EXPECT_EQ(tabs.GetSelectedTab(), 0);
    EXPECT_EQ(view.GetSearchTypeInUse(), 1);
    EXPECT_TRUE(platform::IsWindowVisible(view.GetMostOccurrenceList().GetHandle()));
    // Group 0 gets 42 before the first toggle, 7 while the categorised results are shown and 42
    // again after the second toggle.
    EXPECT_EQ(view.counts, (std::vector<std::pair<int32_t, int32_t>>{{0, 42}, {0, 7}, {0, 42}}));
    view.Dispose();
    platform::DestroyWindow(composite.GetHWND());
  }
  platform::DestroyWindow(top);
}

// --- On the display -----------------------------------------------------------

TEST(ResultListsDisplay, TheMostOccurrenceListWithItsRowsBetweenTheCategoryBarAndTheResultTabs) {
  testsupport::CTestDisplay display;
  // Without a display named for the tests this one is skipped and does not count as a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    std::vector<SRow> rows = Rows(6);
    // By the picture table tested above, code 3 gives row 0 picture 6, and code 1 gives row 1
    // picture 2, or 3 once it is opened.
    rows[0].category = ure::kPublicationCategoryCodes[3];
    rows[1].category = ure::kPublicationCategoryCodes[1];
    ListFixture f(rows);
    // The parts are stacked in this window without a gap: the tool bar from 0 to 28, the list from
    // 28 to 300 and the tabs from 300 to 324.
    platform::MoveWindow(f.parent.GetHandle(), 40, 40, 480, 330, true);
    // Declared before the tabs, which get a pointer to it, so that it outlives them at the end of
    // the block.
    platform::Image tabIcon{16, 16, std::vector<uint32_t>(16 * 16, 0xFF2060C0)};
    CSimpleTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(platform::kWsVisible, {0, 300, 480, 324}, f.parent.GetHandle(), 2014));
    tabs.AddTab({u"Häufigste Ergebnisse", 0, 0, &tabIcon});
    tabs.AddTab({u"Kategorisierte Ergebnisse", 0, 0, nullptr});
    // The category tool bar above the list.
    platform::MoveWindow(f.list.GetHandle(), 0, 28, 480, 272, true);
    CMostOccurrencesNavigationToolBar bar;
    ASSERT_TRUE(
        bar.Create(f.parent.GetHandle(), 2015, platform::kWsChild | platform::kWsVisible, 0));
    platform::MoveWindow(bar.GetHandle(), 0, 0, 480, 28, true);
    TMngPointer<CCategoryLibrary> library(new CCategoryLibrary);
    TMngPointer<ureapputil_viewfakes::CFakeLibraryView> view(
        new ureapputil_viewfakes::CFakeLibraryView(library.Get()));
    // With publication 0 alone in the view, the combo offers "Alle" and "Bibles", so entry 1,
    // selected below, is "Bibles".
    view->Add(-1, new ureapputil_viewfakes::CFakeItemInfo(0, 0));
    view->Done();
    bar.SetLibrary(library, view.DynamicCast<ure::ILibraryView>());
    bar.SelectCategory(1);
    // A row opened already shows the second picture of its pair.
    f.list.ActivateItem(1);
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.parent.GetHandle());
    testsupport::SaveSurface("researcharea-resultlists", shown);
    // The pixel index below is worked out from the width, so the test stops here if the size is
    // wrong.
    ASSERT_EQ(shown.width, 480u);
    // The selected tab is open in the window colour below the list.
    const uint32_t window = sgctls::controls::GetControlColor(sgctls::controls::kColorWindow);
    const uint32_t rgb = ((window & 0xFF) << 16) | (window & 0xFF00) | ((window >> 16) & 0xFF);
    // The tabs begin at y = 300, so this is 20 pixels down in the strip and 3 from its left edge,
    // inside the first tab. That tab is selected from the start, as in the tests of the tabs.
    EXPECT_EQ(shown.pixels[static_cast<size_t>(300 + 20) * shown.width + 3] & 0xFFFFFF, rgb);
  }
}

}  // namespace
}  // namespace resultlists_test
