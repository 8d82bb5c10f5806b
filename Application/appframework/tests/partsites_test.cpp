// Part sites, the view and editor action bars, the editor action-bar
// contributor and the editor part bases, without a workbench.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/abstracteditorpart.h"
#include "appframework/parts/editoractionbarcontributor.h"
#include "appframework/parts/editorpart.h"
#include "appframework/parts/editorpartactionbars.h"
#include "appframework/parts/editorsite.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/parts/viewpartactionbars.h"
#include "appframework/parts/viewsite.h"
#include "platform/windows/window.h"

namespace appframework {
namespace {

using SitesLog = std::vector<std::string>;

// The secondary id "2" and the registered name "Site view" are read back by the first test. The
// null pointers are enough because these tests only use the site's ids, adapters and context
// menus.
sgutil::TMngPointer<internal::CViewSite> MakeViewSite() {
  return sgutil::TMngPointer<internal::CViewSite>(
      new internal::CViewSite(nullptr, nullptr, nullptr, u"v.site", u"2", u"Site view", u"p", {}));
}

// The counterpart for editors, which takes no secondary id. The tests rely on it having no key
// binding service when it is built from null pointers.
sgutil::TMngPointer<internal::CEditorSite> MakeEditorSite() {
  return sgutil::TMngPointer<internal::CEditorSite>(
      new internal::CEditorSite(nullptr, nullptr, nullptr, u"e.site", u"Doc", u"p", {}));
}

// GetAdapter returns a void pointer, which a caller casts straight back to the interface it asked
// for. With several base classes each interface may lie at a different address in the object, so
// the table holds the exact static_cast result for each one, and not just whether an answer came.
// A null entry means the site must refuse that type, as both do for IAdaptable.
TEST(PartSites, EachSiteAnswersItsOwnKindsOnly) {
  const auto view = MakeViewSite();
  const auto editor = MakeEditorSite();
  const struct {
    const std::type_info& type;
    void* view;
    void* editor;
  } cases[] = {
      {typeid(IWorkbenchSite), static_cast<IWorkbenchSite*>(view.Get()),
       static_cast<IWorkbenchSite*>(editor.Get())},
      {typeid(IWorkbenchPartSite), static_cast<IWorkbenchPartSite*>(view.Get()),
       static_cast<IWorkbenchPartSite*>(editor.Get())},
      {typeid(IViewSite), static_cast<IViewSite*>(view.Get()), nullptr},
      {typeid(IEditorSite), nullptr, static_cast<IEditorSite*>(editor.Get())},
      {typeid(IAdaptable), nullptr, nullptr},
  };
  for (const auto& each : cases) {
    // Names the type in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(each.type.name());
    EXPECT_EQ(view->GetAdapter(each.type), each.view);
    EXPECT_EQ(editor->GetAdapter(each.type), each.editor);
  }
  EXPECT_EQ(view->GetSecondaryId(), u"2");
  EXPECT_EQ(view->GetRegisteredName(), u"Site view");
  EXPECT_EQ(editor->GetKeyBindingService().Get(), nullptr);
}

// Does nothing on purpose: the site only has to keep and return its address, so two instances are
// enough to tell which registration won.
class CSitesSelection : public ISelectionProvider {
 public:
  void AddSelectionChangedListener(ISelectionChangedListener*) override {}
  sgutil::TMngPointer<ISelection> GetSelection() override { return {}; }
  void RemoveSelectionChangedListener(ISelectionChangedListener*) override {}
  void SetSelection(const sgutil::TMngPointer<ISelection>&) override {}
};

// Both sites keep their context menus the same way; the view site as well
// as the editor site disposes them.
template <class Site>
void CheckContextMenus(const sgutil::TMngPointer<Site>& site) {
  // The managers are locals, while the caller's temporary site lives until this function has
  // returned. The site is therefore disposed in here, while the menus it points to still exist.
  CSitesSelection first;
  CSitesSelection second;
  CMenuManager own;
  CMenuManager named;
  CMenuManager unregistered;
  site->RegisterContextMenu(&own, &first);
  site->RegisterContextMenu(&own, &second);  // keeps the id, replaces the provider
  site->RegisterContextMenu(u"m.named", &named, &first);
  // A second registration with an explicit id moves the menu to that id, so "m.renamed" is the
  // answer below. Registering without an id, as for own, leaves the menu under the site's id.
  site->RegisterContextMenu(u"m.renamed", &named, &second);
  EXPECT_EQ(site->GetContextMenuId(&own), site->GetId());
  EXPECT_EQ(site->GetContextMenuSelectionProvider(site->GetId()), &second);
  EXPECT_EQ(site->GetContextMenuId(&named), u"m.renamed");
  // An empty id is the answer for a menu the site does not know. The same answer shows below that
  // a menu was forgotten.
  EXPECT_EQ(site->GetContextMenuId(&unregistered), u"");
  // A menu made for one showing is forgotten when it goes: the site never
  // disposes it, and its id keeps no provider.
  CMenuManager once;
  site->RegisterContextMenu(u"m.once", &once, &first);
  site->UnregisterContextMenu(&once);
  EXPECT_EQ(site->GetContextMenuId(&once), u"");
  EXPECT_EQ(site->GetContextMenuSelectionProvider(u"m.once"), nullptr);
  site->UnregisterContextMenu(&unregistered);  // never registered: nothing happens

  // Only menus that are still registered are disposed with the site. That is own and named; once
  // was taken out before and unregistered never went in, so both must survive.
  site->Dispose();
  EXPECT_FALSE(once.IsDisposed());
  EXPECT_TRUE(own.IsDisposed());
  EXPECT_TRUE(named.IsDisposed());
  EXPECT_FALSE(unregistered.IsDisposed());
  EXPECT_EQ(site->GetContextMenuId(&own), u"");
  EXPECT_EQ(site->GetContextMenuSelectionProvider(site->GetId()), nullptr);
  // A second Dispose finds no menus left and has to pass without harm.
  site->Dispose();
}

TEST(PartSites, ContextMenusKeepTheirFirstIdAndGoWithTheSite) {
  {
    // Both runs go through the same template and would report the same lines, so the trace says
    // which kind of site failed.
    SCOPED_TRACE("view site");
    CheckContextMenus(MakeViewSite());
  }
  {
    SCOPED_TRACE("editor site");
    CheckContextMenus(MakeEditorSite());
  }
}

// The view and the editor action bars share their handler contract.
template <class Bars>
sgutil::TMngPointer<Bars> MakeBars();

// The specialisation is chosen by the return type alone, as the function takes no arguments.
// Callers therefore have to name the kind, as in MakeBars<TypeParam>().
template <>
sgutil::TMngPointer<internal::CViewPartActionBars> MakeBars() {
  return sgutil::TMngPointer<internal::CViewPartActionBars>(new internal::CViewPartActionBars(
      nullptr, sgutil::TMngPointer<CMenuManager>(new CMenuManager()), 1,
      sgutil::TMngPointer<CToolBarManager>(new CToolBarManager()), {}));
}

// Unlike the view's bars, these are given a cool bar. The contributor test depends on this
// difference.
template <>
sgutil::TMngPointer<internal::CEditorPartActionBars> MakeBars() {
  return sgutil::TMngPointer<internal::CEditorPartActionBars>(new internal::CEditorPartActionBars(
      nullptr, sgutil::TMngPointer<IMenuManager>(new CMenuManager()),
      sgutil::TMngPointer<ICoolBarManager>(new CCoolBarManager()),
      sgutil::TMngPointer<IToolBarManager>(new CToolBarManager()), {}));
}

// Counts the events it hears; may run something once while it is told.
class CHandlersListener : public IPropertyChangeListener {
 public:
  void PropertyChange(const CPropertyChangeEvent& event) override {
    EXPECT_EQ(event.GetProperty(), kPropertyActionHandlers);
    ++told;
    // The callback is moved into a local and the member cleared before the call. A further event
    // raised from inside it then only counts, and the callback may set a new onChange without
    // destroying the function that is running. The explicit null is needed because a moved-from
    // std::function is left in an unspecified state.
    if (onChange) {
      auto action = std::move(onChange);
      onChange = nullptr;
      action();
    }
  }
  int told = 0;
  std::function<void()> onChange;
};

template <class Bars>
class ActionBarsContract : public ::testing::Test {};

using ActionBarsKinds =
    ::testing::Types<internal::CViewPartActionBars, internal::CEditorPartActionBars>;
// Runs every test of the contract once for each of the two kinds, so a change to one kind that
// breaks the shared behaviour shows up here.
TYPED_TEST_SUITE(ActionBarsContract, ActionBarsKinds);

// Setting a handler only marks the bars as changed; UpdateActionBars sends the event and clears
// the mark. Setting and then removing "copy" ends where it began, yet counts as a change, and the
// two calls together give one event.
TYPED_TEST(ActionBarsContract, AChangeOfHandlersIsToldOnceAtTheNextUpdate) {
  const auto bars = MakeBars<TypeParam>();
  CHandlersListener listener;
  bars->AddPropertyChangeListener(&listener);
  bars->AddPropertyChangeListener(&listener);  // held once
  EXPECT_EQ(bars->GetGlobalActionHandler(u"copy").Get(), nullptr);

  const sgutil::TMngPointer<IAction> copy(new CAction(u"Kopieren"));
  bars->SetGlobalActionHandler(u"copy", copy);
  EXPECT_EQ(bars->GetGlobalActionHandler(u"copy").Get(), copy.Get());
  bars->SetGlobalActionHandler(u"copy", {});
  EXPECT_EQ(bars->GetGlobalActionHandler(u"copy").Get(), nullptr);
  EXPECT_EQ(listener.told, 0);  // nothing before the update
  bars->UpdateActionBars();
  EXPECT_EQ(listener.told, 1);
  // No handler was touched since the last update, so the count stays at 1.
  bars->UpdateActionBars();
  EXPECT_EQ(listener.told, 1);

  // Taking away a handler that was never set is a change too, and so is a
  // clear.
  bars->SetGlobalActionHandler(u"print", {});
  bars->UpdateActionBars();
  EXPECT_EQ(listener.told, 2);
  // A set and a clear before the same update again make a single event, which takes the count from
  // 2 to 3.
  bars->SetGlobalActionHandler(u"print", copy);
  bars->ClearGlobalActionHandlers();
  EXPECT_EQ(bars->GetGlobalActionHandler(u"print").Get(), nullptr);
  bars->UpdateActionBars();
  EXPECT_EQ(listener.told, 3);

  // One removal is enough although the listener was added twice, which confirms that it was held
  // once. The clear and update that follow leave the count at 3.
  bars->RemovePropertyChangeListener(&listener);
  bars->ClearGlobalActionHandlers();
  bars->UpdateActionBars();
  EXPECT_EQ(listener.told, 3);
}

TYPED_TEST(ActionBarsContract, AListenerThatAnotherRemovesDuringTheEventIsNotTold) {
  const auto bars = MakeBars<TypeParam>();
  CHandlersListener first;
  auto second = std::make_unique<CHandlersListener>();
  CHandlersListener added;
  bars->AddPropertyChangeListener(&first);
  bars->AddPropertyChangeListener(second.get());
  // While the event is being sent, the first listener removes and deletes the second one and adds
  // a third. Bars that walked a copy of the list without checking it again would call the deleted
  // object.
  first.onChange = [&] {
    bars->RemovePropertyChangeListener(second.get());
    second.reset();
    bars->AddPropertyChangeListener(&added);
  };
  bars->ClearGlobalActionHandlers();
  bars->UpdateActionBars();
  EXPECT_EQ(first.told, 1);
  EXPECT_EQ(added.told, 0);  // hears the next change only
  // The callback has already been used up, so in this round the first listener only counts and the
  // added one hears its first event.
  bars->ClearGlobalActionHandlers();
  bars->UpdateActionBars();
  EXPECT_EQ(added.told, 1);
}

// The listener stays registered, so the silence after Dispose comes from the bars themselves and
// not from a removal. The menu manager can still be fetched afterwards, but is disposed. The last
// line checks that disposing twice is harmless.
TEST(ViewPartActionBars, DisposeLetsTheViewsOwnBarsGoAndTellsNobodyAfterwards) {
  const auto bars = MakeBars<internal::CViewPartActionBars>();
  CHandlersListener listener;
  bars->AddPropertyChangeListener(&listener);
  bars->Dispose();
  EXPECT_TRUE(bars->GetViewMenuManager()->IsDisposed());
  bars->ClearGlobalActionHandlers();
  bars->UpdateActionBars();
  EXPECT_EQ(listener.told, 0);
  bars->Dispose();
}

// With no handlers set the map pointer itself is null, both before the first one and after a
// clear. Callers have to test the pointer before they ask for a size or an entry.
TEST(EditorPartActionBars, TheHandlerMapIsEmptyAfterAClear) {
  const auto bars = MakeBars<internal::CEditorPartActionBars>();
  EXPECT_EQ(bars->GetGlobalActionHandlers().Get(), nullptr);
  bars->SetGlobalActionHandler(u"copy", sgutil::TMngPointer<IAction>(new CAction(u"Kopieren")));
  ASSERT_NE(bars->GetGlobalActionHandlers().Get(), nullptr);
  EXPECT_EQ(bars->GetGlobalActionHandlers()->size(), 1u);
  bars->ClearGlobalActionHandlers();
  EXPECT_EQ(bars->GetGlobalActionHandlers().Get(), nullptr);
}

// Logs each hook as it is called and also whether it received a manager, so a hook called with
// null differs from one that was not called.
class CHookRecorder : public CEditorActionBarContributor {
 public:
  void ContributeToMenu(const sgutil::TMngPointer<IMenuManager>& manager) override {
    log.push_back(manager.Get() != nullptr ? "menu" : "no menu");
  }
  void ContributeToStatusLine(const sgutil::TMngPointer<IStatusLineManager>&) override {
    log.push_back("status line");
  }
  void ContributeToToolBar(const sgutil::TMngPointer<IToolBarManager>& manager) override {
    log.push_back(manager.Get() != nullptr ? "tool bar" : "no tool bar");
  }
  void ContributeToCoolBar(const sgutil::TMngPointer<ICoolBarManager>& manager) override {
    log.push_back(manager.Get() != nullptr ? "cool bar" : "no cool bar");
  }
  SitesLog log;
};

TEST(EditorActionBarContributor, InitAsksTheHooksInBarOrderAndDisposeForgetsTheBars) {
  const auto editorBars = MakeBars<internal::CEditorPartActionBars>();
  const auto viewBars = MakeBars<internal::CViewPartActionBars>();
  auto* page = reinterpret_cast<IWorkbenchPage*>(0x10);  // only kept
  // The order inside each list is part of the contract. The view's row also shows that the cool
  // bar hook is left out entirely: a call with null would have logged "no cool bar".
  const struct {
    IActionBars* bars;
    SitesLog hooks;
  } cases[] = {
      {editorBars.Get(), {"menu", "tool bar", "cool bar", "status line"}},
      // Bars without a cool bar skip that hook.
      {viewBars.Get(), {"menu", "tool bar", "status line"}},
  };
  for (const auto& each : cases) {
    CHookRecorder contributor;
    contributor.Init(each.bars, page);
    EXPECT_EQ(contributor.log, each.hooks);
    EXPECT_EQ(contributor.GetActionBars(), each.bars);
    EXPECT_EQ(contributor.GetPage(), page);
    // Dispose drops the contributor's pointers to the bars and the page, so neither can be reached
    // through it afterwards.
    contributor.Dispose();
    EXPECT_EQ(contributor.GetActionBars(), nullptr);
    EXPECT_EQ(contributor.GetPage(), nullptr);
  }
}

class CSitesEditor : public ext::win32::CMFCAbstractEditorPart {
 public:
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    SetInput(input);
  }
  // The parent composite itself serves as the editor's control; no child window is made. This is
  // the link whose end the last test checks from both sides.
  void CreatePartControl(ext::win32::CWin32Composite* parent) override { SetControl(parent); }
  void SetFocus() override {}
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  // Counts how often the editor is told that its control's window has gone.
  void Closed() override { ++closes; }
  int closes = 0;
};

class CSitesInput : public IEditorInput {
 public:
  bool Equals(IEditorInput* other) override { return other == this; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  bool Exists() override { return true; }
  std::u16string GetName() override { return u"Dokument"; }
  std::u16string GetToolTipText() override { return {}; }
};

class CSitesPropertyCounter : public IPropertyListener {
 public:
  void PropertyChanged(uint32_t id) override { ids.push_back(id); }
  std::vector<uint32_t> ids;
};

// SetInput changes the input silently. SetInputWithNotify sends kPropertyIdInput only if the input
// differs from the present one, so repeating first sends nothing and the new object sends one
// event.
TEST(EditorPart, AnotherInputIsToldOnceAndTheEditorSiteIsKeptOnceThere) {
  CSitesEditor editor;
  EXPECT_EQ(editor.GetAdapter(typeid(IEditorPart)), static_cast<IEditorPart*>(&editor));
  EXPECT_EQ(editor.GetOrientation(), kOrientationNone);
  CSitesPropertyCounter counter;
  editor.AddPropertyListener(&counter);
  const sgutil::TMngPointer<IEditorInput> first(new CSitesInput());
  editor.SetInput(first);
  editor.SetInputWithNotify(first);
  EXPECT_TRUE(counter.ids.empty());
  editor.SetInputWithNotify(sgutil::TMngPointer<IEditorInput>(new CSitesInput()));
  EXPECT_EQ(counter.ids, (std::vector<uint32_t>{kPropertyIdInput}));

  EXPECT_EQ(editor.GetEditorSite().Get(), nullptr);
  const auto site = MakeEditorSite();
  editor.Init(sgutil::TMngPointer<IEditorSite>(site), first);
  EXPECT_EQ(editor.GetEditorSite().Get(), static_cast<IEditorSite*>(site.Get()));
  // Clearing the site does not clear the editor site: GetEditorSite keeps answering the one Init
  // brought. The input is first again because Init set it over the second one.
  editor.SetSite({});
  EXPECT_EQ(editor.GetEditorSite().Get(), static_cast<IEditorSite*>(site.Get()));
  EXPECT_EQ(editor.GetEditorInput().Get(), first.Get());
}

// The page disposes and releases an editor while the window it used lives
// on, or the window goes first: neither calls the other afterwards.
TEST(AbstractEditorPart, AnEditorAndItsControlMayGoInEitherOrder) {
  // The composites are child windows and need a real parent. Static is a window class the system
  // provides, so nothing has to be registered, and the window stays hidden.
  const platform::WindowHandle top = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 200, 100,
                                                              platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(top, platform::kNoWindow);
  {
    ext::win32::CWin32Composite composite;
    composite.Create(top, sggui::CRect{0, 0, 50, 50}, false, false, platform::kWsChild, 0, 0,
                     false);
    auto editor = std::make_unique<CSitesEditor>();
    editor->CreatePartControl(&composite);
    EXPECT_EQ(editor->GetControlWnd(), composite.GetHWND());
    // The editor goes first here. Dispose has to cut its tie to the composite, because the resize
    // and the destruction below happen after the editor was deleted and must not call into it.
    editor->Dispose();
    EXPECT_EQ(editor->GetControl(), nullptr);
    editor.reset();
    composite.SetSize(90, 70);
    composite.Destroy();
  }
  {
    auto composite = std::make_unique<ext::win32::CWin32Composite>();
    composite->Create(top, sggui::CRect{0, 0, 50, 50}, false, false, platform::kWsChild, 0, 0,
                      false);
    CSitesEditor editor;
    editor.CreatePartControl(composite.get());
    // Now the window goes first. Its destruction tells the editor once through Closed and clears
    // the control, so that the later Dispose does not touch the composite, which is deleted by
    // then.
    composite->Destroy();
    EXPECT_EQ(editor.closes, 1);
    EXPECT_EQ(editor.GetControl(), nullptr);
    composite.reset();
    editor.Dispose();
  }
  // Destroyed last, since destroying a parent window also destroys its children and both blocks
  // want to do that themselves.
  platform::DestroyWindow(top);
}

}  // namespace
}  // namespace appframework
