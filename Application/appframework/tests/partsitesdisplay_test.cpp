// Action bars on a real display: a view fills the tool bar its site gave
// it, and an editor kind's contributor puts a menu into the window's menu
// bar and its tool bar into the window's cool bar.

#include <gtest/gtest.h>

#include "appframework/actions/action.h"
#include "appframework/layout/editorpane.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editoractionbarcontributor.h"
#include "appframework/parts/editorreference.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/parts/viewreference.h"
#include "appframework/plugins/editorregistry.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/sgtoolbar.h"
#include "surfacecheck/surfacecheck.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

constexpr char16_t kToolBarView[] = u"t.view.toolbar";
constexpr char16_t kContributedEditor[] = u"t.editor.contributed";
constexpr char16_t kToolBarPerspective[] = u"t.perspective.toolbar";

// A tool bar of its own above a blue block.
class CToolBarView : public CViewPart {
 public:
  CToolBarView() : m_window(0x00C08040) { SetPartName(u"Werkzeuge"); }
  // The tool bar is sized first because its height decides where the block begins: a bar 26 high
  // puts the block from 26 to 826. No layout is set, so both keep these sizes and the pane clips
  // what does not fit. The site's tool bar manager has to be a CToolBarManager, as the cast is not
  // checked.
  void CreatePartControl(ext::win32::CWin32Composite* parent) override {
    auto* toolBar =
        dynamic_cast<CToolBarManager*>(GetViewSite()->GetActionBars()->GetToolBarManager().Get());
    bar = toolBar->CreateControl(parent->GetHWND());
    bar->LoadToolBar(300, 0);
    const sggui::CSize size = bar->CalcFixedLayout(false, true);
    platform::MoveWindow(bar->GetHandle(), 0, 0, size.cx, size.cy, false);
    m_window.CreateControl(0, platform::kWsChild | platform::kWsVisible,
                           {0, size.cy, 600, 800 + size.cy}, parent->GetHWND(), 1);
  }
  void SetFocus() override {}
  // The view's own window goes before the base class does its part of the disposal.
  void Dispose() override {
    m_window.DestroyControl();
    CViewPart::Dispose();
  }
  // Lets the test reach the bar through the view. It is null until CreatePartControl has run, and
  // this class does not delete it.
  sgctls::CSGToolBar* bar = nullptr;

 private:
  CTestViewWindow m_window;
};

// Fills its pane with a warm colour.
class CContributedEditor : public ext::win32::CMFCAbstractEditorPart {
 public:
  CContributedEditor() : m_window(0x0060A0E0) { SetPartName(u"Dokument"); }
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    SetInput(input);
  }
  // The fill layout stretches the 10 by 10 child over the pane as soon as Layout runs. SetControl
  // then ties the editor to the composite, which the base class part of Dispose gives up again.
  void CreatePartControl(ext::win32::CWin32Composite* parent) override {
    parent->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout()));
    m_window.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 10, 10},
                           parent->GetHWND(), 1);
    parent->Layout(true);
    SetControl(parent);
  }
  void SetFocus() override {}
  void Dispose() override {
    m_window.DestroyControl();
    CMFCAbstractEditorPart::Dispose();
  }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  CTestViewWindow m_window;
};

// A "Dokument" menu for the menu bar, and the kind's tool bar as a band of
// the cool bar.
class CDocumentContributor : public CEditorActionBarContributor {
 public:
  // The test looks for this menu by its full text, including the ampersand that marks the access
  // key, as the last entry of the window's menu.
  void ContributeToMenu(const sgutil::TMngPointer<IMenuManager>& menuBar) override {
    sgutil::TMngPointer<CMenuManager> document(new CMenuManager(u"&Dokument", u"document"));
    document->Add(sgutil::TMngPointer<IAction>(new CAction(u"&Drucken")));
    menuBar->Add(ContributionItemPtr(document));
  }
  // Uses GetActionBars, so the contributor must already hold its bars when the hooks are called.
  // The cool bar's control must exist too, because the tool bar's window is created as its child;
  // CBarsAdvisor sees to that when it builds the window. The bar is created and loaded before
  // AddToolBar turns it into a band.
  void ContributeToCoolBar(const sgutil::TMngPointer<ICoolBarManager>& coolBar) override {
    const sgutil::TMngPointer<IToolBarManager> toolBar = GetActionBars()->GetToolBarManager();
    auto* manager = dynamic_cast<CCoolBarManager*>(coolBar.Get());
    sgctls::CSGToolBar* bar = dynamic_cast<CToolBarManager*>(toolBar.Get())
                                  ->CreateControl(manager->GetControl()->GetHandle());
    bar->LoadToolBar(300, 0);
    coolBar->AddToolBar(toolBar);
  }
};

class CToolBarPerspective : public IPerspectiveFactory {
 public:
  // The view takes a 0.35 share to the left of the editor area, which leaves the larger part to
  // the editor.
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(kToolBarView, kLayoutLeft, 0.35f, layout->GetEditorArea());
  }
};

// A window with a menu bar drawn by its control, a cool bar and a status
// line.
class CBarsAdvisor : public CRecordingAdvisor {
 public:
  // Makes the workbench open with this perspective, so the view already exists when the test looks
  // it up with FindView.
  CBarsAdvisor() { initialPerspective = kToolBarPerspective; }
  // The advisor owns the menu handle. Windows destroys a menu together with the window it is
  // assigned to, so the test has to take the menu off the frame before this runs, or the handle
  // would be destroyed twice.
  ~CBarsAdvisor() override {
    if (menu != platform::kNoMenu) platform::DestroyMenu(menu);
  }
  // The menu and the three bars are created before the page composite. The cool bar's control is
  // therefore there by the time an editor's contributor wants to add a band to it.
  internal::win32::CMFCPageComposite* CreateWindowContents(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer,
      ext::win32::CWin32Shell* shell) override {
    menu = platform::CreateMenu();
    platform::SetMenu(shell->GetHandle(), menu);
    menuBar.Create(shell->GetHandle(), internal::win32::kMenuBarId);
    configurer->CreateCoolBarControl(shell->GetHandle());
    configurer->CreateStatusLineControl(shell->GetHandle());
    return configurer->CreatePageComposite(shell);
  }

  platform::MenuHandle menu = platform::kNoMenu;
  sgctls::controls::CMenuBar menuBar;
};

// The registries last for the whole process. All the entries are made together, so finding the
// first id is enough to know that the rest are there.
void RegisterBarsParts() {
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  if (!parts->GetName(kToolBarView).empty()) return;
  parts->RegisterPart(kToolBarView, u"Werkzeuge", u"",
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CToolBarView, IWorkbenchPart>()));
  parts->RegisterPart(kContributedEditor, u"Dokument", u"",
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CContributedEditor, IWorkbenchPart>()));
  // Ties the contributor to the editor's id. This is how opening an editor of this kind leads to a
  // filled menu and cool bar without the editor doing anything for it.
  ext::CEditorRegistry::GetInstance()->RegisterEditor(
      kContributedEditor, {}, u"Dokument", false, false, false,
      ext::ContributorInstantiator(
          new ext::TDynamicInstantiatorImpl<CDocumentContributor, IEditorActionBarContributor>()),
      {});
  ext::CPerspectiveRegistry::GetInstance()->RegisterPerspective(
      kToolBarPerspective, u"Werkzeuge", u"", {},
      sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
          new ext::TDynamicInstantiatorImpl<CToolBarPerspective, IPerspectiveFactory>()));
}

class CBarsInput : public IEditorInput {
 public:
  // Only the same object counts as equal, whatever its name.
  bool Equals(IEditorInput* other) override { return other == this; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  bool Exists() override { return true; }
  std::u16string GetName() override { return u"Dokument"; }
  std::u16string GetToolTipText() override { return {}; }
};

class PartSitesDisplayTest : public WorkbenchTest {};

TEST_F(PartSitesDisplayTest, AViewShowsItsToolBarAndAnEditorsContributorFillsTheWindowsBars) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  RegisterBarsParts();
  // Two pointers to one object: the fixture's advisor starts the workbench, while bars keeps the
  // concrete type through which the test gets at the menu handle.
  const sgutil::TMngPointer<CBarsAdvisor> bars(new CBarsAdvisor());
  advisor = bars;

  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  auto* page = dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get());
  ASSERT_NE(page, nullptr);
  const platform::WindowHandle frame = window->GetShell()->GetHandle();
  // A fixed place and size keep the layout the same from run to run. The frame is away from the
  // screen's origin, so a mistake in converting screen to image coordinates would show.
  platform::MoveWindow(frame, 100, 80, 760, 520, false);
  platform::ShowWindow(frame, platform::kSwShow);
  const sgutil::TMngPointer<internal::CActionBarConfigurer> configurer =
      dynamic_cast<internal::CWorkbenchWindow*>(window.Get())->GetActionBarConfigurer();
  // Connects the menu bar's manager to the handle the advisor made. The contributed menu then ends
  // up in bars->menu, where the checks below look for it.
  configurer->GetMenuBar()->AttachMenu(bars->menu);
  configurer->GetMenuBar()->SetMenuBound(false);

  // The view in the perspective has its own tool bar in its pane.
  const sgutil::TMngPointer<IViewPart> view = page->FindView(kToolBarView);
  ASSERT_NE(view.Get(), nullptr);
  // The static cast holds because kToolBarView is registered with CToolBarView as its class.
  sgctls::CSGToolBar* viewBar = static_cast<CToolBarView*>(view.Get())->bar;
  ASSERT_NE(viewBar, nullptr);
  // Tool bar 300 has three buttons. The editor's bar is loaded from the same resource and has to
  // show the same number.
  EXPECT_EQ(viewBar->GetButtonCount(), 3);

  // The editor's site brings the page's bars of its kind, which the
  // contributor filled; the editor publishes them.
  const auto reference = internal::CEditorReference::Create(
      page, page->GetCompositeWindow(), kContributedEditor, u"Dokument", {},
      sgutil::TMngPointer<IEditorInput>(new CBarsInput()), u"");
  const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(true);
  ASSERT_NE(editor.Get(), nullptr);
  // The editor's bars are updated first, then the window's menu bar writes its entries out. Both
  // have to happen before the menu is counted.
  editor->GetEditorSite()->GetActionBars()->UpdateActionBars();
  configurer->GetMenuBar()->Update(true);
  const sgutil::TMngPointer<internal::CEditorStack> stack = page->GetEditorArea()->GetEditorStack();
  ASSERT_NE(stack.Get(), nullptr);
  stack->AddEditor(sgutil::TMngPointer<IPresentablePart>(reference->GetPresentablePart()));
  // Laid out from the outside in. The cool bar has gained a band, which changes the room left in
  // the frame; the page then fits into that room, and the stack places its selected part last.
  internal::win32::RecalcFrameLayout(frame);
  page->LayoutPage();
  stack->SetBounds(stack->GetBounds());

  // The contributed menu is expected at the end, at position count - 1; with a single entry that
  // is position 0. The check before it keeps the position from becoming negative.
  ASSERT_GE(platform::GetMenuItemCount(bars->menu), 1);
  EXPECT_EQ(platform::GetMenuString(bars->menu, platform::GetMenuItemCount(bars->menu) - 1),
            u"&Dokument");
  CCoolBarManager* coolBar = configurer->GetCoolBar().Get();
  ASSERT_GE(coolBar->GetControl()->GetBandCount(), 1);
  // Goes from the band's window handle back to the control object. If the window has no such
  // object, or one of another class, the result is null and the test stops before using it.
  auto* editorBar = dynamic_cast<sgctls::CSGToolBar*>(
      sgctls::controls::CControl::FromHandle(coolBar->GetControl()->GetBandWindow(0)));
  ASSERT_NE(editorBar, nullptr);
  EXPECT_EQ(editorBar->GetButtonCount(), 3);

  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(frame);
  ASSERT_GT(shown.width, 0u);
  testsupport::SaveSurface("appframework-view-toolbar-and-editor-bars", shown);

  // The view's tool bar and the cool bar's band are on the screen, inside
  // the frame.
  platform::Rect frameRect{};
  platform::GetWindowRect(frame, frameRect);
  // A width above 20 shows that each bar was really laid out and not left empty. The left and
  // bottom edges are compared with the frame, as both rectangles are in screen coordinates.
  for (const platform::WindowHandle bar : {viewBar->GetHandle(), editorBar->GetHandle()}) {
    platform::Rect place{};
    platform::GetWindowRect(bar, place);
    EXPECT_TRUE(platform::IsWindowVisible(bar));
    EXPECT_GT(place.right - place.left, 20);
    EXPECT_GE(place.left, frameRect.left);
    EXPECT_LE(place.bottom, frameRect.bottom);
  }
  // The editor's colour fills the middle of its pane.
  platform::Rect paneRect{};
  platform::GetWindowRect(reference->GetEditorPane()->GetExistingControl()->GetHWND(), paneRect);
  // With the frame's left edge at 100, a pane from 400 to 840 has its middle at 620 on the screen
  // and at 520 in the image. A negative result would wrap round to a huge number and fail the
  // checks below.
  const auto x = static_cast<uint32_t>((paneRect.left + paneRect.right) / 2 - frameRect.left);
  const auto y = static_cast<uint32_t>((paneRect.top + paneRect.bottom) / 2 - frameRect.top);
  ASSERT_LT(x, shown.width);
  ASSERT_LT(y, shown.height);
  // The mask drops the top byte, so only the three colour channels are compared. The value is the
  // editor's 0x0060A0E0 with its channels reversed.
  EXPECT_EQ(shown.At(x, y) & 0xFFFFFF, 0xE0A060u) << std::hex << shown.At(x, y);

  stack->RemoveEditor(sgutil::TMngPointer<IPresentablePart>(reference->GetPresentablePart()));
  reference->ReleaseEditor();
  // Takes the menu off the frame so that closing the window does not destroy it; the advisor's
  // destructor does that.
  platform::SetMenu(frame, platform::kNoMenu);
}

}  // namespace
}  // namespace appframework::workbenchtest
