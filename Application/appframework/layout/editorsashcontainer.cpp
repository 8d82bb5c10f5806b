/*
 * Passes the editor area's layout, focus and lookup calls on to a single editor stack, and adds a
 * minimum width of its own. The stack may be absent, so the calls that need it test for it first
 * and then do nothing or return false or empty. SetEditorStack comes before AttachChildren and
 * SetBounds, which give the stack its container and its rectangle.
 */
#include "appframework/layout/editorsashcontainer.h"

namespace appframework::internal {

namespace {

constexpr int32_t kEditorAreaHasMinimum = 0x80;
constexpr int32_t kEditorAreaMinimumWidth = 50;

}  // namespace

CEditorSashContainer::~CEditorSashContainer() = default;

int32_t CEditorSashContainer::GetSizeFlags(bool horizontal) {
  return horizontal ? kEditorAreaHasMinimum : 0;
}

int32_t CEditorSashContainer::ComputePreferredSize(bool horizontal, int32_t, int32_t,
                                                   int32_t preferredResult) {
  // Across, a proposal of 0 becomes 50, while 30 stays 30; the other direction returns 0 as 0.
  return horizontal && preferredResult == 0 ? kEditorAreaMinimumWidth : preferredResult;
}

void CEditorSashContainer::CreateControl() {
  if (m_editorStack.Get() != nullptr) m_editorStack->CreateControl();
}

void CEditorSashContainer::SetVisible(bool visible) {
  if (m_editorStack.Get() != nullptr) m_editorStack->SetVisible(visible);
}

bool CEditorSashContainer::IsVisible() {
  return m_editorStack.Get() != nullptr && m_editorStack->IsVisible();
}

void CEditorSashContainer::AttachChildren() {
  if (m_editorStack.Get() == nullptr) return;
  // The stack points back to this container, and the call below makes the stack the container of
  // its editors' panes.
  m_editorStack->SetContainer(this);
  m_editorStack->AttachChildren();
}

void CEditorSashContainer::DetachChildren() {
  if (m_editorStack.Get() == nullptr) return;
  // The back-pointer is not owned, so it is cleared here rather than left to refer to a container
  // that may go away.
  m_editorStack->SetContainer(nullptr);
  m_editorStack->DetachChildren();
}

void CEditorSashContainer::SetBounds(const sggui::CRect& bounds) {
  CPartSashContainer::SetBounds(bounds);
  if (m_editorStack.Get() != nullptr) m_editorStack->SetBounds(bounds);
}

sgutil::TMngPointer<IWorkbenchPart> CEditorSashContainer::FindPartByControl(
    platform::WindowHandle window) {
  // Two steps: the window leads to the reference, and the reference to its part. The result is
  // empty when either is missing.
  const sgutil::TMngPointer<IWorkbenchPartReference> reference = FindEditorReference(window);
  return reference.Get() != nullptr ? reference->GetPart(false)
                                    : sgutil::TMngPointer<IWorkbenchPart>();
}

sgutil::TMngPointer<IWorkbenchPartReference> CEditorSashContainer::FindEditorReference(
    platform::WindowHandle window) {
  if (m_editorStack.Get() == nullptr) return {};
  return m_editorStack->FindEditorReference(window);
}

void CEditorSashContainer::SetEditorStack(const sgutil::TMngPointer<CEditorStack>& stack) {
  // Only stores the pointer; container, visibility and rectangle reach the new stack through later
  // calls.
  m_editorStack = stack;
}

bool CEditorSashContainer::SetActive() {
  return m_editorStack.Get() != nullptr && m_editorStack->SetActive();
}

bool CEditorSashContainer::FocusNextEditor(IWorkbenchPart* editor) {
  return m_editorStack.Get() != nullptr && m_editorStack->FocusNextEditor(editor);
}

bool CEditorSashContainer::FocusPreviousEditor(IWorkbenchPart* editor) {
  return m_editorStack.Get() != nullptr && m_editorStack->FocusPreviousEditor(editor);
}

bool CEditorSashContainer::ContainsEditor(IWorkbenchPart* part) {
  // The cast also turns a null part into false.
  if (dynamic_cast<IEditorPart*>(part) == nullptr || m_editorStack.Get() == nullptr) return false;
  return m_editorStack->ContainsEditor(part);
}

}  // namespace appframework::internal
