/*
 * Keeps the parts of one stack in two lists: the site holds the shown parts in order, and
 * m_hiddenParts holds those that were removed. AddPart and RemovePart move a part between the two,
 * changing the site first and then passing the change to the presentation, which draws the stack.
 * When the last shown part goes, the stack also takes itself out of its sash container's layout
 * tree. Lookups and activation walk the site's list and reach views, panes and windows through
 * CPresentablePart and the partfocus helpers.
 */
#include "appframework/layout/viewstack.h"

#include <algorithm>
#include <cmath>

#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/layout/layouttree.h"
#include "appframework/layout/partfocus.h"
#include "appframework/layout/partpane.h"
#include "appframework/layout/viewsashcontainer.h"

namespace appframework::internal {

namespace {

// Perspective factories may pass anything: keep ratios inside 0..1 so that
// shares never leave their node. The sentinel passes as it is.
float ViewStackRatio(float ratio) {
  if (ratio == kNoRatio) return ratio;
  // NaN needs its own test: each comparison with it is false, so std::clamp would hand it back
  // unchanged.
  if (std::isnan(ratio)) return 0.5f;
  // A ratio of 1.4 becomes 1.0 and -0.2 becomes 0.0.
  return std::clamp(ratio, 0.0f, 1.0f);
}

}  // namespace

CViewStack::CViewStack(bool standalone, bool showTitle, int32_t relationship, float ratio,
                       const std::u16string& referenceId, platform::WindowHandle parentWindow,
                       const sgutil::TMngPointer<CStackPresentationSite>& site)
    : m_standalone(standalone),
      m_showTitle(showTitle),
      m_relationship(relationship),
      m_ratio(ViewStackRatio(ratio)),
      m_referenceId(referenceId),
      m_parentWindow(parentWindow),
      m_site(site) {
  // Runs in the body because it reads m_parentWindow, m_site, m_standalone and m_showTitle, which
  // must be set by then. During construction the call reaches this class's CreateControl, even for
  // a derived stack.
  CreateControl();
}

CViewStack::~CViewStack() {
  // Disposed in the body, while m_site and the other members still exist; the presentation was
  // given that site when it was made.
  if (m_presentation.Get() != nullptr) m_presentation->Dispose();
}

void CViewStack::CreateControl() {
  // SetVisible calls this again each time, so an existing presentation must be kept. If the
  // factory answered empty, the next call asks it once more.
  if (m_presentation.Get() != nullptr) return;
  const sgutil::TMngPointer<CAbstractPresentationFactory> factory = GetLayoutPresentationFactory();
  const sgutil::TMngPointer<IStackPresentationSite> site = m_site;
  m_presentation =
      m_standalone ? factory->CreateStandaloneViewPresentation(m_parentWindow, site, m_showTitle)
                   : factory->CreateViewPresentation(m_parentWindow, site);
}

void CViewStack::SetVisible(bool visible) {
  CreateControl();
  if (m_presentation.Get() != nullptr) m_presentation->SetVisible(visible);
  // Recorded even without a presentation; AddPart reads it to decide whether the presentation is
  // told of the selection.
  m_visible = visible;
}

void CViewStack::AttachChildren() {
  for (CPartPane* pane : GetPanes()) pane->SetContainer(this);
}

void CViewStack::DetachChildren() {
  for (CPartPane* pane : GetPanes()) pane->SetContainer(nullptr);
  // RemovePart does not itself reset the container of a pane it hides, so hidden panes are cleared
  // here too. AttachChildren sets the container for shown panes only.
  for (CPartPane* pane : GetHiddenPanes()) pane->SetContainer(nullptr);
}

void CViewStack::SetBounds(const sggui::CRect& bounds) {
  if (m_presentation.Get() != nullptr) m_presentation->SetBounds(bounds);
  m_bounds = bounds;
}

// The first shown part in site order whose view offers an ISizeProvider decides for the whole
// stack; hidden parts are not asked.
ISizeProvider* CViewStack::GetSizeProvider() {
  for (IPresentablePart* part : m_site->GetPartList()) {
    auto* presentable = dynamic_cast<CPresentablePart*>(part);
    if (presentable == nullptr) continue;
    const sgutil::TMngPointer<IWorkbenchPart> view = presentable->GetPart();
    if (view.Get() == nullptr) continue;
    // The adapter comes back as void*, so the view must return a pointer that was an
    // ISizeProvider* before the conversion. A pointer to another base of the same object would be
    // misread by the cast.
    if (void* adapter = view->GetAdapter(typeid(ISizeProvider)))
      return static_cast<ISizeProvider*>(adapter);
  }
  return nullptr;
}

bool CViewStack::HasSizeProvider() { return GetSizeProvider() != nullptr; }

void CViewStack::AddPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  if (part.Get() == nullptr) return;
  // A part shown already gets no second tab.
  if (ContainsPart(part)) {
    SelectPart(part);
    return;
  }
  // A part must not stay in both lists, or GetAllParts would report it twice. Parts are compared
  // by object, not by id.
  std::erase_if(m_hiddenParts, [&](const auto& hidden) { return hidden.Get() == part.Get(); });
  m_site->AddPart(part);
  if (m_presentation.Get() != nullptr) m_presentation->AddPart(part);
  m_site->SelectPart(part);
  // While the stack is invisible only the site records the new selection; SelectPart, in contrast,
  // tells the presentation regardless.
  if (IsVisible() && m_presentation.Get() != nullptr) m_presentation->SelectPart(part);
}

void CViewStack::SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) {
  m_site->SelectPart(part);
  if (m_presentation.Get() != nullptr) m_presentation->SelectPart(part);
}

void CViewStack::RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) {
  // Another stack's part stays that stack's, and shown.
  if (part.Get() == nullptr || !ContainsPart(part)) return;
  // The hidden list takes its reference before the site drops the part, so the part stays alive
  // through the calls below.
  if (!IsHidden(part)) m_hiddenParts.push_back(part);
  part->SetVisible(false);
  m_site->RemovePart(part.Get());
  // The selection passes to the first remaining part, as the presentation's
  // current part does; the site keeps no part it no longer lists.
  if (m_site->GetSelectedPart() == part.Get()) {
    // With A, B and C shown and B selected, removing B leaves A and C, and A is selected. Had C
    // been selected, it would stay so. After the last part an empty pointer clears the selection.
    const std::vector<sgutil::TMngPointer<IPresentablePart>> remaining = m_site->GetParts();
    m_site->SelectPart(remaining.empty() ? sgutil::TMngPointer<IPresentablePart>()
                                         : remaining.front());
  }
  // Told last, when the site already has its new list and selection.
  if (m_presentation.Get() != nullptr) m_presentation->RemovePart(part);
  // Only the panes of the selected part are on the screen: a stack leaves
  // the tree when no part is left, not when its shown part goes.
  if (!HasParts()) {
    // A stack with no container, or with one of another kind, is only hidden.
    if (auto* container = dynamic_cast<CViewSashContainer*>(GetContainer()))
      container->RemoveFromTree(this);
    SetVisible(false);
  }
}

bool CViewStack::IsHidden(const sgutil::TMngPointer<IPresentablePart>& part) {
  return std::any_of(m_hiddenParts.begin(), m_hiddenParts.end(),
                     [&](const auto& hidden) { return hidden.Get() == part.Get(); });
}

bool CViewStack::ActivateSelectedPart() {
  if (m_presentation.Get() == nullptr) return true;
  // The presentation turns active even when no part is selected and the answer is false.
  m_presentation->SetActive(kStackActive);
  return m_site->GetSelectedPart() != nullptr;
}

// Walks the shown views in the wanted direction, passes over everything up to and including part,
// and takes the next one the page shows. With A, B, C and part B, forward passes A and B and tries
// C; backward the list is C, B, A, and A is tried. It does not wrap: forward from C answers false.
bool CViewStack::ActivateNeighbour(IWorkbenchPart* part, bool forward) {
  if (m_site->GetSelectedPart() == nullptr) return false;
  std::vector<IPresentablePart*> parts = m_site->GetPartList();
  if (!forward) std::reverse(parts.begin(), parts.end());
  // Skipping starts only when the view is in this stack; with a foreign part it would never end,
  // and no view would be tried. ContainsView uses the same tests as the loop, so the loop is sure
  // to meet the view.
  bool skipping = part != nullptr && ContainsView(part);
  for (IPresentablePart* candidate : parts) {
    auto* presentable = dynamic_cast<CPresentablePart*>(candidate);
    if (presentable == nullptr) continue;
    const sgutil::TMngPointer<IWorkbenchPart> view = presentable->GetPart();
    if (view.Get() == nullptr) continue;
    if (skipping) {
      if (view.Get() == part) skipping = false;
      continue;
    }
    const sgutil::TMngPointer<IWorkbenchPartReference> reference =
        partfocus::ReferenceOf(candidate);
    IWorkbenchPage* page = reference.Get() != nullptr ? reference->GetPage() : nullptr;
    // A view without a reference or page cannot be activated here, and one the page does not show
    // is passed over.
    if (page == nullptr || !page->IsPartVisible(view.Get())) continue;
    if (forward) {
      partfocus::FocusFirstTabStop(partfocus::ControlOf(candidate));
    } else {
      partfocus::FocusLastTabStop(partfocus::ControlOf(candidate));
    }
    // Focus is placed in the view's window before the page is told to activate the view.
    page->Activate(view.Get());
    return true;
  }
  return false;
}

bool CViewStack::ActivateNextPart(IWorkbenchPart* part) { return ActivateNeighbour(part, true); }

bool CViewStack::ActivatePreviousPart(IWorkbenchPart* part) {
  return ActivateNeighbour(part, false);
}

sgutil::TMngPointer<IWorkbenchPart> CViewStack::FindPartByControl(platform::WindowHandle window) {
  // Without this test, kNoWindow would match a part for which ControlOf also answers kNoWindow.
  if (window == platform::kNoWindow) return {};
  for (IPresentablePart* part : m_site->GetPartList()) {
    // Only the exact window matches; a child window inside it is not traced up to its part.
    if (partfocus::ControlOf(part) != window) continue;
    if (auto* presentable = dynamic_cast<CPresentablePart*>(part)) return presentable->GetPart();
  }
  return {};
}

bool CViewStack::ContainsPartWithId(const std::u16string& id) {
  for (const sgutil::TMngPointer<IPresentablePart>& part : GetAllParts()) {
    const sgutil::TMngPointer<IWorkbenchPartReference> reference =
        partfocus::ReferenceOf(part.Get());
    if (reference.Get() != nullptr && reference->GetId() == id) return true;
  }
  return false;
}

bool CViewStack::ContainsView(IWorkbenchPart* view) {
  // A presentable part can have an empty view, which would otherwise count as a match for null.
  if (view == nullptr) return false;
  for (IPresentablePart* part : m_site->GetPartList()) {
    auto* presentable = dynamic_cast<CPresentablePart*>(part);
    if (presentable != nullptr && presentable->GetPart().Get() == view) return true;
  }
  return false;
}

bool CViewStack::ContainsPane(CLayoutPart* pane) {
  // PaneOf can answer null, so a null pane would otherwise match a part that has none.
  if (pane == nullptr) return false;
  for (const sgutil::TMngPointer<IPresentablePart>& part : GetAllParts()) {
    if (partfocus::PaneOf(part.Get()) == pane) return true;
  }
  return false;
}

sgutil::TMngPointer<CPartPlaceholder> CViewStack::FindPlaceholder(const std::u16string& id) {
  for (const sgutil::TMngPointer<CPartPlaceholder>& placeholder : m_placeholders) {
    // AddPlaceholder does not reject a repeated id; the one added first is found.
    if (placeholder->GetId() == id) return placeholder;
  }
  return {};
}

// Hidden parts do not count, which lets RemovePart see that the stack has run empty.
bool CViewStack::HasParts() { return !m_site->GetPartList().empty(); }

// Stricter than HasParts: it asks the panes themselves, and a part that is listed but not selected
// may have its pane off the screen.
bool CViewStack::HasVisiblePart() {
  for (IPresentablePart* part : m_site->GetPartList()) {
    CPartPane* pane = partfocus::PaneOf(part);
    if (pane != nullptr && pane->IsVisible()) return true;
  }
  return false;
}

void CViewStack::SetRememberedSizes(int32_t first, int32_t second) {
  SetRememberedFirst(first);
  SetRememberedSecond(second);
}

std::vector<CPartPane*> CViewStack::GetPanes() {
  std::vector<CPartPane*> panes;
  for (IPresentablePart* part : m_site->GetPartList()) {
    // Parts without a pane are left out, so an index here need not be the index in the site's
    // list.
    if (CPartPane* pane = partfocus::PaneOf(part)) panes.push_back(pane);
  }
  return panes;
}

std::vector<CPartPane*> CViewStack::GetHiddenPanes() {
  std::vector<CPartPane*> panes;
  for (const sgutil::TMngPointer<IPresentablePart>& part : m_hiddenParts) {
    if (CPartPane* pane = partfocus::PaneOf(part.Get())) panes.push_back(pane);
  }
  return panes;
}

std::vector<sgutil::TMngPointer<CPartPlaceholder>> CViewStack::GetPlaceholders() {
  return m_placeholders;
}

void CViewStack::AddPlaceholder(const sgutil::TMngPointer<CPartPlaceholder>& placeholder) {
  if (placeholder.Get() == nullptr) return;
  m_placeholders.push_back(placeholder);
  placeholder->SetContainer(this);
}

std::vector<sgutil::TMngPointer<IPresentablePart>> CViewStack::GetParts() const {
  return m_site->GetParts();
}

std::vector<sgutil::TMngPointer<IPresentablePart>> CViewStack::GetAllParts() const {
  std::vector<sgutil::TMngPointer<IPresentablePart>> parts = m_site->GetParts();
  // Shown parts come first, then the hidden ones in the order they were removed.
  parts.insert(parts.end(), m_hiddenParts.begin(), m_hiddenParts.end());
  return parts;
}

bool CViewStack::ContainsPart(const sgutil::TMngPointer<IPresentablePart>& part) const {
  for (const sgutil::TMngPointer<IPresentablePart>& shown : m_site->GetParts()) {
    if (shown.Get() == part.Get()) return true;
  }
  return false;
}

}  // namespace appframework::internal
