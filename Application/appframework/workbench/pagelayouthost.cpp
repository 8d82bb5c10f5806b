/*
 * Carries out layout operations on a page's layout parts for callers that hold them as general
 * part handles. A method casts the handle to the kind of part it needs; a handle of the wrong
 * kind, or an empty one, leads to no action or to an empty or false result, not to an exception.
 * Parts that pass through are recorded by address with a weak pointer, so that a plain pointer
 * from the layout tree can be turned back into a managed handle. Composite windows, view
 * references and update state come from the page.
 */
#include "appframework/workbench/pagelayouthost.h"

#include "appframework/dialogs/messagebox.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/partplaceholder.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"
#include "appframework/parts/viewreference.h"
#include "appframework/workbench/workbenchpage.h"

namespace appframework::internal {

namespace {

// Null for an empty handle as well as for a part of another kind, so one test in the caller covers
// both.
template <class Part>
Part* PageLayoutAs(const IPerspectiveHost::LayoutPart& part) {
  return dynamic_cast<Part*>(part.Get());
}

CViewReference* PageLayoutReference(const sgutil::TMngPointer<IViewReference>& reference) {
  return dynamic_cast<CViewReference*>(reference.Get());
}

}  // namespace

// The page is held by reference and must outlive this host.
CPageLayoutHost::CPageLayoutHost(CWorkbenchPage& page) : m_page(page) {}

// Records the part and returns it unchanged, so that it can wrap a return value. The weak pointer
// keeps no part alive. If a new part gets the address of one that is gone, the assignment replaces
// the stale entry.
IPerspectiveHost::LayoutPart CPageLayoutHost::Remember(const LayoutPart& part) {
  if (part.Get() != nullptr) m_parts[part.Get()] = sgutil::TWeakPointer<ISizeProvider>(part);
  return part;
}

// Finds just those parts that went through Remember. A pointer that was never recorded and a part
// that has since been destroyed both give an empty handle.
IPerspectiveHost::LayoutPart CPageLayoutHost::Shared(ISizeProvider* part) {
  if (part == nullptr) return {};
  const auto found = m_parts.find(part);
  if (found == m_parts.end()) return {};
  return found->second.Lock();
}

sgutil::TMngPointer<IViewReference> CPageLayoutHost::FindViewReference(const std::u16string& id) {
  return m_page.FindViewReference(id);
}

// Makes the reference without calling AddViewReference; putting it on the page is a separate step
// for the caller.
sgutil::TMngPointer<IViewReference> CPageLayoutHost::CreateViewReference(
    const std::u16string& id, const std::u16string& name) {
  return sgutil::TMngPointer<IViewReference>(
      CViewReference::Create(&m_page, id, name, u"", nullptr));
}

void CPageLayoutHost::AddViewReference(const sgutil::TMngPointer<IViewReference>& reference) {
  m_page.AddViewReference(reference);
}

// Recorded so that the editor area can later be recognised when it turns up as a plain pointer.
IPerspectiveHost::LayoutPart CPageLayoutHost::GetEditorArea() {
  return Remember(LayoutPart(m_page.GetEditorArea()));
}

std::array<int32_t, 4> CPageLayoutHost::GetCompositeMargins() {
  const win32::CMFCPageComposite* composite = m_page.GetPageComposite();
  // Without a composite there are no margins to keep.
  if (composite == nullptr) return {0, 0, 0, 0};
  // The composite keeps its margins as the four values of a rectangle.
  const sggui::CRect margins = composite->GetBounds();
  return {margins.x, margins.y, margins.width, margins.height};
}

int32_t CPageLayoutHost::GetDefaultOrientation() {
  // The namespace qualifier is needed: an unqualified call would find this method itself and
  // recurse without end.
  return static_cast<int32_t>(appframework::GetDefaultOrientation());
}

IPerspectiveHost::LayoutPart CPageLayoutHost::CreateViewSashContainer() {
  return Remember(LayoutPart(new CViewSashContainer(m_page.GetCompositeWindow())));
}

// The stack is given a presentation site of its own, built on this host, and the page's composite
// window.
IPerspectiveHost::LayoutPart CPageLayoutHost::CreateViewStack(bool standalone, bool showTitle,
                                                              int32_t relationship, float ratio,
                                                              const std::u16string& referenceId) {
  const sgutil::TMngPointer<CStackPresentationSite> site(
      new CStackPresentationSite(static_cast<IPerspectiveHost*>(this)));
  return Remember(LayoutPart(new CViewStack(standalone, showTitle, relationship, ratio, referenceId,
                                            m_page.GetCompositeWindow(), site)));
}

// Takes the same relationship, ratio and reference id as a stack, but no window.
IPerspectiveHost::LayoutPart CPageLayoutHost::CreatePlaceholder(const std::u16string& viewId,
                                                                int32_t relationship, float ratio,
                                                                const std::u16string& referenceId) {
  return Remember(LayoutPart(new CPartPlaceholder(viewId, relationship, ratio, referenceId)));
}

IPerspectiveHost::LayoutPart CPageLayoutHost::GetPane(
    const sgutil::TMngPointer<IViewReference>& reference) {
  CViewReference* view = PageLayoutReference(reference);
  if (view == nullptr) return {};
  return Remember(LayoutPart(view->GetPane()));
}

sgutil::TMngPointer<IViewLayout> CPageLayoutHost::GetViewLayout(
    const sgutil::TMngPointer<IViewReference>& reference) {
  CViewReference* view = PageLayoutReference(reference);
  if (view == nullptr) return {};
  // A view reference may have no presentable part, and then there is no layout to return.
  const sgutil::TMngPointer<CPresentablePart> part = view->GetPresentablePart();
  if (part.Get() == nullptr) return {};
  return sgutil::TMngPointer<IViewLayout>(part->GetViewLayout());
}

sgutil::TMngPointer<IViewLayout> CPageLayoutHost::GetPlaceholderViewLayout(
    const LayoutPart& placeholder) {
  auto* part = PageLayoutAs<CPartPlaceholder>(placeholder);
  if (part == nullptr) return {};
  return sgutil::TMngPointer<IViewLayout>(part->GetViewLayout());
}

// The part knows its container as a plain pointer. Shared turns it into a handle, which works for
// containers recorded earlier, as SetContainer does.
IPerspectiveHost::LayoutPart CPageLayoutHost::GetContainer(const LayoutPart& part) {
  auto* layoutPart = PageLayoutAs<CLayoutPart>(part);
  return layoutPart != nullptr ? Shared(layoutPart->GetContainer()) : LayoutPart();
}

void CPageLayoutHost::SetContainer(const LayoutPart& part, const LayoutPart& container) {
  auto* layoutPart = PageLayoutAs<CLayoutPart>(part);
  if (layoutPart == nullptr) return;
  // Recorded before the link is made, so that GetContainer can resolve the container afterwards.
  Remember(container);
  // An empty container handle arrives here as null.
  layoutPart->SetContainer(PageLayoutAs<CLayoutPart>(container));
}

// A handle that is no layout part counts as not visible.
bool CPageLayoutHost::IsVisible(const LayoutPart& part) {
  auto* layoutPart = PageLayoutAs<CLayoutPart>(part);
  return layoutPart != nullptr && layoutPart->IsVisible();
}

void CPageLayoutHost::SetVisible(const LayoutPart& part, bool visible) {
  if (auto* layoutPart = PageLayoutAs<CLayoutPart>(part)) layoutPart->SetVisible(visible);
}

void CPageLayoutHost::AddPaneToStack(const LayoutPart& stack,
                                     const sgutil::TMngPointer<IViewReference>& reference) {
  auto* viewStack = PageLayoutAs<CViewStack>(stack);
  CViewReference* view = PageLayoutReference(reference);
  if (viewStack == nullptr || view == nullptr) return;
  // A view that cannot be made stays out of the stack; the rest of the
  // layout goes on.
  try {
    // The view is made first, because the presentable part is asked for right after it.
    view->GetView(true);
  } catch (const std::exception&) {
    // The view stays out of the stack.
  }
  // Asked for after a failed GetView as well: whether there is a part, not whether something was
  // thrown, decides if the view joins the stack.
  const sgutil::TMngPointer<CPresentablePart> part = view->GetPresentablePart();
  if (part.Get() == nullptr) {
    // The pane is not going into the stack, so it must not keep a link to a container.
    view->GetPane()->SetContainer(nullptr);
    return;
  }
  viewStack->AddPart(sgutil::TMngPointer<IPresentablePart>(part));
}

void CPageLayoutHost::AddPlaceholderToStack(const LayoutPart& stack,
                                            const LayoutPart& placeholder) {
  auto* viewStack = PageLayoutAs<CViewStack>(stack);
  // AddPlaceholder is given a managed pointer, so the cast has to keep the ownership; PageLayoutAs
  // would yield a plain pointer.
  const sgutil::TMngPointer<CPartPlaceholder> part = placeholder.DynamicCast<CPartPlaceholder>();
  if (viewStack != nullptr && part.Get() != nullptr) viewStack->AddPlaceholder(part);
}

// Stacks alone have remembered sizes; other parts are passed over.
void CPageLayoutHost::SetRememberedSizes(const LayoutPart& stack, int32_t left, int32_t right) {
  if (auto* viewStack = PageLayoutAs<CViewStack>(stack)) viewStack->SetRememberedSizes(left, right);
}

void CPageLayoutHost::Add(const LayoutPart& container, const LayoutPart& part) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  const sgutil::TMngPointer<CLayoutPart> layoutPart = part.DynamicCast<CLayoutPart>();
  if (sashContainer == nullptr || layoutPart.Get() == nullptr) return;
  // Recorded after both casts succeed, so a rejected part leaves no entry, and before the
  // container takes it.
  Remember(part);
  sashContainer->Add(layoutPart);
}

// The part's entry in m_parts stays, so its handle can still be found for as long as something
// owns the part.
void CPageLayoutHost::Remove(const LayoutPart& container, const LayoutPart& part) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer != nullptr) sashContainer->Remove(PageLayoutAs<CLayoutPart>(part));
}

// Goes to Reinsert and not to Add, and records nothing: the part is expected to have been through
// Add or one of the create methods.
void CPageLayoutHost::Attach(const LayoutPart& container, const LayoutPart& part) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer != nullptr) sashContainer->Reinsert(PageLayoutAs<CLayoutPart>(part));
}

// A stack that is found gets recorded, so it can be resolved later even if this host did not
// create it. When none matches, the empty result passes through Remember without an entry.
IPerspectiveHost::LayoutPart CPageLayoutHost::FindStack(const LayoutPart& container,
                                                        int32_t relationship, float ratio,
                                                        const std::u16string& referenceId) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return {};
  return Remember(LayoutPart(sashContainer->FindStack(relationship, ratio, referenceId)));
}

// Searches by view id and records the placeholder it finds, as FindStack does.
IPerspectiveHost::LayoutPart CPageLayoutHost::FindPlaceholder(const LayoutPart& container,
                                                              const std::u16string& viewId) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return {};
  return Remember(LayoutPart(sashContainer->FindPlaceholder(viewId)));
}

IPerspectiveHost::LayoutPart CPageLayoutHost::FindContainerOfPane(const LayoutPart& container,
                                                                  const LayoutPart& pane) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return {};
  // A pane that is no layout part is passed on to the search as null.
  return Remember(LayoutPart(sashContainer->FindContainerOfPane(PageLayoutAs<CLayoutPart>(pane))));
}

IPerspectiveHost::LayoutPart CPageLayoutHost::FindFirstViewStack(const LayoutPart& container) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return {};
  return Remember(LayoutPart(sashContainer->FindFirstViewStack()));
}

IPerspectiveHost::LayoutPart CPageLayoutHost::FindContainerOfStack(const LayoutPart& container,
                                                                   const LayoutPart& stack) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return {};
  // The container comes back as a plain pointer, so it goes through Shared and not Remember. A
  // container that was never recorded gives an empty handle even though the search found it.
  return Shared(sashContainer->FindContainerOfStack(PageLayoutAs<CLayoutPart>(stack)));
}

void CPageLayoutHost::LayOut(const LayoutPart& container, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return;
  // The bounds are set first, because the children are laid out after them in the same call.
  sashContainer->SetBounds(sggui::CRect(x, y, width, height));
  sashContainer->LayoutChildren();
}

void CPageLayoutHost::ConnectChildren(const LayoutPart& container) {
  if (auto* sashContainer = PageLayoutAs<CViewSashContainer>(container))
    sashContainer->AttachChildren();
}

// The counterpart of ConnectChildren; both do nothing for other kinds of part.
void CPageLayoutHost::DisconnectChildren(const LayoutPart& container) {
  if (auto* sashContainer = PageLayoutAs<CViewSashContainer>(container))
    sashContainer->DetachChildren();
}

void CPageLayoutHost::CreateTreeControls(const LayoutPart& container) {
  if (auto* sashContainer = PageLayoutAs<CViewSashContainer>(container))
    sashContainer->CreateControl();
}

bool CPageLayoutHost::SetRootUserSized(const LayoutPart& container, bool userSized) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  if (sashContainer == nullptr) return false;
  // An empty root and a root that is not a tree node both fail this cast, and the caller gets
  // false because there was nowhere to put the flag.
  auto* root = dynamic_cast<CLayoutTreeNode*>(sashContainer->GetRoot().Get());
  if (root == nullptr) return false;
  root->SetUserSized(userSized);
  // True means that the flag was written, not that its value changed.
  return true;
}

// False has two sources: a handle that is no view sash container, or ActivateFirstPart itself
// reporting false.
bool CPageLayoutHost::ActivateDefaultPart(const LayoutPart& container) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  return sashContainer != nullptr && sashContainer->ActivateFirstPart();
}

// The null test comes first, so the container is not called when the cast fails;
// ActivatePreviousPart follows the same pattern.
bool CPageLayoutHost::ActivateNextPart(const LayoutPart& container, IWorkbenchPart* part) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  return sashContainer != nullptr && sashContainer->ActivateNextPart(part);
}

bool CPageLayoutHost::ActivatePreviousPart(const LayoutPart& container, IWorkbenchPart* part) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  return sashContainer != nullptr && sashContainer->ActivatePreviousPart(part);
}

sgutil::TMngPointer<IWorkbenchPart> CPageLayoutHost::FindPartByControl(
    const LayoutPart& container, platform::WindowHandle window) {
  auto* sashContainer = PageLayoutAs<CViewSashContainer>(container);
  // An empty result therefore does not prove that the window belongs to no part; the container may
  // have been of another kind.
  if (sashContainer == nullptr) return {};
  return sashContainer->FindPartByControl(window);
}

void CPageLayoutHost::FirePartVisible(IWorkbenchPartReference* reference) {
  m_page.FirePartVisible(reference);
}

// Asked of the page at each call; this host keeps no copy of the state that could fall behind.
bool CPageLayoutHost::IsDeferringUpdates() { return m_page.IsDeferringUpdates(); }

void CPageLayoutHost::FlushLayout() { m_page.FlushLayout(); }

}  // namespace appframework::internal
