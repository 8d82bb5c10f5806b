/*
 * Keeps one shared set of standard action factories and finds a member by walking that set until
 * an id matches exactly.
 */
#include "appframework/actions/actionfactory.h"

#include "appframework/actions/standardactions.h"

namespace appframework {

// The factories are function-local statics, built on the first call, so the pointers stay valid
// until the program exits and callers must not delete them.
const std::vector<CActionFactory*>& CActionFactory::GetStandardFactories() {
  static CQuitActionFactory quit;
  static CAboutActionFactory about;
  static COpenNewWindowActionFactory openNewWindow;
  static CPreferencesActionFactory preferences;
  static CCloseAllActionFactory closeAll;
  static CCloseOthersActionFactory closeOthers;
  static CCloseAllSavedActionFactory closeAllSaved;
  static CCloseAllPerspectivesActionFactory closeAllPerspectives;
  static CClosePerspectiveActionFactory closePerspective;
  static const std::vector<CActionFactory*> factories = {
      &quit, &about, &openNewWindow, &preferences, &closeAll, &closeOthers, &closeAllSaved, &closeAllPerspectives, &closePerspective,
  };
  return factories;
}

// Returns null for an unknown id.
CActionFactory* CActionFactory::Find(const std::u16string& id) {
  for (CActionFactory* factory : GetStandardFactories()) {
    if (factory->GetId() == id) return factory;
  }
  return nullptr;
}

}  // namespace appframework
