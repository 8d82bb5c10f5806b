#pragma once
// IWorkbenchPage: the content of a workbench window: its editors and views,
// its perspective, and the part service through which listeners hear of
// parts opening, activating, deactivating, closing and becoming visible.
// Part listeners are not owned; the page tells them in the order they were
// added, and one removed while an event goes round is not told any more.
// User-interface thread only.

#include <string>
#include <vector>

#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iviewpart.h"
#include "appframework/widgets/iselection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IEditorReference;
class IPartListener;
class IPartListener2;
class IPerspectiveDescriptor;
class IViewReference;
class IWorkbenchWindow;

class IPartService {
 public:
  virtual ~IPartService() = default;
  // A listener already added is not added again.
  virtual void AddPartListener(IPartListener2* listener) = 0;
  virtual void AddPartListener(IPartListener* listener) = 0;
  // Empty when no part is active.
  virtual sgutil::TMngPointer<IWorkbenchPart> GetActivePart() = 0;
  // Removing a listener that is not there does nothing.
  virtual void RemovePartListener(IPartListener2* listener) = 0;
  virtual void RemovePartListener(IPartListener* listener) = 0;
};

// Hears that a part's selection changed; not owned.
class ISelectionListener {
 public:
  virtual ~ISelectionListener() = default;
  virtual void SelectionChanged(IWorkbenchPart* part,
                                const sgutil::TMngPointer<ISelection>& selection) = 0;
};

class ISelectionService {
 public:
  virtual ~ISelectionService() = default;
  // A listener already added is not added again.
  virtual void AddSelectionListener(ISelectionListener* listener) = 0;
  // The selection of the part with the id, or of the active part; empty
  // when there is none.
  virtual sgutil::TMngPointer<ISelection> GetSelection(const std::u16string& partId) = 0;
  virtual sgutil::TMngPointer<ISelection> GetSelection() = 0;
  // Removing a listener that is not there does nothing.
  virtual void RemoveSelectionListener(ISelectionListener* listener) = 0;
};

class IWorkbenchPage : public IPartService, public ISelectionService {
 public:
  // Makes the part active and gives it the focus.
  virtual void Activate(IWorkbenchPart* part) = 0;
  virtual void BringToTop(IWorkbenchPart* part) = 0;
  // False when the user refused (a cancelled save prompt).
  virtual bool CloseAllEditors(bool save) = 0;
  virtual bool CloseEditor(IEditorPart* editor, bool save) = 0;
  // Closes the page with its parts; false when the user refused.
  virtual bool Close() = 0;
  // The view with the id when it exists; empty otherwise.
  virtual sgutil::TMngPointer<IViewPart> FindView(const std::u16string& id) = 0;
  // Empty when the page has no reference for the id.
  virtual sgutil::TMngPointer<IViewReference> FindViewReference(
      const std::u16string& id, const std::u16string& secondaryId) = 0;
  virtual sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string& id) = 0;
  // Empty when none.
  virtual sgutil::TMngPointer<IEditorPart> GetActiveEditor() = 0;
  // In the page's order.
  virtual std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() = 0;
  // The page's perspective; empty while it has none.
  virtual sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() = 0;
  // Not owned; null for a page outside a window.
  virtual IWorkbenchWindow* GetWorkbenchWindow() = 0;
  virtual void HideView(IViewPart* view) = 0;
  virtual bool IsEditorAreaVisible() = 0;
  virtual bool IsPartVisible(IWorkbenchPart* part) = 0;
  // The perspective's initial arrangement again.
  virtual void ResetPerspective() = 0;
  // Saves the modified editors (and saveable views), asking first when
  // confirm is set; false when the user cancelled or a save failed.
  virtual bool SaveAllEditors(bool confirm) = 0;
  virtual void SavePerspective() = 0;
  virtual void SavePerspectiveAs(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor) = 0;
  virtual void SetEditorAreaVisible(bool visible) = 0;
  // Throws CWorkbenchException, changing nothing, for a perspective that is
  // not registered.
  virtual void SetPerspective(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor) = 0;
  virtual sgutil::TMngPointer<IViewPart> ShowView(const std::u16string& id,
                                                  const std::u16string& secondaryId,
                                                  int32_t mode) = 0;
  // Shows and activates the view; empty, with nothing changed, when no
  // view can be made under the id.
  virtual sgutil::TMngPointer<IViewPart> ShowView(const std::u16string& id) = 0;
  // A part of the layout becomes active; when none can, no part is.
  virtual void ActivateDefaultPart() = 0;
};

}  // namespace appframework
