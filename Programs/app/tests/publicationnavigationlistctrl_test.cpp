// The publication navigation list over a small library view with a list
// of new publications: the levels and the path, sorting by a column, the
// keys that open documents, the notifications to the parent, stepping from
// document to document, and a key build that the list's refresh ends.

#include "app/navigation/publicationnavigationlistctrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/navigation/collectionsviewsupplier.h"
#include "guiwindow/testdisplay.h"
#include "navigationfakes.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/progressdialog.h"
#include "surfacecheck/surfacecheck.h"

namespace publicationnavigationlistctrl_test {
namespace {

using navigationfakes::CFakeList;
using navigationfakes::CFakeTreeSupplier;
using navigationfakes::SDoc;
using Record = CPublicationNavigationListCtrl::SNavigationDocument;

// The parent keeps only notifications that carry this id in wParam, so the control created in
// Fixture must use the same one.
constexpr int32_t kCtrlId = 2002;
// Collection number of the folder's entries. Entry 0 of the folder and publication 0 of the
// library share their number, so in a reference only this value keeps them apart.
constexpr uint32_t kNewPublications = 21;
// The count comes first in this constructor: 21 copies of one character, the text expected
// wherever a publication's file is missing.
const std::u16string kPublicationPlaceholder(21, u'\u0182');

// The ids 1001 (text) and 1149 (bar) have to agree with those CCallingDialog hands to the base
// class, which gets the bar's id first and the text's second.
sgctls::controls::SDialogTemplate ProgressTemplate() {
  sgctls::controls::SDialogTemplate result;
  result.width = 240;
  result.height = 100;
  result.items = {{sgctls::controls::EDialogItemKind::kStaticText, 1001, {8, 8, 232, 24}, u""},
                  {sgctls::controls::EDialogItemKind::kProgressBar, 1149, {8, 30, 232, 46}, u""},
                  {sgctls::controls::EDialogItemKind::kButton,
                   sgctls::controls::kIdCancel,
                   {90, 60, 150, 84},
                   u"Abbrechen"}};
  return result;
}

// Calls back at every cancel check of the key build.
class CCallingDialog : public sgctls::CSGProgressDialog {
 public:
  CCallingDialog(platform::WindowHandle parent, std::function<void(int)> onCheck)
      : CSGProgressDialog(ProgressTemplate(), u"Bitte warten...", u"", 0, 1149, 1001, parent,
                          kNormalMode),
        m_onCheck(std::move(onCheck)) {}
  // The callback runs before the base class answers, so whatever it does to the list has already
  // happened when the build learns whether to go on. The number is raised first, so the first
  // check is 1; a callback acting at 2 strikes in the middle of a build. An empty function is
  // passed over.
  bool IsCancelled() override {
    if (m_onCheck) m_onCheck(++m_checks);
    return CSGProgressDialog::IsCancelled();
  }

 private:
  std::function<void(int)> m_onCheck;
  // Counted per dialog, and each build makes its own dialog, so the numbers start again at 1 with
  // the next sort.
  int m_checks = 0;
};

// Plain Unicode texts for FENK texts, ASCII digits, code order.
class CTestList : public CPublicationNavigationListCtrl {
 public:
  // Copied into each dialog as it is made. Setting it anew therefore affects the next key build
  // and not one already running.
  std::function<void(int)> onCheck;
  // Raised for each dialog made, which lets a test tell how many key builds asked for one.
  int dialogs = 0;
  // The context menu's items (id, enabled) and where it opened; the
  // command to choose.
  uint32_t choose = 0;
  // Holds the last menu only, because TrackContextMenu clears it first. Separators are left out,
  // so the expected lists contain commands alone.
  std::vector<std::pair<uint32_t, bool>> menuItems;
  platform::Point menuAt{-1, -1};

 protected:
  // The text passes through unchanged, which is why cells and paths can be compared with plain
  // literals.
  std::u16string ToDisplayText(const fenk::CFENKString& text) override { return text; }
  fenk::CFENKString FormatNumber(int32_t value) override {
    const std::string digits = std::to_string(value);
    return fenk::CFENKString(digits.begin(), digits.end());
  }
  // Reads the leading digits and stops at the first other character, so "10" gives 10, "1-50"
  // gives 1 and an empty text gives 0. The limit is tested before the multiplication: at most
  // 100000 is multiplied, giving no more than 1000009, so int32_t can't overflow.
  int32_t ReadNumber(const fenk::CFENKString& text) override {
    int32_t value = 0;
    for (const char16_t c : text) {
      if (c < u'0' || c > u'9' || value > 100000) break;
      value = value * 10 + (c - u'0');
    }
    return value;
  }
  fenk::IStringCompare* GetCollation() override { return nullptr; }
  // Takes the place of the popup's message loop: it notes the items and the position and returns
  // at once with the preset command, as if the user had chosen it. It doesn't check whether that
  // command is enabled, so a test can also choose a greyed item and see that the list ignores it.
  uint32_t TrackContextMenu(platform::MenuHandle popup, platform::Point screen) override {
    menuItems.clear();
    // Walks by position, since separators take up positions too; the id is read only for the items
    // that remain.
    for (int32_t position = 0; position < platform::GetMenuItemCount(popup); ++position) {
      const uint32_t state = platform::GetMenuState(popup, position);
      if ((state & platform::kMfSeparator) != 0) continue;
      menuItems.emplace_back(platform::GetMenuItemID(popup, position),
                             (state & platform::kMfGrayed) == 0);
    }
    menuAt = screen;
    return choose;
  }
  // Fixed to left to right, in line with ClickHeader, which adds up the column widths from the
  // left edge.
  bool IsRightToLeft() override { return false; }
  // Called by the list when it builds sort keys. The dialog belongs to the list's parent window
  // and takes the callback as it stands at this moment.
  std::unique_ptr<sgctls::CSGProgressDialog> MakeProgressDialog() override {
    ++dialogs;
    return std::make_unique<CCallingDialog>(GetParentWindow(), onCheck);
  }
};

// The window the list tells of what the user did.
class CParent : public sgctls::controls::CControl {
 public:
  // The rectangle measures 400 by 300 (440 - 40, 330 - 30), exactly the size Fixture gives the
  // list, so the list fills the window. It stays hidden unless a test needs real pixels.
  explicit CParent(bool visible) {
    CreateControl(0, platform::kWsPopup | (visible ? platform::kWsVisible : 0u), {40, 30, 440, 330},
                  platform::kNoWindow, 0);
  }
  // Full records of the two codes that carry one, in order of arrival. Tests clear it before a
  // step to count only what that step causes.
  std::vector<Record> received;
  // Every code that came from the list, including those without a record, so the order of
  // different notifications can be compared.
  std::vector<int32_t> codes;
  std::vector<Record> Received(int32_t code) const {
    std::vector<Record> result;
    for (const Record& record : received) {
      if (record.hdr.code == code) result.push_back(record);
    }
    return result;
  }

 protected:
  // Handles the list's notifications itself and returns 0; everything else goes on to the base
  // class.
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify && wParam == kCtrlId) {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      codes.push_back(header->code);
      // Only these two codes are read as a Record. The others are treated as a bare header, and
      // reading a whole Record there would go past what is known to have been sent. The cast
      // relies on the header standing at the start of the Record.
      if (header->code == CPublicationNavigationListCtrl::kOpenDocumentCode ||
          header->code == CPublicationNavigationListCtrl::kSelectionChangedCode) {
        // Stored by value, because the pointer in lParam is only good while the message is being
        // handled.
        received.push_back(*reinterpret_cast<const Record*>(lParam));
      }
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Two categories with three publications (the last one's file missing),
// then a folder of two new publications.
sgutil::TMngPointer<CFakeTreeSupplier> FixtureTree() {
  // Sections return their id, which serves as the parent of what is added below them; -1 is the
  // top level. The years 10 and 9 are picked to tell number order from text order: as texts "10"
  // comes before "9", as numbers 9 comes before 10.
  sgutil::TMngPointer<CFakeTreeSupplier> tree(new CFakeTreeSupplier);
  const int32_t bibles = tree->AddSection(-1, u"Bibeln", u"\u081B\u0822");
  // Exodus alone carries a document class, 91, and that makes it open directly even without Shift.
  tree->AddPublication(bibles, 0, u"Alpha", 10,
                       {{u"Genesis", u"1-50"}, {u"Exodus", u"1-40", 91}, {u"Levitikus", u"1-27"}});
  tree->AddPublication(bibles, 1, u"Beta", 9, {{u"Vorwort", u""}, {u"Kapitel 1", u""}});
  const int32_t commentaries = tree->AddSection(-1, u"Kommentare");
  // The final false marks the file as missing, so the list shows the placeholder in place of
  // "Gamma" and leaves out the year 2001.
  tree->AddPublication(commentaries, 2, u"Gamma", 2001, {{u"Eins", u""}}, false);
  return tree;
}

// Builds the parent, the combined supplier and the list in working order. Tests reach the library
// through tree and the whole, folder included, through supplier.
struct Fixture {
  explicit Fixture(sgutil::TMngPointer<CFakeTreeSupplier> fakeTree = FixtureTree(),
                   bool visible = false, bool withNewPublications = true)
      : parent(visible), tree(std::move(fakeTree)) {
    newPublications = sgutil::TMngPointer<CFakeList>(
        new CFakeList(kNewPublications, u"newpubs", {{u"Neu A", 2020, 2}, {u"Neu B", 2021, 1}}));
    std::vector<sgutil::TMngPointer<ure::IPublicationCollection>> lists;
    // The folder's list exists in either case, but it joins the view only on request. Without it
    // the library's own rows are all there is, which matters to tests that run past the last
    // document.
    if (withNewPublications)
      lists.push_back(newPublications.DynamicCast<ure::IPublicationCollection>());
    // The combined supplier puts the tree's rows first and the extra lists after them, so with
    // FixtureTree the folder is row 2 of the root.
    supplier = sgutil::TMngPointer<ureapputil::ILibraryViewSupplier>(new CCollectionsViewSupplier(
        tree.DynamicCast<ureapputil::ILibraryViewSupplier>(), lists, nullptr));
    CPublicationNavigationListCtrl::SCreateArgs args;
    args.rect = {0, 0, 400, 300};
    args.parent = parent.GetHandle();
    args.id = kCtrlId;
    // The window has to exist before SetSources fills it, as the rows go into the inner list
    // control.
    EXPECT_TRUE(list.Create(args));
    list.SetSources({}, supplier);
  }
  // The inner list control with the rows, not the outer control of f.list.GetHandle(). Keys and
  // clicks go here, while the focus test addresses the outer one on purpose.
  platform::WindowHandle List() { return list.GetListCtrl().GetHandle(); }
  // Asks for the text by message, as another program would, and so gets what the list supplies for
  // display. The buffer starts zeroed: a cell without text gives an empty string, and at most 63
  // characters fit before the terminator.
  std::u16string Cell(int32_t row, int32_t column) {
    char16_t buffer[64] = {};
    sgctls::controls::LvItem item;
    item.subItem = column;
    item.text = buffer;
    item.textMax = 64;
    platform::SendMessage(List(), sgctls::controls::kLvmGetItemTextW,
                          static_cast<platform::WParam>(row),
                          reinterpret_cast<platform::LParam>(&item));
    return buffer;
  }
  std::vector<std::u16string> Column(int32_t column) {
    std::vector<std::u16string> texts;
    for (int32_t row = 0; row < list.GetListCtrl().GetItemCount(); ++row) {
      texts.push_back(Cell(row, column));
    }
    return texts;
  }
  // The selected row as the control remembers it, or -1 if there is none.
  int32_t Mark() {
    return static_cast<int32_t>(
        platform::SendMessage(List(), sgctls::controls::kLvmGetSelectionMark, 0, 0));
  }
  // Sets the selected and focused states together, as a click does. This goes through the
  // control's own state change, so the parent is told of the selection.
  void Select(int32_t row) {
    list.GetListCtrl().SetItemState(
        row, sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused,
        sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused);
  }
  // Acts on the row selected at the time. The Shift state is shared by the whole test program, so
  // it is released afterwards in every case and can't leak into a later key press.
  void PressEnter(bool shift = false) {
    platform::SetKeyDown(platform::kVkShift, shift);
    platform::SendMessage(List(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
    platform::SetKeyDown(platform::kVkShift, false);
  }
  // Aims 2 pixels into the column: for column 1, x is 2 plus the width of column 0, and y = 3 lies
  // in the header row. Press and release are both sent, since together they make a click.
  void ClickHeader(int32_t column) {
    int32_t x = 2;
    for (int32_t c = 0; c < column; ++c) x += list.GetListCtrl().GetColumnWidth(c);
    platform::SendMessage(List(), platform::kWmLButtonDown, 0,
                          sgctls::controls::LParamFromPoint({x, 3}));
    platform::SendMessage(List(), platform::kWmLButtonUp, 0,
                          sgctls::controls::LParamFromPoint({x, 3}));
  }

  // The order of these members matters. They are destroyed from the last to the first, so the list
  // goes while its supplier and its parent window still exist.
  CParent parent;
  sgutil::TMngPointer<CFakeTreeSupplier> tree;
  sgutil::TMngPointer<CFakeList> newPublications;
  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> supplier;
  CTestList list;
};

TEST(PublicationNavigationList, ItsTextsComeFromTheProgramsStrings) {
  // The defaults are checked without creating a control, so they hold for every caller that leaves
  // the texts alone.
  const CPublicationNavigationListCtrl::SCreateArgs args;
  const std::pair<std::u16string, std::u16string> cases[] = {
      {args.texts.caption, u"Publikationsnavigation"},
      {args.texts.categoryHeader, u"Kategorie"},
      {args.texts.yearHeader, u"Jahr"},
      {args.texts.rangeHeader, u"Bereich"},
      {args.texts.pathSeparator, u" \\ "},
      {args.progressTitle, u"Bitte warten..."}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

// A screen reader hears the list's name from its hidden caption and the
// selected row described; without rows there is nothing to describe.
TEST(PublicationNavigationList, AScreenReaderHearsTheListsNameAndTheSelectedRow) {
  Fixture f;
  platform::WindowHandle caption = platform::kNoWindow;
  // Searches the children by id, because the caption is hidden and can't be found by its place on
  // the screen.
  for (platform::WindowHandle child = platform::GetWindow(f.list.GetHandle(), platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    if (platform::GetWindowLongPtr(child, platform::kGwlpId) ==
        CPublicationNavigationListCtrl::kCaptionId) {
      caption = child;
    }
  }
  ASSERT_NE(caption, platform::kNoWindow);
  EXPECT_FALSE(platform::IsWindowVisible(caption));
  EXPECT_EQ(platform::GetWindowText(caption), u"Publikationsnavigation");
  f.Select(1);
  std::u16string text;
  ASSERT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSOk);
  // Rows are spoken counting from one: row 1 of the three root rows becomes "item 2 of 3".
  EXPECT_EQ(text, u"Publikationsnavigation list control, item 2 of 3, section: Kommentare");
  // Without a supplier there are no rows. The marker text set next shows that the call then
  // reports kSFalse and leaves the caller's string as it was.
  f.list.SetSources({}, {});
  text = u"untouched";
  EXPECT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSFalse);
  EXPECT_EQ(text, u"untouched");
}

TEST(PublicationNavigationList, TheRootShowsTheCategoriesThenTheFolder) {
  Fixture f;
  EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Bibeln", u"Kommentare", u"newpubs"}));
  // No year or range at the root: one column across the list.
  EXPECT_EQ(f.list.GetListCtrl().GetColumnCount(), 1);
  // Filling the list selects nothing, and since the path is made from the selected row it stays
  // empty as well.
  EXPECT_EQ(f.Mark(), -1);
  EXPECT_EQ(f.list.GetPathText(), u"");
  EXPECT_FALSE(f.list.CanGoUp());
  EXPECT_FALSE(f.list.GoUpOneLevel());
}

TEST(PublicationNavigationList, EnterAddsTheLevelToThePathAndGoingUpSelectsTheRowLeft) {
  Fixture f;
  f.Select(1);
  EXPECT_EQ(f.list.GetPathText(), u"Kommentare");
  // Entering a level selects its first row, so the path gains that row's text at once, here the
  // placeholder.
  f.PressEnter();
  EXPECT_EQ(f.list.GetPathText(), u"Kommentare \\ " + kPublicationPlaceholder);
  // The publication whose file is missing shows the placeholder and no year.
  EXPECT_EQ(f.Cell(0, 0), kPublicationPlaceholder);
  EXPECT_EQ(f.Cell(0, 1), u"");
  ASSERT_EQ(f.list.GetListCtrl().GetColumnCount(), 2);

  ASSERT_TRUE(f.list.GoUpOneLevel());
  EXPECT_EQ(f.Mark(), 1);
  EXPECT_EQ(f.list.GetPathText(), u"Kommentare");
  // The row left is reported as selected again.
  const auto selected = f.parent.Received(CPublicationNavigationListCtrl::kSelectionChangedCode);
  ASSERT_FALSE(selected.empty());
  // A section has no publication, which the record expresses as -1.
  EXPECT_EQ(selected.back().publication, -1);

  // Into the folder of new publications and one of its entries.
  f.Select(2);
  f.PressEnter();
  EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Neu A", u"Neu B"}));
  EXPECT_EQ(f.Column(1), (std::vector<std::u16string>{u"2020", u"2021"}));
  f.PressEnter();
  EXPECT_EQ(f.list.GetPathText(), u"newpubs \\ Neu A \\ d0");
  EXPECT_TRUE(f.list.IsInPublication());
  // Although the way down led through row 2, the top level comes back with its first row selected,
  // hence "Bibeln" as the path.
  EXPECT_TRUE(f.list.GoToTopLevel());
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln");
}

TEST(PublicationNavigationList, YearTwiceSortsDescendingKeepingTheSelection) {
  Fixture f;
  f.Select(0);
  f.PressEnter();
  ASSERT_EQ(f.list.GetPathText(), u"Bibeln \\ Alpha");
  ASSERT_EQ(f.list.GetListCtrl().GetColumnCount(), 2);
  EXPECT_EQ(f.Column(1), (std::vector<std::u16string>{u"10", u"9"}));
  // The count so far, compared after both sorts to prove that moving the selected row isn't
  // mistaken for a new selection.
  const size_t reported = f.parent.received.size();

  f.ClickHeader(1);
  EXPECT_TRUE(f.list.IsSorted());
  EXPECT_TRUE(f.list.IsAscending());
  // Years are numbers: 9 before 10.
  EXPECT_EQ(f.Column(1), (std::vector<std::u16string>{u"9", u"10"}));
  // Alpha was selected in row 0 and now stands in row 1; the mark follows the publication and not
  // the row number.
  EXPECT_EQ(f.Mark(), 1);
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln \\ Alpha");

  f.ClickHeader(1);
  // The descending order 10, 9 looks just like the supplier's own, so the sort column and the
  // direction are checked too.
  EXPECT_EQ(f.list.GetSortColumn(), 1);
  EXPECT_FALSE(f.list.IsAscending());
  EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Alpha", u"Beta"}));
  EXPECT_EQ(f.Mark(), 0);
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln \\ Alpha");
  // The selection moved with its row: nothing new was reported.
  EXPECT_EQ(f.parent.received.size(), reported);

  // Entering a row of the sorted level enters the row shown there.
  f.Select(1);
  f.PressEnter();
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln \\ Beta \\ Vorwort");
}

TEST(PublicationNavigationList, EnterOpensADocumentAndShiftOpensItDirectly) {
  Fixture f;
  f.Select(0);
  f.PressEnter();
  f.PressEnter();
  ASSERT_EQ(f.Column(0), (std::vector<std::u16string>{u"Genesis", u"Exodus", u"Levitikus"}));
  EXPECT_EQ(f.Column(1), (std::vector<std::u16string>{u"1-50", u"1-40", u"1-27"}));
  // The level and the path before any document is opened, for comparison: opening must not move
  // the list.
  const int32_t level = f.supplier->GetCurrentItemId();
  const std::u16string path = f.list.GetPathText();

  struct SCase {
    int32_t row;
    bool shift;
    uint8_t openDirectly;
  };
  // A plain document, a document of a class that opens directly, and the
  // plain one with Shift.
  const SCase cases[] = {{0, false, 0}, {1, false, 1}, {2, true, 1}};
  // Each round opens one row and looks at the single record sent. Row 0 gives openDirectly 0, row
  // 1 gives 1 by its document class, row 2 gives 1 by Shift.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.row);
    f.parent.received.clear();
    f.Select(c.row);
    f.PressEnter(c.shift);
    const auto opened = f.parent.Received(CPublicationNavigationListCtrl::kOpenDocumentCode);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].hdr.idFrom, static_cast<uintptr_t>(kCtrlId));
    EXPECT_EQ(opened[0].hdr.from, f.list.GetHandle());
    EXPECT_EQ(opened[0].publication, 0);
    EXPECT_EQ(opened[0].document, c.row);
    EXPECT_EQ(opened[0].collection, CFakeTreeSupplier::kCollection);
    EXPECT_EQ(opened[0].openDirectly, c.openDirectly);
    // Nothing moved.
    EXPECT_EQ(f.supplier->GetCurrentItemId(), level);
    EXPECT_EQ(f.Mark(), c.row);
    EXPECT_EQ(f.list.GetCurrentReference(), ure::CDocumentReference(c.row, 0));
  }
  // The path ended in "Genesis", 7 characters. Cutting them off and adding "Levitikus" gives the
  // path of the last row opened, with the levels above unchanged.
  EXPECT_EQ(f.list.GetPathText(), path.substr(0, path.size() - 7) + u"Levitikus");
  EXPECT_TRUE(f.supplier->IsRowMarked(2));

  // Shift+Enter on a section row does nothing.
  EXPECT_TRUE(f.list.GoToTopLevel());
  f.parent.received.clear();
  f.PressEnter(true);
  EXPECT_TRUE(f.parent.Received(CPublicationNavigationListCtrl::kOpenDocumentCode).empty());
  EXPECT_TRUE(f.supplier->IsAtTopLevel());
}

TEST(PublicationNavigationList, RowImagesFollowTheCategoryAndTheDocument) {
  sgutil::TMngPointer<CFakeTreeSupplier> tree(new CFakeTreeSupplier);
  struct SCase {
    std::u16string category;
    int32_t image;
  };
  // The last entry is only the first character of the first one, yet gets 17 instead of 0: a
  // category has to match as a whole. Unmatched ones end up with the same image as "documents".
  const SCase cases[] = {{u"\u081B\u0822", 0},
                         {u"\u0820", 3},
                         {u"\u082D\u082B\u081C\u082D", 14},
                         {u"\u0830\u084E\u081B\u082B\u081C\u0821", 19},
                         {u"\u081D\u0822\u081C\u082D", 20},
                         {u"documents", 17},
                         {u"\u081B", 17}};
  for (const SCase& c : cases) tree->AddSection(-1, u"s", c.category);
  const int32_t last = tree->AddSection(-1, u"last");
  tree->AddPublication(last, 0, u"P", 0, {{u"plain"}, {u"direct", u"", 121}});
  Fixture f(tree, false, false);
  // Asks the list directly for one row's image. The mask requests nothing else, so the other
  // fields of the item stay as they were.
  const auto image = [&](int32_t row) {
    sgctls::controls::LvItem item;
    item.mask = sgctls::controls::kLvifImage;
    item.item = row;
    f.list.GetDispInfo(item);
    return item.image;
  };
  for (size_t row = 0; row < std::size(cases); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(image(static_cast<int32_t>(row)), cases[row].image);
  }
  // The section "last" was added after all the cases, so its row equals their number, 7.
  f.Select(static_cast<int32_t>(std::size(cases)));
  f.PressEnter();
  f.PressEnter();
  ASSERT_TRUE(f.list.IsInPublication());
  EXPECT_EQ(image(0), 8);
  f.PressEnter();
  // Documents: plain 8, of a class opened directly 21; 9 and 22 once
  // opened.
  EXPECT_EQ(image(0), 9);
  EXPECT_EQ(image(1), 21);
  f.Select(1);
  f.PressEnter();
  EXPECT_EQ(image(1), 22);
}

TEST(PublicationNavigationList, TheFocusSelectsTheFirstRowAndIsReported) {
  Fixture f;
  platform::SendMessage(f.list.GetHandle(), platform::kWmSetFocus, 0, 0);
  EXPECT_EQ(f.Mark(), 0);
  EXPECT_EQ(f.parent.codes,
            (std::vector<int32_t>{CPublicationNavigationListCtrl::kSelectionChangedCode,
                                  CPublicationNavigationListCtrl::kFocusCode}));
  // With a row selected the focus keeps it.
  f.Select(2);
  f.parent.codes.clear();
  // Sent to the outer control. Row 2 is kept, so only the focus is reported; the codes were
  // cleared because selecting row 2 had sent one of its own.
  platform::SendMessage(f.list.GetHandle(), platform::kWmSetFocus, 0, 0);
  EXPECT_EQ(f.Mark(), 2);
  EXPECT_EQ(f.parent.codes, (std::vector<int32_t>{CPublicationNavigationListCtrl::kFocusCode}));

  // The rows losing and gaining the focus themselves are reported under
  // the control's id.
  f.parent.codes.clear();
  // Losing the focus arrives under the control library's standard code, gaining it under the
  // list's own code.
  platform::SetFocus(f.parent.GetHandle());
  platform::SetFocus(f.List());
  EXPECT_EQ(f.parent.codes, (std::vector<int32_t>{sgctls::controls::kNmKillFocus,
                                                  CPublicationNavigationListCtrl::kFocusCode}));
}

TEST(PublicationNavigationList, TheContextMenuOffersWhatTheRowAllows) {
  Fixture f;
  using L = CPublicationNavigationListCtrl;
  // At the root with nothing selected, from the keyboard.
  f.list.ShowContextMenu({-1, -1}, true);
  EXPECT_EQ(f.list.menuItems,
            (std::vector<std::pair<uint32_t, bool>>{{L::kOpenCommand, false},
                                                    {L::kOpenInAllPublicationsCommand, false},
                                                    {L::kUpOneLevelCommand, false},
                                                    {L::kTopLevelCommand, false},
                                                    {L::kPreviousItemCommand, false},
                                                    {L::kNextItemCommand, false},
                                                    {L::kFindCommand, false}}));
  // With nothing selected the menu opens at the first row: 16 pixels in from the left, halfway
  // down the row, converted to screen coordinates.
  platform::Point row0{16, 0};
  platform::Rect rect;
  ASSERT_TRUE(f.list.GetListCtrl().GetItemRect(0, rect, sgctls::controls::kLvirBounds));
  row0.y = (rect.top + rect.bottom) / 2;
  platform::ClientToScreen(f.List(), row0);
  EXPECT_EQ(f.list.menuAt.x, row0.x);
  EXPECT_EQ(f.list.menuAt.y, row0.y);

  // "Open" chosen on a section enters it.
  f.Select(0);
  f.list.choose = L::kOpenCommand;
  f.list.ShowContextMenu({-1, -1}, true);
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln \\ Alpha");
  f.PressEnter();

  // On a document of a publication: everything; the search list's menu
  // has no find item and one top-level item (the one of its own key).
  // "Open in all publications" opens the row directly; other commands go
  // to the parent.
  f.list.choose = L::kOpenInAllPublicationsCommand;
  f.parent.received.clear();
  f.list.ShowContextMenu({-1, -1}, false);
  EXPECT_EQ(f.list.menuItems,
            (std::vector<std::pair<uint32_t, bool>>{{L::kOpenCommand, true},
                                                    {L::kOpenInAllPublicationsCommand, true},
                                                    {L::kUpOneLevelCommand, true},
                                                    {L::kTopLevelCommand, true},
                                                    {L::kPreviousItemCommand, true},
                                                    {L::kNextItemCommand, true}}));
  const auto opened = f.parent.Received(L::kOpenDocumentCode);
  ASSERT_EQ(opened.size(), 1u);
  // Enter would open this document, Genesis, with 0; the command forces 1.
  EXPECT_EQ(opened[0].openDirectly, 1);
  f.list.choose = L::kNextItemCommand;
  f.list.ShowContextMenu({-1, -1}, true);
  platform::Message message;
  // The command was posted and not sent, so it waits in the queue of the parent. Filtering for
  // this one message and removing it leaves nothing behind for later tests.
  ASSERT_TRUE(platform::PeekMessage(message, f.parent.GetHandle(), platform::kWmCommand,
                                    platform::kWmCommand, platform::kPmRemove));
  EXPECT_EQ(message.wParam, L::kNextItemCommand);
}

TEST(PublicationNavigationList, RowsLeftWithoutASupplierOpenNothing) {
  Fixture f;
  f.Select(0);
  f.PressEnter();
  f.PressEnter();
  f.Select(1);
  ASSERT_TRUE(f.list.IsInPublication());
  // The rows stay on display after this, so the user can still reach them with keys and menu while
  // nothing stands behind them.
  f.list.DetachSupplier();
  f.parent.received.clear();
  using L = CPublicationNavigationListCtrl;
  // This item is greyed, yet TrackContextMenu returns it anyway; the list must still not send a
  // record.
  f.list.choose = L::kOpenInAllPublicationsCommand;
  f.list.ShowContextMenu({-1, -1}, true);
  EXPECT_EQ(f.list.menuItems,
            (std::vector<std::pair<uint32_t, bool>>{{L::kOpenCommand, true},
                                                    {L::kOpenInAllPublicationsCommand, false},
                                                    {L::kUpOneLevelCommand, false},
                                                    {L::kTopLevelCommand, false},
                                                    {L::kPreviousItemCommand, false},
                                                    {L::kNextItemCommand, false},
                                                    {L::kFindCommand, false}}));
  f.PressEnter(true);
  f.PressEnter();
  EXPECT_TRUE(f.parent.received.empty());
}

TEST(PublicationNavigationList, ASelectedRowIsReportedOnceUntilTheNextRefresh) {
  Fixture f;
  f.Select(0);
  // The same row again: the list remembers what it last reported and stays silent. Refresh drops
  // that memory, so the next selection of row 0 counts as the second report.
  f.list.SelectRow(0);
  EXPECT_EQ(f.parent.Received(CPublicationNavigationListCtrl::kSelectionChangedCode).size(), 1u);
  f.list.Refresh();
  f.list.SelectRow(0);
  EXPECT_EQ(f.parent.Received(CPublicationNavigationListCtrl::kSelectionChangedCode).size(), 2u);
}

TEST(PublicationNavigationList, AReferenceOfAnotherLevelSelectsNothing) {
  Fixture f;
  f.Select(0);
  f.PressEnter();
  f.PressEnter();
  f.Select(1);
  // Document 0 of publication 1, while publication 0 is shown. Row 0 here also holds a document 0,
  // so comparing the document number alone would wrongly select and mark it.
  f.list.SelectReference(ure::CDocumentReference(0, 1, CFakeTreeSupplier::kCollection));
  EXPECT_EQ(f.Mark(), 1);
  EXPECT_FALSE(f.supplier->IsRowMarked(0));
  // Nothing has been opened or located yet; merely selecting a row doesn't make it the current
  // reference.
  EXPECT_EQ(f.list.GetCurrentReference(), ure::CDocumentReference());
  // Located instead, it is shown in its own level.
  f.list.LocateReference(ure::CDocumentReference(1, 1, CFakeTreeSupplier::kCollection), false);
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln \\ Beta \\ Kapitel 1");
}

TEST(PublicationNavigationList, ALibraryDocumentIsLocatedFromAnEntryOfNewPublications) {
  Fixture f;
  f.Select(2);
  f.PressEnter();
  f.PressEnter();
  ASSERT_EQ(f.list.GetPathText(), u"newpubs \\ Neu A \\ d0");
  f.list.LocateReference(ure::CDocumentReference(1, 0, CFakeTreeSupplier::kCollection), false);
  EXPECT_EQ(f.list.GetPathText(), u"Bibeln \\ Alpha \\ Exodus");
  EXPECT_EQ(f.list.GetCurrentReference(),
            ure::CDocumentReference(1, 0, CFakeTreeSupplier::kCollection));
  // And back into the entry by its own reference.
  f.list.LocateReference(ure::CDocumentReference(1, 0, kNewPublications), false);
  EXPECT_EQ(f.list.GetPathText(), u"newpubs \\ Neu A \\ d1");
}

TEST(PublicationNavigationList, OpeningAReferenceOfAListMovesToItsEntry) {
  Fixture f;
  f.Select(0);
  f.PressEnter();
  f.PressEnter();
  f.Select(0);
  f.PressEnter();
  ASSERT_EQ(f.list.GetCurrentReference(),
            ure::CDocumentReference(0, 0, CFakeTreeSupplier::kCollection));
  // Entry 0 of the list has the number of the library's publication 0.
  f.parent.received.clear();
  const ure::CDocumentReference listed(1, 0, kNewPublications);
  // Opening first moves the list to the entry's own level, then reports the document to the
  // parent.
  f.list.OpenReference(listed);
  EXPECT_EQ(f.list.GetPathText(), u"newpubs \\ Neu A \\ d1");
  EXPECT_EQ(f.list.GetCurrentReference(), listed);
  const auto opened = f.parent.Received(CPublicationNavigationListCtrl::kOpenDocumentCode);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].collection, kNewPublications);
  // The library's document of that place was not touched: the last one
  // marked there is still the one opened first.
  int32_t item = -1;
  int32_t row = -1;
  // Had the collection been ignored, Exodus in row 1 of the library would have been marked last.
  // Row 0 is still Genesis, opened at the start.
  ASSERT_TRUE(f.tree->GetLastMarkedRow(item, row));
  EXPECT_EQ(row, 0);
  // Opened again: nothing.
  f.list.OpenReference(listed);
  EXPECT_EQ(f.parent.Received(CPublicationNavigationListCtrl::kOpenDocumentCode).size(), 1u);
}

TEST(PublicationNavigationList, NextPassesOverAnEmptySection) {
  sgutil::TMngPointer<CFakeTreeSupplier> tree(new CFakeTreeSupplier);
  tree->AddPublication(-1, 0, u"A", 0, {{u"a0"}, {u"a1"}});
  tree->AddSection(-1, u"Leer");
  tree->AddPublication(-1, 1, u"B", 0, {{u"b0"}, {u"b1"}});
  Fixture f(tree);
  f.Select(0);
  f.PressEnter();
  f.Select(1);
  f.PressEnter();
  ASSERT_EQ(f.list.GetPathText(), u"A \\ a1");

  ure::CDocumentReference reference;
  // From the last document of A the search leaves the publication, finds nothing in "Leer" and
  // enters B at its first document. It moves the list as well as returning the reference.
  ASSERT_TRUE(f.list.GetNextOrPreviousDocument(true, reference));
  EXPECT_EQ(reference, ure::CDocumentReference(0, 1, CFakeTreeSupplier::kCollection));
  EXPECT_EQ(f.list.GetPathText(), u"B \\ b0");
  EXPECT_EQ(f.list.GetCurrentReference(), reference);

  // Backwards a publication is entered at its end, so this leads to a1 and not to a0.
  ASSERT_TRUE(f.list.GetNextOrPreviousDocument(false, reference));
  EXPECT_EQ(reference, ure::CDocumentReference(1, 0, CFakeTreeSupplier::kCollection));
  EXPECT_EQ(f.list.GetPathText(), u"A \\ a1");

  // After the library view's last document come the new publications.
  ASSERT_TRUE(f.list.GetNextOrPreviousDocument(true, reference));
  ASSERT_TRUE(f.list.GetNextOrPreviousDocument(true, reference));
  EXPECT_EQ(f.list.GetPathText(), u"B \\ b1");
  ASSERT_TRUE(f.list.GetNextOrPreviousDocument(true, reference));
  EXPECT_EQ(f.list.GetPathText(), u"newpubs \\ Neu A \\ d0");
  EXPECT_EQ(reference, ure::CDocumentReference(0, 0, kNewPublications));
}

TEST(PublicationNavigationList, PastTheLastDocumentNextFailsAndKeepsTheLevel) {
  sgutil::TMngPointer<CFakeTreeSupplier> tree(new CFakeTreeSupplier);
  tree->AddPublication(-1, 0, u"A", 0, {{u"a0"}});
  tree->AddSection(-1, u"Leer");
  Fixture f(tree, false, false);
  f.Select(0);
  f.PressEnter();
  f.PressEnter();
  ASSERT_EQ(f.list.GetPathText(), u"A \\ a0");
  // A value that no document here has, to show that a failed search resets the reference instead
  // of leaving it alone.
  ure::CDocumentReference reference(5, 5);
  EXPECT_FALSE(f.list.GetNextOrPreviousDocument(true, reference));
  EXPECT_EQ(reference, ure::CDocumentReference());
  // a0 is the only document, so there is nothing before it either. After both searches the list is
  // back in A, whose item id is 0.
  EXPECT_FALSE(f.list.GetNextOrPreviousDocument(false, reference));
  EXPECT_EQ(f.list.GetPathText(), u"A \\ a0");
  EXPECT_EQ(f.supplier->GetCurrentItemId(), 0);
}

TEST(PublicationNavigationList, ARefreshDuringTheKeyBuildEndsItAsACancel) {
  Fixture f;
  f.Select(0);
  f.PressEnter();
  ASSERT_EQ(f.list.GetListCtrl().GetColumnCount(), 2);
  // The level is refreshed, and then the supplier replaced, while the
  // dialog handles messages.
  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> other(new CFakeTreeSupplier);
  f.list.onCheck = [&](int check) {
    // The second check falls inside the build. The refresh makes the keys read so far worthless,
    // so the sort is dropped and the supplier's order remains.
    if (check == 2) f.list.Refresh();
  };
  f.ClickHeader(1);
  EXPECT_FALSE(f.list.IsSorted());
  EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Alpha", u"Beta"}));

  f.list.onCheck = [&](int check) {
    if (check == 2) {
      // The fixture gives up its own pointer first, so nothing here keeps the old supplier for the
      // build that is still running.
      f.supplier = other;
      f.list.SetSources({}, other);
    }
  };
  f.ClickHeader(1);
  EXPECT_FALSE(f.list.IsSorted());
  // The new supplier is an empty tree; the ended build must not bring back rows of the old one.
  EXPECT_EQ(f.list.GetListCtrl().GetItemCount(), 0);

  // The window goes while the keys are read (its view closed).
  Fixture h;
  h.Select(0);
  h.PressEnter();
  h.list.onCheck = [&](int check) {
    if (check == 2) h.list.DestroyControl();
  };
  // Called directly, so no mouse message is under way on a window that vanishes inside the call.
  // The list object itself outlives its window and can still be asked for its state.
  h.list.SortByColumn(1);
  EXPECT_FALSE(h.list.IsSorted());
  EXPECT_EQ(h.list.GetHandle(), platform::kNoWindow);

  // Undisturbed, the next build sorts.
  Fixture g;
  g.Select(0);
  g.PressEnter();
  g.ClickHeader(1);
  EXPECT_TRUE(g.list.IsSorted());
  EXPECT_EQ(g.list.dialogs, 1);
}

TEST(PublicationNavigationListDisplay, TheSortedListOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    Fixture f(FixtureTree(), true);
    platform::ShowWindow(f.list.GetHandle(), platform::kSwShow);
    f.Select(0);
    f.PressEnter();
    f.ClickHeader(1);
    f.Select(1);
    // Waits until the window has been painted; reading earlier could return an empty picture.
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.parent.GetHandle());
    testsupport::SaveSurface("publicationnavigationlist-sorted", shown);
    ASSERT_EQ(shown.width, 400u);
    // The header row differs from the empty rows below.
    EXPECT_NE(shown.At(200, 3) | 0xFF000000, shown.At(200, 290) | 0xFF000000);
    EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Beta", u"Alpha"}));
  }
}

}  // namespace
}  // namespace publicationnavigationlistctrl_test
