#pragma once
// CAddFavoriteDirectActionDelegate: the context-menu entry that stores the
// active document's current place as a favorites file in the favorites
// root folder at once, under the proposed unique name, and tells the user
// in the information bar. The entry is enabled while the editor's input
// can be stored as a favorite; nothing is confirmed when the file could
// not be written (the folder manager reported why). User-interface thread
// only.

#include "appframework/actions/actiondelegate.h"

namespace appframework {
class IWorkbenchWindow;
}

namespace ureappframework::favorites {

class CAddFavoriteDirectActionDelegate final : public appframework::CActionDelegate,
                                               public appframework::IEditorActionDelegate {
 public:
  // The window's shell owns the messages; null for none.
  explicit CAddFavoriteDirectActionDelegate(appframework::IWorkbenchWindow* window = nullptr)
      : m_window(window) {}
  void Run(appframework::IAction* action) override;
  void SelectionChanged(appframework::IAction* /*action*/,
                        appframework::ISelection* /*selection*/) override {}
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;

 private:
  appframework::IWorkbenchWindow* m_window;
  appframework::IEditorPart* m_editor = nullptr;
};

}  // namespace ureappframework::favorites
