/*
 * Finds the pane, reference and window behind a presentable part, and moves the keyboard focus
 * inside a window. The lookups rest on dynamic casts, so null or a part of another kind gives an
 * empty result. The focus functions walk the child windows afresh on each call and keep no list,
 * so controls added or hidden since the last call are taken into account.
 */
#include "appframework/layout/partfocus.h"

#include <vector>

#include "appframework/layout/partpane.h"
#include "appframework/layout/presentablepart.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace appframework::internal::partfocus {

namespace {

bool PartFocusIsStop(platform::WindowHandle window) {
  const auto style = static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle));
  return (style & platform::kWsTabStop) != 0 && platform::IsWindowVisible(window) &&
         platform::IsWindowEnabled(window);
}

// In tab order: depth first, in creation order.
void PartFocusCollect(platform::WindowHandle window, std::vector<platform::WindowHandle>& stops) {
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    // A hidden child is skipped with everything below it, while a disabled child or one without a
    // tab stop is still searched for stops inside.
    if (!platform::IsWindowVisible(child)) continue;
    if (PartFocusIsStop(child)) stops.push_back(child);
    PartFocusCollect(child, stops);
  }
}

void PartFocusMove(platform::WindowHandle window, bool first) {
  if (window == platform::kNoWindow) return;
  std::vector<platform::WindowHandle> stops;
  PartFocusCollect(window, stops);
  if (stops.empty()) {
    platform::SetFocus(window);
  } else {
    platform::SetFocus(first ? stops.front() : stops.back());
  }
}

}  // namespace

CPartPane* PaneOf(IPresentablePart* part) {
  auto* presentable = dynamic_cast<CPresentablePart*>(part);
  return presentable != nullptr ? presentable->GetPane() : nullptr;
}

sgutil::TMngPointer<IWorkbenchPartReference> ReferenceOf(IPresentablePart* part) {
  auto* references = dynamic_cast<IPresentablePartReference*>(part);
  if (references == nullptr) return {};
  // An editor reference takes precedence; the view reference is returned, possibly empty, only
  // when there is no editor.
  if (sgutil::TMngPointer<IEditorReference> editor = references->GetEditorReference();
      editor.Get() != nullptr) {
    return editor;
  }
  return references->GetViewReference();
}

platform::WindowHandle ControlOf(IPresentablePart* part) {
  CPartPane* pane = PaneOf(part);
  if (pane == nullptr) return platform::kNoWindow;
  // Asks for the existing control because GetControl would make a window as a side effect.
  const sgutil::TMngPointer<ext::win32::CWin32Composite> control = pane->GetExistingControl();
  return control.Get() != nullptr ? control->GetHWND() : platform::kNoWindow;
}

void FocusFirstTabStop(platform::WindowHandle window) { PartFocusMove(window, true); }

void FocusLastTabStop(platform::WindowHandle window) { PartFocusMove(window, false); }

}  // namespace appframework::internal::partfocus
