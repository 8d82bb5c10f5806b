#pragma once
// CPartSashContainer: a layout part that arranges other layout parts in a
// layout tree, separated by draggable sashes. A container taken out of
// another's tree remembers the side sizes of the node it left.

#include <cstdint>

#include "appframework/layout/layoutpart.h"
#include "appframework/layout/layouttree.h"
#include "appframework/parts/iworkbenchpart.h"

namespace appframework::internal {

class CPartSashContainer : public CLayoutPart {
 public:
  ~CPartSashContainer() override;

  // Stores the rectangle; LayoutChildren places the tree in it.
  void SetBounds(const sggui::CRect& bounds) override;
  // Nothing without a tree; else the exclusive part, or the tree, takes the
  // stored rectangle.
  virtual void LayoutChildren();
  // The part whose pane's window is window; empty when none.
  virtual sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(platform::WindowHandle window) = 0;
  virtual void SetRememberedFirst(int32_t size) { m_rememberedFirst = size; }
  virtual void SetRememberedSecond(int32_t size) { m_rememberedSecond = size; }

  int32_t GetRememberedFirst() const { return m_rememberedFirst; }
  int32_t GetRememberedSecond() const { return m_rememberedSecond; }
  sggui::CRect GetBounds() const { return m_bounds; }
  // Empty while the container holds nothing that can be shown.
  const sgutil::TMngPointer<CLayoutTree>& GetRoot() const { return m_root; }
  void SetExclusivePart(const sgutil::TMngPointer<CLayoutPart>& part) { m_exclusivePart = part; }

 protected:
  sgutil::TMngPointer<CLayoutPart> m_exclusivePart;
  sgutil::TMngPointer<CLayoutTree> m_root;
  sggui::CRect m_bounds;
  int32_t m_rememberedFirst = 0;
  int32_t m_rememberedSecond = 0;
};

}  // namespace appframework::internal
