#pragma once
// CNominalEditorPresentation: the editors of a stack shown one at a time,
// without tabs; its window is the stack's control.

#include "appframework/presentations/internal/singlepartpresentation.h"

namespace appframework {

class CNominalEditorPresentation : public internal::CSinglePartPresentation {
 public:
  CNominalEditorPresentation(platform::WindowHandle parent,
                             const sgutil::TMngPointer<IStackPresentationSite>& site)
      : CSinglePartPresentation(EKind::kEditor, parent, site) {}
  void Dispose() override { DestroyComposite(); }
  platform::WindowHandle GetControl() override { return GetCompositeWindow(); }
};

}  // namespace appframework
