/*
 * Routes preference paths from the root of the tree to the scope that owns them. The first segment
 * of a path picks a scope root, which is made through its registered scope when first asked for
 * and then kept among the children. The rest of the path is handed to that scope root to resolve.
 * Once the root is removed, look-ups by path throw, as do a second removal and a sync.
 */
#include "appframework/preferences/rootpreferences.h"

#include "appframework/preferences/memorypreferences.h"
#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/preferencepaths.h"
#include "appframework/preferences/preferencesextensions.h"

namespace appframework::internal {

CRootPreferences::CRootPreferences() : CPreferenceNode(nullptr, std::u16string()) {}

// Lists just the scopes whose roots have been made so far, not every registered one.
std::vector<std::u16string> CRootPreferences::ChildrenNames() {
  std::vector<std::u16string> names;
  for (const auto& child : m_children) names.push_back(child->Name());
  return names;
}

// Splits at the first slash after an optional leading one: "/instance/a/b" gives the name
// "instance" and rest "a/b", while "/instance/" leaves rest empty and so means the scope root
// itself.
IEclipsePreferences* CRootPreferences::ScopeRoot(const std::u16string& path, std::u16string& rest,
                                                 bool mayBeUnknown) {
  std::u16string_view relative = path;
  if (!relative.empty() && relative.front() == u'/') relative.remove_prefix(1);
  const size_t slash = relative.find(u'/');
  const std::u16string_view nameView = relative.substr(0, slash);
  rest = slash == std::u16string_view::npos ? std::u16string()
                                            : std::u16string(relative.substr(slash + 1));
  if (IEclipsePreferences* existing = FindChild(nameView)) return existing;
  const std::u16string name(nameView);
  const auto scope = ext::CPreferencesExtensions::GetInstance()->GetScope(name);
  if (scope.Get() == nullptr) {
    if (mayBeUnknown) return nullptr;
    SG_THROW(CIllegalStateException, u"No preference scope \"" + name + u"\"");
  }
  auto created = scope->CreateNode(this, name);
  // Reached only when CreateNode did not throw, so a failed scope is tried again at the next
  // look-up.
  m_children.push_back(created);
  return created.Get();
}

IEclipsePreferences* CRootPreferences::Node(const std::u16string& path) {
  if (!m_exists) SG_THROW(sgutil::CException);
  if (path.empty() || path == u"/") return this;
  std::u16string rest;
  IEclipsePreferences* scopeRoot = ScopeRoot(path, rest);
  return rest.empty() ? scopeRoot : scopeRoot->Node(rest);
}

bool CRootPreferences::NodeExists(const std::u16string& path) {
  if (!m_exists) {
    if (path.empty()) return false;
    SG_THROW(sgutil::CException);
  }
  if (path.empty() || path == u"/") return true;
  std::u16string rest;
  // Asking about a registered scope makes its root as a side effect.
  IEclipsePreferences* scopeRoot = ScopeRoot(path, rest, true);
  // No node can be below a scope nobody registered.
  if (scopeRoot == nullptr) return false;
  return rest.empty() ? true : scopeRoot->NodeExists(rest);
}

void CRootPreferences::RemoveNode() {
  if (!m_exists) SG_THROW(sgutil::CException);
  for (const auto& child : m_children) {
    // The empty path asks whether the child itself still exists; removing one already removed may
    // throw.
    if (child->NodeExists(u"")) child->RemoveNode();
  }
  m_exists = false;
}

void CRootPreferences::Sync() {
  if (!m_exists) SG_THROW(sgutil::CException);
  Flush();
}

sgutil::TMngPointer<IEclipsePreferences> CDefaultPreferences::CreateNode(
    IEclipsePreferences* parent, const std::u16string& name) {
  return sgutil::TMngPointer<IEclipsePreferences>(
      new CMemoryPreferences(parent, JoinPath(parent->AbsolutePath(), name)));
}

}  // namespace appframework::internal
