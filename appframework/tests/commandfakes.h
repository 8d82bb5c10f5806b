/*
 * Lets a test drive part and page events by hand and then inspect what the code under test did. A
 * window creates its page at once, but the page becomes active only through OpenThePage, which
 * tells the page listeners. From then on ActivatePart, OpenPart and CloseEditor change the page's
 * state and send the matching events to the part listeners. The public vectors are both input and
 * record: a test fills the editors and the refusals, and reads back the close requests.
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
    // A listener is kept once however often it is added, so one event reaches it once and one
    // removal is enough.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
      m_listeners.push_back(listener);
    }
  }
  void RemovePartListener(IPartListener* listener) override { std::erase(m_listeners, listener); }
  using testpages::CNullWorkbenchPage::AddPartListener;
  using testpages::CNullWorkbenchPage::RemovePartListener;
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return m_activePart; }
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return m_activeEditor; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override { return m_editors; }
  IWorkbenchWindow* GetWorkbenchWindow() override { return m_window; }
  bool CloseAllEditors(bool save) override {
    // 0 means never asked, 1 asked without saving, 2 asked with saving. Only the request is noted:
    // the editors stay listed and no listener is told.
    m_closedAll = save ? 2 : 1;
    return true;
  }
  bool CloseEditor(IEditorPart* editor, bool save) override {
    // The request is recorded before the refusal check, so refused closes appear here too. The
    // entry at the same index of m_closedWithSave holds its save flag.
    m_closed.push_back(editor);
    m_closedWithSave.push_back(save);
    if (std::find(m_refuse.begin(), m_refuse.end(), editor) != m_refuse.end()) return false;
    if (m_activePart.Get() == static_cast<IWorkbenchPart*>(editor)) {
      // Told while the editor is still the active part, so a listener that asks the page during
      // the call still gets it.
      Tell([&](IPartListener* listener) { listener->PartDeactivated(editor); });
      m_activePart = {};
    }
    if (m_activeEditor.Get() == editor) m_activeEditor = {};
    std::erase_if(m_editors, [&](const auto& reference) { return reference->GetEditor(false).Get() == editor; });
    // Comes last, when the editor has already left the list and is no longer active. No other part
    // is activated in its place.
    Tell([&](IPartListener* listener) { listener->PartClosed(editor); });
    return true;
  }

  // Activates the part as a user's click would: the old part first hears
  // it is deactivated.
  void ActivatePart(const sgutil::TMngPointer<IWorkbenchPart>& part) {
    // Activating the part that is already active sends no events.
    if (part.Get() == m_activePart.Get()) return;
    if (m_activePart != nullptr) {
      IWorkbenchPart* old = m_activePart.Get();
      Tell([&](IPartListener* listener) { listener->PartDeactivated(old); });
    }
    m_activePart = part;
    // A part that is not an editor leaves the active editor as it was, so activating a view after
    // an editor keeps that editor as the active one.
    if (const auto editor = part.DynamicCast<IEditorPart>(); editor != nullptr) m_activeEditor = editor;
    Tell([&](IPartListener* listener) { listener->PartActivated(part.Get()); });
  }
  void OpenPart(IWorkbenchPart* part) {
    Tell([&](IPartListener* listener) { listener->PartOpened(part); });
  }
  size_t ListenerCount() const { return m_listeners.size(); }

  std::vector<sgutil::TMngPointer<IEditorReference>> m_editors;
  std::vector<IEditorPart*> m_closed;
  std::vector<bool> m_closedWithSave;
  std::vector<IEditorPart*> m_refuse;
  int m_closedAll = 0;

 private:
  // Walks a copy so that listeners may add or remove listeners while being told. Each is looked up
  // again before its call: if A removes B during the round, B is skipped, and one added meanwhile
  // first hears the next event.
  template <class F>
  void Tell(F tell) {
    const std::vector<IPartListener*> copy = m_listeners;
    for (IPartListener* listener : copy) {
      if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) tell(listener);
    }
  }

  IWorkbenchWindow* m_window;
  std::vector<IPartListener*> m_listeners;
  sgutil::TMngPointer<IWorkbenchPart> m_activePart;
  sgutil::TMngPointer<IEditorPart> m_activeEditor;
};

class CCommandWindow : public IWorkbenchWindow {
 public:
  CCommandWindow() : m_page(new CCommandPage(this)) {}
  void AddPageListener(IPageListener* listener) override {
    if (std::find(m_pageListeners.begin(), m_pageListeners.end(), listener) == m_pageListeners.end()) {
      m_pageListeners.push_back(listener);
    }
  }
  void AddPerspectiveListener(IPerspectiveListener*) override {}
  sgutil::TMngPointer<IWorkbenchPage> GetActivePage() override { return m_activePage; }
  void RemovePageListener(IPageListener* listener) override { std::erase(m_pageListeners, listener); }
  void RemovePerspectiveListener(IPerspectiveListener*) override {}
  bool Close() override { return true; }
  ext::win32::CWin32Shell* GetShell() override { return nullptr; }
  IWorkbench* GetWorkbench() override { return nullptr; }
  bool IsApplicationMenu(const std::u16string&) override { return false; }
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(const std::u16string&, IAdaptable*) override { return {}; }
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(IAdaptable*) override { return {}; }
  void Run(bool, bool, const sgutil::TMngPointer<IRunnableWithProgress>&) override {}
  // Tells the listeners even when the page is the one already active.
  void SetActivePage(const sgutil::TMngPointer<IWorkbenchPage>& page) override {
    m_activePage = page;
    const std::vector<IPageListener*> copy = m_pageListeners;
    for (IPageListener* listener : copy) listener->PageActivated(page.Get());
  }
  // Makes the window's page its active page.
  void OpenThePage() { SetActivePage(sgutil::TMngPointer<IWorkbenchPage>(m_page)); }
  CCommandPage& Page() { return *m_page; }
  size_t PageListenerCount() const { return m_pageListeners.size(); }

 private:
  // Counted here, while the page points back with a plain pointer, so the two do not keep each
  // other alive. A page held beyond its window must not use that pointer.
  sgutil::TMngPointer<CCommandPage> m_page;
  sgutil::TMngPointer<IWorkbenchPage> m_activePage;
  std::vector<IPageListener*> m_pageListeners;
};

}  // namespace appframework::commandfakes
