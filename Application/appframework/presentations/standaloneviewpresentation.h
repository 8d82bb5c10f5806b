#pragma once
// CStandaloneViewPresentation: a standalone view, the one part of its stack,
// over the whole presentation area. It offers no control window.

#include "appframework/presentations/internal/singlepartpresentation.h"

namespace appframework {

class CStandaloneViewPresentation : public internal::CSinglePartPresentation {
 public:
  // The show-title flag has no effect.
  CStandaloneViewPresentation(platform::WindowHandle parent,
                              const sgutil::TMngPointer<IStackPresentationSite>& site, bool)
      : CSinglePartPresentation(EKind::kView, parent, site) {}
  void Dispose() override {}
  platform::WindowHandle GetControl() override { return platform::kNoWindow; }
};

}  // namespace appframework
