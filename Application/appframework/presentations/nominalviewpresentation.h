#pragma once
// CNominalViewPresentation: the views of a stack, or one standalone view,
// shown one at a time without tabs. It offers no control window.

#include "appframework/presentations/internal/singlepartpresentation.h"

namespace appframework {

class CNominalViewPresentation : public internal::CSinglePartPresentation {
 public:
  CNominalViewPresentation(platform::WindowHandle parent,
                           const sgutil::TMngPointer<IStackPresentationSite>& site)
      : CSinglePartPresentation(EKind::kView, parent, site) {}
  // The show-title flag has no effect.
  CNominalViewPresentation(platform::WindowHandle parent,
                           const sgutil::TMngPointer<IStackPresentationSite>& site, bool)
      : CSinglePartPresentation(EKind::kView, parent, site) {}
  void Dispose() override {}
  platform::WindowHandle GetControl() override { return platform::kNoWindow; }
};

}  // namespace appframework
