/*
 * Divides a rectangle down a binary tree: each node takes off its sash thickness, splits the rest
 * between its children and calls their SetBounds, until a leaf passes its rectangle to a stack or
 * container. A node takes the split from its stacks' ratios or, once user-sized, from the sizes in
 * its sash, which is the one store for both sizes. The iterator keeps its own stack of ancestors,
 * because tree entries have no link to their parent.
 */
#include "appframework/layout/layouttree.h"

#include <algorithm>

#include "appframework/layout/layoutpartsash.h"
#include "appframework/layout/partsashcontainer.h"
#include "appframework/layout/partstack.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"

namespace appframework::internal {

namespace {

// Without this bit in a child's size flags, LayoutMinimum does not ask the child for a size.
constexpr int32_t kLayoutHasMinimum = 0x80;
constexpr int32_t kLayoutNoMinimum = -1;

// A share of the extent, computed wide so that no ratio overflows an int.
int32_t LayoutShare(float ratio, int32_t available) {
  // With 200 available, a ratio of 0.25 gives 50, 1.5 is cut to 200 and a negative ratio to 0. The
  // inner max keeps the upper bound of the clamp from falling below its lower bound.
  const double share = static_cast<double>(ratio) * static_cast<double>(available);
  return static_cast<int32_t>(std::clamp(share, 0.0, static_cast<double>(std::max(available, 0))));
}

// Null for an empty child, a node, or a leaf whose part is no view stack; RatioLayout then has no
// ratio from that side.
CViewStack* LayoutViewStackOf(CLayoutTree* tree) {
  return tree != nullptr ? dynamic_cast<CViewStack*>(tree->GetStack().Get()) : nullptr;
}

int32_t LayoutMinimum(CLayoutTree& child, bool sideBySide, int32_t available,
                      int32_t perpendicular) {
  if ((child.GetSizeFlags(sideBySide) & kLayoutHasMinimum) == 0) return kLayoutNoMinimum;
  // A preferred result of 0 makes ComputePreferredSize skip a stack's remembered sizes, so the
  // answer comes from the size provider or the container.
  return child.ComputePreferredSize(sideBySide, available, perpendicular, 0);
}

}  // namespace

CLayoutTree::CLayoutTree(const sgutil::TMngPointer<CPartStack>& part) : m_part(part) {}

CLayoutTree::CLayoutTree(const sgutil::TMngPointer<CPartSashContainer>& container)
    : m_container(container) {}

CLayoutTree::~CLayoutTree() = default;

// Nodes do not override this, and their own part and container are empty, so a nested node reports
// 0 and gets no minimum from its parent.
int32_t CLayoutTree::GetSizeFlags(bool horizontal) {
  if (m_part.Get() != nullptr && m_part->HasSizeProvider()) {
    return m_part->GetSizeProvider()->GetSizeFlags(horizontal);
  }
  if (m_container.Get() != nullptr) return m_container->GetSizeFlags(horizontal);
  return 0;
}

int32_t CLayoutTree::ComputePreferredSize(bool horizontal, int32_t availableParallel,
                                          int32_t availablePerpendicular, int32_t preferredResult) {
  if (m_part.Get() != nullptr && preferredResult != 0) {
    if (auto* stack = dynamic_cast<CViewStack*>(m_part.Get())) {
      // Both remembered sizes must be positive to count. They then replace the proposal without
      // regard to the available space, so the caller has to clamp: remembered 120 and 300 with
      // relationship 4 answer 300 even when 200 are available.
      if (stack->GetRememberedFirst() > 0 && stack->GetRememberedSecond() > 0) {
        const int32_t relationship = stack->GetRelationship();
        return relationship == 2 || relationship == 4 ? stack->GetRememberedSecond()
                                                      : stack->GetRememberedFirst();
      }
    }
  }
  if (m_part.Get() != nullptr && m_part->HasSizeProvider()) {
    return m_part->GetSizeProvider()->ComputePreferredSize(horizontal, availableParallel,
                                                           availablePerpendicular, preferredResult);
  }
  if (m_container.Get() != nullptr) {
    return m_container->ComputePreferredSize(horizontal, availableParallel, availablePerpendicular,
                                             preferredResult);
  }
  // A node, an empty leaf and a stack without a size provider accept the proposal unchanged.
  return preferredResult;
}

void CLayoutTree::CreateControls() {
  const sgutil::TMngPointer<CLayoutPart> part = GetPart();
  if (part.Get() == nullptr) return;
  part->AttachChildren();
  part->CreateControl();
}

void CLayoutTree::SetVisible(bool visible) {
  const sgutil::TMngPointer<CLayoutPart> part = GetPart();
  if (part.Get() == nullptr) return;
  if (visible) part->AttachChildren();
  part->SetVisible(visible);
}

void CLayoutTree::SetBounds(const sggui::CRect& bounds) {
  const sgutil::TMngPointer<CLayoutPart> part = GetPart();
  if (part.Get() != nullptr) part->SetBounds(bounds);
}

sgutil::TMngPointer<CLayoutPart> CLayoutTree::GetPart() {
  if (m_part.Get() != nullptr) return m_part;
  return m_container;
}

bool CLayoutTree::IsEditorArea() {
  if (!IsLeaf()) return false;
  if (m_part.Get() == nullptr)
    return dynamic_cast<CViewSashContainer*>(m_container.Get()) == nullptr;
  // From here the leaf holds a stack. A view stack must pass all three tests below, so one with a
  // real ratio or a non-zero relationship is an ordinary view.
  auto* stack = dynamic_cast<CViewStack*>(m_part.Get());
  if (stack == nullptr) return true;
  return stack->GetReferenceId() == kEditorAreaId && stack->GetRelationship() == 0 &&
         stack->GetRatio() == kNoRatio;
}

// Members are initialised in declaration order, so m_parentWindow, m_bounds and m_userSized are
// not set yet when the sash receives this; its constructor may keep the pointer but must not use
// the node.
CLayoutTreeNode::CLayoutTreeNode(const sgutil::TMngPointer<CLayoutTree>& first,
                                 const sgutil::TMngPointer<CLayoutTree>& second, bool sideBySide,
                                 platform::WindowHandle parentWindow)
    : m_first(first),
      m_second(second),
      m_sideBySide(sideBySide),
      m_sash(new CLayoutPartSash(this, parentWindow)),
      m_parentWindow(parentWindow) {}

CLayoutTreeNode::~CLayoutTreeNode() = default;

void CLayoutTreeNode::CreateControls() {
  if (m_first.Get() != nullptr) m_first->CreateControls();
  if (m_second.Get() != nullptr) m_second->CreateControls();
}

void CLayoutTreeNode::SetVisible(bool visible) {
  if (m_first.Get() != nullptr) m_first->SetVisible(visible);
  if (m_second.Get() != nullptr) m_second->SetVisible(visible);
  m_sash->SetVisible(visible);
}

int32_t CLayoutTreeNode::GetFirstSize() { return m_sash->GetFirstSize(); }

int32_t CLayoutTreeNode::GetSecondSize() { return m_sash->GetSecondSize(); }

void CLayoutTreeNode::PrepareSash() {
  // CreateSashWindow leaves an existing window alone, so asking again on each layout of a hidden
  // sash does no harm.
  if (!m_sash->IsVisible()) m_sash->CreateSashWindow(m_parentWindow);
  m_sash->SetBounds(m_bounds);
}

// Both children must be set before a layout. The bounds are stored first because PrepareSash,
// PlaceChildren and RatioLayout read m_bounds.
void CLayoutTreeNode::SetBounds(const sggui::CRect& bounds) {
  m_bounds = bounds;
  if (!m_userSized) {
    RatioLayout();
    return;
  }
  const bool firstIsEditorArea = m_first->IsEditorArea();
  const bool secondIsEditorArea = m_second->IsEditorArea();
  PrepareSash();
  const int32_t extent = m_sideBySide ? bounds.width : bounds.height;
  const int32_t perpendicular = m_sideBySide ? bounds.height : bounds.width;
  // A node smaller than its sash gets 0 here, which keeps the ranges of the clamps below valid.
  const int32_t available = std::max(extent - m_sash->GetThickness(), 0);
  int32_t first = 0;
  int32_t second = 0;
  int32_t minFirst = kLayoutNoMinimum;
  int32_t minSecond = kLayoutNoMinimum;
  if (firstIsEditorArea) {
    // The other side keeps its size; the editor area takes the difference.
    second = std::clamp(m_sash->GetSecondSize(), 0, available);
    // The minimum is asked for with the size this side is about to get. With 500 available and a
    // stored second size of 200, the editor area gets 300; at 600 it gets 400.
    minSecond = LayoutMinimum(*m_second, m_sideBySide, second, perpendicular);
    first = available - second;
    minFirst = LayoutMinimum(*m_first, m_sideBySide, first, perpendicular);
  } else {
    first = std::clamp(m_sash->GetFirstSize(), 0, available);
    minFirst = LayoutMinimum(*m_first, m_sideBySide, first, perpendicular);
    second = available - first;
    minSecond = LayoutMinimum(*m_second, m_sideBySide, second, perpendicular);
    // Only an editor area on the second side is held to its minimum: with 300 available, a first
    // size of 250 and a minimum of 100, the sides become 200 and 100. A minimum above the
    // available space leaves the first side 0.
    if (secondIsEditorArea && minSecond != kLayoutNoMinimum && second < minSecond) {
      second = std::min(minSecond, available);
      first = available - second;
    }
  }
  // Must come before LayoutFromSash, which reads the sizes back from the sash. A side cut down by
  // a small node therefore keeps the smaller size when the node grows again.
  m_sash->SetSizes(first, second);
  m_sash->SetLimits(minFirst, minSecond);
  LayoutFromSash();
}

// Picks the child whose ratio decides the split. Where both sides have one, a stack that names a
// part inside the other stack decides, and the second side goes first if each names the other.
void CLayoutTreeNode::RatioLayout() {
  CViewStack* firstStack = LayoutViewStackOf(m_first.Get());
  CViewStack* secondStack = LayoutViewStackOf(m_second.Get());
  float ratioFirst = kNoRatio;
  std::u16string refFirst;
  if (firstStack != nullptr) {
    ratioFirst = firstStack->GetRatio();
    refFirst = firstStack->GetReferenceId();
  }
  float ratioSecond = kNoRatio;
  bool secondRefersToFirst = false;
  bool firstRefersToSecond = false;
  if (secondStack != nullptr) {
    // A second stack's ratio is read as the first side's share: 0.75 leaves 0.25 for the second
    // side, which is 100 of 400.
    ratioSecond = 1.0f - secondStack->GetRatio();
    const std::u16string refSecond = secondStack->GetReferenceId();
    secondRefersToFirst =
        firstStack != nullptr && !refSecond.empty() && firstStack->ContainsPartWithId(refSecond);
    firstRefersToSecond = !refFirst.empty() && secondStack->ContainsPartWithId(refFirst);
  }
  PrepareSash();
  const int32_t extent = m_sideBySide ? m_bounds.width : m_bounds.height;
  const int32_t perpendicular = m_sideBySide ? m_bounds.height : m_bounds.width;
  const int32_t available = std::max(extent - m_sash->GetThickness(), 0);
  const bool firstGiven = ratioFirst != kNoRatio;
  const bool secondGiven = ratioSecond != kNoRatio;
  int32_t first = 0;
  int32_t second = 0;
  if (!firstGiven && !secondGiven) {
    // An odd pixel goes to the second side: 301 available gives 150 and 151.
    first = available / 2;
  } else if (!secondGiven || (firstGiven && !secondRefersToFirst && !firstRefersToSecond)) {
    // Also two ratios that do not refer to each other: the first one holds.
    first = LayoutShare(ratioFirst, available);
  } else if (!firstGiven) {
    // The second side proposes, but the first side's answer settles the split. With 400 available
    // and a share of 0.25, the second takes 100 and the first is offered 300; if it answers 320,
    // the second ends with 80.
    const int32_t proposal = LayoutShare(ratioSecond, available);
    second = m_second->ComputePreferredSize(m_sideBySide, available, perpendicular, proposal);
    second = std::clamp(second, 0, available);
    first =
        m_first->ComputePreferredSize(m_sideBySide, available, perpendicular, available - second);
  } else if (secondRefersToFirst) {
    // The second side's answer is final here, and the first child is not asked.
    const int32_t proposal = LayoutShare(ratioSecond, available);
    second = m_second->ComputePreferredSize(m_sideBySide, available, perpendicular, proposal);
    first = available - std::clamp(second, 0, available);
  } else {
    const int32_t proposal = LayoutShare(ratioFirst, available);
    first = m_first->ComputePreferredSize(m_sideBySide, available, perpendicular, proposal);
  }
  // Whatever the children asked, the two sides fill the node and stay in it.
  first = std::clamp(first, 0, available);
  second = available - first;
  // These minimums only limit the sash; they do not change the sizes chosen above. Unlike in the
  // user-sized layout, they are asked for with the whole available extent.
  const int32_t minFirst = LayoutMinimum(*m_first, m_sideBySide, available, perpendicular);
  const int32_t minSecond = LayoutMinimum(*m_second, m_sideBySide, available, perpendicular);
  m_sash->SetSizes(first, second);
  m_sash->SetLimits(minFirst, minSecond);
  PlaceChildren(first, second);
}

void CLayoutTreeNode::PlaceChildren(int32_t first, int32_t second) {
  // The gap of this width between the children is the sash's place: with x 10, a first size of 100
  // and a thickness of 4, the second child starts at 114.
  const int32_t thickness = m_sash->GetThickness();
  const sggui::CRect& r = m_bounds;
  if (m_sideBySide) {
    m_first->SetBounds({r.x, r.y, first, r.height});
    m_second->SetBounds({r.x + first + thickness, r.y, second, r.height});
  } else {
    m_first->SetBounds({r.x, r.y, r.width, first});
    m_second->SetBounds({r.x, r.y + first + thickness, r.width, second});
  }
}

void CLayoutTreeNode::LayoutFromSash() {
  // SetSashSizes comes here without having prepared the sash, so it is done again even after
  // SetBounds.
  PrepareSash();
  PlaceChildren(m_sash->GetFirstSize(), m_sash->GetSecondSize());
}

void CLayoutTreeNode::SetSashSizes(int32_t first, int32_t second) {
  m_userSized = true;
  first = std::max(first, 0);
  second = std::max(second, 0);
  const int32_t extent = m_sideBySide ? m_bounds.width : m_bounds.height;
  if (extent > 0) {
    // A node that was laid out keeps its sides inside it; one that was not
    // (a layout restored before the first layout) keeps the sizes for then.
    const int32_t available = std::max(extent - m_sash->GetThickness(), 0);
    first = std::min(first, available);
    // The first size wins and the second fills the rest: with 400 available, 300 and 200 become
    // 300 and 100.
    second = available - first;
  }
  m_sash->SetSizes(first, second);
  if (extent > 0) LayoutFromSash();
}

CLayoutTreeIterator::CLayoutTreeIterator(const sgutil::TMngPointer<CLayoutTree>& root)
    : m_root(root), m_current(root) {}

CLayoutTreeIterator& CLayoutTreeIterator::operator++() {
  if (m_current.Get() == nullptr) return *this;
  if (!m_current->IsLeaf()) {
    sgutil::TMngPointer<CLayoutTreeNode> node = m_current.DynamicCast<CLayoutTreeNode>();
    // The node stays on the stack while either of its subtrees is walked, which is what lets
    // GetParent read the top.
    m_stack.push_back(node);
    m_current = node->GetFirst();
    return *this;
  }
  // Climb until a node whose first subtree was just finished.
  CLayoutTree* finished = m_current.Get();
  // For a root with leaves A and B, the step from A finds A as the root's first child and goes to
  // B; the step from B finds no match, pops the root and ends the walk.
  while (!m_stack.empty()) {
    const sgutil::TMngPointer<CLayoutTreeNode> top = m_stack.back();
    if (top->GetFirst().Get() == finished) {
      m_current = top->GetSecond();
      return *this;
    }
    finished = top.Get();
    m_stack.pop_back();
  }
  // An emptied entry makes the iterator equal to a default-constructed one, the usual end of a
  // loop.
  m_current.Release();
  return *this;
}

CLayoutTreeIterator CLayoutTreeIterator::operator++(int) {
  // Copies the whole ancestor stack, so the prefix form is cheaper in loops.
  CLayoutTreeIterator old = *this;
  ++*this;
  return old;
}

CLayoutTreeNode* CLayoutTreeIterator::GetParent() const {
  if (m_current.Get() == nullptr || m_stack.empty()) return nullptr;
  return m_stack.back().Get();
}

}  // namespace appframework::internal
