/*
 * Keeps preference entries as a tree in which each node holds managed pointers to its sub-nodes
 * and asks its page for label text and image on request, storing neither. The manager holds the
 * root and passes its searches by path and its removals by object to it, so these see direct
 * sub-nodes only. BuildSequence alone goes deeper, recursing through GetSubNodes. That call
 * returns a copy of the list, so a caller can walk it while the tree changes.
 */
#include "appframework/dialogs/preferencenode.h"

#include <algorithm>
#include <utility>

namespace appframework {

CPreferenceNode::CPreferenceNode(std::u16string id) : m_id(std::move(id)) {}

CPreferenceNode::CPreferenceNode(std::u16string id, sgutil::TMngPointer<IPreferencePage> page)
    : m_id(std::move(id)), m_page(std::move(page)) {}

void CPreferenceNode::Add(const sgutil::TMngPointer<IPreferenceNode>& node) {
  // No check for null or duplicates: the node must not be null, because the searches by id
  // dereference each entry.
  m_subNodes.push_back(node);
}

void CPreferenceNode::DisposeResources() {
  if (m_page == nullptr) return;
  // Dispose needs the page, so it precedes the release; a second call then ends at the null check.
  m_page->Dispose();
  m_page.Release();
}

sgutil::TMngPointer<IPreferenceNode> CPreferenceNode::FindSubNode(const std::u16string& id) {
  for (const auto& each : m_subNodes) {
    if (each->GetId() == id) return each;
  }
  return {};
}

sgutil::TMngPointer<CImage> CPreferenceNode::GetLabelImage() {
  return m_page != nullptr ? m_page->GetImage() : sgutil::TMngPointer<CImage>();
}

std::u16string CPreferenceNode::GetLabelText() {
  return m_page != nullptr ? m_page->GetTitle() : std::u16string();
}

bool CPreferenceNode::Remove(const sgutil::TMngPointer<IPreferenceNode>& node) {
  // Compares object identity, so another node with an equal id does not match.
  const auto found = std::find_if(m_subNodes.begin(), m_subNodes.end(),
                                  [&](const auto& each) { return each.Get() == node.Get(); });
  if (found == m_subNodes.end()) return false;
  m_subNodes.erase(found);
  return true;
}

sgutil::TMngPointer<IPreferenceNode> CPreferenceNode::Remove(const std::u16string& id) {
  const auto found = std::find_if(m_subNodes.begin(), m_subNodes.end(),
                                  [&](const auto& each) { return each->GetId() == id; });
  if (found == m_subNodes.end()) return {};
  // Copied before the erase, which destroys the list's own pointer and invalidates the iterator.
  sgutil::TMngPointer<IPreferenceNode> removed = *found;
  m_subNodes.erase(found);
  return removed;
}

CPreferenceManager::CPreferenceManager() : m_root(new CPreferenceNode(u"")) {}

bool CPreferenceManager::AddTo(const std::u16string& path,
                               const sgutil::TMngPointer<IPreferenceNode>& node) {
  const sgutil::TMngPointer<IPreferenceNode> target = Find(path);
  if (target == nullptr) return false;
  target->Add(node);
  return true;
}

void CPreferenceManager::AddToRoot(const sgutil::TMngPointer<IPreferenceNode>& node) {
  m_root->Add(node);
}

sgutil::TMngPointer<IPreferenceNode> CPreferenceManager::Find(
    const std::u16string& path, const sgutil::TMngPointer<IPreferenceNode>& start) {
  // The path is compared whole with the sub-nodes' ids; it is not split into segments.
  return start != nullptr ? start->FindSubNode(path) : sgutil::TMngPointer<IPreferenceNode>();
}

sgutil::TMngPointer<IPreferenceNode> CPreferenceManager::Find(const std::u16string& path) {
  return m_root->FindSubNode(path);
}

std::vector<sgutil::TMngPointer<IPreferenceNode>> CPreferenceManager::GetElements(int32_t order) {
  std::vector<sgutil::TMngPointer<IPreferenceNode>> list;
  BuildSequence(m_root, list, order);
  return list;
}

// A node deeper than the root's own sub-nodes is not found and gives false.
bool CPreferenceManager::Remove(const sgutil::TMngPointer<IPreferenceNode>& node) {
  return m_root->Remove(node);
}

sgutil::TMngPointer<IPreferenceNode> CPreferenceManager::Remove(const std::u16string& /*path*/) {
  return {};
}

void CPreferenceManager::RemoveAll() {
  // Iterates over a copy, since each Remove changes the root's own list.
  std::vector<sgutil::TMngPointer<IPreferenceNode>> nodes = m_root->GetSubNodes();
  for (auto each = nodes.rbegin(); each != nodes.rend(); ++each) m_root->Remove(*each);
}

void CPreferenceManager::BuildSequence(const sgutil::TMngPointer<IPreferenceNode>& node,
                                       std::vector<sgutil::TMngPointer<IPreferenceNode>>& list,
                                       int32_t order) {
  if (order != 0 || node == nullptr) return;
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> subNodes = node->GetSubNodes();
  list.insert(list.end(), subNodes.begin(), subNodes.end());
  // Siblings are listed before any descendants: A with child a1, and B with child b1, give A, B,
  // a1, b1. If a1 has child x, x comes before b1. A node must not be its own descendant, or the
  // recursion would not end.
  for (const auto& each : subNodes) BuildSequence(each, list, order);
}

}  // namespace appframework
