#pragma once
// Editor action delegates of the document browser editor's context menus:
// each forwards to the handler that the active editor registered in its
// action bars under a global action id (open link source, synchronize link,
// synchronize, print), so that the context-menu entry behaves as the main
// menu's command of that id. An editor without that handler disables the
// entry, hides it where visibility applies, and running it does nothing.
// The delegates keep the last editor given (not owned). User-interface
// thread only.

#include <string>

#include "appframework/actions/actiondelegate.h"
#include "appframework/actions/iaction.h"
#include "appframework/plugins/extensionregistries.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IEditorPart;
}

namespace ureappframework {

// The handler the editor registered under the id; empty when none.
sgutil::TMngPointer<appframework::IAction> FindEditorActionHandler(
    appframework::IEditorPart* editor, const std::u16string& id);
// Whether the end of the editor's selection lies on a link that can be
// synchronized.
bool CanSynchronizeLinkAtSelection(appframework::IEditorPart* editor);

class CForwardingActionDelegate : public appframework::CActionDelegate,
                                  public appframework::IEditorActionDelegate {
 public:
  explicit CForwardingActionDelegate(std::u16string id) : m_id(std::move(id)) {}
  void Run(appframework::IAction* action) override;
  void SelectionChanged(appframework::IAction* /*action*/,
                        appframework::ISelection* /*selection*/) override {}
  // Keeps the editor; the action shows the handler's enabled state.
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;
  const std::u16string& GetGlobalActionId() const { return m_id; }

 protected:
  sgutil::TMngPointer<appframework::IAction> Handler() const;
  appframework::IEditorPart* GetEditor() const { return m_editor; }

 private:
  std::u16string m_id;
  appframework::IEditorPart* m_editor = nullptr;
};

class CLinkSourceActionDelegate final : public CForwardingActionDelegate {
 public:
  CLinkSourceActionDelegate();
};

class CSynchronizeLinkActionDelegate final
    : public CForwardingActionDelegate,
      public virtual appframework::ext::CPopupMenuRegistry::IVisibility {
 public:
  CSynchronizeLinkActionDelegate();
  // While the editor's synchronize-link handler is enabled.
  bool IsVisible() override;
};

class CSynchronizeActionDelegate final
    : public CForwardingActionDelegate,
      public virtual appframework::ext::CPopupMenuRegistry::IVisibility {
 public:
  CSynchronizeActionDelegate();
  // While the synchronize-link entry is not shown and the selection does
  // not end on a link that can be synchronized.
  bool IsVisible() override;
};

class CPrintActionDelegate final : public CForwardingActionDelegate {
 public:
  CPrintActionDelegate();
};

}  // namespace ureappframework
