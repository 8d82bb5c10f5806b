// The synchronization commands: the status pane's icon by the two main
// settings, its redraws and menu, and the Synchronize command over the
// active editor.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/synchronization/synchronizeaction.h"
#include "app/synchronization/synchronizecontributionitem.h"
#include "app/synchronization/synchronizelinkcompoundcontributionitem.h"
#include "app/tests/facadefixture.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/tests/nullpage.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researchpartinterfaces.h"

namespace synchronizecommands_test {
namespace {

using apptest::FacadeTest;

// Counts each call of Update, forced or not, and then passes it on, so the real status line still
// does its work while a test watches it.
class CCountingStatusLine : public appframework::CStatusLineManager {
 public:
  void Update(bool force) override {
    ++updates;
    CStatusLineManager::Update(force);
  }
  int updates = 0;
};

// The pane drawn on white, as the status bar hands it over.
platform::Image DrawnPane(CSynchronizeContributionItem& item) {
  // The surface is exactly as large as the pane, so a point in the returned image is also a point
  // in the pane.
  platform::DeviceContext context(CSynchronizeContributionItem::kPaneWidth, 20);
  sgctls::controls::DrawItemStruct record;
  // The record only borrows the context, which lives until this function returns. The image is
  // returned by value and can be read after that.
  record.context = &context;
  record.rect = {0, 0, CSynchronizeContributionItem::kPaneWidth, 20};
  item.DrawPane(nullptr, record);
  return context.surface;
}

// Drops the top byte, so that two pixels compare by their colour alone: 0xFF1E8C1E and 0x001E8C1E
// both give 0x1E8C1E.
uint32_t Rgb(const platform::Image& image, uint32_t x, uint32_t y) {
  return image.At(x, y) & 0xFFFFFF;
}

class SynchronizeContributionItemTest : public FacadeTest {};

TEST_F(SynchronizeContributionItemTest, ThePaneShowsReceivingAndSendingAsTheSettingsSay) {
  // Points of the icon inside the pane (the icon stands at x 5): the
  // receive arrow's shaft and the send arrow's shaft.
  constexpr uint32_t kReceive[] = {5 + 4, 5};
  // With the icon's offset added, the receive arrow is read at (9, 5) and the send arrow at (15,
  // 10).
  constexpr uint32_t kSend[] = {5 + 10, 10};
  struct SRow {
    bool accept;
    bool automatic;
    uint32_t receive;
    uint32_t send;
  };
  // The four rows show that the settings do not influence each other: the receive colour changes
  // with accept alone and the send colour with automatic alone. Accept off and automatic on, for
  // example, gives a grey receive arrow beside a coloured send arrow.
  const SRow rows[] = {
      {true, true, 0x1e8c1e, 0x1e50c8},
      {false, true, 0x7c7c7c, 0x1e50c8},
      {true, false, 0x1e8c1e, 0x8c8c8c},
      {false, false, 0x7c7c7c, 0x8c8c8c},
  };
  // One item serves all the rows, so colours fixed when it was made would fail as soon as the
  // settings change.
  CSynchronizeContributionItem item(nullptr);
  EXPECT_EQ(item.GetId(), u"Synchronize");
  EXPECT_EQ(item.GetPaneWidth(nullptr), 50);
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::string(row.accept ? "accept" : "no accept") +
                 (row.automatic ? ", automatic" : ""));
    facade.SetSynchAccept(row.accept);
    facade.SetSynchAutomatic(row.automatic);
    const platform::Image pane = DrawnPane(item);
    EXPECT_EQ(Rgb(pane, kReceive[0], kReceive[1]), row.receive);
    EXPECT_EQ(Rgb(pane, kSend[0], kSend[1]), row.send);
    // Left of the icon the pane's background stays.
    EXPECT_EQ(Rgb(pane, 2, 8), 0xFFFFFFu);
  }
}

TEST_F(SynchronizeContributionItemTest, ThePointerFramesTheIconAndAClickOpensTheMenuThere) {
  std::vector<std::pair<int, uint32_t>> menus;
  // The item reports a menu request through this callback, with a menu id and the point packed
  // into one number. Recording the calls lets the test check them without a menu being opened.
  CSynchronizeContributionItem item([&](int id, uint32_t point) {
    menus.emplace_back(id, point);
    return 1;
  });
  // The frame's lower edge below the icon's transparent corner.
  const uint32_t shadow =
      sgctls::controls::GetControlColor(sgctls::controls::kColorBtnShadow) & 0xFFFFFF;
  // The same pixel is read before and after the pointer arrives. Without this first look, a pane
  // that had the frame from the start would pass too.
  EXPECT_NE(Rgb(DrawnPane(item), 13, 13), shadow);
  item.OnMouseMove(nullptr, 0, 10, 5);
  EXPECT_TRUE(item.IsHighlighted());
  EXPECT_EQ(Rgb(DrawnPane(item), 13, 13), shadow);
  item.OnMouseLeave(nullptr);
  EXPECT_FALSE(item.IsHighlighted());

  item.OnContextMenu(nullptr, platform::kNoWindow, 300, 700);
  item.OnContextMenu(nullptr, platform::kNoWindow, -5, 10);
  // The point has y in the upper 16 bits and x in the lower 16. An x of -5 must be cut to 0xFFFB
  // first: widened to 32 bits it would be 0xFFFFFFFB, and its upper bits would overwrite the y of
  // 10.
  EXPECT_EQ(menus, (std::vector<std::pair<int, uint32_t>>{{0, (700u << 16) | 300u},
                                                          {0, (10u << 16) | 0xFFFBu}}));
}

TEST_F(SynchronizeContributionItemTest, SynchronizationChangesUpdateTheStatusLineUntilDisposed) {
  CCountingStatusLine statusLine;
  const appframework::ContributionItemPtr item(new CSynchronizeContributionItem(nullptr));
  statusLine.Add(item);
  // Adding the item may have updated the line already; the count starts afresh so that only the
  // change of setting is measured.
  statusLine.updates = 0;
  facade.SetSynchAccept(false);
  // The facade's setter has to cause at least one update, but how many is left open. The single
  // key written to the store below must cause exactly one.
  EXPECT_GE(statusLine.updates, 1);
  // Keys of the application's node: the synchronization ones only.
  statusLine.updates = 0;
  ApplicationStore()->SetValue(u"SynchHighlight", true);
  EXPECT_EQ(statusLine.updates, 1);
  // Another key of the same store and a change of another category follow without the counter
  // being reset, so the 1 below is still the update for SynchHighlight.
  ApplicationStore()->SetValue(u"ReadAloudActivated", true);
  facade.FirePreferenceCategoryChanged(u"Text");
  EXPECT_EQ(statusLine.updates, 1);

  // The status line and this test still hold the item, so it is Dispose and not destruction that
  // has to end the updates. Both routes, the facade and the store, are tried again afterwards.
  item->Dispose();
  statusLine.updates = 0;
  facade.SetSynchAccept(true);
  ApplicationStore()->SetValue(u"SynchHighlight", false);
  EXPECT_EQ(statusLine.updates, 0);
}

TEST_F(SynchronizeContributionItemTest, TheStatusLineWithThePaneOnTheDisplay) {
  // Declared before the shell and the status line, so that it is destroyed after them: locals go
  // in reverse order, and the windows need their display until the end.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  facade.SetSynchAccept(true);
  facade.SetSynchAutomatic(false);
  appframework::ext::win32::CWin32Shell shell;
  ASSERT_TRUE(shell.Create(u"frame", platform::kWsVisible, {0, 0, 320, 120}, platform::kNoWindow));
  appframework::CStatusLineManager statusLine;
  const appframework::ContributionItemPtr item(new CSynchronizeContributionItem(nullptr));
  statusLine.Add(item);
  // The control is created inside the shell's window, so the shell must exist by now. The item is
  // already in the line at this point.
  statusLine.CreateControl(shell.GetHandle());
  statusLine.SetMessage(u"Bereit");
  statusLine.Update(true);
  // Painting happens through messages after the update, so the window is read once it has been
  // painted. The picture is saved for looking at, and only its width is checked.
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(shell.GetHandle());
  testsupport::SaveSurface("synchronizestatusitem", shown);
  EXPECT_EQ(shown.width, 320u);
  item->Dispose();
}

// An editor whose site's bars hold the Synchronize handler it is given.
class CActionBars : public appframework::IActionBars2 {
 public:
  void ClearGlobalActionHandlers() override { handler = {}; }
  sgutil::TMngPointer<appframework::IAction> GetGlobalActionHandler(
      const std::u16string& id) override {
    // Other ids get an empty pointer, so an action that asked for its handler under a different id
    // would stay disabled.
    return id == u"Synchronize" ? handler : sgutil::TMngPointer<appframework::IAction>();
  }
  sgutil::TMngPointer<appframework::IMenuManager> GetMenuManager() override { return {}; }
  sgutil::TMngPointer<appframework::IStatusLineManager> GetStatusLineManager() override {
    return {};
  }
  sgutil::TMngPointer<appframework::IToolBarManager> GetToolBarManager() override { return {}; }
  // Ignores the id: whatever is set here is later handed out for "Synchronize".
  void SetGlobalActionHandler(const std::u16string&,
                              const sgutil::TMngPointer<appframework::IAction>& h) override {
    handler = h;
  }
  void UpdateActionBars() override {}
  sgutil::TMngPointer<appframework::ICoolBarManager> GetCoolBarManager() override { return {}; }
  sgutil::TMngPointer<appframework::IAction> handler;
};

// A site that has nothing to give but its action bars, the one thing the action needs from it on
// the way to the handler.
class CEditorSite : public appframework::IEditorSite {
 public:
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  appframework::IWorkbenchPage* GetPage() override { return nullptr; }
  appframework::ISelectionProvider* GetSelectionProvider() override { return nullptr; }
  appframework::ext::win32::CWin32Composite* GetShell() override { return nullptr; }
  appframework::IWorkbenchWindow* GetWorkbenchWindow() override { return nullptr; }
  void SetSelectionProvider(appframework::ISelectionProvider*) override {}
  std::u16string GetId() override { return {}; }
  sgutil::TMngPointer<appframework::IKeyBindingService> GetKeyBindingService() override {
    return {};
  }
  std::u16string GetPluginId() override { return {}; }
  std::u16string GetRegisteredName() override { return {}; }
  void RegisterContextMenu(const std::u16string&, appframework::IMenuManager*,
                           appframework::ISelectionProvider*) override {}
  void RegisterContextMenu(appframework::IMenuManager*,
                           appframework::ISelectionProvider*) override {}
  void UnregisterContextMenu(appframework::IMenuManager*) override {}
  sgutil::TMngPointer<appframework::IActionBars2> GetActionBars() override { return bars; }
  sgutil::TMngPointer<appframework::IActionBars2> bars;
};

class CEditor : public appframework::IEditorPart,
                public ureappframework::IResearchSynchronizationSource {
 public:
  void* GetAdapter(const std::type_info& type) override {
    // The flag takes the adapter away while the object still implements the interface, so one
    // editor can play both a source and an editor that cannot publish.
    if (type == typeid(ureappframework::IResearchSynchronizationSource) && synchronizes) {
      // The result travels as void*, which forgets its type, so it has to point at the interface's
      // own part of this object. With two base classes that address can differ from this, and a
      // caller casting back from a plain this would then use the wrong part.
      return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
    }
    return nullptr;
  }
  // Keeps the kinds in the order of the calls, so a test sees both how often it was asked and with
  // what.
  void Synchronize(int32_t kind) override { kinds.push_back(kind); }
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return {}; }
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override { return site; }
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>&,
            const sgutil::TMngPointer<appframework::IEditorInput>&) override {}
  void AddPropertyListener(appframework::IPropertyListener*) override {}
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void Dispose() override {}
  sgutil::TMngPointer<appframework::IWorkbenchPartSite> GetSite() override { return site; }
  std::u16string GetTitle() override { return {}; }
  sgutil::TMngPointer<appframework::CImage> GetTitleImage() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  void RemovePropertyListener(appframework::IPropertyListener*) override {}
  void SetFocus() override {}
  std::u16string GetContentDescription() override { return {}; }
  std::u16string GetPartName() override { return {}; }
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

  sgutil::TMngPointer<appframework::IEditorSite> site;
  bool synchronizes = true;
  std::vector<int32_t> kinds;
};

// A page with a replaceable active editor, empty until a test sets one; the rest comes from the
// null page.
class CPage : public appframework::testpages::CNullWorkbenchPage {
 public:
  sgutil::TMngPointer<appframework::IEditorPart> GetActiveEditor() override { return editor; }
  sgutil::TMngPointer<appframework::IEditorPart> editor;
};

// A window that knows its active page and nothing else. It drops the listeners it is given, so no
// one is told when a test changes the page or the editor.
class CWindow : public appframework::IWorkbenchWindow {
 public:
  sgutil::TMngPointer<appframework::IWorkbenchPage> GetActivePage() override { return page; }
  void AddPageListener(appframework::IPageListener*) override {}
  void AddPerspectiveListener(appframework::IPerspectiveListener*) override {}
  void RemovePageListener(appframework::IPageListener*) override {}
  void RemovePerspectiveListener(appframework::IPerspectiveListener*) override {}
  bool Close() override { return true; }
  appframework::ext::win32::CWin32Shell* GetShell() override { return nullptr; }
  appframework::IWorkbench* GetWorkbench() override { return nullptr; }
  bool IsApplicationMenu(const std::u16string&) override { return false; }
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenPage(const std::u16string&,
                                                             appframework::IAdaptable*) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenPage(appframework::IAdaptable*) override {
    return {};
  }
  void Run(bool, bool, const sgutil::TMngPointer<appframework::IRunnableWithProgress>&) override {}
  void SetActivePage(const sgutil::TMngPointer<appframework::IWorkbenchPage>&) override {}
  sgutil::TMngPointer<appframework::IWorkbenchPage> page;
};

// Replaces where the action finds its window, so the search starts at the test's own objects. The
// pointer is empty at first, which stands for having no active window.
class CWindowSynchronizeAction : public CSynchronizeAction {
 public:
  sgutil::TMngPointer<appframework::IWorkbenchWindow> window;

 protected:
  sgutil::TMngPointer<appframework::IWorkbenchWindow> GetActiveWindow() const override {
    return window;
  }
};

TEST(SynchronizeAction, FollowsTheActiveEditorsHandlerAndAsksItsSourceToPublish) {
  // The fakes form a chain: window, page, editor, site, bars, handler. Each is owned by the
  // managed pointer of the one before it, and the raw pointers stay usable to change a link midway
  // because the action holds the window from the first assignment on.
  auto* bars = new CActionBars;
  auto* site = new CEditorSite;
  site->bars = sgutil::TMngPointer<appframework::IActionBars2>(bars);
  auto* editor = new CEditor;
  editor->site = sgutil::TMngPointer<appframework::IEditorSite>(site);
  auto* page = new CPage;
  auto* window = new CWindow;
  window->page = sgutil::TMngPointer<appframework::IWorkbenchPage>(page);

  CWindowSynchronizeAction action;
  EXPECT_EQ(action.GetId(), u"Synchronize");
  EXPECT_EQ(action.GetActionDefinitionId(), u"Synchronize");
  // Each missing link of the chain: disabled, and running does nothing.
  EXPECT_FALSE(action.IsEnabled());
  action.window = sgutil::TMngPointer<appframework::IWorkbenchWindow>(window);
  EXPECT_FALSE(action.IsEnabled());
  page->editor = sgutil::TMngPointer<appframework::IEditorPart>(editor);
  EXPECT_FALSE(action.IsEnabled());
  const sgutil::TMngPointer<appframework::IAction> handler(
      new appframework::CAction(u"Synchronisieren"));
  // Set directly on the fake, without telling the action. IsEnabled must therefore walk the chain
  // again at each call; an answer remembered from before would still be false.
  bars->handler = handler;
  EXPECT_TRUE(action.IsEnabled());
  // The chain is complete now, so the action's state is the handler's own.
  handler->SetEnabled(false);
  EXPECT_FALSE(action.IsEnabled());

  // Running makes the process's synchronizer: a block of this test
  // program's own (as the receiver's tests name it), never the user's.
  setenv("SG_SYNCHRONIZER_SCOPE", ("app-tests-" + std::to_string(getpid())).c_str(), 1);
  // The handler is still disabled here, yet the editor is asked once, with kind 0: running depends
  // on the editor's source and not on the handler's enabled state.
  action.Run();
  EXPECT_EQ(editor->kinds, (std::vector<int32_t>{0}));
  // The editor no longer offers itself as a source, so the second run must leave the count at one.
  editor->synchronizes = false;
  action.Run();
  EXPECT_EQ(editor->kinds.size(), 1u);
}

TEST(SynchronizeLinkCompoundContributionItem, EntriesCarryTheLinkCommandAndItsPicture) {
  CSynchronizeLinkCompoundContributionItem item;
  EXPECT_EQ(item.GetItemCommandId(), 32999u);
  const auto image = item.GetItemImageDescriptor();
  // Ends the test on a missing descriptor, since the next check calls through it. That check then
  // makes the image, because a descriptor alone does not show that its picture can be loaded.
  ASSERT_NE(image.Get(), nullptr);
  EXPECT_NE(image->CreateImage().Get(), nullptr);
}

}  // namespace
}  // namespace synchronizecommands_test
