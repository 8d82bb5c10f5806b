/*
 * Answers a stack presentation's questions about one workbench part by locking a weak pointer in
 * each call and forwarding to what it finds. Texts, image and focus go to the part itself, bounds
 * and visibility to its pane, the dirty state and the id to the reference. The part or the
 * reference may vanish between two calls, so each method checks its own lock and falls back to a
 * neutral answer or does nothing.
 */
#include "appframework/layout/presentablepart.h"

#include "appframework/layout/partpane.h"

namespace appframework::internal {

CPresentablePart::CPresentablePart(const sgutil::TMngPointer<IWorkbenchPart>& part,
                                   const sgutil::TMngPointer<IEditorReference>& reference,
                                   CPartPane* pane)
    : m_part(part), m_editorReference(reference), m_pane(pane) {}

// m_editorReference stays empty here, as m_viewReference does in the editor's constructor; the
// methods below tell the two kinds apart by which lock succeeds.
CPresentablePart::CPresentablePart(const sgutil::TMngPointer<IWorkbenchPart>& part,
                                   const sgutil::TMngPointer<IViewReference>& reference,
                                   CPartPane* pane)
    : m_part(part),
      m_viewReference(reference),
      m_viewLayout(new CViewLayout(true, true, true, false)),
      m_pane(pane) {}

sgutil::TMngPointer<IWorkbenchPart> CPresentablePart::GetPart() const { return m_part.Lock(); }

// A stack keeps its hidden parts after their references may have gone.
CPartPane* CPresentablePart::GetPane() const {
  // The raw m_pane cannot show whether the pane still exists, so a living reference stands in for
  // it. At most one of the two is ever set, so only both being empty means the pane is gone.
  if (m_editorReference.Lock().Get() == nullptr && m_viewReference.Lock().Get() == nullptr)
    return nullptr;
  return m_pane;
}

void CPresentablePart::AddPropertyListener(IPropertyListener* listener) {
  // The strong pointer lives until the if statement ends, so the part cannot be destroyed during
  // the call.
  if (const sgutil::TMngPointer<IWorkbenchPart> part = GetPart(); part.Get() != nullptr) {
    part->AddPropertyListener(listener);
  }
}

void CPresentablePart::RemovePropertyListener(IPropertyListener* listener) {
  if (const sgutil::TMngPointer<IWorkbenchPart> part = GetPart(); part.Get() != nullptr) {
    part->RemovePropertyListener(listener);
  }
}

std::u16string CPresentablePart::GetName() {
  const sgutil::TMngPointer<IWorkbenchPart> part = GetPart();
  return part.Get() != nullptr ? part->GetTitle() : std::u16string();
}

std::u16string CPresentablePart::GetContentDescription() {
  const sgutil::TMngPointer<IWorkbenchPart> part = GetPart();
  // A cast of a null pointer yields null, so a gone part and a part without a description end in
  // the same empty text.
  auto* part2 = dynamic_cast<IWorkbenchPart2*>(part.Get());
  return part2 != nullptr ? part2->GetContentDescription() : std::u16string();
}

std::u16string CPresentablePart::GetTitle() {
  const std::u16string name = GetName();
  const std::u16string description = GetContentDescription();
  // "Log" with the description "today" gives "Log - today". If either is empty, the plain
  // concatenation below returns the other one without a separator.
  if (!name.empty() && !description.empty()) return name + u" - " + description;
  return name + description;
}

sgutil::TMngPointer<CImage> CPresentablePart::GetTitleImage() {
  const sgutil::TMngPointer<IWorkbenchPart> part = GetPart();
  return part.Get() != nullptr ? part->GetTitleImage() : sgutil::TMngPointer<CImage>();
}

std::u16string CPresentablePart::GetTitleToolTip() {
  const sgutil::TMngPointer<IWorkbenchPart> part = GetPart();
  return part.Get() != nullptr ? part->GetTitleToolTip() : std::u16string();
}

bool CPresentablePart::IsCloseable() {
  return m_viewLayout.Get() != nullptr ? m_viewLayout->IsCloseable() : true;
}

// The parts have no dirty state of their own here; the reference answers
// from its part.
bool CPresentablePart::IsDirty() {
  // Comes before the references because one of them may outlive its part; the answer is then false
  // without asking it.
  if (GetPart().Get() == nullptr) return false;
  if (const sgutil::TMngPointer<IEditorReference> editor = m_editorReference.Lock();
      editor.Get() != nullptr) {
    return editor->IsDirty();
  }
  const sgutil::TMngPointer<IViewReference> view = m_viewReference.Lock();
  return view.Get() != nullptr && view->IsDirty();
}

void CPresentablePart::SetBounds(const sggui::CRect& bounds) {
  // Without a pane the rectangle is dropped, not kept for later.
  if (CPartPane* pane = GetPane()) pane->SetBounds(bounds);
}

void CPresentablePart::SetFocus() {
  if (const sgutil::TMngPointer<IWorkbenchPart> part = GetPart(); part.Get() != nullptr)
    part->SetFocus();
}

void CPresentablePart::SetVisible(bool visible) {
  if (CPartPane* pane = GetPane()) pane->SetVisible(visible);
}

sgutil::TMngPointer<IEditorReference> CPresentablePart::GetEditorReference() {
  return m_editorReference.Lock();
}

sgutil::TMngPointer<IViewReference> CPresentablePart::GetViewReference() {
  return m_viewReference.Lock();
}

std::u16string CPresentablePart::GetReferenceId() const {
  if (const sgutil::TMngPointer<IEditorReference> editor = m_editorReference.Lock();
      editor.Get() != nullptr) {
    return editor->GetId();
  }
  if (const sgutil::TMngPointer<IViewReference> view = m_viewReference.Lock();
      view.Get() != nullptr) {
    return view->GetId();
  }
  return {};
}

}  // namespace appframework::internal
