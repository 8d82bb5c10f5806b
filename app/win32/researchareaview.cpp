#include "app/win32/researchareaview.h"

#include "appframework/win32/win32composite.h"
#include "fenkbase/strings/fenkstring.h"

void CResearchAreaView::CreatePartControl(appframework::ext::win32::CWin32Composite* parent) {
  // The pane itself is the view's control; it paints its background.
  SetControl(parent);
}

void* CResearchAreaView::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchAreaView)) return this;
  return CAbstractViewPart::GetAdapter(type);
}

fenk::CFENKString CResearchAreaView::GetSelectedText() { return {}; }
