/*
 * Keeps a list of editors in step between two holders: the site, which records membership and
 * selection, and the presentation, which displays them. Changes go to the site first and then to
 * the presentation, if there is one. Lookups and focus moves read the site's list and reach the
 * panes, windows and references through partfocus. The constructor makes the presentation, and the
 * destructor disposes of it.
 */
#include "appframework/layout/editorstack.h"

#include <algorithm>

#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/layout/partfocus.h"
#include "appframework/layout/partpane.h"

namespace appframework::internal {

namespace {

// Empty when the part carries no reference, or when the reference has no editor to give.
sgutil::TMngPointer<IEditorPart> EditorStackExistingEditor(IPresentablePart* part) {
  auto* references = dynamic_cast<IPresentablePartReference*>(part);
  if (references == nullptr) return {};
  const sgutil::TMngPointer<IEditorReference> reference = references->GetEditorReference();
  return reference.Get() != nullptr ? reference->GetEditor(false)
                                    : sgutil::TMngPointer<IEditorPart>();
}

}  // namespace

CEditorStack::CEditorStack(platform::WindowHandle parent,
                           const sgutil::TMngPointer<CStackPresentationSite>& site)
    : m_parent(parent), m_site(site) {
  // Runs in the body, once m_parent and m_site are set. During construction the call reaches this
  // class's CreateControl, not a subclass's.
  CreateControl();
}

// The presentation stops listening to the parts before the site lets them go.
CEditorStack::~CEditorStack() {
  // m_site is declared last and therefore released first, so Dispose cannot be left to the
  // presentation's own release.
  if (m_presentation.Get() != nullptr) m_presentation->Dispose();
}

void CEditorStack::CreateControl() {
  // Makes repeated calls harmless: SetVisible comes through here each time.
  if (m_presentation.Get() != nullptr) return;
  m_presentation = GetLayoutPresentationFactory()->CreateEditorPresentation(
      m_parent, sgutil::TMngPointer<IStackPresentationSite>(m_site));
}

void CEditorStack::SetVisible(bool visible) {
  CreateControl();
  if (m_presentation.Get() != nullptr) m_presentation->SetVisible(visible);
  m_visible = visible;
}

void CEditorStack::AttachChildren() {
  for (IPresentablePart* part : m_site->GetPartList()) {
    // The pane's container is this stack, not the sash container around it; a part without a pane
    // is passed over.
    if (CPartPane* pane = partfocus::PaneOf(part)) pane->SetContainer(this);
  }
}

void CEditorStack::DetachChildren() {
  for (IPresentablePart* part : m_site->GetPartList()) {
    if (CPartPane* pane = partfocus::PaneOf(part)) pane->SetContainer(nullptr);
  }
}

void CEditorStack::SetBounds(const sggui::CRect& bounds) {
  if (m_presentation.Get() != nullptr) m_presentation->SetBounds(bounds);
  m_bounds = bounds;
}

platform::WindowHandle CEditorStack::GetPresentationControl() {
  return m_presentation.Get() != nullptr ? m_presentation->GetControl() : platform::kNoWindow;
}

void CEditorStack::AddEditor(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == nullptr) return;
  m_site->AddPart(part);
  if (m_presentation.Get() != nullptr) m_presentation->AddPart(part);
  m_site->SelectPart(part);
  // While the stack is hidden, only the site records the new selection.
  if (IsVisible() && m_presentation.Get() != nullptr) m_presentation->SelectPart(part);
}

void CEditorStack::RemoveEditor(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == nullptr) return;
  // Read before the removal, since the site may no longer report the part as selected afterwards.
  const bool wasSelected = m_site->GetSelectedPart() == part.Get();
  m_site->RemovePart(part.Get());
  if (m_presentation.Get() != nullptr) m_presentation->RemovePart(part);
  if (wasSelected) {
    // No neighbour is chosen here; a caller that wants another editor selected calls SelectEditor.
    m_site->SelectPart(sgutil::TMngPointer<IPresentablePart>());
    if (m_presentation.Get() != nullptr) m_presentation->SelectPart({});
  }
}

void CEditorStack::SelectEditor(const sgutil::TMngPointer<IPresentablePart>& part) {
  m_site->SelectPart(part);
  if (m_presentation.Get() != nullptr) m_presentation->SelectPart(part);
}

bool CEditorStack::SetActive() {
  if (m_presentation.Get() != nullptr) m_presentation->SetActive(kStackActive);
  // The answer comes from the site alone, whether or not there is a presentation to activate.
  return m_site->GetSelectedPart() != nullptr;
}

// Walks the list in the wanted direction, skips up to and including editor, then takes the first
// visible one. With A, B, C all visible, forward from A gives B, and backward from B goes through
// C, B, A and gives A. Forward from C gives false: the search does not wrap round.
bool CEditorStack::FocusNeighbour(IWorkbenchPart* editor, bool forward) {
  IPresentablePart* selected = m_site->GetSelectedPart();
  if (selected == nullptr) return false;
  const sgutil::TMngPointer<IWorkbenchPartReference> selectedReference =
      partfocus::ReferenceOf(selected);
  // The page comes from the selected part, so without a selection no focus move is possible.
  IWorkbenchPage* page =
      selectedReference.Get() != nullptr ? selectedReference->GetPage() : nullptr;
  if (page == nullptr) return false;
  // ContainsEditor uses the same list and the same comparison as the loop, so skipping starts only
  // when the loop can meet editor and end it. For a foreign or null editor the first visible one
  // is taken.
  bool skipping = ContainsEditor(editor);
  // A copy, so reversing it leaves the site's order alone.
  std::vector<IPresentablePart*> parts = m_site->GetPartList();
  if (!forward) std::reverse(parts.begin(), parts.end());
  for (IPresentablePart* part : parts) {
    const sgutil::TMngPointer<IEditorPart> existing = EditorStackExistingEditor(part);
    if (existing.Get() == nullptr) continue;
    if (skipping) {
      if (static_cast<IWorkbenchPart*>(existing.Get()) == editor) skipping = false;
      continue;
    }
    if (!page->IsPartVisible(existing.Get())) continue;
    // Going backward enters the editor at its last tab stop, so the tab order continues in
    // reverse.
    if (forward) {
      partfocus::FocusFirstTabStop(partfocus::ControlOf(part));
    } else {
      partfocus::FocusLastTabStop(partfocus::ControlOf(part));
    }
    page->Activate(existing.Get());
    return true;
  }
  return false;
}

bool CEditorStack::FocusNextEditor(IWorkbenchPart* editor) { return FocusNeighbour(editor, true); }

bool CEditorStack::FocusPreviousEditor(IWorkbenchPart* editor) {
  return FocusNeighbour(editor, false);
}

bool CEditorStack::ContainsEditor(IWorkbenchPart* editor) {
  if (editor == nullptr) return false;
  for (IPresentablePart* part : m_site->GetPartList()) {
    const sgutil::TMngPointer<IEditorPart> existing = EditorStackExistingEditor(part);
    if (existing.Get() != nullptr && static_cast<IWorkbenchPart*>(existing.Get()) == editor)
      return true;
  }
  return false;
}

sgutil::TMngPointer<IWorkbenchPartReference> CEditorStack::FindEditorReference(
    platform::WindowHandle window) {
  // Without this test, a part that has no window yet could match kNoWindow.
  if (window == platform::kNoWindow) return {};
  for (IPresentablePart* part : m_site->GetPartList()) {
    // Only the pane's own window matches; a child window inside it does not.
    if (partfocus::ControlOf(part) == window) return partfocus::ReferenceOf(part);
  }
  return {};
}

}  // namespace appframework::internal
