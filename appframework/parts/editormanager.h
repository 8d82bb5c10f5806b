#pragma once
// CEditorManager: a page's book of its open editors, in the order they were
// opened. The page walks copies of the list, so editors may close while it
// does. User-interface thread only.

#include <vector>

#include "appframework/parts/iworkbenchpartreference.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CEditorManager {
 public:
  CEditorManager() = default;
  virtual ~CEditorManager() = default;
  CEditorManager(const CEditorManager&) = delete;
  CEditorManager& operator=(const CEditorManager&) = delete;

  void AddEditor(const sgutil::TMngPointer<IEditorReference>& reference);
  // The first entry for the same reference; nothing when there is none.
  void RemoveEditor(const IEditorReference* reference);
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditors() const { return m_editors; }
  // The first reference whose existing editor is the part (none is made);
  // empty when none.
  sgutil::TMngPointer<IEditorReference> FindEditorReference(const IWorkbenchPart* part) const;

 private:
  std::vector<sgutil::TMngPointer<IEditorReference>> m_editors;
};

}  // namespace appframework::internal
