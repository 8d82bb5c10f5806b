#pragma once
// Retarget actions: window commands (copy, paste, find, print, close,
// save …) whose work is done by whichever part of the window is active.
// CRetargetAction forwards to the handler the active part set under the
// action's id in its action bars, and shows that handler's enabled and
// checked state (never its text, tool tip or image). The editor retarget
// action follows the active editor itself (close, save-as), the saveable
// one the active saveable part (save). Each window has its own action of
// each kind, made by a factory and following that window's pages; the
// window's advisor disposes it when the window closes, and a disposed
// action no longer binds. Retarget actions answer accelerator 0.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/actions/action.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/internal/perwindowactionfactory.h"
#include "appframework/actions/internal/windowpagefollower.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iworkbenchpart.h"

namespace appframework {

class IActionBars;
class IEditorPart;
class ISaveablePart;

// An action that remembers the active part of the pages it listens to.
class CPartEventAction : public CAction, public IPartListener {
 public:
  explicit CPartEventAction(const std::u16string& text) : CAction(text) {}
  // Not owned; null when no part is active.
  virtual IWorkbenchPart* GetActivePart() const { return m_activePart; }

  void PartActivated(IWorkbenchPart* part) override { m_activePart = part; }
  void PartBroughtToTop(IWorkbenchPart* /*part*/) override {}
  void PartClosed(IWorkbenchPart* /*part*/) override {}
  void PartDeactivated(IWorkbenchPart* /*part*/) override { m_activePart = nullptr; }
  void PartOpened(IWorkbenchPart* /*part*/) override {}

 private:
  IWorkbenchPart* m_activePart = nullptr;
};

namespace internal {
// What the three retarget kinds share: a page follower for their window and
// the factory that forgets them when they are disposed.
class CRetargetActionBase : public CPartEventAction, public CActionFactory::IWorkbenchAction {
 public:
  CRetargetActionBase(const std::u16string& id, const std::u16string& text);
  int32_t GetAccelerator() const override { return 0; }
  virtual void EnableAccelerator(bool enable) { m_acceleratorEnabled = enable; }
  // Follows the window's pages and binds to its active part; a null
  // window binds nothing. The factory is told when the action is disposed.
  void Follow(IWorkbenchWindow* window, CPerWindowActionFactory* factory);
  void Dispose() override;

 protected:
  bool IsDisposed() const { return m_disposed; }
  // Lets go of what the action is bound to.
  virtual void Unbind() = 0;

 private:
  bool m_acceleratorEnabled = false;
  bool m_disposed = false;
  CWindowPageFollower m_follower;
  CPerWindowActionFactory* m_factory = nullptr;
};
}  // namespace internal

class CRetargetAction : public internal::CRetargetActionBase, public IPropertyChangeListener {
 public:
  CRetargetAction(const std::u16string& id, const std::u16string& text);
  ~CRetargetAction() override;

  virtual sgutil::TMngPointer<IAction> GetActionHandler() const { return m_handler; }
  virtual void HandlerPropertyChange(const CPropertyChangeEvent& event);
  // Moves the action's listening from the old handler to the new one; the
  // state is copied by the callers.
  virtual void SetActionHandler(const sgutil::TMngPointer<IAction>& handler);
  void Run() override;

  void PartActivated(IWorkbenchPart* part) override;
  void PartDeactivated(IWorkbenchPart* part) override;
  void PropertyChange(const CPropertyChangeEvent& event) override { HandlerPropertyChange(event); }

 protected:
  void Unbind() override;

 private:
  void Rebind();
  void ListenToBars(const sgutil::TMngPointer<IActionBars>& bars);

  sgutil::TMngPointer<IAction> m_handler;
  sgutil::TMngPointer<IActionBars> m_actionBars;
};

namespace internal {

class CAbstractEditorRetargetAction : public CRetargetActionBase {
 public:
  CAbstractEditorRetargetAction(const std::u16string& id, const std::u16string& text);
  virtual IEditorPart* GetEditor() const { return m_editor; }
  void Run() override;
  void PartActivated(IWorkbenchPart* part) override;
  void PartDeactivated(IWorkbenchPart* part) override;

 protected:
  virtual void RunWithEditor(IEditorPart* editor) = 0;
  virtual void SetEditor(IEditorPart* editor) { m_editor = editor; }
  void Unbind() override;

 private:
  IEditorPart* m_editor = nullptr;
};

class CAbstractSaveablePartRetargetAction : public CRetargetActionBase {
 public:
  CAbstractSaveablePartRetargetAction(const std::u16string& id, const std::u16string& text);
  virtual ISaveablePart* GetSaveablePart() const { return m_part; }
  void Run() override;
  void PartActivated(IWorkbenchPart* part) override;
  void PartDeactivated(IWorkbenchPart* part) override;

 protected:
  virtual void RunWithPart(ISaveablePart* part) = 0;
  virtual void SetSaveablePart(ISaveablePart* part) { m_part = part; }
  void Unbind() override;

 private:
  ISaveablePart* m_part = nullptr;
};

// Makes a CRetargetAction with the factory's id and label for each window.
class CRetargetActionFactory : public CPerWindowActionFactory {
 public:
  CRetargetActionFactory(const std::u16string& id, const std::u16string& label)
      : CPerWindowActionFactory(id), m_label(label) {}

 protected:
  sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) override;

 private:
  std::u16string m_label;
};

}  // namespace internal

// The close, save-as and save commands.
class CCloseActionFactory : public internal::CPerWindowActionFactory {
 public:
  // Closes the editor it follows, asking to save it; enabled while an
  // editor is the active part.
  class CCloseAction : public internal::CAbstractEditorRetargetAction {
   public:
    explicit CCloseAction(IWorkbenchWindow* window);

   protected:
    void RunWithEditor(IEditorPart* editor) override;

   private:
    IWorkbenchWindow* m_window;
  };
  CCloseActionFactory() : CPerWindowActionFactory(u"close") {}

 protected:
  sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) override;
};

class CSaveAsActionFactory : public internal::CPerWindowActionFactory {
 public:
  // Runs save-as on the page's active editor; enabled while an editor that
  // allowed save-as when it became active is the active part.
  class CSaveAsAction : public internal::CAbstractEditorRetargetAction {
   public:
    explicit CSaveAsAction(IWorkbenchWindow* window);

   protected:
    void RunWithEditor(IEditorPart* editor) override;
    void SetEditor(IEditorPart* editor) override;

   private:
    IWorkbenchWindow* m_window;
  };
  CSaveAsActionFactory() : CPerWindowActionFactory(u"saveAs") {}

 protected:
  sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) override;
};

class CSaveActionFactory : public internal::CPerWindowActionFactory {
 public:
  // Saves the part it follows; enabled while that part reports unsaved
  // changes, following its dirty property.
  class CSaveAction : public internal::CAbstractSaveablePartRetargetAction,
                      public IPropertyListener {
   public:
    explicit CSaveAction(IWorkbenchWindow* window);
    ~CSaveAction() override;
    void PropertyChanged(uint32_t propertyId) override;

   protected:
    void RunWithPart(ISaveablePart* part) override;
    void SetSaveablePart(ISaveablePart* part) override;
  };
  CSaveActionFactory() : CPerWindowActionFactory(u"save") {}

 protected:
  sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) override;
};

}  // namespace appframework
