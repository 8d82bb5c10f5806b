/*
 * Builds the table of standard action factories and looks them up by id. GetStandardFactories
 * holds the factories as local statics and returns a list of plain pointers to them; Find walks
 * that list. Nothing is built until the first call of either, and later calls return the same
 * objects.
 */
#include "appframework/actions/actionfactory.h"

#include "appframework/actions/historyactions.h"
#include "appframework/actions/retargetactions.h"
#include "appframework/actions/standardactions.h"

namespace appframework {

const std::vector<CActionFactory*>& CActionFactory::GetStandardFactories() {
  // In a native menu the tab sets the shortcut text apart and & marks the mnemonic letter; the
  // text alone binds no key.
  static internal::CRetargetActionFactory print(u"print", u"&Print...\tCtrl+P");
  static internal::CRetargetActionFactory copy(u"copy", u"&Copy");
  static internal::CRetargetActionFactory cut(u"cut", u"Cu&t");
  static internal::CRetargetActionFactory paste(u"paste", u"&Paste");
  static internal::CRetargetActionFactory selectAll(u"selectAll", u"Select &All");
  static internal::CRetargetActionFactory find(u"find", u"&Find");
  static internal::CRetargetActionFactory properties(u"properties", u"Properties");
  static internal::CRetargetActionFactory undo(u"undo", u"&Undo");
  static internal::CRetargetActionFactory redo(u"redo", u"&Redo");
  static internal::CRetargetActionFactory up(u"up", u"Go Up");
  static internal::CRetargetActionFactory deleteAction(u"delete", u"&Delete");
  static internal::CBackwardHistoryActionFactory backwardHistory;
  static internal::CForwardHistoryActionFactory forwardHistory;
  static CQuitActionFactory quit;
  static CAboutActionFactory about;
  static COpenNewWindowActionFactory openNewWindow;
  static CPreferencesActionFactory preferences;
  static CCloseAllActionFactory closeAll;
  static CCloseActionFactory close;
  static CCloseOthersActionFactory closeOthers;
  static CCloseAllSavedActionFactory closeAllSaved;
  static CCloseAllPerspectivesActionFactory closeAllPerspectives;
  static CClosePerspectiveActionFactory closePerspective;
  static CSaveActionFactory save;
  static CSaveAllActionFactory saveAll;
  static CSaveAsActionFactory saveAs;
  // Declared after the factories, so it is built from finished objects and destroyed before them.
  // A factory needs an entry here as well as its static above, or Find never sees it.
  static const std::vector<CActionFactory*> factories = {
      &print,
      &copy,
      &cut,
      &paste,
      &selectAll,
      &find,
      &properties,
      &undo,
      &redo,
      &up,
      &deleteAction,
      &backwardHistory,
      &forwardHistory,
      &quit,
      &about,
      &openNewWindow,
      &preferences,
      &close,
      &closeAll,
      &closeOthers,
      &closeAllSaved,
      &closeAllPerspectives,
      &closePerspective,
      &save,
      &saveAll,
      &saveAs,
  };
  return factories;
}

CActionFactory* CActionFactory::Find(const std::u16string& id) {
  for (CActionFactory* factory : GetStandardFactories()) {
    // Exact, case-sensitive match, and the first one wins: "Save" and "save" are different ids.
    if (factory->GetId() == id) return factory;
  }
  return nullptr;
}

}  // namespace appframework
