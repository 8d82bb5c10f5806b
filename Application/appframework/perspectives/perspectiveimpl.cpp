/*
 * Builds and rearranges one perspective's tree of layout parts: the host makes, finds and links
 * the parts, while this code chooses the stack for each view and keeps the order of the steps. The
 * constructor makes the root container, and stacks and the editor area are hung under it. The Add
 * methods place views and placeholders by relationship, ratio and reference id; AddViewPane
 * instead finds a home for a view that names no position. ShowLayout, CreateLayoutControls and
 * LayoutInto then act on the whole tree through that root container.
 */
#include "appframework/perspectives/perspectiveimpl.h"

#include "appframework/parts/iworkbenchpart.h"
#include "appframework/perspectives/iviewlayout.h"
#include "appframework/plugins/extensionregistries.h"

namespace appframework::internal {

// The container is made through the host parameter, not m_host, so the initialisation does not
// depend on the order in which the members are declared.
CPerspectiveImpl::CPerspectiveImpl(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor,
                                   IPerspectiveHost* host)
    : m_host(host), m_container(host->CreateViewSashContainer()), m_descriptor(descriptor) {
  m_host->Add(m_container, m_host->GetEditorArea());
}

CPerspectiveImpl::~CPerspectiveImpl() = default;

// Turns a place into its mirror image for a right-to-left program: left and right change sides and
// the ratio becomes its complement, so left at 0.25 becomes right at 0.75. Top, bottom and every
// place in a left-to-right program pass unchanged.
CPerspectiveImpl::SPlace CPerspectiveImpl::Mirrored(int32_t relationship, float ratio) const {
  if (m_host->GetDefaultOrientation() != kOrientationRightToLeft) return {relationship, ratio};
  if (relationship == kLayoutLeft) return {kLayoutRight, 1.0f - ratio};
  if (relationship == kLayoutRight) return {kLayoutLeft, 1.0f - ratio};
  return {relationship, ratio};
}

// Finds the page's reference for the view or makes one under its registered name. A new reference
// is added to the page before it is returned, so that the next lookup of the id finds it instead
// of making a second one.
sgutil::TMngPointer<IViewReference> CPerspectiveImpl::ReferenceFor(const std::u16string& viewId) {
  sgutil::TMngPointer<IViewReference> reference = m_host->FindViewReference(viewId);
  if (reference.Get() != nullptr) return reference;
  const std::u16string name = ext::CWorkbenchPartExtensions::GetInstance()->GetName(viewId);
  reference = m_host->CreateViewReference(viewId, name);
  m_host->AddViewReference(reference);
  return reference;
}

// A view counts as placed once its pane has a container, which the Add methods set. This is what
// makes a second AddView for the same id return without moving the view.
bool CPerspectiveImpl::IsPlaced(const sgutil::TMngPointer<IViewReference>& reference) {
  return m_host->GetContainer(m_host->GetPane(reference)).Get() != nullptr;
}

void CPerspectiveImpl::AddView(const std::u16string& viewId, int32_t relationship, float ratio,
                               const std::u16string& referenceId) {
  const sgutil::TMngPointer<IViewReference> reference = ReferenceFor(viewId);
  if (IsPlaced(reference)) return;
  IPerspectiveHost::LayoutPart stack =
      m_host->FindStack(m_container, relationship, ratio, referenceId);
  // Views with the same place share one stack. The flag remembers whether this call made it,
  // because a stack that was found is in the tree already and must not be added again.
  const bool created = stack.Get() == nullptr;
  if (created) stack = m_host->CreateViewStack(false, true, relationship, ratio, referenceId);
  m_host->SetContainer(m_host->GetPane(reference), stack);
  m_host->AddPaneToStack(stack, reference);
  // A new stack joins the tree only after it has received its pane.
  if (created) m_host->Add(m_container, stack);
}

void CPerspectiveImpl::AddPlaceholder(const std::u16string& viewId, int32_t relationship,
                                      float ratio, const std::u16string& referenceId) {
  // The two zeros are never used, since withSizes is false; the overload with sizes passes true,
  // so that even sizes of zero reach the stack.
  AddPlaceholderImpl(viewId, relationship, ratio, referenceId, false, 0, 0);
}

void CPerspectiveImpl::AddPlaceholder(const std::u16string& viewId, int32_t relationship,
                                      float ratio, const std::u16string& referenceId,
                                      int32_t leftSize, int32_t rightSize) {
  AddPlaceholderImpl(viewId, relationship, ratio, referenceId, true, leftSize, rightSize);
}

void CPerspectiveImpl::AddPlaceholderImpl(const std::u16string& viewId, int32_t relationship,
                                          float ratio, const std::u16string& referenceId,
                                          bool withSizes, int32_t leftSize, int32_t rightSize) {
  const IPerspectiveHost::LayoutPart placeholder =
      m_host->CreatePlaceholder(viewId, relationship, ratio, referenceId);
  IPerspectiveHost::LayoutPart stack =
      m_host->FindStack(m_container, relationship, ratio, referenceId);
  const bool created = stack.Get() == nullptr;
  if (created) stack = m_host->CreateViewStack(false, true, relationship, ratio, referenceId);
  // The sizes go to the stack and not to the placeholder, so placeholders that share a stack also
  // share its remembered sizes.
  if (withSizes) m_host->SetRememberedSizes(stack, leftSize, rightSize);
  m_host->AddPlaceholderToStack(stack, placeholder);
  if (created) m_host->Add(m_container, stack);
}

// A standalone view does not look for a stack to share: it gets one of its own, which is therefore
// added to the tree unconditionally.
void CPerspectiveImpl::AddStandaloneView(const std::u16string& viewId, bool showTitle,
                                         int32_t relationship, float ratio,
                                         const std::u16string& referenceId) {
  const sgutil::TMngPointer<IViewReference> reference = ReferenceFor(viewId);
  if (IsPlaced(reference)) return;
  const SPlace place = Mirrored(relationship, ratio);
  const IPerspectiveHost::LayoutPart stack =
      m_host->CreateViewStack(true, showTitle, place.relationship, place.ratio, referenceId);
  m_host->SetContainer(m_host->GetPane(reference), stack);
  m_host->AddPaneToStack(stack, reference);
  m_host->Add(m_container, stack);
}

void CPerspectiveImpl::AddStandaloneViewPlaceholder(const std::u16string& viewId,
                                                    int32_t relationship, float ratio,
                                                    const std::u16string& referenceId,
                                                    bool showTitle) {
  AddStandalonePlaceholderImpl(viewId, relationship, ratio, referenceId, showTitle, false, 0, 0);
}

void CPerspectiveImpl::AddStandaloneViewPlaceholder(const std::u16string& viewId,
                                                    int32_t relationship, float ratio,
                                                    const std::u16string& referenceId,
                                                    bool showTitle, int32_t leftSize,
                                                    int32_t rightSize) {
  AddStandalonePlaceholderImpl(viewId, relationship, ratio, referenceId, showTitle, true, leftSize,
                               rightSize);
}

void CPerspectiveImpl::AddStandalonePlaceholderImpl(const std::u16string& viewId,
                                                    int32_t relationship, float ratio,
                                                    const std::u16string& referenceId,
                                                    bool showTitle, bool withSizes,
                                                    int32_t leftSize, int32_t rightSize) {
  // Placeholder and stack must both be made from the same mirrored place, so it is worked out once
  // for the two.
  const SPlace place = Mirrored(relationship, ratio);
  const IPerspectiveHost::LayoutPart placeholder =
      m_host->CreatePlaceholder(viewId, place.relationship, place.ratio, referenceId);
  const IPerspectiveHost::LayoutPart stack =
      m_host->CreateViewStack(true, showTitle, place.relationship, place.ratio, referenceId);
  if (withSizes) {
    // The sizes change sides along with left and right: 200 and 600 are handed over as 600 and 200
    // in a right-to-left program.
    if (m_host->GetDefaultOrientation() == kOrientationRightToLeft) {
      m_host->SetRememberedSizes(stack, rightSize, leftSize);
    } else {
      m_host->SetRememberedSizes(stack, leftSize, rightSize);
    }
  }
  m_host->AddPlaceholderToStack(stack, placeholder);
  m_host->Add(m_container, stack);
}

IPerspectiveHost::LayoutPart CPerspectiveImpl::FindPlaceholder(const std::u16string& viewId) {
  return m_host->FindPlaceholder(m_container, viewId);
}

// The page's reference wins over a placeholder; the placeholder in this perspective's tree is
// asked only when the page has no reference for the id.
sgutil::TMngPointer<IViewLayout> CPerspectiveImpl::GetViewLayout(const std::u16string& viewId) {
  const sgutil::TMngPointer<IViewReference> reference = m_host->FindViewReference(viewId);
  if (reference.Get() != nullptr) return m_host->GetViewLayout(reference);
  const IPerspectiveHost::LayoutPart placeholder = FindPlaceholder(viewId);
  if (placeholder.Get() != nullptr) return m_host->GetPlaceholderViewLayout(placeholder);
  return {};
}

// Two flags are kept: m_editorAreaVisible is the perspective's setting, m_editorAreaShown tells
// whether the area is in the tree now. ShowEditorArea can be called by itself to change the tree
// and leave the setting as it was.
void CPerspectiveImpl::SetEditorAreaVisible(bool visible) {
  if (visible == m_editorAreaVisible) return;
  ShowEditorArea(visible);
  m_editorAreaVisible = visible;
}

void CPerspectiveImpl::ShowEditorArea(bool show) {
  // Keeps the editor area from being added or removed twice in a row.
  if (show == m_editorAreaShown) return;
  if (show) {
    m_host->Add(m_container, m_host->GetEditorArea());
  } else {
    m_host->Remove(m_container, m_host->GetEditorArea());
  }
  m_editorAreaShown = show;
}

// The two branches run in opposite order: children are connected before the container is shown,
// and it is hidden before they are disconnected, so the container is not shown by this method
// while its children are disconnected.
void CPerspectiveImpl::ShowLayout(bool show) {
  if (show) {
    m_host->ConnectChildren(m_container);
    m_host->SetVisible(m_container, true);
  } else {
    m_host->SetVisible(m_container, false);
    m_host->DisconnectChildren(m_container);
  }
}

// Chooses the stack in three steps: the one that already belongs to this pane, else the first view
// stack in the tree, else a new one to the right of the editor area.
void CPerspectiveImpl::AddViewPane(const sgutil::TMngPointer<IViewReference>& reference) {
  const IPerspectiveHost::LayoutPart pane = m_host->GetPane(reference);
  IPerspectiveHost::LayoutPart stack = m_host->FindContainerOfPane(m_container, pane);
  if (stack.Get() == nullptr) stack = m_host->FindFirstViewStack(m_container);
  if (stack.Get() == nullptr) {
    stack = m_host->CreateViewStack(false, true, kLayoutRight, 0.95f, kEditorAreaId);
    m_host->Add(m_container, stack);
  }
  m_host->SetContainer(pane, stack);
  m_host->AddPaneToStack(stack, reference);
  // A stack that was found may be hidden or detached from its container. It is then linked to its
  // container, made visible and attached again, in that order; a stack in normal use is left
  // alone.
  if (!m_host->IsVisible(stack) || m_host->GetContainer(stack).Get() == nullptr) {
    IPerspectiveHost::LayoutPart home = m_host->FindContainerOfStack(m_container, stack);
    // When the tree knows no container for the stack, the root container takes it.
    if (home.Get() == nullptr) home = m_container;
    m_host->SetContainer(stack, home);
    m_host->SetVisible(stack, true);
    m_host->Attach(home, stack);
  }
}

// Links and attaches the stack as AddViewPane does, but without checking its state first and
// without touching its visibility.
void CPerspectiveImpl::AttachStack(const IPerspectiveHost::LayoutPart& stack) {
  IPerspectiveHost::LayoutPart home = m_host->FindContainerOfStack(m_container, stack);
  if (home.Get() == nullptr) home = m_container;
  m_host->SetContainer(stack, home);
  m_host->Attach(home, stack);
}

// The children are connected first, then the controls of the tree are created.
void CPerspectiveImpl::CreateLayoutControls() {
  m_host->ConnectChildren(m_container);
  m_host->CreateTreeControls(m_container);
}

// Takes edges and passes on a position and a size, less the margins. With edges 0, 0, 800, 600 and
// margins of 2 top, 3 left, 4 bottom and 5 right, the container is laid out at 3, 2 with width 792
// and height 594. The margins come in a different order from the parameters, so the indexes
// matter.
void CPerspectiveImpl::LayoutInto(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const std::array<int32_t, 4> margins = m_host->GetCompositeMargins();  // top, left, bottom, right
  m_host->LayOut(m_container, left + margins[1], top + margins[0],
                 right - left - margins[1] - margins[3], bottom - top - margins[0] - margins[2]);
}

// The host's answer is dropped: a tree that is empty or has a leaf as its root has no split to
// mark, and the caller is not told.
void CPerspectiveImpl::ResetRootSplit(bool userSized) {
  m_host->SetRootUserSized(m_container, userSized);
}

}  // namespace appframework::internal
