/*
 * Lets a test run presentations and perspectives without a real workbench and read from public
 * fields what they did. A CFakePage lists references, a CFakeReference hands out editor or view
 * parts, and a CFakePresentablePart ties a reference to the title, bounds and visibility a
 * presentation works with. They meet in CFakePage::CloseEditor, which finds the closed editor's
 * presentable part through its reference and takes it out of the presentation. The test does the
 * wiring: the page's lists, its presentation and the references' parts all start empty.
 */
#pragma once
// Stand-ins for what the presentations and perspectives talk to: a page
// that records what it is asked, editor and view references, editor parts
// and presentable parts whose pane is an optional native window.

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/parts/viewpart.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/presentations/ipresentablepart.h"
#include "appframework/presentations/stackpresentation.h"
#include "nullpage.h"
#include "platform/windows/screen.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::partfakes {

// The one name serves as title and part name. Listeners are dropped, so this editor never
// announces a change, and it is never dirty; the dirty state a presentation sees is
// CFakePresentablePart::m_dirty.
class CFakeEditorPart : public IEditorPart {
 public:
  explicit CFakeEditorPart(std::u16string name) : m_name(std::move(name)) {}
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  void AddPropertyListener(IPropertyListener*) override {}
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void Dispose() override {}
  sgutil::TMngPointer<IWorkbenchPartSite> GetSite() override { return {}; }
  std::u16string GetTitle() override { return m_name; }
  sgutil::TMngPointer<CImage> GetTitleImage() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  void RemovePropertyListener(IPropertyListener*) override {}
  void SetFocus() override {}
  std::u16string GetContentDescription() override { return {}; }
  std::u16string GetPartName() override { return m_name; }
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return {}; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override { return {}; }
  void Init(const sgutil::TMngPointer<IEditorSite>&,
            const sgutil::TMngPointer<IEditorInput>&) override {}
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  std::u16string m_name;
};

// FirePropertyChange is made public so that a test can raise a property change itself and see who
// reacts.
class CFakeView : public CViewPart {
 public:
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  using CWorkbenchPart::FirePropertyChange;
};

// Both kinds of reference in one class; the part decides which it is.
class CFakeReference : public IEditorReference, public IViewReference {
 public:
  // The page is kept as a plain pointer, so it must outlive any use of GetPage(). The id also
  // serves as name and part name.
  CFakeReference(IWorkbenchPage* page, std::u16string id) : m_page(page), m_id(std::move(id)) {}
  void AddPartPropertyListener(IPropertyListener*) override {}
  void AddPropertyListener(IPropertyListener*) override {}
  std::u16string GetContentDescription() override { return {}; }
  std::u16string GetId() override { return m_id; }
  IWorkbenchPage* GetPage() override { return m_page; }
  // The flag is ignored: this call never makes a part, only GetEditor(true) and GetView(true) do.
  // When both parts are set, the editor wins.
  sgutil::TMngPointer<IWorkbenchPart> GetPart(bool) override {
    if (m_editor.Get() != nullptr) return m_editor;
    return m_view;
  }
  std::u16string GetPartName() override { return m_id; }
  std::u16string GetPartProperty(const std::u16string&) override { return {}; }
  std::u16string GetTitle() override { return {}; }
  sgutil::TMngPointer<CImage> GetTitleImage() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  bool IsDirty() override { return false; }
  void RemovePartPropertyListener(IPropertyListener*) override {}
  void RemovePropertyListener(IPropertyListener*) override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return {}; }
  // The first GetEditor(true) takes over m_editorToMake and later calls return that same editor.
  // With false nothing is made, so a caller can look without side effects, as
  // CFakePage::CloseEditor does.
  sgutil::TMngPointer<IEditorPart> GetEditor(bool restore) override {
    if (restore && m_editor.Get() == nullptr) m_editor = m_editorToMake;
    return m_editor;
  }
  std::u16string GetSecondaryId() override { return m_secondaryId; }
  // Makes at most one view while m_view stays set, and none unless the test sets m_makeView;
  // without it a missing view stays missing even with restore.
  sgutil::TMngPointer<IViewPart> GetView(bool restore) override {
    if (restore && m_view.Get() == nullptr && m_makeView)
      m_view = sgutil::TMngPointer<IViewPart>(new CFakeView);
    return m_view;
  }
  uint8_t GetCreationFlag() override { return 0; }
  std::u16string GetFactoryId() override { return {}; }
  std::u16string GetName() override { return m_id; }
  bool IsPinned() override { return false; }

  sgutil::TMngPointer<IEditorPart> m_editor;
  sgutil::TMngPointer<IEditorPart> m_editorToMake;  // becomes the editor on GetEditor(true)
  sgutil::TMngPointer<IViewPart> m_view;
  std::u16string m_secondaryId;
  bool m_makeView = false;  // GetView(true) makes the view when it is missing

 private:
  IWorkbenchPage* m_page;
  std::u16string m_id;
};

// A presentable part over a workbench part; its pane is a native window
// when one is given.
class CFakePresentablePart : public IPresentablePart, public internal::IPresentablePartReference {
 public:
  explicit CFakePresentablePart(std::u16string title) : m_title(std::move(title)) {}
  void FirstEmptyHook(int32_t) override {}
  // Counts the presentation's calls, not the part's listeners: the number rises even when m_part
  // is empty. Equal added and removed counts show that the calls were balanced.
  void AddPropertyListener(IPropertyListener* listener) override {
    if (m_part.Get() != nullptr) m_part->AddPropertyListener(listener);
    ++m_listenersAdded;
  }
  std::u16string GetName() override { return m_title; }
  std::u16string GetTitle() override { return m_title; }
  sgutil::TMngPointer<CImage> GetTitleImage() override { return m_image; }
  std::u16string GetContentDescription() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  bool FalseQuery() override { return false; }
  bool IsCloseable() override { return m_closeable; }
  bool IsDirty() override { return m_dirty; }
  void SecondEmptyHook(int32_t) override {}
  // Goes to the part set now. If a test replaces m_part between the two calls, the old part keeps
  // the listener.
  void RemovePropertyListener(IPropertyListener* listener) override {
    if (m_part.Get() != nullptr) m_part->RemovePropertyListener(listener);
    ++m_listenersRemoved;
  }
  // The bounds are recorded with or without a window, so layout can be tested with no native
  // window at all.
  void SetBounds(const sggui::CRect& bounds) override {
    m_bounds = bounds;
    if (m_window != platform::kNoWindow) {
      platform::MoveWindow(m_window, bounds.x, bounds.y, bounds.width, bounds.height, true);
    }
  }
  void SetFocus() override {}
  // The flag keeps the last state while the counter includes repeats: show, show, hide leaves
  // m_visible false and m_visibilityCalls at 3.
  void SetVisible(bool visible) override {
    m_visible = visible;
    ++m_visibilityCalls;
    if (m_window != platform::kNoWindow) {
      platform::ShowWindow(m_window, visible ? platform::kSwShow : platform::kSwHide);
    }
  }
  sgutil::TMngPointer<IEditorReference> GetEditorReference() override { return m_editorReference; }
  sgutil::TMngPointer<IViewReference> GetViewReference() override { return m_viewReference; }

  std::u16string m_title;
  sgutil::TMngPointer<IWorkbenchPart> m_part;  // told of the listeners, may be empty
  sgutil::TMngPointer<CImage> m_image;
  bool m_dirty = false;
  bool m_closeable = true;
  bool m_visible = false;
  int m_visibilityCalls = 0;
  int m_listenersAdded = 0;
  int m_listenersRemoved = 0;
  sggui::CRect m_bounds;
  // Set by the test; this class moves, shows and hides the window but neither creates nor destroys
  // it.
  platform::WindowHandle m_window = platform::kNoWindow;
  sgutil::TMngPointer<IEditorReference> m_editorReference;
  sgutil::TMngPointer<IViewReference> m_viewReference;
};

// Records what it is asked. Closing an editor removes it from the stack's
// presentation (as the editor stack would) and activates the editor that
// was active before it, as the page's activation order does.
class CFakePage : public testpages::CNullWorkbenchPage {
 public:
  bool Close() override { return true; }
  sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() override { return {}; }
  // The history keeps repeats, while the order holds each part once, at its latest place.
  // Activating A, B, A gives the history A, B, A and the order B, A.
  void Activate(IWorkbenchPart* part) override {
    m_activations.push_back(part);
    std::erase(m_order, part);
    m_order.push_back(part);
  }
  // Records 1 for a close without saving and 2 for one with saving, so 0 still means never asked.
  // The editor list is left as it is.
  bool CloseAllEditors(bool save) override {
    m_closedAll = save ? 2 : 1;
    return true;
  }
  // Works in steps: record the call, drop the editor from the activation order and the reference
  // list, then take its part out of the presentation. m_refuseClose changes only the answer, since
  // all of this has happened by then.
  bool CloseEditor(IEditorPart* editor, bool save) override {
    m_closed.push_back(editor);
    m_closedWithSave = save;
    IWorkbenchPart* closed = editor;
    std::erase(m_order, closed);
    // GetEditor(false) keeps the search from making editors. Erasing invalidates the iterator, so
    // the loop has to stop at once.
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
      if ((*it)->GetEditor(false).Get() == editor) {
        m_editors.erase(it);
        break;
      }
    }
    if (m_presentation != nullptr) {
      for (const auto& part : m_presentables) {
        // The reference is a second interface of the presentable part, reached by a cast; parts
        // without it or without an editor reference are passed over.
        auto* reference = dynamic_cast<internal::IPresentablePartReference*>(part.Get());
        if (reference != nullptr && reference->GetEditorReference().Get() != nullptr &&
            reference->GetEditorReference()->GetEditor(false).Get() == editor) {
          // The part stays in m_presentables, as erasing it would upset the running loop. The
          // presentation must not change that list from within these calls either.
          m_presentation->RemovePart(part);
          m_presentation->SelectPart({});
        }
      }
    }
    return !m_refuseClose;
  }
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return {}; }
  // Stays empty even after Activate(); a test asks GetActive() instead.
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return {}; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override {
    return m_editors;
  }
  void HideView(IViewPart* view) override { m_hidden.push_back(view); }
  bool IsPartVisible(IWorkbenchPart*) override { return m_partsVisible; }

  // Null when nothing is left. After activating A and then B, closing B makes this A again without
  // a new entry in m_activations.
  IWorkbenchPart* GetActive() const { return m_order.empty() ? nullptr : m_order.back(); }

  // These plain pointers do not keep the parts alive; they serve to compare identities.
  std::vector<IWorkbenchPart*> m_activations;
  std::vector<IWorkbenchPart*> m_order;  // activation order, latest last
  std::vector<IEditorPart*> m_closed;
  // Holds the flag of the latest close only, while m_closed keeps every editor asked for.
  bool m_closedWithSave = false;
  int m_closedAll = 0;
  std::vector<IViewPart*> m_hidden;
  bool m_partsVisible = true;
  bool m_refuseClose = false;
  std::vector<sgutil::TMngPointer<IEditorReference>> m_editors;
  // May stay null; CloseEditor then skips the presentation step.
  CStackPresentation* m_presentation = nullptr;
  std::vector<sgutil::TMngPointer<IPresentablePart>> m_presentables;
};

}  // namespace appframework::partfakes
