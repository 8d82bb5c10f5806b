/*
 * Shows one part at a time out of a list, along with a composite window made in the constructor.
 * m_current is the selected part, while m_bounds and m_visible remember the last layout, so that a
 * part becoming current through AddPart or RemovePart can be shown and placed at once. SetActive
 * passes activation on to the workbench page, through the editor or the view reference as m_kind
 * says.
 */
#include "appframework/presentations/internal/singlepartpresentation.h"

#include <algorithm>

#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/presentations/ipresentablepart.h"
#include "platform/windows/window.h"

namespace appframework::internal {

CSinglePartPresentation::CSinglePartPresentation(
    EKind kind, platform::WindowHandle parent,
    const sgutil::TMngPointer<IStackPresentationSite>& site)
    : CStackPresentation(site), m_kind(kind), m_composite(new ext::win32::CWin32Composite) {
  m_composite->Create(parent, sggui::CRect{}, false, false, platform::kWsChild | platform::kWsGroup,
                      platform::kWsExControlParent, 0, false);
}

CSinglePartPresentation::~CSinglePartPresentation() = default;

platform::WindowHandle CSinglePartPresentation::GetCompositeWindow() const {
  return m_composite->GetHWND();
}

void CSinglePartPresentation::DestroyComposite() {
  if (m_composite->GetHWND() != platform::kNoWindow) m_composite->Destroy();
}

void CSinglePartPresentation::AddPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  // Kept so that the replaced part can still be hidden after m_current has changed.
  const sgutil::TMngPointer<IPresentablePart> previous = m_current;
  m_parts.push_back(part);
  m_current = part;
  // On screen the new current part is shown at once: the stack's SelectPart
  // that follows finds it current already and changes nothing.
  if (m_visible && part.Get() != nullptr) {
    // Adding the part that is already current must not hide it.
    if (previous.Get() != nullptr && previous.Get() != part.Get()) previous->SetVisible(false);
    part->SetVisible(true);
    part->SetBounds(m_bounds);
  }
}

void CSinglePartPresentation::RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) {
  // Parts are matched by object identity, and one entry is erased per call, so a part added twice
  // stays listed once.
  const auto found = std::find_if(m_parts.begin(), m_parts.end(),
                                  [&part](const auto& each) { return each.Get() == part.Get(); });
  if (found != m_parts.end()) m_parts.erase(found);
  if (m_current.Get() == part.Get()) {
    // The earliest remaining part takes over: with three parts added in turn, removing the third
    // while it is current brings back the first, not the second.
    m_current = m_parts.empty() ? sgutil::TMngPointer<IPresentablePart>() : m_parts.front();
    // On screen the part that takes the removed one's place is shown.
    if (m_visible && m_current.Get() != nullptr) {
      m_current->SetVisible(true);
      m_current->SetBounds(m_bounds);
    }
  }
}

void CSinglePartPresentation::SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == m_current.Get()) return;
  if (m_current.Get() != nullptr) m_current->SetVisible(false);
  m_current = part;
  // A null part clears the selection: the old part is hidden and nothing takes its place.
  if (part.Get() == nullptr) return;
  part->SetVisible(true);
  part->SetBounds(m_bounds);
}

void CSinglePartPresentation::SetBounds(const sggui::CRect& bounds) {
  m_composite->SetBounds(bounds);
  if (m_current.Get() != nullptr) m_current->SetBounds(bounds);
  // Remembered even without a current part, for the one that comes later.
  m_bounds = bounds;
}

void CSinglePartPresentation::SetVisible(bool visible) {
  m_composite->SetVisible(visible);
  if (m_current.Get() != nullptr) {
    m_current->SetVisible(visible);
    if (m_visible) m_current->SetBounds(m_bounds);
  }
  m_visible = visible;
}

void CSinglePartPresentation::SetActive(int32_t state) {
  if (state != kStackActive) return;
  // The cast also yields null when there is no current part.
  auto* references = dynamic_cast<IPresentablePartReference*>(m_current.Get());
  if (references == nullptr) return;
  IWorkbenchPage* page = nullptr;
  sgutil::TMngPointer<IWorkbenchPart> part;
  if (m_kind == EKind::kEditor) {
    const sgutil::TMngPointer<IEditorReference> reference = references->GetEditorReference();
    if (reference.Get() == nullptr) return;
    part = reference->GetEditor(false);
    page = reference->GetPage();
  } else {
    const sgutil::TMngPointer<IViewReference> reference = references->GetViewReference();
    if (reference.Get() == nullptr) return;
    part = reference->GetView(false);
    page = reference->GetPage();
  }
  // The reference may give no part or no page, and a part the page does not report as visible is
  // left alone.
  if (part.Get() != nullptr && page != nullptr && page->IsPartVisible(part.Get())) {
    page->Activate(part.Get());
  }
}

}  // namespace appframework::internal
