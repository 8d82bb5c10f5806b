// A workbench window on a real display: its advisor makes a menu bar with
// "File", a cool bar holding a tool bar of three buttons from a tool-bar
// resource, a status line with "Ready" and an owner-drawn pane, and the
// page composite; the action-bar advisor makes the action and fills the
// bars. Clicks open "File" and run its action; a tool-bar click runs a
// mapped command; the window closes maximised and saves its placement.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/actiondelegate.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcstatusbarcontributionitem.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/viewsite.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchconfigurer.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "preferencefixture.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/statusbar.h"
#include "sgctls/sgtoolbar.h"
#include "surfacecheck/surfacecheck.h"
#include "workbenchfixture.h"

namespace appframework {
namespace frame_display_test {

namespace controls = sgctls::controls;

// Counts its runs, so a test can tell a click that came through from one that did not. The id set
// here is what GetAction and the command mapper use to find it; the & in the text marks the
// mnemonic.
class CFrameAction : public CAction {
 public:
  CFrameAction(const std::u16string& id, const std::u16string& text) : CAction(text) { SetId(id); }
  void Run() override { ++runs; }
  int runs = 0;
};

// A pane that draws itself: a green block.
class CBlockPane : public ext::win32::CMFCStatusBarContributionItem {
 public:
  CBlockPane() : CMFCStatusBarContributionItem(u"block") {}
  // Fills just the rectangle handed over with the draw request. The counter lets the test see that
  // the status bar really asked the pane to draw.
  void DrawPane(controls::CStatusBar*, controls::DrawItemStruct& record) override {
    ++draws;
    controls::FillSolid(*record.context, record.rect, 0x0000A000);
  }
  // Fixed, since the pane has no text from which a width could follow.
  int32_t GetPaneWidth(controls::CStatusBar*) override { return 90; }
  int draws = 0;
};

// Fills the bars from one registered action. FillActionBars on the window leads to these hooks,
// and MakeActions has to come first, because the menu and tool bar look the action up by its id.
class CFrameAdvisor : public CActionBarAdvisor {
 public:
  using CActionBarAdvisor::CActionBarAdvisor;
  sgutil::TMngPointer<CFrameAction> a1;
  sgutil::TMngPointer<CBlockPane> pane;

 protected:
  void MakeActions(IWorkbenchWindow*) override {
    a1 = sgutil::TMngPointer<CFrameAction>(new CFrameAction(u"a1", u"&Open a1"));
    // Makes GetAction find the action under "a1". The typed pointer in a1 shares the object, so
    // the test can read its runs.
    Register(sgutil::TMngPointer<IAction>(a1));
  }
  void FillMenuBar(const sgutil::TMngPointer<IMenuManager>& menuBar) override {
    sgutil::TMngPointer<CMenuManager> file(new CMenuManager(u"&File", u"file"));
    file->Add(GetAction(u"a1"));
    // The one menu in the bar, so it stands at position 0, where the test looks for "&File".
    menuBar->Add(ContributionItemPtr(file));
  }
  void FillCoolBar(const sgutil::TMngPointer<ICoolBarManager>& coolBar) override {
    // The interface does not offer the control, so the concrete manager is needed for the parent
    // handle.
    auto* manager = dynamic_cast<CCoolBarManager*>(coolBar.Get());
    sgutil::TMngPointer<CToolBarManager> toolBar(new CToolBarManager());
    sgctls::CSGToolBar* bar = toolBar->CreateControl(manager->GetControl()->GetHandle());
    // The buttons come from the resource and go into the control, so CreateControl has to run
    // first.
    bar->LoadToolBar(300, 0);
    toolBar->Add(GetAction(u"a1"));
    coolBar->AddToolBar(sgutil::TMngPointer<IToolBarManager>(toolBar));
  }
  void FillStatusLine(const sgutil::TMngPointer<IStatusLineManager>& statusLine) override {
    // Kept in a member so that the test can read how often the pane was drawn.
    pane = sgutil::TMngPointer<CBlockPane>(new CBlockPane());
    statusLine->Add(ContributionItemPtr(pane));
  }
};

// The window's contents: a menu bar with a native menu, the cool bar, the
// status line and the page composite.
class CFrameWindowAdvisor : public CWorkbenchWindowAdvisor {
 public:
  using CWorkbenchWindowAdvisor::CWorkbenchWindowAdvisor;
  // The menu belongs to this advisor; the other members release themselves.
  ~CFrameWindowAdvisor() override { platform::DestroyMenu(menu); }
  // The native menu is made and set on the frame before the menu-bar control is created. The bars
  // are made without asking the configurer's show flags, and the page composite returned last is
  // what the window puts its page in.
  internal::win32::CMFCPageComposite* CreateWindowContents(
      ext::win32::CWin32Shell* shell) override {
    menu = platform::CreateMenu();
    platform::SetMenu(shell->GetHandle(), menu);
    menuBar.Create(shell->GetHandle(), internal::win32::kMenuBarId);
    GetWindowConfigurer()->CreateCoolBarControl(shell->GetHandle());
    GetWindowConfigurer()->CreateStatusLineControl(shell->GetHandle());
    return GetWindowConfigurer()->CreatePageComposite(shell);
  }
  sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer) override {
    // Stored under its own type and returned as the base type; both pointers share one object, so
    // the test can reach the action and the pane.
    advisor = sgutil::TMngPointer<CFrameAdvisor>(new CFrameAdvisor(configurer));
    return sgutil::TMngPointer<CActionBarAdvisor>(advisor);
  }

  platform::MenuHandle menu = platform::kNoMenu;
  controls::CMenuBar menuBar;
  sgutil::TMngPointer<CFrameAdvisor> advisor;
};

class CFrameWorkbenchAdvisor : public CWorkbenchAdvisor {
 public:
  // Keeps the window advisor that the window asks for, so a test gets from the workbench advisor
  // to the window advisor and on to the action-bar advisor. The pointer is null until a window has
  // been made.
  sgutil::TMngPointer<CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) override {
    advisor = sgutil::TMngPointer<CFrameWindowAdvisor>(new CFrameWindowAdvisor(configurer));
    return sgutil::TMngPointer<CWorkbenchWindowAdvisor>(advisor);
  }
  std::u16string GetInitialWindowPerspectiveId() override {
    return workbenchtest::kResearchPerspective;
  }

  sgutil::TMngPointer<CFrameWindowAdvisor> advisor;
};

// A window whose tool bar holds Back, made by its factory for the window.
class CBackAdvisor : public CActionBarAdvisor {
 public:
  using CActionBarAdvisor::CActionBarAdvisor;
  sgutil::TMngPointer<IAction> back;
  sgutil::TMngPointer<CToolBarManager> toolBar;

 protected:
  void MakeActions(IWorkbenchWindow* window) override {
    // The result of Find is used unchecked, so the framework must have a factory under this id.
    // The action is made for this window and follows its history, not that of another one.
    back = CActionFactory::Find(u"backwardHistory")->Create(window);
    Register(back);
  }
  void FillCoolBar(const sgutil::TMngPointer<ICoolBarManager>& coolBar) override {
    auto* manager = dynamic_cast<CCoolBarManager*>(coolBar.Get());
    // A member and not a local as in CFrameAdvisor, because the test later updates this tool bar
    // and reads its control.
    toolBar = sgutil::TMngPointer<CToolBarManager>(new CToolBarManager());
    sgctls::CSGToolBar* bar = toolBar->CreateControl(manager->GetControl()->GetHandle());
    bar->LoadToolBar(300, 0);
    toolBar->Add(back);
    coolBar->AddToolBar(sgutil::TMngPointer<IToolBarManager>(toolBar));
  }
};

// Takes over the window's contents and swaps the action-bar advisor. The inherited advisor pointer
// stays null, since the override replaces the one place that sets it; use backAdvisor instead.
class CBackWindowAdvisor : public CFrameWindowAdvisor {
 public:
  using CFrameWindowAdvisor::CFrameWindowAdvisor;
  sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer) override {
    backAdvisor = sgutil::TMngPointer<CBackAdvisor>(new CBackAdvisor(configurer));
    return sgutil::TMngPointer<CActionBarAdvisor>(backAdvisor);
  }
  sgutil::TMngPointer<CBackAdvisor> backAdvisor;
};

class CBackWorkbenchAdvisor : public CWorkbenchAdvisor {
 public:
  sgutil::TMngPointer<CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) override {
    advisor = sgutil::TMngPointer<CBackWindowAdvisor>(new CBackWindowAdvisor(configurer));
    return sgutil::TMngPointer<CWorkbenchWindowAdvisor>(advisor);
  }
  std::u16string GetInitialWindowPerspectiveId() override {
    return workbenchtest::kResearchPerspective;
  }
  sgutil::TMngPointer<CBackWindowAdvisor> advisor;
};

// The id under which the test registers CPlaceEditor and opens its editors.
constexpr char16_t kPlaceEditor[] = u"t.editor.frame.place";

class CPlaceInput : public IEditorInput {
 public:
  explicit CPlaceInput(std::u16string name) : name(std::move(name)) {}
  // Two inputs are the same place if their names match. For null or an input of another class the
  // cast gives null, and the answer is false.
  bool Equals(IEditorInput* other) override {
    auto* same = dynamic_cast<CPlaceInput*>(other);
    return same != nullptr && same->name == name;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return name; }
  std::u16string GetToolTipText() override { return name; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  std::u16string name;
};

// The least an editor needs to be opened and named: it makes no control and reports no unsaved
// changes, so closing it has nothing to save.
class CPlaceEditor : public CWorkbenchPart, public IEditorPart {
 public:
  // Takes the tab's name from the input, so an editor opened for "Exodus" is called "Exodus".
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
    SetPartName(input->GetName());
  }
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override {
    // The site is stored once, by the base class, and cast here to the kind Init was given.
    return GetSite().DynamicCast<IEditorSite>();
  }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
};

// A window's picture with its place on the screen, which FrameCompose needs to put several
// pictures together.
struct SFrameShown {
  platform::Rect place{};
  platform::Image image;
};

// The picture is taken once the window has painted. One that could not be read shows in an image
// width of 0, which the tests check.
SFrameShown FrameReadShown(platform::WindowHandle window) {
  SFrameShown shown;
  platform::GetWindowRect(window, shown.place);
  shown.image = testsupport::ReadDisplayedWindowWhenPainted(window);
  return shown;
}

// Paints the windows in list order, so a later one covers an earlier one. The list must not be
// empty, as front() gives the first rectangle. With a frame at 160, 120 to 800, 560 and a pop-up
// inside it at 170, 170, the result is 640 × 440 and the pop-up starts at 10, 50.
platform::Image FrameCompose(const std::vector<SFrameShown>& windows) {
  platform::Rect all = windows.front().place;
  for (const SFrameShown& each : windows) {
    all = {std::min(all.left, each.place.left), std::min(all.top, each.place.top),
           std::max(all.right, each.place.right), std::max(all.bottom, each.place.bottom)};
  }
  platform::Image composed;
  composed.width = static_cast<uint32_t>(all.right - all.left);
  composed.height = static_cast<uint32_t>(all.bottom - all.top);
  // Opaque grey for the parts of the enclosing rectangle that no window covers.
  composed.pixels.assign(size_t{composed.width} * composed.height, 0xFF606060);
  for (const SFrameShown& each : windows) {
    // Cannot be negative: all encloses each window's place, so its left and top are the smallest
    // of the list.
    const auto left = static_cast<uint32_t>(each.place.left - all.left);
    const auto top = static_cast<uint32_t>(each.place.top - all.top);
    // Bounded by the picture and by the target, because the picture is read apart from the place
    // and its size need not match it.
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
  // Taken before the menu opens, since the pop-up covers part of the frame afterwards.
  SFrameShown before;
  // A point in screen coordinates, expected to lie inside the pop-up's first entry. It serves both
  // to find the pop-up and to click it.
  platform::Point firstEntry{};
  platform::Image composed;
  int idles = 0;
};
// The message hook is a plain function without a context argument, so it gets at the test's data
// through this pointer. Null switches the hook functions off.
SOpenMenu* g_openMenu = nullptr;

bool FrameLookAndChoose(uint32_t, platform::WindowHandle, uint32_t message, platform::WParam,
                        platform::LParam, platform::LResult*) {
  // The open menu runs its own message loop, so the test can act only from the message the frame
  // gets when that loop is idle. The counter goes up for idle messages alone, and it lets just the
  // first one through; a second click could land after the menu has closed.
  if (message != controls::kWmEnterIdle || g_openMenu == nullptr || g_openMenu->idles++ > 0)
    return false;
  // If the point hits nothing or the frame itself, the pop-up is not where it was expected: no
  // picture is made, but the click still goes out.
  const platform::WindowHandle popup = platform::WindowFromPoint(g_openMenu->firstEntry);
  if (popup != platform::kNoWindow && popup != g_openMenu->frame) {
    // The frame as it was before: the pop-up covers part of it now.
    g_openMenu->composed = FrameCompose({g_openMenu->before, FrameReadShown(popup)});
  }
  platform::SynthesizePointerMove(g_openMenu->firstEntry.x, g_openMenu->firstEntry.y);
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  // Brings the display up to date with the synthesized input before the hook returns to the menu's
  // loop.
  platform::SyncDisplay();
  return false;
}

// Move, press and release with button 1 at a screen position. The messages they cause are handled
// later, when the caller pumps the queue.
void ClickAt(platform::Point screen) {
  platform::SynthesizePointerMove(screen.x, screen.y);
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  platform::SyncDisplay();
}

// While a context menu waits: look at the frame and its pop-up, then
// choose the first entry by keys.
bool FrameLookAndType(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                      platform::LParam, platform::LResult*) {
  // As in FrameLookAndChoose, the first idle message alone acts, so the keys are posted once.
  if (message != controls::kWmEnterIdle || g_openMenu == nullptr || g_openMenu->idles++ > 0)
    return false;
  const platform::WindowHandle popup = platform::WindowFromPoint(g_openMenu->firstEntry);
  if (popup != platform::kNoWindow && popup != g_openMenu->frame) {
    g_openMenu->composed = FrameCompose({g_openMenu->before, FrameReadShown(popup)});
  }
  // Down highlights the first entry and Return chooses it. Posted keys wait in the queue until the
  // menu's loop reads them, so both can be sent at once.
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkDown, 0);
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkReturn, 0);
  return false;
}

// Gives the display tests a suite name of their own with the set-up and clean-up of WorkbenchTest.
class WorkbenchFrameDisplayTest : public workbenchtest::WorkbenchTest {};

TEST_F(WorkbenchFrameDisplayTest, TheBarsShowAndClicksRunTheAction) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped; a display that is named but cannot be opened is a
  // failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  // The window makes its contents: menu bar, cool bar, status line, page
  // composite; the workbench then fills and updates the bars.
  sgutil::TMngPointer<CFrameWorkbenchAdvisor> workbenchAdvisor(new CFrameWorkbenchAdvisor());
  // The test plays the start-up by hand instead of calling CreateWorkbench. The advisor gets its
  // configurer here, which the next statement already uses.
  workbenchAdvisor->InternalBasicInitialize(
      sgutil::TMngPointer<IWorkbenchConfigurer>(new internal::CWorkbenchConfigurer()));
  // Needed for the end of the test: closing the window is to write its placement.
  workbenchAdvisor->GetWorkbenchConfigurer()->SetSaveAndRestore(true);
  // Made after the advisor is initialised and before the window, which keeps a pointer to it. As a
  // local declared first, it also outlives the window pointer.
  internal::CWorkbench workbench(workbenchAdvisor);
  sgutil::TMngPointer<internal::CWorkbenchWindow> window(
      new internal::CWorkbenchWindow(&workbench));
  ext::win32::CWin32Shell& frame = *window->GetShell();
  // Left 160 and top 120 with 640 × 440 give right 800 and bottom 560, the edges looked for in the
  // store at the end.
  platform::MoveWindow(frame.GetHandle(), 160, 120, 640, 440, false);
  platform::ShowWindow(frame.GetHandle(), platform::kSwShow);
  // Available now because making the window has already run CreateWindowContents.
  controls::CMenuBar& menuBar = workbenchAdvisor->advisor->menuBar;
  const sgutil::TMngPointer<internal::CActionBarConfigurer> configurer =
      window->GetActionBarConfigurer();
  const platform::MenuHandle menu = workbenchAdvisor->advisor->menu;
  // Checked before the menu manager attaches, so the style comes from making the contents. With
  // it, Win32 reports a chosen entry by menu and position instead of by command id.
  EXPECT_EQ(platform::GetMenuStyle(menu) & platform::kMnsNotifyByPos, platform::kMnsNotifyByPos);
  // Runs the action-bar advisor with the same flags value that a normal start hands out; the
  // action and the pane read below exist from here on.
  window->FillActionBars(14);
  CFrameAdvisor& advisor = *workbenchAdvisor->advisor->advisor;
  // The manager must know the native menu before Update writes its entries into it.
  configurer->GetMenuBar()->AttachMenu(menu);
  configurer->GetMenuBar()->SetMenuBound(false);
  configurer->GetMenuBar()->Update(true);
  configurer->GetCoolBar()->Update(true);
  configurer->GetStatusLine()->SetMessage(u"Ready");
  configurer->GetStatusLine()->Update(true);
  // The buttons of the resource send command ids, while actions are known by name. This entry
  // joins the two, so a click on the button with 0xE123 runs "a1".
  frame.GetCommandMapper().SetActionId(0xE123, u"a1");
  // The bars were filled after the frame got its size, so their places have to be worked out again
  // before the picture.
  internal::win32::RecalcFrameLayout(frame.GetHandle());

  ASSERT_EQ(platform::GetMenuString(menu, 0), u"&File");
  // The cool bar knows its bands by window handle; FromHandle leads back to the control object,
  // and the cast gives null if band 0 holds something else.
  sgctls::CSGToolBar* toolBar = dynamic_cast<sgctls::CSGToolBar*>(
      controls::CControl::FromHandle(configurer->GetCoolBar()->GetControl()->GetBandWindow(0)));
  ASSERT_NE(toolBar, nullptr);
  // The resource brings three buttons, and the action added by FillCoolBar must not show up as a
  // fourth.
  EXPECT_EQ(toolBar->GetButtonCount(), 3);
  EXPECT_EQ(configurer->GetStatusLine()->GetControl()->GetText(0), u"Ready");

  const SFrameShown shown = FrameReadShown(frame.GetHandle());
  ASSERT_GT(shown.image.width, 0u);
  testsupport::SaveSurface("appframework-workbench-frame", shown.image);
  // The picture waits for the frame to paint, so the owner-drawn pane has been asked by now.
  EXPECT_GT(advisor.pane->draws, 0);

  // Click "File", then its first entry.
  const platform::Rect file = menuBar.GetItemRect(0);
  platform::Point fileCentre{(file.left + file.right) / 2, (file.top + file.bottom) / 2};
  // Item rectangles are relative to the menu bar, while synthesized clicks take screen
  // coordinates.
  platform::ClientToScreen(menuBar.GetHandle(), fileCentre);
  // The pop-up opens right under the item, so 20 in from its left edge and 10 below its bottom
  // should lie in the first entry.
  platform::Point below{file.left + 20, file.bottom + 10};
  platform::ClientToScreen(menuBar.GetHandle(), below);
  SOpenMenu open;
  open.frame = frame.GetHandle();
  open.before = shown;
  open.firstEntry = below;
  // Set together with the hook before the click, because the menu opens and waits inside the
  // pumping below, where the test itself cannot act.
  g_openMenu = &open;
  frame.SetMessageHook(&FrameLookAndChoose);
  ClickAt(fileCentre);
  // The hook's click ends the menu and the action then runs; one run exactly shows that the entry
  // was chosen once.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return advisor.a1->runs == 1; }));
  // The data is a local of this test, so the pointer and the hook are withdrawn as soon as the
  // menu is done.
  g_openMenu = nullptr;
  frame.SetMessageHook(nullptr);
  EXPECT_GE(open.idles, 1);
  // The picture is missing if the hook did not find the pop-up; the run counted above is what
  // decides the test.
  if (open.composed.width > 0)
    testsupport::SaveSurface("appframework-workbench-frame-file-open", open.composed);

  // The tool bar's first button is command 0xE123, mapped to "a1".
  const platform::Rect button = toolBar->GetItemRect(0);
  platform::Point buttonCentre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  platform::ClientToScreen(toolBar->GetHandle(), buttonCentre);
  ClickAt(buttonCentre);
  // The count goes on from the menu's run, so 2 means that the button ran the same action once
  // more.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return advisor.a1->runs == 2; }));

  // Closing maximised saves the normal rectangle.
  platform::ShowWindow(frame.GetHandle(), platform::kSwShowMaximized);
  EXPECT_TRUE(window->Close());
  const sgutil::TMngPointer<IPreferenceStore> store = CPlatformUI::GetPreferenceStore();
  // The frame is maximised at this point, yet the stored edges are those from MoveWindow: 160 +
  // 640 = 800 and 120 + 440 = 560. The flag alone records the maximised state.
  EXPECT_TRUE(store->GetBoolean(u"ShowMaximized"));
  EXPECT_EQ(store->GetInt(u"left"), 160);
  EXPECT_EQ(store->GetInt(u"topLeft"), 120);
  EXPECT_EQ(store->GetInt(u"right"), 800);
  EXPECT_EQ(store->GetInt(u"bottom"), 560);

  // In Win32, destroying a window destroys the menu set on it as well. Taken off first, the menu
  // is left to the window advisor, whose destructor destroys it.
  platform::SetMenu(frame.GetHandle(), platform::kNoMenu);
  platform::DestroyWindow(frame.GetHandle());
  // Closing saved the placement; it is the destruction of the frame that has to dispose the
  // configurer, which this local pointer keeps readable.
  EXPECT_TRUE(configurer->IsDisposed());
}

// The whole window with a page: the menu bar, the cool bar's tool bar, the
// status line and a view's context menu registered with its site; the
// close request of the window manager closes the window, and its page
// writes its state before the frame goes.
TEST_F(WorkbenchFrameDisplayTest,
       AViewsContextMenuRunsItsActionAndTheWindowManagersCloseSavesThePage) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  sgutil::TMngPointer<CFrameWorkbenchAdvisor> workbenchAdvisor(new CFrameWorkbenchAdvisor());
  workbenchAdvisor->InternalBasicInitialize(
      sgutil::TMngPointer<IWorkbenchConfigurer>(new internal::CWorkbenchConfigurer()));
  workbenchAdvisor->GetWorkbenchConfigurer()->SetSaveAndRestore(true);
  internal::CWorkbench workbench(workbenchAdvisor);
  sgutil::TMngPointer<internal::CWorkbenchWindow> window(
      new internal::CWorkbenchWindow(&workbench));
  ext::win32::CWin32Shell& frame = *window->GetShell();
  // Copied out, because the handle is still asked about after the frame has gone.
  const platform::WindowHandle frameWindow = frame.GetHandle();
  platform::MoveWindow(frameWindow, 160, 120, 640, 440, false);
  platform::ShowWindow(frameWindow, platform::kSwShow);
  window->FillActionBars(14);
  const sgutil::TMngPointer<internal::CActionBarConfigurer> configurer =
      window->GetActionBarConfigurer();
  configurer->GetMenuBar()->AttachMenu(workbenchAdvisor->advisor->menu);
  configurer->GetMenuBar()->SetMenuBound(false);
  configurer->GetMenuBar()->Update(true);
  configurer->GetCoolBar()->Update(true);
  configurer->GetStatusLine()->SetMessage(u"Bereit");
  configurer->GetStatusLine()->Update(true);
  // Without an input, the page opens in the advisor's initial perspective, Research, which places
  // the left view used below.
  const sgutil::TMngPointer<IWorkbenchPage> page = window->OpenPage(nullptr);
  ASSERT_NE(page.Get(), nullptr);
  // The page joins the contents after the bars, so the frame is laid out once more with it.
  internal::win32::RecalcFrameLayout(frameWindow);

  // The left view's context menu, registered under the view's id.
  const sgutil::TMngPointer<IViewPart> view =
      page->FindViewReference(workbenchtest::kLeftView)->GetView(false);
  ASSERT_NE(view.Get(), nullptr);
  auto* site = dynamic_cast<internal::CViewSite*>(view->GetSite().Get());
  ASSERT_NE(site, nullptr);
  sgutil::TMngPointer<CFrameAction> copy(new CFrameAction(u"t.copy", u"&Kopieren"));
  sgutil::TMngPointer<CMenuManager> context(new CMenuManager(u"", u"context"));
  context->Add(sgutil::TMngPointer<IAction>(copy));
  site->RegisterContextMenu(context.Get(), nullptr);
  // Registered without an id of its own, the menu goes by the view's id. That is the id a registry
  // entry names as its target, as the last test of this suite uses.
  EXPECT_EQ(site->GetContextMenuId(context.Get()), workbenchtest::kLeftView);

  const SFrameShown shown = FrameReadShown(frameWindow);
  ASSERT_GT(shown.image.width, 0u);
  testsupport::SaveSurface("appframework-workbench-window", shown.image);

  // Open the menu over the view and choose its entry.
  const platform::WindowHandle viewWindow =
      dynamic_cast<workbenchtest::CTestView*>(view.Get())->GetWindow();
  platform::Rect viewRect{};
  platform::GetWindowRect(viewWindow, viewRect);
  // The menu's corner lies 20 and 30 inside the view, and the point 25 and 10 further on is
  // expected in its first entry.
  const platform::Point at{viewRect.left + 20, viewRect.top + 30};
  SOpenMenu open;
  open.frame = frameWindow;
  open.before = shown;
  open.firstEntry = {at.x + 25, at.y + 10};
  g_openMenu = &open;
  // The hook must be in place before TrackContextMenu, which does not return until the menu has
  // closed.
  frame.SetMessageHook(&FrameLookAndType);
  frame.TrackContextMenu(context, frameWindow, at, 0);
  g_openMenu = nullptr;
  frame.SetMessageHook(nullptr);
  // No pumping is needed: the entry was chosen and its action run by the time the call came back.
  EXPECT_EQ(copy->runs, 1);
  if (open.composed.width > 0)
    testsupport::SaveSurface("appframework-workbench-window-context", open.composed);

  // The window manager's close arrives as a close request in the queue,
  // as the display layer posts it.
  IEclipsePreferences* saved = CInstanceScope().GetNode(u"WorkbenchPreferences");
  // Clears what an earlier test may have saved, so that the node found after the close was written
  // by this one.
  if (saved->NodeExists(u"perspectives")) saved->Node(u"perspectives")->RemoveNode();
  platform::PostMessage(frameWindow, platform::kWmClose, 0, 0);
  // The close goes through the frame's normal message handling; the wait ends when the window no
  // longer exists.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !platform::IsWindow(frameWindow); }));
  // The local pointer keeps the page object alive after the window's end, so it can still be asked
  // whether it was closed.
  EXPECT_TRUE(dynamic_cast<internal::CWorkbenchPage*>(page.Get())->IsClosed());
  ASSERT_TRUE(saved->NodeExists(u"perspectives/perspective0"));
  // The first perspective is saved under index 0, and its descriptor holds the id of the one the
  // page showed.
  EXPECT_EQ(saved->Node(u"perspectives/perspective0/descriptor")->Get(u"id", u""),
            workbenchtest::kResearchPerspective);
  EXPECT_TRUE(configurer->IsDisposed());
}

// While Back's menu waits: where it lies, and a picture of the frame with
// it; then the third place is chosen.
struct SBackMenu {
  SFrameShown before;
  // In screen coordinates, for comparing with the button's lower left corner.
  platform::Rect menuPlace{};
  platform::Image composed;
  int idles = 0;
};
SBackMenu* g_backMenu = nullptr;

bool FrameLookAtBackMenu(uint32_t, platform::WindowHandle window, uint32_t message,
                         platform::WParam, platform::LParam lParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle || g_backMenu == nullptr || g_backMenu->idles++ > 0)
    return false;
  // For a menu, the Win32 idle message carries the pop-up's window in lParam, so it need not be
  // searched for by a point.
  const auto popup = static_cast<platform::WindowHandle>(lParam);
  platform::GetWindowRect(popup, g_backMenu->menuPlace);
  g_backMenu->composed = FrameCompose({g_backMenu->before, FrameReadShown(popup)});
  // Three Downs highlight the third entry and Return takes it. The places run backwards from the
  // current one: from index 12 the entries are 11, 10 and 9, so 9 is chosen.
  for (int i = 0; i < 3; ++i)
    platform::PostMessage(window, platform::kWmKeyDown, controls::kVkDown, 0);
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkReturn, 0);
  return false;
}

// Back on the frame's tool bar has an arrow of its own; pressed, it lists
// the places before the current one under the button, and the chosen one
// is gone to.
TEST_F(WorkbenchFrameDisplayTest, BacksArrowListsThePlacesUnderTheButtonAndGoesToTheChosenOne) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  // The registry lasts for the whole process, so a repeated run in it finds the part and does not
  // register it twice.
  if (parts->GetName(kPlaceEditor).empty()) {
    parts->RegisterPart(kPlaceEditor, u"Ort", u"",
                        ext::CWorkbenchPartExtensions::Instantiator(
                            new ext::TDynamicInstantiatorImpl<CPlaceEditor, IWorkbenchPart>()));
  }
  CScopedPreferenceStore store(sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                               u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
  // Makes each place open an editor of its own instead of reusing an open one, which gives the
  // history distinct editors to go back to.
  store.SetValue(u"REUSE_OPEN_EDITORS", false);

  sgutil::TMngPointer<CBackWorkbenchAdvisor> workbenchAdvisor(new CBackWorkbenchAdvisor());
  workbenchAdvisor->InternalBasicInitialize(
      sgutil::TMngPointer<IWorkbenchConfigurer>(new internal::CWorkbenchConfigurer()));
  internal::CWorkbench workbench(workbenchAdvisor);
  sgutil::TMngPointer<internal::CWorkbenchWindow> window(
      new internal::CWorkbenchWindow(&workbench));
  ext::win32::CWin32Shell& frame = *window->GetShell();
  const platform::WindowHandle frameWindow = frame.GetHandle();
  platform::MoveWindow(frameWindow, 160, 120, 640, 440, false);
  platform::ShowWindow(frameWindow, platform::kSwShow);
  window->FillActionBars(14);
  const sgutil::TMngPointer<internal::CActionBarConfigurer> configurer =
      window->GetActionBarConfigurer();
  configurer->GetCoolBar()->Update(true);
  const sgutil::TMngPointer<IWorkbenchPage> page = window->OpenPage(nullptr);
  auto* workbenchPage = dynamic_cast<internal::CWorkbenchPage*>(page.Get());
  ASSERT_NE(workbenchPage, nullptr);
  auto& history = workbenchPage->GetNavigationHistory();
  const char16_t* places[] = {
      u"Genesis",        u"Exodus",         u"Levitikus",  u"Numeri",     u"Deuteronomium",
      u"Josua",          u"Richter",        u"Rut",        u"1. Samuel",  u"2. Samuel",
      u"1. K\u00F6nige", u"2. K\u00F6nige", u"1. Chronik", u"2. Chronik", u"Esra"};
  for (const char16_t* place : places) {
    const auto editor = workbenchPage->OpenEditor(
        sgutil::TMngPointer<IEditorInput>(new CPlaceInput(place)), kPlaceEditor);
    // Each round adds one place, so the fifteen names get the indices 0 to 14 and the last one is
    // current.
    history.MarkLocation(editor.Get());
  }
  history.NavigateBy(-2);
  // 14 - 2 = 12. The check also shows that opening the editors did not add places beyond the
  // fifteen marked ones.
  ASSERT_EQ(history.GetActiveIndex(), 12);
  CBackAdvisor& advisor = *workbenchAdvisor->advisor->backAdvisor;
  // Twelve places lie before the current one, so Back has somewhere to go.
  ASSERT_TRUE(advisor.back->IsEnabled());
  internal::win32::RecalcFrameLayout(frameWindow);

  sgctls::CSGToolBar* toolBar = advisor.toolBar->GetControl();
  ASSERT_NE(toolBar, nullptr);
  // Brings the button in line with its action before its style is read.
  advisor.toolBar->Update(true);
  ASSERT_EQ(toolBar->GetButton(0).style & sgctls::kTbStyleDropDown, sgctls::kTbStyleDropDown);
  const SFrameShown shown = FrameReadShown(frameWindow);
  ASSERT_GT(shown.image.width, 0u);
  testsupport::SaveSurface("appframework-frame-back-arrow", shown.image);

  // A press on the arrow, as the pointer would give it.
  const platform::Rect button = toolBar->GetItemRect(0);
  // The button's lower left corner, where the list is expected to open.
  platform::Point under{button.left, button.bottom};
  platform::ClientToScreen(toolBar->GetHandle(), under);
  SBackMenu menu;
  menu.before = shown;
  g_backMenu = &menu;
  frame.SetMessageHook(&FrameLookAtBackMenu);
  // Posted straight to the tool bar, so the position is in its client coordinates: 4 in from the
  // button's right edge, where the arrow is, and halfway down.
  platform::PostMessage(
      toolBar->GetHandle(), platform::kWmLButtonDown, 0,
      controls::LParamFromPoint({button.right - 4, (button.top + button.bottom) / 2}));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return history.GetActiveIndex() == 9; }));
  g_backMenu = nullptr;
  frame.SetMessageHook(nullptr);
  // One idle message is enough, since the hook posts all keys at the first and they close the
  // menu. It also shows that the picture was taken.
  ASSERT_EQ(menu.idles, 1);
  testsupport::SaveSurface("appframework-frame-back-places", menu.composed);
  // Under the button, at its left edge; ten places tall at least.
  EXPECT_NEAR(menu.menuPlace.left, under.x, 1);
  EXPECT_NEAR(menu.menuPlace.top, under.y, 1);
  // Ten rows of at least 12 pixels make 120, so a list of just a few places would fail.
  EXPECT_GT(menu.menuPlace.bottom - menu.menuPlace.top, 10 * 12);
  auto* shownEditor = dynamic_cast<IEditorPart*>(page->GetActivePart().Get());
  ASSERT_NE(shownEditor, nullptr);
  // Index 9 is the tenth name in the list, which ties the history's index to the editor really
  // shown.
  EXPECT_EQ(shownEditor->GetEditorInput()->GetName(), u"2. Samuel");

  platform::DestroyWindow(frameWindow);
}

// A delegate that counts its runs.
class CLookUpDelegate : public IEditorActionDelegate {
 public:
  void Run(IAction*) override { ++runs; }
  void SelectionChanged(IAction*, ISelection*) override {}
  void SetActiveEditor(IAction*, IEditorPart*) override {}
  int runs = 0;
};

// While the context menu waits: the first entry is highlighted, then the
// status line and the screen are read, then the entry is chosen.
struct SHelpMenu {
  // Set by the test before the menu opens; the hook reads the text and the picture of the status
  // line through it.
  platform::WindowHandle statusBar = platform::kNoWindow;
  SFrameShown before;
  std::u16string help;
  platform::Image composed;
  int idles = 0;
};
SHelpMenu* g_helpMenu = nullptr;

bool FrameReadHelpAndChoose(uint32_t, platform::WindowHandle window, uint32_t message,
                            platform::WParam, platform::LParam lParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle || g_helpMenu == nullptr) return false;
  // Counts each idle message, since this hook works in two steps. The help appears only after the
  // menu's loop has handled the Down key, so reading it has to wait for the next idle message.
  const int idle = g_helpMenu->idles++;
  if (idle == 0) {
    platform::PostMessage(window, platform::kWmKeyDown, controls::kVkDown, 0);
  } else if (idle == 1) {
    auto* bar =
        dynamic_cast<controls::CStatusBar*>(controls::CControl::FromHandle(g_helpMenu->statusBar));
    if (bar != nullptr) g_helpMenu->help = bar->GetText(0);
    // The status line as it paints now; the display shows it once the
    // menu's loop lets it paint.
    SFrameShown status;
    platform::GetWindowRect(g_helpMenu->statusBar, status.place);
    status.image = platform::CaptureWindow(g_helpMenu->statusBar);
    // The order is what makes the picture right: the old frame, the status line as it is now over
    // its old one, and the pop-up on top.
    g_helpMenu->composed = FrameCompose(
        {g_helpMenu->before, status, FrameReadShown(static_cast<platform::WindowHandle>(lParam))});
    platform::PostMessage(window, platform::kWmKeyDown, controls::kVkReturn, 0);
  }
  return false;
}

// A view's context menu carries what is registered for its menu id; the
// highlighted entry's help shows on the status line while the menu is
// open, and the idle prompt again once it closed.
TEST_F(WorkbenchFrameDisplayTest,
       AContextMenuCarriesItsRegisteredEntryAndTheStatusLineTheHighlightedHelp) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  // Static because the registry keeps the entry for the process. The entry goes on pointing to
  // this delegate, so a repeated run has to count on the same object.
  static const sgutil::TMngPointer<CLookUpDelegate> lookUp(new CLookUpDelegate());
  // The initialiser of a local static runs once, so the entry is registered once however often the
  // test is repeated.
  static const bool registered = [] {
    const sgutil::TMngPointer<ext::CPopupMenuRegistry::CEntry> entry(
        new ext::CPopupMenuRegistry::CEntry());
    entry->id = u"t.frame.popup";
    // Matches the id under which the left view's context menu is registered below; that is how the
    // entry finds its menu.
    entry->targetId = workbenchtest::kLeftView;
    entry->actionContributions = {{u"t.lookUp",
                                   u"&Nachschlagen",
                                   u"t.command.lookUp",
                                   u"additions",
                                   sgutil::TMngPointer<IEditorActionDelegate>(lookUp),
                                   {}}};
    ext::CPopupMenuRegistry::GetInstance()->RegisterEntry(entry);
    return true;
  }();
  ASSERT_TRUE(registered);
  // The delegate outlives a run of the test, so its count has to start anew.
  lookUp->runs = 0;

  sgutil::TMngPointer<CFrameWorkbenchAdvisor> workbenchAdvisor(new CFrameWorkbenchAdvisor());
  workbenchAdvisor->InternalBasicInitialize(
      sgutil::TMngPointer<IWorkbenchConfigurer>(new internal::CWorkbenchConfigurer()));
  internal::CWorkbench workbench(workbenchAdvisor);
  sgutil::TMngPointer<internal::CWorkbenchWindow> window(
      new internal::CWorkbenchWindow(&workbench));
  ext::win32::CWin32Shell& frame = *window->GetShell();
  const platform::WindowHandle frameWindow = frame.GetHandle();
  platform::MoveWindow(frameWindow, 160, 120, 640, 440, false);
  platform::ShowWindow(frameWindow, platform::kSwShow);
  window->FillActionBars(14);
  const sgutil::TMngPointer<internal::CActionBarConfigurer> configurer =
      window->GetActionBarConfigurer();
  configurer->GetCoolBar()->Update(true);
  configurer->GetStatusLine()->SetMessage(u"Bereit");
  configurer->GetStatusLine()->Update(true);
  const sgutil::TMngPointer<IWorkbenchPage> page = window->OpenPage(nullptr);
  ASSERT_NE(page.Get(), nullptr);
  internal::win32::RecalcFrameLayout(frameWindow);

  const sgutil::TMngPointer<IViewPart> view =
      page->FindViewReference(workbenchtest::kLeftView)->GetView(false);
  ASSERT_NE(view.Get(), nullptr);
  page->Activate(view.Get());
  sgutil::TMngPointer<CFrameAction> copy(new CFrameAction(u"t.copy", u"&Kopieren"));
  // The text expected on the status line while this entry is highlighted.
  copy->SetDescription(u"Kopiert die Auswahl");
  sgutil::TMngPointer<CMenuManager> context(new CMenuManager(u"", u"context"));
  context->Add(sgutil::TMngPointer<IAction>(copy));
  // The named spot at which the registered entry joins the menu; it has to match the "additions"
  // given with the contribution.
  context->Add(ContributionItemPtr(new CGroupMarker(u"additions")));
  view->GetSite()->RegisterContextMenu(context.Get(), nullptr);

  const platform::WindowHandle viewWindow =
      dynamic_cast<workbenchtest::CTestView*>(view.Get())->GetWindow();
  platform::Rect viewRect{};
  platform::GetWindowRect(viewWindow, viewRect);
  const platform::Point at{viewRect.left + 20, viewRect.top + 30};
  SHelpMenu menu;
  menu.statusBar = configurer->GetStatusLine()->GetControl()->GetHandle();
  // Read anew right before the menu opens, so the composed picture starts from the current frame.
  menu.before = FrameReadShown(frameWindow);
  g_helpMenu = &menu;
  frame.SetMessageHook(&FrameReadHelpAndChoose);
  frame.TrackContextMenu(context, frameWindow, at, 0);
  g_helpMenu = nullptr;
  frame.SetMessageHook(nullptr);
  // Two idle messages are needed for the hook to get to the step that reads the help and chooses
  // the entry.
  ASSERT_GE(menu.idles, 2);
  testsupport::SaveSurface("appframework-frame-context-help", menu.composed);
  EXPECT_EQ(menu.help, u"Kopiert die Auswahl");
  EXPECT_EQ(copy->runs, 1);
  // The action and the group marker remain. The registered entry was there only while the menu was
  // open, so opening it again does not double the entry.
  EXPECT_EQ(context->GetItems().size(), 2u) << "the registered entry went with the menu";
  // The prompt set before the menu opened has to be back once it has closed.
  EXPECT_EQ(configurer->GetStatusLine()->GetControl()->GetText(0), u"Bereit");

  // The registered entry itself: second in the menu.
  menu = {};
  // The reset cleared the whole record, idle counter included, so the handle and the picture are
  // set again and the hook starts from its first step.
  menu.statusBar = configurer->GetStatusLine()->GetControl()->GetHandle();
  menu.before = FrameReadShown(frameWindow);
  g_helpMenu = &menu;
  frame.SetMessageHook(&FrameReadHelpAndChoose);
  // Waits in the queue until the menu's loop reads it. Together with the Down the hook posts, it
  // moves the highlight to the second entry, which is the registered one.
  platform::PostMessage(frameWindow, platform::kWmKeyDown, controls::kVkDown, 0);
  frame.TrackContextMenu(context, frameWindow, at, 0);
  g_helpMenu = nullptr;
  frame.SetMessageHook(nullptr);
  testsupport::SaveSurface("appframework-frame-context-registered", menu.composed);
  // The delegate ran once and by this choice alone, as the first opening chose the copy action.
  EXPECT_EQ(lookUp->runs, 1);

  platform::DestroyWindow(frameWindow);
}

}  // namespace frame_display_test
}  // namespace appframework
