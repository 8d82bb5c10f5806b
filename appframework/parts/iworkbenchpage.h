#pragma once
// What the presentations and perspectives ask of a workbench page: activate
// and close its parts. The page itself and the rest of its operations come
// with the page. User-interface thread only.

#include <vector>

#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iviewpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IEditorReference;
class IPerspectiveDescriptor;

class IWorkbenchPage {
 public:
  virtual ~IWorkbenchPage() = default;
  virtual void Activate(IWorkbenchPart* part) = 0;
  // False when the user refused (a cancelled save prompt).
  virtual bool CloseAllEditors(bool save) = 0;
  virtual bool CloseEditor(IEditorPart* editor, bool save) = 0;
  // Closes the page with its parts; false when the user refused.
  virtual bool Close() = 0;
  // Empty when none.
  virtual sgutil::TMngPointer<IEditorPart> GetActiveEditor() = 0;
  virtual sgutil::TMngPointer<IWorkbenchPart> GetActivePart() = 0;
  // In the page's order.
  virtual std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() = 0;
  // The page's perspective; empty while it has none.
  virtual sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() = 0;
  virtual void HideView(IViewPart* view) = 0;
  virtual bool IsPartVisible(IWorkbenchPart* part) = 0;
};

}  // namespace appframework
