/*
 * Resolves paths inside a tree of memory-held nodes and passes each node's plain keys on to its
 * own value store. Node and NodeExists treat a path alike: an empty path or the node's own is the
 * node itself, one starting with a slash is cut to the part below this node or handed to the root,
 * and the rest is walked segment by segment. Node creates what is missing, NodeExists does not.
 * Once RemoveNode has cleared m_exists, Node, RemoveNode and Sync throw.
 */
#include "appframework/preferences/memorypreferences.h"

#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/preferencepaths.h"
#include "appframework/preferences/preferencesextensions.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

CMemoryPreferences::CMemoryPreferences(IEclipsePreferences* parent,
                                       const std::u16string& absolutePath)
    : CPreferenceNode(parent, LastSegment(absolutePath)),
      m_absolutePath(absolutePath),
      m_name(LastSegment(absolutePath)) {}

// The test matters because RemoveNode throws on a node that is already removed.
CMemoryPreferences::~CMemoryPreferences() {
  if (m_exists) RemoveNode();
}

std::vector<std::u16string> CMemoryPreferences::ChildrenNames() {
  std::vector<std::u16string> names;
  for (const auto& child : m_children) names.push_back(child->Name());
  return names;
}

// True just for the node named "default" directly below a parentless node; a deeper node of that
// name does not count.
bool CMemoryPreferences::IsDefaultScopeRoot() {
  return m_parent != nullptr && m_parent->Parent() == nullptr && m_name == u"default";
}

IEclipsePreferences* CMemoryPreferences::Node(const std::u16string& path) {
  if (!m_exists) SG_THROW(sgutil::CException);
  if (path.empty() || path == m_absolutePath) return this;
  std::u16string relative = path;
  if (path.front() == u'/') {
    const auto below = RelativeBelow(m_absolutePath, path);
    if (!below) {
      // Being the root itself, the node has nobody left to ask, and calling Node on itself would
      // recurse without end.
      IEclipsePreferences* root = FindRoot(this);
      if (root == this)
        SG_THROW(CIllegalStateException,
                 u"No preference node \"" + path + u"\" below " + m_absolutePath);
      return root->Node(path);
    }
    relative = *below;
  }
  Sync();
  IEclipsePreferences* current = this;
  bool first = true;
  for (const std::u16string& segment : SplitPath(relative)) {
    IEclipsePreferences* child =
        current == this ? FindChild(segment)
                        : static_cast<CMemoryPreferences*>(current)->FindChild(segment);
    // The first segment below the default scope root is the qualifier, so asking that node for a/b
    // looks up an initializer for a, not for b.
    if (child == nullptr && first && IsDefaultScopeRoot()) {
      const auto initializer =
          ext::CPreferencesExtensions::GetInstance()->GetPreferenceInitializer(segment);
      if (initializer.Get() != nullptr) {
        initializer->EnsureInitialized();
        // The initializer may have created the node through a nested call, so look again;
        // otherwise a second child of the same name would be added.
        child = FindChild(segment);
      }
    }
    if (child == nullptr) {
      auto* owner = static_cast<CMemoryPreferences*>(current);
      sgutil::TMngPointer<IEclipsePreferences> created(
          new CMemoryPreferences(owner, JoinPath(owner->m_absolutePath, segment)));
      owner->m_children.push_back(created);
      child = created.Get();
    }
    current = child;
    first = false;
  }
  return current;
}

bool CMemoryPreferences::NodeExists(const std::u16string& path) {
  // RemoveNode relies on this false answer to skip children that are already removed.
  if (!m_exists) {
    if (path.empty()) return false;
    SG_THROW(sgutil::CException);
  }
  if (path.empty() || path == m_absolutePath) return true;
  std::u16string relative = path;
  if (path.front() == u'/') {
    const auto below = RelativeBelow(m_absolutePath, path);
    if (!below) {
      // A node without a root above it holds nothing outside its own path.
      IEclipsePreferences* root = FindRoot(this);
      return root != this && root->NodeExists(path);
    }
    relative = *below;
  }
  CMemoryPreferences* current = this;
  // Neither creates nodes nor runs an initializer.
  for (const std::u16string& segment : SplitPath(relative)) {
    auto* child = static_cast<CMemoryPreferences*>(current->FindChild(segment));
    if (child == nullptr) return false;
    current = child;
  }
  return true;
}

void CMemoryPreferences::RemoveNode() {
  if (!m_exists) SG_THROW(sgutil::CException);
  for (const auto& child : m_children) {
    if (child->NodeExists(u"")) child->RemoveNode();
  }
  // A node with an empty path has its children removed but stays in existence itself.
  if (!m_absolutePath.empty()) {
    m_exists = false;
    m_parent = nullptr;
  }
}

void CMemoryPreferences::Sync() {
  if (!m_exists) SG_THROW(sgutil::CException);
}

TPreferenceValue CMemoryPreferences::ReadLocal(const std::u16string& key, EPreferenceType type,
                                               const TPreferenceValue& defaultValue) {
  return m_store.GetValue(key, type, defaultValue);
}

void CMemoryPreferences::WriteLocal(const std::u16string& key, EPreferenceType type,
                                    const TPreferenceValue& value) {
  m_store.PutValue(key, type, value);
}

}  // namespace appframework::internal
