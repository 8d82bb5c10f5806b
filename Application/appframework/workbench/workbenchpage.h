#pragma once
// CWorkbenchPage: the content of one workbench window: its views (through
// the view factory), its editors (through the editor manager), the
// perspectives shown in it and the current one, the editor area and the
// active part. It is the window's part service: part events go to the
// listeners of IPartListener first, then to those of IPartListener2, and
// every change of the active part tells the old part's deactivation before
// the new one's activation. It lays the current perspective out into the
// window's page composite, whose window, paint and mouse-activation events
// it hears.
//
// Lifecycle: made by its window with a perspective id (throws
// CWorkbenchException, leaving nothing behind, for one that is not
// registered) → parts shown, hidden and activated, perspectives switched
// → Close → destroyed with the window's last reference; the destructor
// fires nothing. Editors live in the editor area's one stack; with the
// reuse preference on the page keeps one of them open, offering to save a
// modified one before it makes way. User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/ilayoutpage.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/editormanager.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/perspectives/perspectiveimpl.h"
#include "appframework/perspectives/viewfactory.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/resilientlistenercollection.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IMemento;
class IPartListener;
class IPartListener2;
class IPerspectiveDescriptor;

namespace internal {

class CEditorSashContainer;
class CEditorStack;
class CPageLayoutHost;
class CPerspectiveImpl;
class CViewReference;
class CWorkbenchWindow;

// Asks the user about saving: the answer is the style bit of the button
// pressed (kButtonYes, kButtonNo, kButtonCancel). Not owned by the page.
class ISavePrompter {
 public:
  virtual ~ISavePrompter() = default;
  virtual uint32_t Ask(platform::WindowHandle parent, const std::u16string& title,
                       const std::u16string& message, uint32_t style) = 0;
};

class CWorkbenchPage : public IWorkbenchPage,
                       public sggui::IWindowListener,
                       public sggui::IPaintListener,
                       public IListener,
                       public ILayoutPage,
                       public win32::IPartActivation,
                       public INavigationHistoryPage {
 public:
  // Match flags of OpenEditor.
  static constexpr int32_t kMatchNone = 0;
  static constexpr int32_t kMatchInput = 1;
  static constexpr int32_t kMatchId = 2;

  // Shows the perspective (restoring: from the saved layout, which this
  // page does not keep yet). Throws CWorkbenchException for an id that is
  // not registered; nothing is left then.
  CWorkbenchPage(CWorkbenchWindow* window, const std::u16string& perspectiveId, bool restore);
  ~CWorkbenchPage() override;
  CWorkbenchPage(const CWorkbenchPage&) = delete;
  CWorkbenchPage& operator=(const CWorkbenchPage&) = delete;

  // The part service.
  void AddPartListener(IPartListener2* listener) override { m_partListeners2.Add(listener); }
  void AddPartListener(IPartListener* listener) override { m_partListeners.Add(listener); }
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return m_activePart.Lock(); }
  void RemovePartListener(IPartListener2* listener) override { m_partListeners2.Remove(listener); }
  void RemovePartListener(IPartListener* listener) override { m_partListeners.Remove(listener); }

  // The selection service: the page keeps its listeners and tells them
  // nothing; it knows of no selection.
  void AddSelectionListener(ISelectionListener* listener) override;
  sgutil::TMngPointer<ISelection> GetSelection(const std::u16string& /*partId*/) override {
    return {};
  }
  sgutil::TMngPointer<ISelection> GetSelection() override { return {}; }
  void RemoveSelectionListener(ISelectionListener* listener) override;

  // The page.
  void Activate(IWorkbenchPart* part) override;
  void BringToTop(IWorkbenchPart* /*part*/) override {}
  // False when the user cancelled a save prompt or a save left an editor
  // dirty; editors handled before stay closed.
  bool CloseAllEditors(bool save) override;
  bool CloseEditor(IEditorPart* editor, bool save) override;
  bool Close() override;
  // A close nobody can refuse, for a window that goes whatever happens:
  // with prompt, the save prompts offer Yes and No only and a save that
  // fails or throws is passed over; without, nothing is asked or saved.
  // Either way the layout is written and the editors and views released.
  void CloseUnrefused(bool prompt);
  sgutil::TMngPointer<IViewPart> FindView(const std::u16string& id) override;
  sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string& id,
                                                        const std::u16string& secondaryId) override;
  sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string& id) override;
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return m_activeEditor; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override {
    return m_editorManager.GetEditors();
  }
  sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() override;
  IWorkbenchWindow* GetWorkbenchWindow() override;
  // Fires "viewHide" with the view's reference, moves the activation on
  // when the view is active, then hides it and fires "viewHide" again.
  void HideView(IViewPart* view) override;
  bool IsEditorAreaVisible() override;
  bool IsPartVisible(IWorkbenchPart* part) override;
  void ResetPerspective() override;
  void SavePerspective() override {}
  void SavePerspectiveAs(
      const sgutil::TMngPointer<IPerspectiveDescriptor>& /*descriptor*/) override {}
  void SetEditorAreaVisible(bool visible) override;
  void SetPerspective(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor) override;
  // Shows nothing: views with a secondary id are not shown this way.
  sgutil::TMngPointer<IViewPart> ShowView(const std::u16string& id,
                                          const std::u16string& secondaryId, int32_t mode) override;
  sgutil::TMngPointer<IViewPart> ShowView(const std::u16string& id) override;
  void ActivateDefaultPart() override;

  // Editors. OpenEditor answers the editor found or opened for the input;
  // what making the editor throws passes on with the page unchanged.
  sgutil::TMngPointer<IEditorPart> OpenEditor(const sgutil::TMngPointer<IEditorInput>& input,
                                              const std::u16string& editorId, bool activate,
                                              int32_t matchFlags);
  sgutil::TMngPointer<IEditorPart> OpenEditor(const sgutil::TMngPointer<IEditorInput>& input,
                                              const std::u16string& editorId, bool activate) {
    return OpenEditor(input, editorId, activate, kMatchInput);
  }
  sgutil::TMngPointer<IEditorPart> OpenEditor(const sgutil::TMngPointer<IEditorInput>& input,
                                              const std::u16string& editorId) {
    return OpenEditor(input, editorId, true, kMatchInput);
  }
  // The editor of the first reference whose input equals the input, made
  // when needed; empty when none.
  sgutil::TMngPointer<IEditorPart> FindEditor(IEditorInput* input) override;
  // Only the active editor is looked at.
  sgutil::TMngPointer<IEditorPart> FindEditorById(const std::u16string& editorId);
  // False when the user cancelled or a save left a part dirty.
  bool SaveAllEditors(bool confirm) override;
  // Closes the reference's editor as CloseEditor does; an editor that was
  // never made has no changes and is closed without being made.
  bool CloseEditorReference(const sgutil::TMngPointer<IEditorReference>& reference, bool save);
  void SetActiveEditor(IEditorPart* editor);
  sgutil::TMngPointer<IEditorActionBarContributor> GetActionBarContributor(
      const std::u16string& editorId) {
    return m_editorManager.GetActionBarContributor(editorId);
  }
  // false: one more deferral; true: one less, showing the editor stack
  // again when the last one ends.
  void DeferUpdates(bool end) override;
  bool AreUpdatesEnabled() const { return m_deferralCount <= 0; }
  void ClearStatusLine();
  // Made on first request; lives as long as the page.
  CNavigationHistory& GetNavigationHistory();
  // The prompter asked instead of the message box; null restores the box.
  void SetSavePrompter(ISavePrompter* prompter) { m_prompter = prompter; }
  // Save prompts offer Yes and No only, for closing on a path that cannot
  // stop (the frame already being destroyed, the session ending).
  void SetPromptWithoutCancel(bool withoutCancel) { m_promptWithoutCancel = withoutCancel; }
  // True once Close went through.
  bool IsClosed() const { return m_closed; }

  // The navigation history's view of the page.
  sgutil::TMngPointer<IEditorPart> LookupEditor(const IEditorPart* editor) override {
    return m_editorManager.FindEditorPart(editor);
  }
  sgutil::TMngPointer<IEditorPart> OpenEditorForHistory(
      const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& editorId) override {
    return OpenEditor(input, editorId, true, kMatchNone);
  }
  bool ReusesEditors() override;
  void NavigationHistoryChanged() override;

  // The page state: the layouts of its perspectives in the instance
  // scope's preferences. SaveState replaces what was saved, leaving nothing
  // half-written; RestoreState rebuilds the saved perspectives, hidden,
  // before the page shows its first one.
  void FinishClose();
  void ShowRestoreFailure();
  void SaveState();
  void RestoreState();
  void RemoveSavedPerspectives();
  void SaveViewStacks(CPerspectiveImpl& perspective, const std::u16string& prefix);
  void SaveLayout(CPerspectiveImpl& perspective, const std::u16string& prefix);
  // A fresh memento over the program's profile root.
  sgutil::TMngPointer<IMemento> CreateProfileMemento();

  // With deferLayout the caller lays the page out later.
  sgutil::TMngPointer<IViewPart> InternalShowView(const std::u16string& id, bool deferLayout);
  // Hides the view's pane without telling of the activation.
  void InternalHideView(IViewPart* view);
  // Switches to the perspective, building it on first use. Throws
  // CWorkbenchException, changing nothing, when the id has neither a
  // perspective on this page nor a registered factory.
  void InternalSetPerspective(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor,
                              bool restoring);

  // Part events: the part (when it exists; none is made) to the first
  // kind, then the reference to the second kind.
  void FirePartOpened(IWorkbenchPartReference* reference);
  void FirePartActivated(IWorkbenchPartReference* reference);
  void FirePartDeactivated(IWorkbenchPartReference* reference);
  void FirePartClosed(IWorkbenchPartReference* reference);
  // To the second kind only.
  void FirePartVisible(IWorkbenchPartReference* reference) override;

  // Activation.
  sgutil::TMngPointer<IWorkbenchPartReference> GetPartReference(IWorkbenchPart* part);
  void RequestActivation(IWorkbenchPart* part);
  void SetActivePart(IWorkbenchPart* part);
  void DeactivateActivePart();
  bool ActivateNextPart() override;
  bool ActivatePreviousPart() override;

  // Layout.
  void LayoutPage();
  void EnsureLayout();
  void HandleResize(const sggui::CSize& size);
  void UpdateLayout();
  void InvalidateLayout();
  void RefreshLayout();
  void HidePerspective();
  void UpdateActivePartAfterSwitch();
  bool IsLaidOut() const { return m_laidOut; }
  bool IsDeferringUpdates() override { return m_deferralCount > 0; }
  void FlushLayout() override;

  sgutil::TMngPointer<CEditorSashContainer> GetEditorArea() const { return m_editorArea; }
  // The action bars shared by the page's editors of the editor id, made on
  // the first request over the window's menu bar, cool bar and status line
  // and a tool bar of their own, and given to the id's contributor (its
  // Init) then, once even when that Init throws; empty when the window has
  // no bars.
  sgutil::TMngPointer<IActionBars2> GetEditorActionBars(const std::u16string& editorId);
  void AddViewReference(const sgutil::TMngPointer<IViewReference>& reference);
  CViewFactory& GetViewFactory() { return m_viewFactory; }
  // The perspective shown; empty only while the page is made.
  sgutil::TMngPointer<CPerspectiveImpl> GetCurrentPerspective() const {
    return m_currentPerspective;
  }
  win32::CMFCPageComposite* GetPageComposite() const { return m_pageComposite; }
  platform::WindowHandle GetCompositeWindow() const;
  // The frame and its composite are gone: the page stops listening to the
  // composite and lays nothing out any more.
  void ForgetComposite();

  // The page composite's events.
  void LostFocus() override {}
  void GainedFocus() override;
  void Size(const sggui::CSize& size) override { HandleResize(size); }
  void Move(const sggui::CPoint& /*location*/) override {}
  void Closed() override {}
  // Fills the composite's margins with the button face.
  void Paint(sggui::IGraphics& graphics) override;
  // A mouse press in a part's window activates that part; one in no
  // part's window does nothing.
  void HandleEvent(CEvent& event) override;

 private:
  sgutil::TMngPointer<CViewReference> ViewReferenceOf(IWorkbenchPart* part);
  // Whether the page's window has an active page and is not minimised.
  bool CanLayOut();
  // The editor limit of the reuse preferences: 0 for no limit.
  int32_t EditorReuseLimit();
  uint32_t Ask(const std::u16string& title, const std::u16string& message, uint32_t style);
  // The save prompt for a part; false when the operation must stop.
  bool PromptToSave(IWorkbenchPart* part, bool withCancel);
  // The modified editor the user kept at the reuse prompt (Cancel); empty
  // otherwise.
  sgutil::TMngPointer<IEditorPart> PrepareEditorReuse();
  void CloseSurplusEditors(IEditorPart* newEditor, IEditorPart* kept = nullptr);
  // Takes the reference's editor off the page: pane, reference, manager.
  void DropEditorReference(const sgutil::TMngPointer<IEditorReference>& reference);

  CWorkbenchWindow* m_window;
  sgutil::TMngPointer<IEditorPart> m_activeEditor;
  win32::CMFCPageComposite* m_pageComposite = nullptr;
  ext::TResilientListenerCollection<IPartListener> m_partListeners;
  ext::TResilientListenerCollection<IPartListener2> m_partListeners2;
  std::vector<ISelectionListener*> m_selectionListeners;
  // The part is owned by its reference.
  sgutil::TWeakPointer<IWorkbenchPart> m_activePart;
  CEditorManager m_editorManager;
  CViewFactory m_viewFactory;
  std::unique_ptr<CPageLayoutHost> m_layoutHost;
  std::map<std::u16string, sgutil::TMngPointer<CPerspectiveImpl>> m_perspectives;
  std::map<std::u16string, sgutil::TMngPointer<IActionBars2>> m_editorActionBars;
  sgutil::TMngPointer<CPerspectiveImpl> m_currentPerspective;
  bool m_laidOut = false;
  sgutil::TMngPointer<CEditorSashContainer> m_editorArea;
  sgutil::TMngPointer<CEditorStack> m_editorStack;
  int32_t m_deferralCount = 0;
  std::unique_ptr<CNavigationHistory> m_navigationHistory;
  ISavePrompter* m_prompter = nullptr;
  // While the shell is destroyed: save prompts offer no Cancel.
  bool m_promptWithoutCancel = false;
  bool m_closed = false;
};

}  // namespace internal
}  // namespace appframework
