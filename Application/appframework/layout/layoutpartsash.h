#pragma once
// CLayoutPartSash: the sash of a layout-tree node: it keeps the sizes of
// the node's two sides and shows a splitter window between them, made in
// the page's composite on the node's first layout. When the user ends a
// drag there, the node takes the new sizes. The node owns the sash; the
// window goes with it. User-interface thread only.

#include <cstdint>

#include "appframework/layout/layoutpart.h"
#include "sgctls/splitterwnd.h"

namespace appframework::internal {

class CLayoutTreeNode;

// The control id of every sash window.
inline constexpr int32_t kSashWindowId = 1001;

class CLayoutPartSash : public CLayoutPart {
 public:
  // The splitter whose drags end in the node.
  class CSashWnd : public sgctls::CSGSplitterWnd {
   public:
    explicit CSashWnd(CLayoutPartSash* sash) : m_sash(sash) {}

   protected:
    // The end of a drag (kSplitterMoved): the node takes the sizes; other
    // codes go on to the parent.
    bool OnCommandReflect(uint32_t code) override;

   private:
    CLayoutPartSash* m_sash;
  };

  // Neither is owned; the node owns the sash.
  CLayoutPartSash(CLayoutTreeNode* node, platform::WindowHandle parentWindow);
  ~CLayoutPartSash() override;

  void CreateControl() override {}
  // Showing makes the window when it is missing; hiding makes none.
  void SetVisible(bool visible) override;
  bool IsVisible() override { return m_visible; }
  void AttachChildren() override {}
  void DetachChildren() override {}
  // The node's rectangle: the splitter's area.
  void SetBounds(const sggui::CRect& bounds) override;
  // Makes the window in parent unless it exists; sgutil::CException when the
  // window is refused.
  virtual void CreateSashWindow(platform::WindowHandle parent);

  // Stores the sizes and, while visible, moves the bar after the first.
  void SetSizes(int32_t first, int32_t second);
  // -1: none, which becomes 50 pixels; the first grows by the bar.
  void SetLimits(int32_t minFirst, int32_t minSecond);
  // The presentation factory's sash size for the node's orientation.
  int32_t GetThickness();
  int32_t GetFirstSize() const { return m_firstSize; }
  int32_t GetSecondSize() const { return m_secondSize; }
  sggui::CRect GetBounds() const { return m_bounds; }
  // Null until the window is made.
  CSashWnd* GetWindow() {
    return m_window.GetHandle() != platform::kNoWindow ? &m_window : nullptr;
  }
  // A drag ended at the bar position (parent coordinates): the node takes
  // the sizes, clamped to its extent.
  void DragEnded(int32_t position);

 private:
  bool IsHorizontalBar() const;
  int32_t Start() const;

  int32_t m_firstSize = 0;
  int32_t m_secondSize = 0;
  CLayoutTreeNode* m_node;
  platform::WindowHandle m_parentWindow;
  CSashWnd m_window;
  bool m_visible = false;
  sggui::CRect m_bounds;
};

}  // namespace appframework::internal
