#include "app/shell/researchareabrowsingperspective.h"

#include "app/shell/applicationids.h"
#include "appframework/perspectives/ipagelayout.h"

void CResearchAreaBrowsingPerspective::CreateInitialLayout(appframework::IPageLayout* layout) {
  if (layout == nullptr) return;
  layout->AddView(kResearchAreaViewId, appframework::kLayoutLeft, 0.33F, layout->GetEditorArea());
  // The info bar takes its place below the editors once it has something
  // to say, as a band of its own: no tab above it, its close box is its own.
  layout->AddStandaloneViewPlaceholder(kInfoBarViewId, appframework::kLayoutBottom, 0.8F,
                                       layout->GetEditorArea(), false);
}
