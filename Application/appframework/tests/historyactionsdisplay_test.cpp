// The Back command's drop-down on a real display: it lists the places
// before the current one, nearest first, and choosing one moves the
// history there once the menu is gone.

#include <gtest/gtest.h>

#include <string>

#include "appframework/actions/historyactions.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace historyactionsdisplay_test {

namespace controls = sgctls::controls;

constexpr char16_t kBookEditor[] = u"t.editor.book";

class CBookInput : public IEditorInput {
 public:
  explicit CBookInput(std::u16string name) : name(std::move(name)) {}
  // Two inputs are the same place when their titles match, even if they are different objects. A
  // null or an input of another class fails the cast and counts as different.
  bool Equals(IEditorInput* other) override {
    auto* same = dynamic_cast<CBookInput*>(other);
    return same != nullptr && same->name == name;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return name; }
  std::u16string GetToolTipText() override { return name; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  std::u16string name;
};

class CBookEditor : public CWorkbenchPart, public IEditorPart {
 public:
  // Stores the site and input that the getters hand back later. GetEditorSite casts the stored
  // part site down again, so it depends on Init having received an IEditorSite.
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

// The menu as it waited for input; then the third entry is chosen.
std::string g_backMenuShot;
platform::Image g_backMenuPicture;
// Runs as the shell's message hook while the menu's own loop has control, which is where a test
// can still act on an open menu. A non-empty g_backMenuShot arms it for one shot.
bool HistoryShootAndChoose(uint32_t, platform::WindowHandle window, uint32_t message,
                           platform::WParam, platform::LParam lParam, platform::LResult*) {
  // Windows sends this message when a menu's loop runs out of input, so by then the menu is up.
  // Its lParam carries the window handle that is photographed.
  if (message != controls::kWmEnterIdle || g_backMenuShot.empty()) return false;
  g_backMenuPicture =
      testsupport::ReadDisplayedWindowWhenPainted(static_cast<platform::WindowHandle>(lParam));
  testsupport::SaveSurface(g_backMenuShot, g_backMenuPicture);
  // Clearing the name disarms the hook, so a later idle message does not post the keys a second
  // time. The test also reads the empty name as proof that the menu appeared.
  g_backMenuShot.clear();
  // The keys are posted, not sent, so the menu loop picks them up after this hook returns. With
  // nothing highlighted at first, three Downs reach the third entry and Return chooses it.
  for (int i = 0; i < 3; ++i)
    platform::PostMessage(window, platform::kWmKeyDown, controls::kVkDown, 0);
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkReturn, 0);
  return false;
}

class HistoryActionsDisplayTest : public WorkbenchTest {};

TEST_F(HistoryActionsDisplayTest, TheBackDropDownListsThePlacesAndGoesToTheChosenOne) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  // The extension registry is a shared instance, so the editor is registered just when no earlier
  // test has done so.
  if (parts->GetName(kBookEditor).empty()) {
    parts->RegisterPart(kBookEditor, u"Buch", u"",
                        ext::CWorkbenchPartExtensions::Instantiator(
                            new ext::TDynamicInstantiatorImpl<CBookEditor, IWorkbenchPart>()));
  }
  CScopedPreferenceStore store(sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                               u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
  // The history needs fifteen separate places, so editor reuse is turned off before the workbench
  // is created.
  store.SetValue(u"REUSE_OPEN_EDITORS", false);
  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  const sgutil::TMngPointer<IWorkbenchWindow> window =
      CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  auto* page = dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get());
  ASSERT_NE(page, nullptr);

  const char16_t* books[] = {u"Genesis",       u"Exodus",     u"Levitikus", u"Numeri",
                             u"Deuteronomium", u"Josua",      u"Richter",   u"Rut",
                             u"1. Samuel",     u"2. Samuel",  u"1. Könige", u"2. Könige",
                             u"1. Chronik",    u"2. Chronik", u"Esra"};
  auto& history = page->GetNavigationHistory();
  for (const char16_t* book : books) {
    const auto editor =
        page->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CBookInput(book)), kBookEditor);
    history.MarkLocation(editor.Get());
  }
  // Fifteen books fill the indexes 0 to 14 with the last one active, so two steps back lead to 14
  // - 2 = 12, "1. Chronik". Two places then lie ahead and must not appear in the Back menu.
  history.NavigateBy(-2);
  ASSERT_EQ(history.GetActiveIndex(), 12);

  const sgutil::TMngPointer<IAction> back =
      CActionFactory::Find(u"backwardHistory")->Create(window.Get());
  ASSERT_TRUE(back->IsEnabled());
  auto* creator = dynamic_cast<internal::CHistoryMenuCreator*>(back->GetMenuCreator().Get());
  ASSERT_NE(creator, nullptr);
  const platform::MenuHandle menu = creator->GetMenu(window->GetShell()->GetHandle());
  ASSERT_NE(menu, platform::kNoMenu);
  // Twelve places lie before index 12, but the menu stops at ten entries.
  EXPECT_EQ(platform::GetMenuItemCount(menu), 10);

  // Shown as the window shows a drop-down: under the button, the chosen
  // entry run, then the creator disposed.
  ext::win32::CWin32Shell shell;
  ASSERT_TRUE(shell.Create(u"Quillan", platform::kWsPopup | platform::kWsVisible,
                           {40, 40, 440, 300}, platform::kNoWindow));
  shell.SetMessageHook(&HistoryShootAndChoose);
  g_backMenuShot = "appframework-history-back-dropdown";
  // The call returns once the menu has closed. The chosen action is held in its own pointer, so it
  // can still be read after the creator is disposed.
  const sgutil::TMngPointer<IAction> chosen =
      shell.TrackContextMenu(creator->GetMenuManager(), shell.GetHandle(), {80, 80}, 0);
  creator->Dispose();
  EXPECT_TRUE(g_backMenuShot.empty()) << "the menu was shown";
  ASSERT_GT(g_backMenuPicture.width, 0u);
  ASSERT_NE(chosen.Get(), nullptr);
  EXPECT_EQ(chosen->GetText(), u"2. Samuel");  // the third place back from "1. Chronik"
  // The move is still waiting in the display's queue and happens here. From index 12 the entries
  // are 11, 10 and 9, so the third one ends at index 9.
  ASSERT_TRUE(CDisplay::GetDefault()->DispatchPending());
  EXPECT_EQ(history.GetActiveIndex(), 9);
  EXPECT_EQ(history.GetCurrentLocation()->GetText(), u"2. Samuel");
  dynamic_cast<CActionFactory::IWorkbenchAction*>(back.Get())->Dispose();
}

}  // namespace historyactionsdisplay_test
}  // namespace appframework::workbenchtest
