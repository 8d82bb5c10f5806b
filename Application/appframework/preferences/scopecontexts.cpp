/*
 * Resolves a qualifier to its node through an absolute path from the service's root, such as
 * "/instance/" followed by the qualifier.
 */
#include "appframework/preferences/scopecontexts.h"

#include "appframework/preferences/preferencesservice.h"

namespace appframework {

IEclipsePreferences* CNamedScopeContext::GetNode(const std::u16string& qualifier) {
  const auto root = internal::CPreferencesService::GetPreferencesService()->GetRootNode();
  return root->Node(u"/" + m_name + u"/" + qualifier);
}

}  // namespace appframework
