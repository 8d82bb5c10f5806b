#pragma once
// CEditorManager: a page's book of its open editors, in the order they were
// opened, and of the one action-bar contributor that all editors of an
// editor id share. The page walks copies of the list, so editors may close
// while it does. User-interface thread only.

#include <map>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/workbench/editorinterfaces.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CEditorManager {
 public:
  CEditorManager() = default;
  virtual ~CEditorManager();
  CEditorManager(const CEditorManager&) = delete;
  CEditorManager& operator=(const CEditorManager&) = delete;

  // The editor of the first reference whose input equals the input (asked
  // of the reference's input), made when it does not exist yet; empty when
  // no input matches.
  virtual sgutil::TMngPointer<IEditorPart> FindEditor(IEditorInput* input);

  void AddEditor(const sgutil::TMngPointer<IEditorReference>& reference);
  // The first entry for the same reference; nothing when there is none.
  void RemoveEditor(const IEditorReference* reference);
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditors() const { return m_editors; }
  // The contributor of the editor id, made by the editor registry's factory
  // on the first request and shared by every later one; empty when the id
  // has none or is not registered. The registry is asked once per id.
  sgutil::TMngPointer<IEditorActionBarContributor> GetActionBarContributor(
      const std::u16string& editorId);
  // The first reference whose existing editor is the part (none is made);
  // empty when none.
  sgutil::TMngPointer<IEditorReference> FindEditorReference(const IWorkbenchPart* part) const;
  // The same walk, answering the editor itself.
  sgutil::TMngPointer<IEditorPart> FindEditorPart(const IWorkbenchPart* part) const;
  // The reference after the given one, the first after the last; empty
  // when the given one is not listed or is the only one.
  sgutil::TMngPointer<IEditorReference> GetNextEditor(const IEditorReference* reference) const;

 private:
  std::vector<sgutil::TMngPointer<IEditorReference>> m_editors;
  std::map<std::u16string, sgutil::TMngPointer<IEditorActionBarContributor>> m_contributors;
};

}  // namespace appframework::internal
