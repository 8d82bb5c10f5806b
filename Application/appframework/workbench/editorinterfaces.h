#pragma once
// What an editor kind brings besides its part: the contributor that fills
// the action bars of its editors, and the strategy that decides whether an
// open editor can show an input. Both are made through factories that the
// editor registry (plugins/editorregistry.h) keeps. User-interface thread.

namespace appframework {

class IActionBars;
class IEditorInput;
class IEditorPart;
class IEditorReference;
class IWorkbenchPage;

class IEditorActionBarContributor {
 public:
  virtual ~IEditorActionBarContributor() = default;
  virtual void Init(IActionBars* actionBars, IWorkbenchPage* page) = 0;
  virtual void Dispose() = 0;
  virtual void SetActiveEditor(IEditorPart* editor) = 0;
};

class IEditorMatchingStrategy {
 public:
  virtual ~IEditorMatchingStrategy() = default;
  virtual bool Matches(IEditorReference* editor, IEditorInput* input) = 0;
};

}  // namespace appframework
