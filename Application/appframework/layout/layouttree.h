#pragma once
// The layout tree of a sash container: a binary tree whose leaves hold one
// part stack or one nested sash container (the editor area) and whose inner
// nodes split their rectangle into a first child (left or top), a sash and
// a second child (right or bottom). A node lays its children out by their
// stacks' ratios until its sizes were fixed by a sash drag or a restored
// layout (user-sized); from then on it keeps the size of the side that is
// not the editor area. Sizes never leave the node. User-interface thread.

#include <cstdint>
#include <deque>
#include <string>

#include "appframework/perspectives/ipagelayout.h"
#include "appframework/presentations/isizeprovider.h"
#include "platform/windows/message.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CLayoutPart;
class CLayoutPartSash;
class CLayoutTreeNode;
class CPartSashContainer;
class CPartStack;

// The ratio that stands for no share given; compared in single precision.
inline constexpr float kNoRatio = 0.95f;

class CLayoutTree : public ISizeProvider {
 public:
  // An empty leaf; the base of a node.
  CLayoutTree() = default;
  explicit CLayoutTree(const sgutil::TMngPointer<CPartStack>& part);
  explicit CLayoutTree(const sgutil::TMngPointer<CPartSashContainer>& container);
  ~CLayoutTree() override;
  CLayoutTree(const CLayoutTree&) = delete;
  CLayoutTree& operator=(const CLayoutTree&) = delete;

  int32_t GetSizeFlags(bool horizontal) override;
  int32_t ComputePreferredSize(bool horizontal, int32_t availableParallel,
                               int32_t availablePerpendicular, int32_t preferredResult) override;
  // The windows of every part of the tree.
  virtual void CreateControls();
  // Every part and sash of the tree.
  virtual void SetVisible(bool visible);
  // Gives the tree its rectangle and lays it out.
  virtual void SetBounds(const sggui::CRect& bounds);
  virtual bool IsLeaf() { return true; }
  // The stack, else the container; empty for a node.
  virtual sgutil::TMngPointer<CLayoutPart> GetPart();
  // Leaves only: the editor sash container, a part that is no view stack,
  // or a view stack standing for the editor area.
  virtual bool IsEditorArea();

  const sgutil::TMngPointer<CPartStack>& GetStack() const { return m_part; }
  const sgutil::TMngPointer<CPartSashContainer>& GetContainer() const { return m_container; }

 private:
  sgutil::TMngPointer<CPartStack> m_part;
  sgutil::TMngPointer<CPartSashContainer> m_container;
};

class CLayoutTreeNode : public CLayoutTree {
 public:
  // The sash is made at once, its window later in parentWindow.
  CLayoutTreeNode(const sgutil::TMngPointer<CLayoutTree>& first,
                  const sgutil::TMngPointer<CLayoutTree>& second, bool sideBySide,
                  platform::WindowHandle parentWindow);
  ~CLayoutTreeNode() override;

  void CreateControls() override;
  void SetVisible(bool visible) override;
  void SetBounds(const sggui::CRect& bounds) override;
  bool IsLeaf() override { return false; }

  // The two sides' extents without the sash.
  int32_t GetFirstSize();
  int32_t GetSecondSize();
  // Fixes the sizes (user-sized from now on) and lays the node out from
  // them; the sizes are clamped to the node.
  void SetSashSizes(int32_t first, int32_t second);
  void SetUserSized(bool userSized) { m_userSized = userSized; }
  bool IsUserSized() const { return m_userSized; }
  bool IsSideBySide() const { return m_sideBySide; }
  sggui::CRect GetBounds() const { return m_bounds; }
  const sgutil::TMngPointer<CLayoutTree>& GetFirst() const { return m_first; }
  const sgutil::TMngPointer<CLayoutTree>& GetSecond() const { return m_second; }
  void SetFirst(const sgutil::TMngPointer<CLayoutTree>& first) { m_first = first; }
  void SetSecond(const sgutil::TMngPointer<CLayoutTree>& second) { m_second = second; }
  CLayoutPartSash* GetSash() const { return m_sash.Get(); }

 private:
  void LayoutFromSash();
  void RatioLayout();
  void PlaceChildren(int32_t first, int32_t second);
  void PrepareSash();

  sgutil::TMngPointer<CLayoutTree> m_first;
  sgutil::TMngPointer<CLayoutTree> m_second;
  bool m_sideBySide;
  sgutil::TMngPointer<CLayoutPartSash> m_sash;
  platform::WindowHandle m_parentWindow;
  sggui::CRect m_bounds;
  bool m_userSized = false;
};

// Walks a tree in pre-order: a node, its first subtree, its second subtree.
// An iterator with an empty root is the end; advancing at the end stays.
class CLayoutTreeIterator {
 public:
  CLayoutTreeIterator() = default;
  explicit CLayoutTreeIterator(const sgutil::TMngPointer<CLayoutTree>& root);

  CLayoutTreeIterator& operator++();
  CLayoutTreeIterator operator++(int);
  // Equal when they stand on the same entry (both at the end included).
  friend bool operator==(const CLayoutTreeIterator& a, const CLayoutTreeIterator& b) {
    return a.m_current.Get() == b.m_current.Get();
  }
  // The entry; empty at the end.
  const sgutil::TMngPointer<CLayoutTree>& operator*() const { return m_current; }
  CLayoutTree* operator->() const { return m_current.Get(); }
  // The node above the entry; null for the root and at the end.
  CLayoutTreeNode* GetParent() const;

 private:
  sgutil::TMngPointer<CLayoutTree> m_root;
  sgutil::TMngPointer<CLayoutTree> m_current;
  std::deque<sgutil::TMngPointer<CLayoutTreeNode>> m_stack;
};

}  // namespace appframework::internal
