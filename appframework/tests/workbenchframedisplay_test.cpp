// A workbench frame on a real display: a menu bar with "File", a cool bar
// holding a tool bar of three buttons from a tool-bar resource, a status
// line with "Ready" and an owner-drawn pane, and the page composite; the
// action-bar advisor makes the action and fills the bars. Clicks open
// "File" and run its action; a tool-bar click runs a mapped command.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/win32/coolbarmanager.h"
#include "appframework/win32/framelayout.h"
#include "appframework/win32/menumanager.h"
#include "appframework/win32/mfcstatusbarcontributionitem.h"
#include "appframework/win32/pagecomposite.h"
#include "appframework/win32/statuslinemanager.h"
#include "appframework/win32/toolbarmanager.h"
#include "appframework/win32/win32shell.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "guiwindow/testdisplay.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/sgtoolbar.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework {
namespace frame_display_test {

namespace controls = sgctls::controls;

// Counts its runs instead of doing any work. The count is never reset, so the test waits for 1
// after the menu click and 2 after the tool-bar click.
class CFrameAction : public CAction {
 public:
  CFrameAction(const std::u16string& id, const std::u16string& text) : CAction(text) { SetId(id); }
  void Run() override { ++runs; }
  int runs = 0;
};

// The frame as the workbench window's shell routes commands: a menu entry
// through the menu-item map, any other command through the command map to
// the window's global actions; it lays out its bars when sized.
class CFrameShell : public ext::win32::CWin32Shell {
 public:
  // Borrowed, not owned. It is null while the frame is being created, because the test sets it
  // only afterwards, so WindowProc checks it before use.
  internal::CActionBarConfigurer* configurer = nullptr;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override {
    // The menu notifies by position, so lParam carries the menu handle and wParam the entry's
    // index in that menu, not a command id. The message counts as handled even when no enabled
    // action is found.
    if (message == platform::kWmMenuCommand) {
      auto* action = dynamic_cast<IAction*>(
          FindContributionItem(static_cast<platform::MenuHandle>(lParam), static_cast<int32_t>(wParam)));
      if (action != nullptr && action->IsEnabled()) action->Run();
      return 0;
    }
    // The low 16 bits of wParam hold the command id; the high bits can carry a notification code
    // and are masked off. When RunCommand returns false, the message goes on to the base class.
    if (message == platform::kWmCommand && configurer != nullptr &&
        configurer->RunCommand(GetCommandMapper(), static_cast<uint32_t>(wParam & 0xFFFF))) {
      return 0;
    }
    // The base class handles the message first and its result is what the caller gets; the layout
    // after a size change is an extra step that does not alter it.
    const platform::LResult result = CWin32Shell::WindowProc(message, wParam, lParam);
    if (message == platform::kWmSize) internal::win32::RecalcFrameLayout(GetHandle());
    return result;
  }
};

// A pane that draws itself: a green block.
class CBlockPane : public ext::win32::CMFCStatusBarContributionItem {
 public:
  CBlockPane() : CMFCStatusBarContributionItem(u"block") {}
  // The count shows that the status bar really called back to paint the pane. The fill covers the
  // whole rectangle handed over in the record.
  void DrawPane(controls::CStatusBar*, controls::DrawItemStruct& record) override {
    ++draws;
    controls::FillSolid(*record.context, record.rect, 0x0000A000);
  }
  int32_t GetPaneWidth(controls::CStatusBar*) override { return 90; }
  int draws = 0;
};

// Keeps its own pointers to the action and the pane, so that the test can read their counters
// after both have been handed to the managers.
class CFrameAdvisor : public CActionBarAdvisor {
 public:
  using CActionBarAdvisor::CActionBarAdvisor;
  sgutil::TMngPointer<CFrameAction> a1;
  sgutil::TMngPointer<CBlockPane> pane;

 protected:
  void MakeActions(IWorkbenchWindow*) override {
    a1 = sgutil::TMngPointer<CFrameAction>(new CFrameAction(u"a1", u"&Open a1"));
    // The fill methods fetch the action by its id "a1" through GetAction, so it has to be
    // registered before the menu bar or the cool bar is filled.
    Register(sgutil::TMngPointer<IAction>(a1));
  }
  void FillMenuBar(const sgutil::TMngPointer<IMenuManager>& menuBar) override {
    sgutil::TMngPointer<CMenuManager> file(new CMenuManager(u"&File", u"file"));
    file->Add(GetAction(u"a1"));
    menuBar->Add(ContributionItemPtr(file));
  }
  void FillCoolBar(const sgutil::TMngPointer<ICoolBarManager>& coolBar) override {
    // The tool bar is created as a child of the cool bar's control, which means that control must
    // exist before the bars are filled. The test calls CreateControl on the cool bar ahead of
    // FillActionBars for this reason.
    auto* manager = dynamic_cast<CCoolBarManager*>(coolBar.Get());
    sgutil::TMngPointer<CToolBarManager> toolBar(new CToolBarManager());
    sgctls::CSGToolBar* bar = toolBar->CreateControl(manager->GetControl()->GetHandle());
    bar->LoadToolBar(300, 0);
    // The action is added on top of the buttons loaded from the resource, and the test still
    // expects three buttons in total once the bars are updated.
    toolBar->Add(GetAction(u"a1"));
    coolBar->AddToolBar(sgutil::TMngPointer<IToolBarManager>(toolBar));
  }
  void FillStatusLine(const sgutil::TMngPointer<IStatusLineManager>& statusLine) override {
    pane = sgutil::TMngPointer<CBlockPane>(new CBlockPane());
    statusLine->Add(ContributionItemPtr(pane));
  }
};

// An inert configurer that satisfies the action-bar configurer's constructor. Its creation methods
// return null because the test builds the controls itself, and its setters ignore their values, so
// the flags stay fixed.
class CNoWindowConfigurer : public IWorkbenchWindowConfigurer {
 public:
  sgctls::controls::CReBar* CreateCoolBarControl(platform::WindowHandle) override { return nullptr; }
  platform::MenuHandle CreateMenuBar() override { return platform::kNoMenu; }
  internal::win32::CMFCPageComposite* CreatePageComposite(ext::win32::CWin32Shell*) override { return nullptr; }
  sgctls::controls::CStatusBar* CreateStatusLineControl(platform::WindowHandle) override { return nullptr; }
  sgutil::TMngPointer<IActionBarConfigurer> GetActionBarConfigurer() override { return {}; }
  sggui::CPoint GetInitialSize() const override { return {}; }
  bool GetShowCoolBar() const override { return true; }
  bool GetShowFastViewBars() const override { return true; }
  bool GetShowMenuBar() const override { return true; }
  bool GetShowPerspectiveBar() const override { return true; }
  bool GetShowProgressIndicator() const override { return false; }
  bool GetShowStatusLine() const override { return true; }
  void SetInitialSize(const sggui::CPoint&) override {}
  void SetShowCoolBar(bool) override {}
  void SetShowFastViewBars(bool) override {}
  void SetShowMenuBar(bool) override {}
  void SetShowPerspectiveBar(bool) override {}
  void SetShowProgressIndicator(bool) override {}
  void SetShowStatusLine(bool) override {}
  IWorkbenchWindow* GetWindow() override { return nullptr; }
  sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() override { return {}; }
  std::u16string GetTitle() override { return {}; }
  void SetTitle(const std::u16string&) override {}
  sgutil::TMngPointer<IStatus> SaveState() override { return sgutil::TMngPointer<IStatus>(new CStatus(0)); }
};

// Pairs a window's pixels with its screen rectangle; FrameCompose needs the rectangle to put
// several windows into one picture.
struct SFrameShown {
  platform::Rect place{};
  platform::Image image;
};

SFrameShown FrameReadShown(platform::WindowHandle window) {
  SFrameShown shown;
  platform::GetWindowRect(window, shown.place);
  shown.image = testsupport::ReadDisplayedWindowWhenPainted(window);
  return shown;
}

// Draws the windows into one picture spanning the union of their rectangles. The list must not be
// empty, and later windows cover earlier ones. For example, {100,100,300,200} and
// {120,180,360,260} give the union {100,100,360,260}, a picture of 260 by 160 with the second
// window starting at (20,80).
platform::Image FrameCompose(const std::vector<SFrameShown>& windows) {
  platform::Rect all = windows.front().place;
  for (const SFrameShown& each : windows) {
    all = {std::min(all.left, each.place.left), std::min(all.top, each.place.top),
           std::max(all.right, each.place.right), std::max(all.bottom, each.place.bottom)};
  }
  platform::Image composed;
  composed.width = static_cast<uint32_t>(all.right - all.left);
  composed.height = static_cast<uint32_t>(all.bottom - all.top);
  // Areas that no window covers keep this grey. Widening to size_t before multiplying keeps the
  // pixel count from overflowing 32 bits.
  composed.pixels.assign(size_t{composed.width} * composed.height, 0xFF606060);
  for (const SFrameShown& each : windows) {
    const auto left = static_cast<uint32_t>(each.place.left - all.left);
    const auto top = static_cast<uint32_t>(each.place.top - all.top);
    // An image may differ in size from its window's rectangle, so both loops also stop at the edge
    // of the composed picture and never write past its pixels.
    for (uint32_t y = 0; y < each.image.height && top + y < composed.height; ++y) {
      for (uint32_t x = 0; x < each.image.width && left + x < composed.width; ++x) {
        composed.pixels[size_t{top + y} * composed.width + left + x] = each.image.At(x, y);
      }
    }
  }
  return composed;
}

// While "File" is open: look at the frame and its pop-up, then click the
// pop-up's first entry.
struct SOpenMenu {
  platform::WindowHandle frame = platform::kNoWindow;
  SFrameShown before;
  // In screen coordinates, as both WindowFromPoint and the pointer functions are given it.
  platform::Point firstEntry{};
  platform::Image composed;
  int idles = 0;
};
// The message hook is a plain function with no argument for its own state, so it reaches the
// test's data through this pointer. It is null except while the menu click is under way.
SOpenMenu* g_openMenu = nullptr;

// Runs inside the menu's own message loop, where the test body cannot act. It returns false on
// every path, so the message still gets its normal handling.
bool FrameLookAndChoose(uint32_t, platform::WindowHandle, uint32_t message, platform::WParam, platform::LParam,
                        platform::LResult*) {
  // The post-increment lets only the first idle message through: that one sees 0, the next sees 1
  // and returns. Other messages are not counted, because the earlier conditions end the test
  // first.
  if (message != controls::kWmEnterIdle || g_openMenu == nullptr || g_openMenu->idles++ > 0) return false;
  const platform::WindowHandle popup = platform::WindowFromPoint(g_openMenu->firstEntry);
  // If the point hits no window, or still hits the frame, no picture is composed and its width
  // stays 0, which the test checks before saving. The click below is made either way.
  if (popup != platform::kNoWindow && popup != g_openMenu->frame) {
    // The frame as it was before: the pop-up covers part of it now.
    g_openMenu->composed = FrameCompose({g_openMenu->before, FrameReadShown(popup)});
  }
  platform::SynthesizePointerMove(g_openMenu->firstEntry.x, g_openMenu->firstEntry.y);
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  platform::SyncDisplay();
  return false;
}

// Takes screen coordinates. The pointer moves first because the press and release carry no
// position of their own.
void ClickAt(platform::Point screen) {
  platform::SynthesizePointerMove(screen.x, screen.y);
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  platform::SyncDisplay();
}

// Builds the frame by hand, then runs one action along two routes: through the menu-item map with
// a click in "File", and through the command map with a click on the tool bar.
TEST(WorkbenchFrameDisplayTest, TheBarsShowAndClicksRunTheAction) {
  testsupport::CTestDisplay display;
  // Having no display named skips the test, while a named display that cannot be opened fails it.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  CFrameShell frame;
  ASSERT_TRUE(frame.Create(u"Workbench", platform::kWsVisible, {160, 120, 800, 560}, platform::kNoWindow));
  sgutil::TMngPointer<internal::CActionBarConfigurer> configurer(new internal::CActionBarConfigurer(
      sgutil::TMngPointer<IWorkbenchWindowConfigurer>(new CNoWindowConfigurer())));
  frame.configurer = configurer.Get();

  // The window's contents: menu bar, cool bar, status line, page composite.
  const platform::MenuHandle menu = platform::CreateMenu();
  platform::SetMenu(frame.GetHandle(), menu);
  // Without this style a chosen entry would arrive as an ordinary command message, and the menu
  // branch of the frame's WindowProc would not be reached.
  platform::SetMenuStyle(menu, platform::kMnsNotifyByPos);
  controls::CMenuBar menuBar;
  ASSERT_TRUE(menuBar.Create(frame.GetHandle(), internal::win32::kMenuBarId));
  configurer->GetCoolBar()->CreateControl(frame.GetHandle());
  configurer->GetStatusLine()->CreateControl(frame.GetHandle());
  internal::win32::CMFCPageComposite page;
  ASSERT_TRUE(page.Create(frame.GetHandle(), {0, 0, 10, 10}, platform::kWsVisible, internal::win32::kPageCompositeId));

  CFrameAdvisor advisor{sgutil::TMngPointer<IActionBarConfigurer>(configurer)};
  advisor.FillActionBars(14);
  configurer->GetMenuBar()->AttachMenu(menu);
  configurer->GetMenuBar()->SetMenuBound(false);
  configurer->GetMenuBar()->Update(true);
  configurer->GetCoolBar()->Update(true);
  configurer->GetStatusLine()->SetMessage(u"Ready");
  configurer->GetStatusLine()->Update(true);
  frame.GetCommandMapper().SetActionId(0xE123, u"a1");
  // The bars were made and filled after the frame was created, so the layout is run directly
  // instead of waiting for a size message.
  internal::win32::RecalcFrameLayout(frame.GetHandle());

  ASSERT_EQ(platform::GetMenuString(menu, 0), u"&File");
  // Band 0 holds the tool bar that the advisor added. The band only yields a window handle, so the
  // control object is looked up from it and its type checked.
  sgctls::CSGToolBar* toolBar = dynamic_cast<sgctls::CSGToolBar*>(
      controls::CControl::FromHandle(configurer->GetCoolBar()->GetControl()->GetBandWindow(0)));
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(toolBar->GetButtonCount(), 3);
  EXPECT_EQ(configurer->GetStatusLine()->GetControl()->GetText(0), u"Ready");

  // Taken before the menu opens; the same picture later serves as the background for the composed
  // one.
  const SFrameShown shown = FrameReadShown(frame.GetHandle());
  ASSERT_GT(shown.image.width, 0u);
  testsupport::SaveSurface("appframework-workbench-frame", shown.image);
  EXPECT_GT(advisor.pane->draws, 0);

  // Click "File", then its first entry.
  const platform::Rect file = menuBar.GetItemRect(0);
  platform::Point fileCentre{(file.left + file.right) / 2, (file.top + file.bottom) / 2};
  platform::ClientToScreen(menuBar.GetHandle(), fileCentre);
  // Aims 20 to the right of the item's left edge and 10 below its bottom, where the first entry
  // should drop down. For an item at {0,0,40,20} the centre is (20,10) and this point is (20,30),
  // both then converted to screen coordinates.
  platform::Point below{file.left + 20, file.bottom + 10};
  platform::ClientToScreen(menuBar.GetHandle(), below);
  SOpenMenu open;
  open.frame = frame.GetHandle();
  open.before = shown;
  open.firstEntry = below;
  // The state must be complete and the hook installed before the click, since the first idle
  // message is the only one acted upon.
  g_openMenu = &open;
  frame.SetMessageHook(&FrameLookAndChoose);
  ClickAt(fileCentre);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return advisor.a1->runs == 1; }));
  // The pointer refers to a local of this test, so it is cleared as soon as the menu step is over.
  g_openMenu = nullptr;
  frame.SetMessageHook(nullptr);
  // At least one idle message shows that the menu was really open and waiting, so the run came by
  // way of the pop-up.
  EXPECT_GE(open.idles, 1);
  if (open.composed.width > 0) testsupport::SaveSurface("appframework-workbench-frame-file-open", open.composed);

  // The tool bar's first button is command 0xE123, mapped to "a1".
  const platform::Rect button = toolBar->GetItemRect(0);
  platform::Point buttonCentre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  platform::ClientToScreen(toolBar->GetHandle(), buttonCentre);
  ClickAt(buttonCentre);
  // The same counter goes on from the menu click, so 2 means exactly one more run, this time
  // through RunCommand.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return advisor.a1->runs == 2; }));

  advisor.Dispose();
  configurer->Dispose();
  // The menu is detached before it is destroyed, so the frame is not left holding a dead handle.
  platform::SetMenu(frame.GetHandle(), platform::kNoMenu);
  platform::DestroyMenu(menu);
}

}  // namespace frame_display_test
}  // namespace appframework
