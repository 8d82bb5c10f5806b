#pragma once
// CResearchAreaBrowsingPerspective: the layout of a new research window:
// the research area view on the left third beside the editor area, and
// below the editors the place where the info bar's view shows when opened.

#include "appframework/perspectives/perspectivedescriptor.h"

class CResearchAreaBrowsingPerspective : public appframework::IPerspectiveFactory {
 public:
  void CreateInitialLayout(appframework::IPageLayout* layout) override;
};
