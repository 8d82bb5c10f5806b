/*
 * Arranges view stacks and the editor area in a tree of split nodes and passes searches and
 * activation on to them. Two structures run side by side: m_children holds the parts in the order
 * they were added, while the tree under m_root may lack a leaf for some, such as a stack that was
 * empty when added. Add and Reinsert go through AddToTree, which makes the leaf and has it placed
 * by the stack's relationship. Remove undoes this through RemoveFromTree, where the sibling moves
 * up into the parent's place. Searches for parts, panes and placeholders walk m_children and so
 * also reach stacks without a leaf.
 */
#include "appframework/layout/viewsashcontainer.h"

#include <algorithm>
#include <vector>

#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/partpane.h"
#include "appframework/layout/viewpane.h"

namespace appframework::internal {

namespace {

// The leaf whose view stack holds a part with the id, with the nodes above
// it (root first); depth first, first subtrees before second ones.
bool LayoutFindLeafWithPartId(const sgutil::TMngPointer<CLayoutTree>& tree,
                              const std::u16string& id, std::vector<CLayoutTreeNode*>& path,
                              sgutil::TMngPointer<CLayoutTree>& leaf) {
  if (tree.Get() == nullptr) return false;
  if (tree->IsLeaf()) {
    // The editor area's leaf carries no view stack, so the cast gives null and that leaf never
    // matches an id.
    auto* stack = dynamic_cast<CViewStack*>(tree->GetStack().Get());
    if (stack == nullptr || !stack->ContainsPartWithId(id)) return false;
    leaf = tree;
    return true;
  }
  auto* node = static_cast<CLayoutTreeNode*>(tree.Get());
  path.push_back(node);
  if (LayoutFindLeafWithPartId(node->GetFirst(), id, path, leaf)) return true;
  if (LayoutFindLeafWithPartId(node->GetSecond(), id, path, leaf)) return true;
  // Neither side holds the id, so the node leaves the path again. On success the nodes stay, and
  // path.back() is the direct parent of the leaf; the path is empty when the root itself is the
  // leaf.
  path.pop_back();
  return false;
}

// The leaf that holds the part, with the nodes above it (root first).
bool LayoutFindLeafOfPart(const sgutil::TMngPointer<CLayoutTree>& tree, CLayoutPart* part,
                          std::vector<CLayoutTreeNode*>& path,
                          sgutil::TMngPointer<CLayoutTree>& leaf) {
  if (tree.Get() == nullptr) return false;
  if (tree->IsLeaf()) {
    // Compares by identity: the very same part object has to sit in the leaf.
    if (tree->GetPart().Get() != part) return false;
    leaf = tree;
    return true;
  }
  auto* node = static_cast<CLayoutTreeNode*>(tree.Get());
  path.push_back(node);
  if (LayoutFindLeafOfPart(node->GetFirst(), part, path, leaf)) return true;
  if (LayoutFindLeafOfPart(node->GetSecond(), part, path, leaf)) return true;
  path.pop_back();
  return false;
}

// Tells whether a lone leaf is on display, so that a node put above it can be shown as well. A
// tree that is already split answers false.
bool LayoutLeafVisible(const sgutil::TMngPointer<CLayoutTree>& tree) {
  if (tree.Get() == nullptr || !tree->IsLeaf()) return false;
  const sgutil::TMngPointer<CLayoutPart> part = tree->GetPart();
  return part.Get() != nullptr && part->IsVisible();
}

}  // namespace

CViewSashContainer::CViewSashContainer(platform::WindowHandle parentWindow)
    : m_parentWindow(parentWindow) {}

CViewSashContainer::~CViewSashContainer() = default;

void CViewSashContainer::CreateControl() {
  // Works on the tree, so children without a leaf get no control here.
  if (m_root.Get() != nullptr) m_root->CreateControls();
}

void CViewSashContainer::SetVisible(bool visible) {
  if (m_root.Get() != nullptr) m_root->SetVisible(visible);
  m_visible = visible;
}

void CViewSashContainer::AttachChildren() {
  // Iterates over a copy, so a child may change m_children while it attaches without breaking the
  // loop. The container is set first, so the child already has it when it attaches its own
  // children.
  for (const sgutil::TMngPointer<CLayoutPart>& child : std::vector(m_children)) {
    child->SetContainer(this);
    child->AttachChildren();
  }
}

void CViewSashContainer::DetachChildren() {
  for (const sgutil::TMngPointer<CLayoutPart>& child : std::vector(m_children)) {
    child->SetContainer(nullptr);
    child->DetachChildren();
  }
}

sgutil::TMngPointer<IWorkbenchPart> CViewSashContainer::FindPartByControl(
    platform::WindowHandle window) {
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    if (auto* pane = dynamic_cast<CViewPane*>(child.Get())) {
      const sgutil::TMngPointer<ext::win32::CWin32Composite> control = pane->GetExistingControl();
      if (control.Get() != nullptr && control->GetHWND() == window) {
        const sgutil::TMngPointer<IViewPart> view = pane->GetPartWeak().Lock();
        // A control can outlast its view; the search then goes on with the next child.
        if (view.Get() != nullptr) return view;
      }
    } else if (auto* stack = dynamic_cast<CViewStack*>(child.Get())) {
      if (sgutil::TMngPointer<IWorkbenchPart> part = stack->FindPartByControl(window);
          part.Get() != nullptr) {
        return part;
      }
    } else if (auto* container = dynamic_cast<CPartSashContainer*>(child.Get())) {
      if (sgutil::TMngPointer<IWorkbenchPart> part = container->FindPartByControl(window);
          part.Get() != nullptr) {
        return part;
      }
    }
  }
  return {};
}

void CViewSashContainer::Add(const sgutil::TMngPointer<CLayoutPart>& part) {
  if (part.Get() == nullptr) return;
  // Runs before the part joins m_children, so AddToTree counts only the earlier children here,
  // whereas on Reinsert the part is already among them. A part that gets no leaf is still appended
  // below.
  AddToTree(part);
  m_children.push_back(part);
}

void CViewSashContainer::Reinsert(CLayoutPart* part) {
  // A stack that never left the tree must not get a second leaf.
  if (part == nullptr || IsInTree(part)) return;
  for (const sgutil::TMngPointer<CLayoutPart>& child : std::vector(m_children)) {
    if (child.Get() == part) {
      AddToTree(child);
      return;
    }
  }
}

void CViewSashContainer::Remove(CLayoutPart* part) {
  const auto found = std::find_if(m_children.begin(), m_children.end(),
                                  [&](const auto& child) { return child.Get() == part; });
  if (found == m_children.end()) return;
  // A child without a leaf leaves the tree as it is; a lone leaf is released only if it holds this
  // very part.
  if (m_root.Get() != nullptr) {
    if (!m_root->IsLeaf()) {
      RemoveFromTree(part);
    } else if (m_root->GetPart().Get() == part) {
      m_root.Release();
    }
  }
  // Holds the part until the method ends, so erasing the entry cannot destroy it halfway.
  const sgutil::TMngPointer<CLayoutPart> removed = *found;
  m_children.erase(found);
}

bool CViewSashContainer::IsInTree(CLayoutPart* part) {
  std::vector<CLayoutTreeNode*> path;
  sgutil::TMngPointer<CLayoutTree> leaf;
  return LayoutFindLeafOfPart(m_root, part, path, leaf);
}

void CViewSashContainer::AddToTree(const sgutil::TMngPointer<CLayoutPart>& part) {
  if (const sgutil::TMngPointer<CViewStack> stack = part.DynamicCast<CViewStack>();
      stack.Get() != nullptr) {
    // An empty stack gets no leaf; once it has parts, Reinsert can place it.
    if (!stack->HasParts()) return;
    const sgutil::TMngPointer<CLayoutTree> leaf(
        new CLayoutTree(sgutil::TMngPointer<CPartStack>(stack)));
    if (m_root.Get() == nullptr) {
      m_root = leaf;
    } else if (m_children.size() < 2) {
      InsertIntoTree(leaf);
    } else if (dynamic_cast<CEditorSashContainer*>(m_children[0].Get()) != nullptr &&
               m_children[1].Get() == part.Get()) {
      // Normally reached by Reinsert, since Add has not listed the part yet. With the children
      // editor area, A, B, a returning A is put beside the whole remaining tree instead of
      // splitting the editor area's leaf.
      const sgutil::TMngPointer<CLayoutTreeNode> node = CreateNode(m_root, leaf);
      if (LayoutLeafVisible(m_root)) node->SetVisible(true);
      m_root = node;
    } else {
      InsertIntoTree(leaf);
    }
    return;
  }
  // Apart from view stacks, only the editor area gets a leaf; parts of other types stay in
  // m_children alone.
  if (const sgutil::TMngPointer<CEditorSashContainer> editorArea =
          part.DynamicCast<CEditorSashContainer>();
      editorArea.Get() != nullptr) {
    const sgutil::TMngPointer<CLayoutTree> leaf(
        new CLayoutTree(sgutil::TMngPointer<CPartSashContainer>(editorArea)));
    if (m_root.Get() == nullptr) {
      m_root = leaf;
    } else {
      InsertIntoTree(leaf);
    }
  }
}

sgutil::TMngPointer<CLayoutTreeNode> CViewSashContainer::CreateNode(
    const sgutil::TMngPointer<CLayoutTree>& a, const sgutil::TMngPointer<CLayoutTree>& b) {
  // Only b's stack decides the split. Relationship 1 gives (b, a) side by side, 3 gives (b, a) not
  // side by side, 4 gives (a, b) not side by side. Other values, and a leaf without a view stack,
  // give (a, b) side by side.
  auto* stack = dynamic_cast<CViewStack*>(b->GetStack().Get());
  const int32_t relationship = stack != nullptr ? stack->GetRelationship() : 0;
  switch (relationship) {
    case 1:
      return sgutil::TMngPointer<CLayoutTreeNode>(new CLayoutTreeNode(b, a, true, m_parentWindow));
    case 3:
      return sgutil::TMngPointer<CLayoutTreeNode>(new CLayoutTreeNode(b, a, false, m_parentWindow));
    case 4:
      return sgutil::TMngPointer<CLayoutTreeNode>(new CLayoutTreeNode(a, b, false, m_parentWindow));
    default:
      return sgutil::TMngPointer<CLayoutTreeNode>(new CLayoutTreeNode(a, b, true, m_parentWindow));
  }
}

void CViewSashContainer::InsertIntoTree(const sgutil::TMngPointer<CLayoutTree>& leaf) {
  if (m_root.Get() == nullptr) {
    m_root = leaf;
    return;
  }
  auto* newStack = dynamic_cast<CViewStack*>(leaf->GetStack().Get());
  if (!m_root->IsLeaf()) {
    auto* root = static_cast<CLayoutTreeNode*>(m_root.Get());
    const std::u16string reference =
        newStack != nullptr ? newStack->GetReferenceId() : std::u16string();
    if (reference != kEditorAreaId) {
      // The reference may lie anywhere in the tree, not only next to the root.
      std::vector<CLayoutTreeNode*> path;
      sgutil::TMngPointer<CLayoutTree> target;
      // An id that no stack in the tree holds leaves the tree unchanged.
      if (reference.empty() || !LayoutFindLeafWithPartId(m_root, reference, path, target)) return;
      const int32_t relationship = newStack != nullptr ? newStack->GetRelationship() : 0;
      const sgutil::TMngPointer<CLayoutTreeNode> node = relationship == 1 || relationship == 3
                                                            ? CreateNode(leaf, target)
                                                            : CreateNode(target, leaf);
      // The root is a node here, so a found leaf has at least one node above it and the path is
      // not empty.
      CLayoutTreeNode* parent = path.back();
      if (parent->GetFirst().Get() == target.Get()) {
        parent->SetFirst(node);
      } else {
        parent->SetSecond(node);
      }
      return;
    }
    // Only the root's first side is checked for the editor area. With relationship 2, a new B
    // turns (editor, A) into ((editor, B), A), and (A, editor) into (A, (editor, B)). If the
    // second side is itself split, it is wrapped as a whole.
    const sgutil::TMngPointer<CLayoutTree> first = root->GetFirst();
    if (first->IsLeaf() && first->GetStack().Get() == nullptr &&
        dynamic_cast<CEditorSashContainer*>(first->GetContainer().Get()) != nullptr) {
      root->SetFirst(CreateNode(first, leaf));
    } else {
      root->SetSecond(CreateNode(root->GetSecond(), leaf));
    }
    return;
  }
  // The root is a single leaf. It goes first and the new leaf second, side by side, unless a
  // relationship below says otherwise: a new stack with 3 gives (new, old) not side by side.
  const sgutil::TMngPointer<CLayoutTree> old = m_root;
  sgutil::TMngPointer<CLayoutTree> first = old;
  sgutil::TMngPointer<CLayoutTree> second = leaf;
  bool sideBySide = true;
  if (newStack != nullptr) {
    switch (newStack->GetRelationship()) {
      case 1:
        first = leaf;
        second = old;
        break;
      case 3:
        first = leaf;
        second = old;
        sideBySide = false;
        break;
      case 4:
        sideBySide = false;
        break;
      default:
        break;
    }
  } else if (auto* oldStack = dynamic_cast<CViewStack*>(old->GetStack().Get())) {
    // The editor area joins a stack that lies relative to it.
    switch (oldStack->GetRelationship()) {
      // The relationship belongs to the old stack, so the order is the reverse of the switch
      // above: for 2 and 4 the editor area goes first and the stack after it, for 1 and 3 the
      // stack stays first.
      case 2:
        first = leaf;
        second = old;
        break;
      case 4:
        first = leaf;
        second = old;
        sideBySide = false;
        break;
      case 3:
        sideBySide = false;
        break;
      default:
        break;
    }
  }
  const sgutil::TMngPointer<CLayoutTreeNode> node(
      new CLayoutTreeNode(first, second, sideBySide, m_parentWindow));
  // The old leaf was already on display, so the node that now stands above it must be shown too.
  if (LayoutLeafVisible(old)) node->SetVisible(true);
  m_root = node;
}

void CViewSashContainer::RemoveFromTree(CLayoutPart* part) {
  std::vector<CLayoutTreeNode*> path;
  sgutil::TMngPointer<CLayoutTree> leaf;
  if (!LayoutFindLeafOfPart(m_root, part, path, leaf)) return;
  if (path.empty()) {
    m_root.Release();
    return;
  }
  // After the pop, path ends with the grandparent, or is empty when the parent is the root.
  CLayoutTreeNode* parentNode = path.back();
  path.pop_back();
  // The sizes belong to the node that is about to leave the tree, so they are read and handed to
  // the part before the node is replaced.
  const int32_t firstSize = parentNode->GetFirstSize();
  const int32_t secondSize = parentNode->GetSecondSize();
  if (auto* stack = dynamic_cast<CViewStack*>(part)) {
    stack->SetRememberedSizes(firstSize, secondSize);
  } else if (auto* container = dynamic_cast<CPartSashContainer*>(part)) {
    container->SetRememberedFirst(firstSize);
    container->SetRememberedSecond(secondSize);
  }
  // A strong copy: the parent node may be destroyed by the assignments below, and the sibling has
  // to survive it. Removing B from ((editor, B), A) leaves (editor, A); removing A from (editor,
  // A) makes the editor area's leaf the root.
  const sgutil::TMngPointer<CLayoutTree> sibling =
      parentNode->GetFirst().Get() == leaf.Get() ? parentNode->GetSecond() : parentNode->GetFirst();
  if (path.empty()) {
    m_root = sibling;
    return;
  }
  CLayoutTreeNode* grandparent = path.back();
  if (grandparent->GetFirst().Get() == parentNode) {
    grandparent->SetFirst(sibling);
  } else {
    grandparent->SetSecond(sibling);
  }
}

bool CViewSashContainer::ActivateFirstPart() {
  // Goes by the order of adding, not by the place in the tree, and stops at the first child that
  // activates something. The copy keeps the loop valid if activation changes m_children.
  for (const sgutil::TMngPointer<CLayoutPart>& child : std::vector(m_children)) {
    if (auto* stack = dynamic_cast<CViewStack*>(child.Get())) {
      if (stack->ActivateSelectedPart()) return true;
    } else if (auto* nested = dynamic_cast<CViewSashContainer*>(child.Get())) {
      if (nested->ActivateFirstPart()) return true;
    } else if (auto* editorArea = dynamic_cast<CEditorSashContainer*>(child.Get())) {
      if (editorArea->SetActive()) return true;
    }
  }
  return false;
}

namespace {

// Asks each kind of child in its own way; a child of another kind holds nothing as far as this
// search goes.
bool LayoutChildContains(CLayoutPart* child, IWorkbenchPart* part) {
  if (auto* stack = dynamic_cast<CViewStack*>(child)) return stack->ContainsView(part);
  if (auto* nested = dynamic_cast<CViewSashContainer*>(child)) return nested->ContainsPart(part);
  if (auto* editorArea = dynamic_cast<CEditorSashContainer*>(child))
    return editorArea->ContainsEditor(part);
  return false;
}

bool LayoutChildActivates(CLayoutPart* child, IWorkbenchPart* part, bool forward) {
  if (auto* stack = dynamic_cast<CViewStack*>(child)) {
    return forward ? stack->ActivateNextPart(part) : stack->ActivatePreviousPart(part);
  }
  if (auto* nested = dynamic_cast<CViewSashContainer*>(child)) {
    return forward ? nested->ActivateNextPart(part) : nested->ActivatePreviousPart(part);
  }
  if (auto* editorArea = dynamic_cast<CEditorSashContainer*>(child)) {
    return forward ? editorArea->FocusNextEditor(part) : editorArea->FocusPreviousEditor(part);
  }
  return false;
}

}  // namespace

bool CViewSashContainer::ActivateAcross(IWorkbenchPart* part, bool forward) {
  // Every child is asked at most once, starting after the one that holds
  // the part; a scan that counts its steps ends even when no child holds
  // it or none can activate anything.
  const std::vector<sgutil::TMngPointer<CLayoutPart>> children = m_children;
  const size_t count = children.size();
  if (count == 0) return false;
  size_t start = forward ? 0 : count - 1;
  // Without a part there is no holder to look for: the scan asks the first child straight away, or
  // the last one when going backward.
  bool searching = part != nullptr;
  for (size_t step = 0; step < count; ++step) {
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: with 3
    // children, start 2 and step 1, backward gives (2 + 3 - 1) % 3 = 1.
    const size_t index = forward ? (start + step) % count : (start + count - step) % count;
    CLayoutPart* child = children[index].Get();
    if (searching) {
      if (!LayoutChildContains(child, part)) continue;
      searching = false;
      // From here on the scan runs once round from this child.
      start = index;
      if (LayoutChildActivates(child, part, forward)) return true;
      // Begins at 1 because the holder has just been asked. With 3 children and the holder at 1,
      // forward asks 2, then 0; backward asks 0, then 2. Both outcomes return, so the changed
      // start never reaches the outer loop.
      for (size_t next = 1; next < count; ++next) {
        const size_t other = forward ? (start + next) % count : (start + count - next) % count;
        if (LayoutChildActivates(children[other].Get(), part, forward)) return true;
      }
      return false;
    }
    if (LayoutChildActivates(child, part, forward)) return true;
  }
  return false;
}

bool CViewSashContainer::ActivateNextPart(IWorkbenchPart* part) {
  return ActivateAcross(part, true);
}

bool CViewSashContainer::ActivatePreviousPart(IWorkbenchPart* part) {
  return ActivateAcross(part, false);
}

CPartSashContainer* CViewSashContainer::FindContainerOfStack(CLayoutPart* stack) {
  // The direct children are checked before any nested container, so this container answers for its
  // own stacks without descending.
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    if (child.Get() == stack) return this;
  }
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    if (auto* nested = dynamic_cast<CViewSashContainer*>(child.Get())) {
      if (CPartSashContainer* found = nested->FindContainerOfStack(stack)) return found;
    }
  }
  return nullptr;
}

sgutil::TMngPointer<CLayoutPart> CViewSashContainer::FindContainerOfPane(CLayoutPart* pane) {
  if (pane == nullptr) return {};
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    if (auto* stack = dynamic_cast<CViewStack*>(child.Get())) {
      // The result is the stack that holds the pane, not the sash container around it; a nested
      // hit is passed up unchanged.
      if (stack->ContainsPane(pane)) return child;
    } else if (auto* nested = dynamic_cast<CViewSashContainer*>(child.Get())) {
      if (sgutil::TMngPointer<CLayoutPart> found = nested->FindContainerOfPane(pane);
          found.Get() != nullptr) {
        return found;
      }
    }
  }
  return {};
}

sgutil::TMngPointer<CViewStack> CViewSashContainer::FindStack(int32_t relationship, float,
                                                              const std::u16string& referenceId) {
  // Relationship and reference id must both match; the float plays no part. Only direct children
  // are looked at, including stacks that have no leaf at the moment.
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    sgutil::TMngPointer<CViewStack> stack = child.DynamicCast<CViewStack>();
    if (stack.Get() != nullptr && stack->GetRelationship() == relationship &&
        stack->GetReferenceId() == referenceId) {
      return stack;
    }
  }
  return {};
}

sgutil::TMngPointer<CPartPlaceholder> CViewSashContainer::FindPlaceholder(
    const std::u16string& id) {
  // Searches depth first in the order of adding, so a nested container is searched fully before
  // the next child, and the first hit wins.
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    sgutil::TMngPointer<CPartPlaceholder> found;
    if (auto* stack = dynamic_cast<CViewStack*>(child.Get())) {
      found = stack->FindPlaceholder(id);
    } else if (auto* nested = dynamic_cast<CViewSashContainer*>(child.Get())) {
      found = nested->FindPlaceholder(id);
    }
    if (found.Get() != nullptr) return found;
  }
  return {};
}

bool CViewSashContainer::ContainsPart(IWorkbenchPart* part) {
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    if (LayoutChildContains(child.Get(), part)) return true;
  }
  return false;
}

// The iterator starts from the tree, so it does not meet children without a leaf; GetChildren
// returns those as well.
CLayoutTreeIterator CViewSashContainer::Begin() { return CLayoutTreeIterator(m_root); }

CLayoutTreeIterator CViewSashContainer::End() { return CLayoutTreeIterator(); }

std::vector<sgutil::TMngPointer<CLayoutPart>> CViewSashContainer::GetChildren() {
  return m_children;
}

sgutil::TMngPointer<CViewStack> CViewSashContainer::FindFirstViewStack() {
  // Takes the earliest added stack among the direct children, whether or not it has a leaf; nested
  // containers are not searched.
  for (const sgutil::TMngPointer<CLayoutPart>& child : m_children) {
    sgutil::TMngPointer<CViewStack> stack = child.DynamicCast<CViewStack>();
    if (stack.Get() != nullptr) return stack;
  }
  return {};
}

}  // namespace appframework::internal
