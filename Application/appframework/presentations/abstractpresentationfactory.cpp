/*
 * Supplies the default status-line handling and sash width. CreateStatusLineManager makes the
 * concrete manager type that CreateStatusLineControl requires, so an override of one has to be
 * matched by the other.
 */
#include "appframework/presentations/abstractpresentationfactory.h"

#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {

sgutil::TMngPointer<IStatusLineManager> CAbstractPresentationFactory::CreateStatusLineManager() {
  return sgutil::TMngPointer<IStatusLineManager>(new CStatusLineManager());
}

sgutil::TMngPointer<CStatusLineManager::CStatusLineManagerImpl>
CAbstractPresentationFactory::CreateStatusLineControl(
    const sgutil::TMngPointer<IStatusLineManager>& manager, platform::WindowHandle parent) {
  // A null manager ends in the same exception as one of another type, since the cast yields null
  // for both.
  auto* made = dynamic_cast<CStatusLineManager*>(manager.Get());
  if (made == nullptr) SG_THROW(sgutil::CException);
  // Throws when the bar's window cannot be made; lays the frame out again.
  sgutil::TMngPointer<CStatusLineManager::CStatusLineManagerImpl> bar = made->CreateControl(parent);
  ext::CComponentOrientation::ApplyToWindow(bar->GetHandle(), ext::CLocale::GetDefault());
  return bar;
}

int32_t CAbstractPresentationFactory::GetSashSize(int32_t style) {
  // A horizontal sash is measured by its height, hence the vertical edge; an edge of 2 pixels
  // gives 4.
  const int32_t metric = (style & kSashHorizontal) != 0 ? platform::kSmCyEdge : platform::kSmCxEdge;
  return 2 * platform::GetSystemMetrics(metric);
}

}  // namespace appframework
