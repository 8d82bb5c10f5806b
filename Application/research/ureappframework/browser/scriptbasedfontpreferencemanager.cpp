#include "ureappframework/browser/scriptbasedfontpreferencemanager.h"

#include <string>

#include "appframework/preferences/scopecontexts.h"

namespace ureappframework {

namespace {

// The script node of the path in the instance scope: the path's first
// segment is the qualifier, the rest a path below it.
appframework::IEclipsePreferences* ScriptFontNode(const std::u16string& nodePath,
                                                  const std::u16string& script) {
  appframework::CInstanceScope scope;
  const size_t slash = nodePath.find(u'/');
  appframework::IEclipsePreferences* node = scope.GetNode(nodePath.substr(0, slash));
  if (slash != std::u16string::npos && slash + 1 < nodePath.size())
    node = node->Node(nodePath.substr(slash + 1));
  return node->Node(script);
}

std::u16string ScriptNodeName(int script) {
  const std::string digits = std::to_string(script);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

CScriptBasedFontPreferenceManager::CScriptBasedFontPreferenceManager(
    IScriptBasedFontProvider* provider, const std::u16string& nodePath)
    : m_provider(provider), m_nodePath(nodePath) {
  try {
    for (int script = 0; script < kScriptCount; ++script) {
      const std::u16string name = ScriptNodeName(script);
      ScriptFontNode(m_nodePath, name)->AddPreferenceChangeListener(&m_listener);
      m_watched.push_back(name);
    }
  } catch (...) {
    Detach();
    throw;
  }
}

CScriptBasedFontPreferenceManager::~CScriptBasedFontPreferenceManager() {
  try {
    Detach();
  } catch (...) {
    // The tree is gone or broken: no node of it can call in any more.
  }
}

void CScriptBasedFontPreferenceManager::Detach() {
  // Each node is forgotten before it is asked, so that a failure leaves the
  // manager with only the nodes it still has to leave.
  while (!m_watched.empty()) {
    const std::u16string name = m_watched.back();
    m_watched.pop_back();
    ScriptFontNode(m_nodePath, name)->RemovePreferenceChangeListener(&m_listener);
  }
}

void CScriptBasedFontPreferenceManager::CScriptFontPreferenceChangeListener::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent&) {
  if (m_manager.m_provider != nullptr) m_manager.m_provider->ScriptFontPreferenceChanged();
}

}  // namespace ureappframework
