#pragma once
// Action delegates: application code that does the work of an action the
// framework makes (a proxy action runs its delegate). IActionDelegate2 is
// told of its action before the first run and disposed by its registry;
// IEditorActionDelegate learns the active editor. Both share one
// IActionDelegate part. The action handed over is valid only during the
// call. User-interface thread only.

namespace appframework {

class IAction;
class IEditorPart;
class ISelection;

class IActionDelegate {
 public:
  virtual ~IActionDelegate() = default;
  virtual void Run(IAction* action) = 0;
  virtual void SelectionChanged(IAction* action, ISelection* selection) = 0;
};

class IActionDelegate2 : public virtual IActionDelegate {
 public:
  virtual void Dispose() = 0;
  // Once, from the proxy action's constructor.
  virtual void Init(IAction* action) = 0;
};

class IEditorActionDelegate : public virtual IActionDelegate {
 public:
  virtual void SetActiveEditor(IAction* action, IEditorPart* editor) = 0;
};

// A delegate that does nothing: derived delegates override what they need.
class CActionDelegate : public IActionDelegate2 {
 public:
  void Run(IAction* /*action*/) override {}
  void SelectionChanged(IAction* /*action*/, ISelection* /*selection*/) override {}
  void Dispose() override {}
  void Init(IAction* /*action*/) override {}
};

}  // namespace appframework
