/*
 * Builds an in-memory workbench for command tests: a window owns one page, and views and editors
 * point back to that page through a site that also hands out their action bars. A test calls
 * OpenThePage so that page listeners hear of the page, creates parts over Page(), and then drives
 * them with ActivatePart, CloseEditor and SetDirty. Events go straight from those calls to the
 * registered listeners, on the caller's stack. Listeners, pages and recorded editors are kept as
 * raw pointers, so they have to outlive their use here.
 */
#pragma once
// Stand-ins for the standard commands' tests: a window that keeps its page
// listeners and an active page, and a page that keeps its part listeners,
// tells them of activations and closes as the workbench page does (the
// old part is deactivated before the new one is activated), and records
// the editors it was asked to close.

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/parts/ipartlistener.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "nullpage.h"
#include "partfakes.h"

namespace appframework::commandfakes {

class CCommandPage : public testpages::CNullWorkbenchPage {
 public:
  explicit CCommandPage(IWorkbenchWindow* window = nullptr) : m_window(window) {}
  void AddPartListener(IPartListener* listener) override {
    // Adding a listener twice registers it once, so ListenerCount counts distinct listeners and an
    // event reaches each of them once.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
      m_listeners.push_back(listener);
    }
  }
  void RemovePartListener(IPartListener* listener) override { std::erase(m_listeners, listener); }
  using testpages::CNullWorkbenchPage::AddPartListener;
  using testpages::CNullWorkbenchPage::RemovePartListener;
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return m_activePart; }
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return m_activeEditor; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override {
    return m_editors;
  }
  IWorkbenchWindow* GetWorkbenchWindow() override { return m_window; }
  bool CloseAllEditors(bool save) override {
    // Stays 0 until the first call, then holds 1 for closing without saving and 2 for closing with
    // it; the last call wins. The editors stay in m_editors and no listener is told.
    m_closedAll = save ? 2 : 1;
    return true;
  }
  bool CloseEditor(IEditorPart* editor, bool save) override {
    // The request is recorded before the refusal check, so a refused editor appears here as well.
    // Entry i of m_closed belongs to entry i of m_closedWithSave.
    m_closed.push_back(editor);
    m_closedWithSave.push_back(save);
    // A refusal returns before any state changes: the editor stays active and listed, and the
    // listeners hear nothing.
    if (std::find(m_refuse.begin(), m_refuse.end(), editor) != m_refuse.end()) return false;
    if (m_activePart.Get() == static_cast<IWorkbenchPart*>(editor)) {
      // Listeners are told while m_activePart still names the editor; it is cleared only after the
      // round.
      Tell([&](IPartListener* listener) { listener->PartDeactivated(editor); });
      m_activePart = {};
    }
    // The active editor is tracked apart from the active part. If a view is active when the editor
    // closes, this line still clears the editor, though no deactivation was sent.
    if (m_activeEditor.Get() == editor) m_activeEditor = {};
    // The references go before PartClosed is sent, so a listener that counts the open editors in
    // its callback no longer finds this one.
    std::erase_if(m_editors, [&](const auto& reference) {
      return reference->GetEditor(false).Get() == editor;
    });
    // The page has dropped its own pointers to the editor by now, so the caller must keep the
    // editor alive until the call returns.
    Tell([&](IPartListener* listener) { listener->PartClosed(editor); });
    return true;
  }

  // Activates the part as a user's click would: the old part first hears
  // it is deactivated.
  void ActivatePart(const sgutil::TMngPointer<IWorkbenchPart>& part) {
    // Activating the active part again is silent, so tests see no extra deactivate and activate
    // pair.
    if (part.Get() == m_activePart.Get()) return;
    if (m_activePart != nullptr) {
      IWorkbenchPart* old = m_activePart.Get();
      Tell([&](IPartListener* listener) { listener->PartDeactivated(old); });
    }
    // The switch happens between the two rounds: during PartDeactivated GetActivePart still
    // answers the old part, during PartActivated already the new one.
    m_activePart = part;
    // Only an editor replaces the active editor. After activating editor E and then a view,
    // GetActivePart answers the view and GetActiveEditor still E.
    if (const auto editor = part.DynamicCast<IEditorPart>(); editor != nullptr)
      m_activeEditor = editor;
    Tell([&](IPartListener* listener) { listener->PartActivated(part.Get()); });
  }
  // Only sends the event. The part becomes neither active nor listed; a test that needs editor
  // references fills m_editors itself.
  void OpenPart(IWorkbenchPart* part) {
    Tell([&](IPartListener* listener) { listener->PartOpened(part); });
  }
  size_t ListenerCount() const { return m_listeners.size(); }

  std::vector<sgutil::TMngPointer<IEditorReference>> m_editors;
  std::vector<IEditorPart*> m_closed;
  std::vector<bool> m_closedWithSave;
  // Editors put here by a test make CloseEditor answer false.
  std::vector<IEditorPart*> m_refuse;
  int m_closedAll = 0;

 private:
  template <class F>
  void Tell(F tell) {
    // Callbacks may add or remove listeners, which would invalidate iterators into m_listeners, so
    // the loop walks a copy.
    const std::vector<IPartListener*> copy = m_listeners;
    for (IPartListener* listener : copy) {
      // A listener removed earlier in the same round may already be gone and must not be called.
      // With listeners a and b, if a removes b, b is skipped; one added during the round waits for
      // the next event.
      if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        tell(listener);
    }
  }

  // Not owned: the window owns the page, and an owning pointer back would keep both alive. Null
  // for a page made without a window.
  IWorkbenchWindow* m_window;
  std::vector<IPartListener*> m_listeners;
  sgutil::TMngPointer<IWorkbenchPart> m_activePart;
  sgutil::TMngPointer<IEditorPart> m_activeEditor;
};

class CCommandWindow : public IWorkbenchWindow {
 public:
  // The window is still under construction here, which is fine because the page's constructor only
  // stores the pointer.
  CCommandWindow() : m_page(new CCommandPage(this)) {}
  void AddPageListener(IPageListener* listener) override {
    if (std::find(m_pageListeners.begin(), m_pageListeners.end(), listener) ==
        m_pageListeners.end()) {
      m_pageListeners.push_back(listener);
    }
  }
  void AddPerspectiveListener(IPerspectiveListener*) override {}
  // Null until SetActivePage or OpenThePage has run, although Page() can be used from the start.
  sgutil::TMngPointer<IWorkbenchPage> GetActivePage() override { return m_activePage; }
  void RemovePageListener(IPageListener* listener) override {
    std::erase(m_pageListeners, listener);
  }
  void RemovePerspectiveListener(IPerspectiveListener*) override {}
  bool Close() override { return true; }
  ext::win32::CWin32Shell* GetShell() override { return nullptr; }
  IWorkbench* GetWorkbench() override { return nullptr; }
  bool IsApplicationMenu(const std::u16string&) override { return false; }
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(const std::u16string&, IAdaptable*) override {
    return {};
  }
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(IAdaptable*) override { return {}; }
  void Run(bool, bool, const sgutil::TMngPointer<IRunnableWithProgress>&) override {}
  void SetActivePage(const sgutil::TMngPointer<IWorkbenchPage>& page) override {
    // Set before the listeners are told, so GetActivePage already answers the new page inside
    // PageActivated. Setting the same page again tells them again.
    m_activePage = page;
    const std::vector<IPageListener*> copy = m_pageListeners;
    for (IPageListener* listener : copy) listener->PageActivated(page.Get());
  }
  // Makes the window's page its active page.
  void OpenThePage() { SetActivePage(sgutil::TMngPointer<IWorkbenchPage>(m_page)); }
  CCommandPage& Page() { return *m_page; }
  size_t PageListenerCount() const { return m_pageListeners.size(); }

 private:
  sgutil::TMngPointer<CCommandPage> m_page;
  sgutil::TMngPointer<IWorkbenchPage> m_activePage;
  std::vector<IPageListener*> m_pageListeners;
};

}  // namespace appframework::commandfakes

#include "appframework/parts/editorpartactionbars.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/viewpartactionbars.h"

namespace appframework::commandfakes {

// A site of either kind that hands out its bars.
template <class Site, class Bars>
class TCommandSite : public Site {
 public:
  TCommandSite(IWorkbenchPage* page, sgutil::TMngPointer<Bars> bars)
      : m_page(page), m_bars(std::move(bars)) {}
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  IWorkbenchPage* GetPage() override { return m_page; }
  ISelectionProvider* GetSelectionProvider() override { return nullptr; }
  ext::win32::CWin32Composite* GetShell() override { return nullptr; }
  // Null even if the page has a window, so code that starts from a site gets to the window through
  // GetPage().
  IWorkbenchWindow* GetWorkbenchWindow() override { return nullptr; }
  void SetSelectionProvider(ISelectionProvider*) override {}
  // The same id for each site, so parts cannot be told apart by it.
  std::u16string GetId() override { return u"part"; }
  sgutil::TMngPointer<IKeyBindingService> GetKeyBindingService() override { return {}; }
  std::u16string GetPluginId() override { return {}; }
  std::u16string GetRegisteredName() override { return {}; }
  void RegisterContextMenu(const std::u16string&, IMenuManager*, ISelectionProvider*) override {}
  void RegisterContextMenu(IMenuManager*, ISelectionProvider*) override {}
  void UnregisterContextMenu(IMenuManager*) override {}
  sgutil::TMngPointer<Bars> GetActionBars() override { return m_bars; }

 private:
  IWorkbenchPage* m_page;
  sgutil::TMngPointer<Bars> m_bars;
};

// A view site has one more method to fill in than an editor site, for which the plain alias below
// is enough.
class CCommandViewSite : public TCommandSite<IViewSite, IActionBars> {
 public:
  using TCommandSite::TCommandSite;
  std::u16string GetSecondaryId() override { return {}; }
};
using CCommandEditorSite = TCommandSite<IEditorSite, IActionBars2>;

// A view with its own action bars.
class CCommandView : public partfakes::CFakeView {
 public:
  explicit CCommandView(IWorkbenchPage* page)
      : m_bars(new internal::CViewPartActionBars(nullptr, {}, 1, {}, {})),
        m_site(new CCommandViewSite(page, sgutil::TMngPointer<IActionBars>(m_bars))) {}
  sgutil::TMngPointer<IWorkbenchPartSite> GetSite() override {
    return sgutil::TMngPointer<IWorkbenchPartSite>(m_site);
  }
  internal::CViewPartActionBars& Bars() { return *m_bars; }

 private:
  // Must stay declared before m_site: members are initialised in declaration order, and the site
  // is built from these bars.
  sgutil::TMngPointer<internal::CViewPartActionBars> m_bars;
  sgutil::TMngPointer<CCommandViewSite> m_site;
};

// An editor with the action bars of its kind; dirty when told, telling
// its property listeners of the dirty property as editors do.
class CCommandEditor : public partfakes::CFakeEditorPart {
 public:
  // The bars come from outside so that several editors can share one set, as editors of one kind
  // would: pass the same NewEditorBars() result to each.
  CCommandEditor(IWorkbenchPage* page, const std::u16string& name,
                 sgutil::TMngPointer<internal::CEditorPartActionBars> bars)
      : CFakeEditorPart(name),
        m_bars(std::move(bars)),
        m_site(new CCommandEditorSite(page, sgutil::TMngPointer<IActionBars2>(m_bars))) {}
  sgutil::TMngPointer<IWorkbenchPartSite> GetSite() override {
    return sgutil::TMngPointer<IWorkbenchPartSite>(m_site);
  }
  void AddPropertyListener(IPropertyListener* listener) override {
    // Unlike the page's list, this one keeps duplicates: a listener added twice is told twice, and
    // one removal takes out both entries.
    m_listeners.push_back(listener);
  }
  void RemovePropertyListener(IPropertyListener* listener) override {
    std::erase(m_listeners, listener);
  }
  bool IsDirty() override { return m_dirty; }
  bool IsSaveAsAllowed() override { return m_saveAsAllowed; }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>& monitor) override {
    // Shows the last save only; false means either that no save ran or that it ran without a
    // monitor.
    savedWithMonitor = monitor != nullptr;
    SetDirty(false);
  }
  void SetDirty(bool dirty) {
    // The flag changes before the round, so a listener that asks IsDirty gets the new value.
    // Listeners are told even if the value stays the same.
    m_dirty = dirty;
    const std::vector<IPropertyListener*> copy = m_listeners;
    for (IPropertyListener* listener : copy) listener->PropertyChanged(kPropertyIdDirty);
  }
  size_t PropertyListenerCount() const { return m_listeners.size(); }
  internal::CEditorPartActionBars& Bars() { return *m_bars; }
  bool savedWithMonitor = false;
  bool m_saveAsAllowed = true;

 private:
  // As in the view, the site is built from this member, so it has to be declared first.
  sgutil::TMngPointer<internal::CEditorPartActionBars> m_bars;
  sgutil::TMngPointer<CCommandEditorSite> m_site;
  std::vector<IPropertyListener*> m_listeners;
  bool m_dirty = false;
};

// Each call makes new bars, so two editors share them only if the test passes one result to both.
inline sgutil::TMngPointer<internal::CEditorPartActionBars> NewEditorBars() {
  return sgutil::TMngPointer<internal::CEditorPartActionBars>(
      new internal::CEditorPartActionBars(nullptr, {}, {}, {}, {}));
}

}  // namespace appframework::commandfakes
