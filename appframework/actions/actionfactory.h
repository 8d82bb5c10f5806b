#pragma once
// CActionFactory: the factories of the workbench's standard actions. An
// action they make is also an IWorkbenchAction: it holds on to its window
// and lets go when disposed; disposing it again does nothing.

namespace appframework {

class CActionFactory {
 public:
  class IWorkbenchAction {
   public:
    virtual ~IWorkbenchAction() = default;
    virtual void Dispose() = 0;
  };

  virtual ~CActionFactory() = default;
};

}  // namespace appframework
