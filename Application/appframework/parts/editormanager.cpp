/*
 * Walks a page's list of editor references to match an input, a part or a neighbour, and caches
 * action-bar contributors by editor id. FindEditor may create an editor through its reference,
 * while the two lookups by part look only at editors that already exist. Contributors come from
 * the registry's descriptor and factory and stay cached until the manager is destroyed, whether or
 * not an editor of their id is still listed.
 */
#include "appframework/parts/editormanager.h"

#include <algorithm>

#include "appframework/plugins/editorregistry.h"
#include "appframework/workbench/editorinterfaces.h"

namespace appframework::internal {

CEditorManager::~CEditorManager() {
  m_contributors.clear();
  m_editors.clear();
}

sgutil::TMngPointer<IEditorPart> CEditorManager::FindEditor(IEditorInput* input) {
  if (input == nullptr) return {};
  for (const auto& reference : GetEditors()) {
    const sgutil::TMngPointer<IEditorInput> own = reference->GetEditorInput();
    if (own.Get() != nullptr && own->Equals(input)) return reference->GetEditor(true);
  }
  return {};
}

void CEditorManager::AddEditor(const sgutil::TMngPointer<IEditorReference>& reference) {
  if (reference.Get() != nullptr) m_editors.push_back(reference);
}

void CEditorManager::RemoveEditor(const IEditorReference* reference) {
  const auto found =
      std::find_if(m_editors.begin(), m_editors.end(),
                   [reference](const auto& each) { return each.Get() == reference; });
  // AddEditor does not check for duplicates, so a reference added twice needs two removals.
  if (found != m_editors.end()) m_editors.erase(found);
}

sgutil::TMngPointer<IEditorActionBarContributor> CEditorManager::GetActionBarContributor(
    const std::u16string& editorId) {
  const auto known = m_contributors.find(editorId);
  if (known != m_contributors.end()) return known->second;
  sgutil::TMngPointer<IEditorActionBarContributor> contributor;
  const sgutil::TMngPointer<IEditorDescriptor> descriptor =
      ext::CEditorRegistry::GetInstance()->FindEditor(editorId);
  if (auto* editor = dynamic_cast<CEditorDescriptor*>(descriptor.Get())) {
    const ext::ContributorInstantiator factory = editor->GetActionBarContributorInstantiator();
    if (factory.Get() != nullptr)
      contributor = sgutil::TMngPointer<IEditorActionBarContributor>(factory->Create());
  }
  // An empty result is stored too, which is what keeps an id without a contributor from going back
  // to the registry. If the factory throws, nothing is stored and the next request tries again.
  m_contributors.emplace(editorId, contributor);
  return contributor;
}

sgutil::TMngPointer<IEditorPart> CEditorManager::FindEditorPart(const IWorkbenchPart* part) const {
  if (part == nullptr) return {};
  for (const auto& reference : m_editors) {
    sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(false);
    // Both sides are compared as IWorkbenchPart, because an object with several bases can have a
    // different address for each.
    if (editor.Get() != nullptr && static_cast<const IWorkbenchPart*>(editor.Get()) == part)
      return editor;
  }
  return {};
}

sgutil::TMngPointer<IEditorReference> CEditorManager::FindEditorReference(
    const IWorkbenchPart* part) const {
  if (part == nullptr) return {};
  for (const auto& reference : m_editors) {
    const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(false);
    if (editor.Get() != nullptr && static_cast<const IWorkbenchPart*>(editor.Get()) == part)
      return reference;
  }
  return {};
}

sgutil::TMngPointer<IEditorReference> CEditorManager::GetNextEditor(
    const IEditorReference* reference) const {
  const auto found =
      std::find_if(m_editors.begin(), m_editors.end(),
                   [reference](const auto& each) { return each.Get() == reference; });
  if (found == m_editors.end() || m_editors.size() < 2) return {};
  const auto next = std::next(found);
  // With editors A, B and C, B gives C, and C reaches the end and wraps to A.
  return next != m_editors.end() ? *next : m_editors.front();
}

}  // namespace appframework::internal
