// The research area's navigation tool bars and the text size of its
// browsers: the bars' buttons, bands and managers after the part is made,
// the commands of their buttons, a text size chosen again that changes
// nothing, a saved text size in force for the first document of the next
// start, the text-size menu dismissed or chosen from, and the document's
// bar on the display.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/navigation/navigationactions.h"
#include "app/researchareaview/researchareaview.h"
#include "app/tests/facadefixture.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/widgets/display.h"
#include "contentproviderfakes.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sampleunit/sampleunit.h"
#include "sgctls/controls/control.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"

namespace researchareaviewtoolbars_test {

// The view with the menu answered for the user, layouts counted and beeps
// heard; compositions kept instead of loaded into browsers.
class CToolBarsView : public CResearchAreaView {
 public:
  uint32_t answer = 0;
  std::vector<std::u16string> menuTexts;
  // The checked entries of the last menu shown.
  std::vector<bool> menuChecks;
  int32_t menusShown = 0;
  int32_t layouts = 0;
  std::vector<SResultDocument> loaded;

  ~CToolBarsView() override { Dispose(); }

  void SetQuery(const fenk::CFENKString& query) { m_currentQuery = query; }
  using CResearchAreaView::AllPublicationsTextStyle;
  using CResearchAreaView::ShowBand;

 protected:
  uint32_t TrackTextSizeMenu(platform::MenuHandle menu, platform::Point,
                             platform::WindowHandle) override {
    ++menusShown;
    menuChecks.clear();
    for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) {
      menuTexts.push_back(platform::GetMenuString(menu, i));
      menuChecks.push_back((platform::GetMenuState(menu, i) & platform::kMfChecked) != 0);
    }
    return answer;
  }
  void LayOutDocumentAgain(CNavigationBrowser& browser) override {
    ++layouts;
    CResearchAreaView::LayOutDocumentAgain(browser);
  }
  void LoadResultDocument(const SResultDocument& document) override { loaded.push_back(document); }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetLibraryDocumentStyles() override { return {}; }
};

class CMapMemento : public appframework::IMemento {
 public:
  std::map<std::u16string, int32_t> integers;
  sgutil::TMngPointer<appframework::IMemento> CreateChild(const std::u16string&) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IMemento> GetChild(const std::u16string&) override {
    return {};
  }
  std::vector<sgutil::TMngPointer<appframework::IMemento>> GetChildren(
      const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    const auto found = integers.find(key);
    if (found == integers.end()) return false;
    value = found->second;
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string&, float) override {}
  void PutInteger(const std::u16string& key, int32_t value) override { integers[key] = value; }
  void PutString(const std::u16string&, const std::u16string&) override {}
};

// A top-level window with the view's parent composite in it.
struct SWindow {
  SWindow() {
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 400, 600,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 400, 600}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
  }
  ~SWindow() {
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
};

// The styles of a library without a theme.
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

double Units(int32_t points) { return points / 72.0 * 723.0; }

double TextSizeOf(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& style) {
  auto* adapter = dynamic_cast<fenkapputil::CDocumentStyleInfoAdapter*>(style.Get());
  return adapter != nullptr ? adapter->GetTextSize() : -1;
}

const appframework::IAction* ActionOf(const appframework::ContributionItemPtr& item) {
  auto* action = dynamic_cast<appframework::CActionContributionItem*>(item.Get());
  return action != nullptr ? action->GetAction().Get() : nullptr;
}

// A fresh profile: the view reads its preferences when it is made.
class ResearchAreaViewToolBars : public apptest::FacadeTest {};

TEST_F(ResearchAreaViewToolBars, TheBarsComeFromTheirResourcesAsBandsWithManagersAtTheirButtons) {
  SWindow w;
  CToolBarsView view;
  view.CreatePartControl(&w.composite);
  view.Size(sggui::CSize(400, 600));

  struct Row {
    CPublicationNavigationToolBar* bar;
    int32_t id;
    std::vector<uint32_t> buttons;
  };
  const Row rows[3] = {
      {&view.GetMostOccurrenceToolBar(), 2015, {30043, 0, 30059, 30057, 30058}},
      {&view.GetListToolBar(), 2016, {30021, 0, 30059, 30057, 30058}},
      {&view.GetBrowserToolBar(), 2017, {30021, 0, 57634, 57608, 32795, 0, 30059, 30057, 30058}}};
  CNonCommandUpdatingReBar& strip = view.GetReBar();
  ASSERT_EQ(strip.GetBandCount(), 3);
  for (int32_t band = 0; band < 3; ++band) {
    const Row& row = rows[band];
    SCOPED_TRACE(row.id);
    ASSERT_EQ(row.bar->GetButtonCount(), static_cast<int32_t>(row.buttons.size()));
    for (int32_t i = 0; i < row.bar->GetButtonCount(); ++i)
      EXPECT_EQ(row.bar->GetButton(i).command, row.buttons[i]);
    EXPECT_EQ(row.bar->GetBarStyle() & 0x30u, 0x30u);
    // Only the list's bar shows at first.
    EXPECT_EQ(strip.GetBandWindow(band), row.bar->GetHandle());
    EXPECT_EQ(strip.GetBandStyle(band), 0x100u);
    EXPECT_EQ(strip.IsBandShown(band), band == 1);
    EXPECT_EQ(platform::IsWindowVisible(row.bar->GetHandle()), band == 1);

    // Each button's item at its index: the level and item commands made
    // for the view, Copy and Print Direct of the view (a separator while
    // there is none), separators elsewhere.
    appframework::CToolBarManager* manager = view.GetNavigationToolBarManager(row.id);
    ASSERT_NE(manager, nullptr);
    const std::vector<appframework::ContributionItemPtr> items = manager->GetItems();
    ASSERT_EQ(items.size(), row.buttons.size());
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(row.buttons[i]);
      const appframework::IAction* action = ActionOf(items[i]);
      switch (row.buttons[i]) {
        case 30021:
          ASSERT_NE(action, nullptr);
          EXPECT_EQ(typeid(*action), typeid(CGoUpOneLevelAction));
          break;
        case 30059:
          ASSERT_NE(action, nullptr);
          EXPECT_EQ(typeid(*action), typeid(CGoPreviousAction));
          break;
        case 30058:
          ASSERT_NE(action, nullptr);
          EXPECT_EQ(typeid(*action), typeid(CGoNextAction));
          break;
        case 57634:
          EXPECT_EQ(action, view.GetCommandAction(CResearchAreaView::kCopyCommand).Get());
          break;
        case 57608:
          EXPECT_EQ(action, view.GetCommandAction(CResearchAreaView::kPrintDirectCommand).Get());
          break;
        default:
          EXPECT_EQ(action, nullptr);
          break;
      }
    }
  }
  EXPECT_EQ(view.GetNavigationToolBarManager(2014), nullptr);
  // Buttons 23 by 25; the text sizes drop down from the whole button.
  const platform::Rect up = view.GetListToolBar().GetItemRect(0);
  EXPECT_EQ(up.right - up.left, 23);
  EXPECT_EQ(up.bottom - up.top, 25);
  const int32_t sizes = view.GetBrowserToolBar().CommandToIndex(CResearchAreaView::kTextSizeButton);
  EXPECT_NE(view.GetBrowserToolBar().GetButton(sizes).style & sgctls::kTbStyleWholeDropDown, 0);

  // A group with a document's pane shows the document's bar alone.
  view.ShowResultGroup(1);
  EXPECT_FALSE(strip.IsBandShown(0));
  EXPECT_FALSE(strip.IsBandShown(1));
  EXPECT_TRUE(strip.IsBandShown(2));
  // Hidden bands take no row: the one shown stands at the strip's top.
  platform::Rect stripRect{};
  platform::Rect barRect{};
  platform::GetWindowRect(strip.GetHandle(), stripRect);
  platform::GetWindowRect(view.GetBrowserToolBar().GetHandle(), barRect);
  EXPECT_EQ(barRect.top, stripRect.top);
  EXPECT_TRUE(platform::IsWindowVisible(view.GetBrowserToolBar().GetHandle()));
  EXPECT_FALSE(platform::IsWindowVisible(view.GetListToolBar().GetHandle()));

  // Gone with the view: the managers, and the view from its commands that
  // someone still holds.
  const sgutil::TMngPointer<appframework::IAction> next(
      dynamic_cast<appframework::CActionContributionItem*>(
          view.GetNavigationToolBarManager(2016)->GetItems()[4].Get())
          ->GetAction());
  view.Dispose();
  EXPECT_EQ(view.GetNavigationToolBarManager(2016), nullptr);
  EXPECT_FALSE(next->IsEnabled());
  next->Run();
}

// --- text size -------------------------------------------------------------------

constexpr char16_t kSession[] = u"ResearchAreaViewToolBarsTest";

// A fresh profile, a FENK session for the styles, and fonts made without
// the system's.
class ResearchAreaViewTextSize : public apptest::FacadeTest {
 protected:
  ResearchAreaViewTextSize() {
    fenkunit::InstallSampleUnit(m_unit, kSession);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSession);
    CApplicationDisplaySettings::GetInstance().ForgetFontDecisions();
    CApplicationDisplaySettings::GetInstance().SetFontMapBuilder(
        [](CApplicationDisplaySettings::EFontDecision, bool, const std::u16string&) {
          return sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
        });
  }
  ~ResearchAreaViewTextSize() override {
    CApplicationDisplaySettings::GetInstance().SetFontMapBuilder({});
    CApplicationDisplaySettings::GetInstance().ForgetFontDecisions();
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSession);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
};

TEST_F(ResearchAreaViewTextSize, TheSameSizeAgainChangesNothingAndLaysNothingOut) {
  CToolBarsView view;
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> style =
      view.AllPublicationsTextStyle(sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new CNoStyles()));
  EXPECT_DOUBLE_EQ(TextSizeOf(style), Units(facade.GetBrowserFontPointSize(2)));
  ASSERT_NE(facade.GetBrowserFontPointSize(0), facade.GetBrowserFontPointSize(2));
  ASSERT_NE(facade.GetBrowserFontPointSize(4), facade.GetBrowserFontPointSize(0));

  view.SetTextSize(2);
  EXPECT_EQ(view.layouts, 0);
  // Sizes outside 0 to 4 are no sizes.
  for (const int32_t size : {-1, 5, 99}) view.SetTextSize(size);
  EXPECT_EQ(view.layouts, 0);
  EXPECT_EQ(view.GetNavigationTextSize(), 2);

  // Another size: the style takes it and each of the five browsers is
  // asked to lay its document out again.
  view.SetTextSize(0);
  EXPECT_EQ(view.GetNavigationTextSize(), 0);
  EXPECT_DOUBLE_EQ(TextSizeOf(style), Units(facade.GetBrowserFontPointSize(0)));
  EXPECT_EQ(view.layouts, 5);
  view.SetTextSize(0);
  EXPECT_EQ(view.layouts, 5);
  view.SetTextSize(4);
  EXPECT_DOUBLE_EQ(TextSizeOf(style), Units(facade.GetBrowserFontPointSize(4)));
  EXPECT_EQ(view.layouts, 10);
}

// The first composed document of a view started with the saved state of
// the last one has the saved size; without saved state the medium one.
TEST_F(ResearchAreaViewTextSize, ASavedSizeIsInForceForTheFirstDocumentAfterARestart) {
  const sgutil::TMngPointer<ureappframework::content_fakes::CObjects> objects(
      new ureappframework::content_fakes::CObjects);
  CMapMemento memento;
  {
    CToolBarsView before;
    before.Init(sgutil::TMngPointer<appframework::IViewSite>(), nullptr);
    before.SetTextSize(1);
    before.SaveState(&memento);
  }
  EXPECT_EQ(memento.integers[u"NavBrowserTextSize"], 1);
  ASSERT_NE(facade.GetBrowserFontPointSize(1), facade.GetBrowserFontPointSize(2));
  struct Row {
    CMapMemento* saved;
    int32_t points;
  };
  for (const Row& row : {Row{&memento, facade.GetBrowserFontPointSize(1)},
                         Row{nullptr, facade.GetBrowserFontPointSize(2)}}) {
    SCOPED_TRACE(row.points);
    CToolBarsView after;
    after.Init(sgutil::TMngPointer<appframework::IViewSite>(), row.saved);
    after.SetResearchObjects(objects);
    after.SetQuery(fenk::UnicodeToFENK(u"liebe", 0, 1));
    after.BuildSearchResultsDocument();
    ASSERT_EQ(after.loaded.size(), 1u);
    EXPECT_DOUBLE_EQ(TextSizeOf(after.loaded[0].styles), Units(row.points));
  }
}

// --- the text-size menu ------------------------------------------------------------

sgctls::NmToolBar DropDownOf(CResearchAreaView& view) {
  CPublicationNavigationToolBar& bar = view.GetBrowserToolBar();
  sgctls::NmToolBar notification;
  notification.header.from = bar.GetHandle();
  notification.header.idFrom = CResearchAreaView::kBrowserToolBarId;
  notification.header.code = sgctls::kTbnDropDown;
  notification.command = CResearchAreaView::kTextSizeButton;
  notification.button = bar.GetItemRect(bar.CommandToIndex(CResearchAreaView::kTextSizeButton));
  return notification;
}

TEST_F(ResearchAreaViewTextSize,
       TheMenuDismissedReturnsTheFocusToTheGroupsBrowserAndAChoiceSetsTheSize) {
  SWindow w;
  CToolBarsView view;
  view.CreatePartControl(&w.composite);
  view.Size(sggui::CSize(400, 600));
  view.ShowResultGroup(1);
  const platform::WindowHandle browser = view.GetNavigationBrowser(1).GetHandle();
  ASSERT_TRUE(platform::IsWindowVisible(browser));
  view.ActivateAndFocusSearchBar();
  ASSERT_NE(platform::GetFocus(), browser);

  // A press on the button's face: the bar tells the strip, the strip the
  // composite, and the view shows the menu.
  const platform::Rect face = DropDownOf(view).button;
  const platform::LParam at =
      sgctls::controls::LParamFromPoint({face.left + 4, (face.top + face.bottom) / 2});
  platform::SendMessage(view.GetBrowserToolBar().GetHandle(), platform::kWmLButtonDown, 0, at);
  platform::SendMessage(view.GetBrowserToolBar().GetHandle(), platform::kWmLButtonUp, 0, at);
  ASSERT_EQ(view.menusShown, 1);
  EXPECT_EQ(view.menuTexts, (std::vector<std::u16string>{u"&Sehr groß", u"&Groß", u"&Mittel",
                                                         u"&Klein", u"Sehr k&lein"}));
  EXPECT_EQ(platform::GetFocus(), browser);
  EXPECT_EQ(view.GetNavigationTextSize(), 2);
  // The entries are the view's text-size commands: the size in use checked.
  EXPECT_EQ(view.menuChecks, (std::vector<bool>{false, false, true, false, false}));

  // The fourth entry: the smaller size.
  view.answer = 33104;
  platform::LResult result = 7;
  EXPECT_TRUE(view.ShowTextSizeMenu(DropDownOf(view), result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(view.GetNavigationTextSize(), 3);
  EXPECT_TRUE(view.GetCommandAction(CResearchAreaView::kSmallerTextSizeCommand)->IsChecked());
  view.answer = 0;
  EXPECT_TRUE(view.ShowTextSizeMenu(DropDownOf(view), result));
  EXPECT_EQ(view.menuChecks, (std::vector<bool>{false, false, false, true, false}));
  view.Dispose();
}

// --- on the display ----------------------------------------------------------------

// The picture of the text-size button: black where the letters are.
constexpr const char* kTextSizePicture[16] = {
    "................", "....kk..........", "....kk..........", "...kkkk.........",
    "...k..k.........", "..kk..kk........", "..kk..kk........", ".kkkkkkkk.......",
    ".kk....kk...k...", "kk......kk.kkk..", "kk......kk.k.k..", "..........kkkkk.",
    "..........k...k.", "................", "................", "................"};

TEST(ResearchAreaViewToolBarsDisplay, TheDocumentsBarShowsItsButtons) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    SWindow w;
    CToolBarsView view;
    view.CreatePartControl(&w.composite);
    view.Size(sggui::CSize(400, 600));
    view.ShowResultGroup(1);
    appframework::CDisplay::GetDefault()->DispatchPending();
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(w.top);
    testsupport::SaveSurface("researcharea-toolbar-document", shown);
    ASSERT_EQ(shown.width, 400u);

    // The button's picture centred in its face (the part left of the
    // arrow), black on the bar's face colour.
    CPublicationNavigationToolBar& bar = view.GetBrowserToolBar();
    ASSERT_TRUE(platform::IsWindowVisible(bar.GetHandle()));
    const platform::Rect button =
        bar.GetItemRect(bar.CommandToIndex(CResearchAreaView::kTextSizeButton));
    platform::Point corner{
        button.left + (button.right - sgctls::kToolBarDropDownArrowWidth - button.left - 16) / 2,
        button.top + (button.bottom - button.top - 16) / 2};
    platform::MapWindowPoints(bar.GetHandle(), w.top, &corner, 1);
    ASSERT_GE(corner.x, 0);
    ASSERT_GE(corner.y, 0);
    const uint32_t face =
        shown.At(static_cast<uint32_t>(corner.x), static_cast<uint32_t>(corner.y)) & 0xFFFFFF;
    int32_t wrong = 0;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const uint32_t pixel =
            shown.At(static_cast<uint32_t>(corner.x + x), static_cast<uint32_t>(corner.y + y)) &
            0xFFFFFF;
        const uint32_t want = kTextSizePicture[y][x] == 'k' ? 0u : face;
        if (pixel != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "see researcharea-toolbar-document.png";
    EXPECT_NE(face, 0u);

    // The most-occurrence bar: the category choice in the place of its
    // first button, the item buttons and the number field after it.
    view.ShowBand(0);
    CMostOccurrencesNavigationToolBar& categories = view.GetMostOccurrenceToolBar();
    ASSERT_TRUE(platform::IsWindowVisible(categories.GetHandle()));
    appframework::CDisplay::GetDefault()->DispatchPending();
    testsupport::SaveSurface("researcharea-toolbar-mostoccurrences",
                             testsupport::ReadDisplayedWindowWhenPainted(w.top));
    platform::Rect combo{};
    platform::GetWindowRect(categories.GetCombo().GetHandle(), combo);
    platform::Point comboRight{combo.right, combo.top};
    platform::ScreenToClient(categories.GetHandle(), comboRight);
    const platform::Rect previous = categories.GetItemRect(categories.CommandToIndex(30059));
    EXPECT_GT(comboRight.x, 0);
    EXPECT_LE(comboRight.x, previous.left);
    platform::Rect client{};
    platform::GetClientRect(categories.GetHandle(), client);
    EXPECT_LE(categories.GetItemRect(categories.CommandToIndex(30058)).right, client.right);
    view.Dispose();
  }
}

}  // namespace researchareaviewtoolbars_test
