#pragma once
// CViewSashContainer: the arrangement of a perspective: its view stacks and
// the editor area in a layout tree, each stack placed left of, right of,
// above or below a reference part (relationship 1 to 4) with a ratio. The
// perspective adds and removes parts; an empty view stack stays among the
// children but out of the tree until Reinsert. The page saves and restores
// the sash sizes through Begin and End and moves between parts with
// ActivateNextPart and ActivatePreviousPart. Searches that find nothing
// answer empty or false. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/layout/partplaceholder.h"
#include "appframework/layout/partsashcontainer.h"
#include "appframework/layout/viewstack.h"

namespace appframework::internal {

class CViewSashContainer : public CPartSashContainer {
 public:
  // Every sash of the tree is made in parentWindow (the page composite).
  explicit CViewSashContainer(platform::WindowHandle parentWindow);
  ~CViewSashContainer() override;

  void CreateControl() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override { return m_visible; }
  void AttachChildren() override;
  void DetachChildren() override;
  sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(platform::WindowHandle window) override;

  // Into the tree (when it can be shown), then among the children.
  virtual void Add(const sgutil::TMngPointer<CLayoutPart>& part);
  // Puts a child back into the tree; nothing when it is there already or is
  // no child.
  virtual void Reinsert(CLayoutPart* part);
  // Out of the tree and the children; nothing for a part that is no child.
  virtual void Remove(CLayoutPart* part);
  // The first child that activates its selected part.
  virtual bool ActivateFirstPart();
  // The part after (before) part across the children, wrapping round once;
  // with no part, the first (last) that can be activated. False when none.
  virtual bool ActivateNextPart(IWorkbenchPart* part);
  virtual bool ActivatePreviousPart(IWorkbenchPart* part);
  // The sash container (this or nested) among whose children stack is.
  virtual CPartSashContainer* FindContainerOfStack(CLayoutPart* stack);
  // The child stack that holds the pane, or a nested container's answer.
  virtual sgutil::TMngPointer<CLayoutPart> FindContainerOfPane(CLayoutPart* pane);
  virtual void InsertIntoTree(const sgutil::TMngPointer<CLayoutTree>& leaf);
  // The first child view stack with the relationship and reference id; the
  // ratio is not compared.
  virtual sgutil::TMngPointer<CViewStack> FindStack(int32_t relationship, float ratio,
                                                    const std::u16string& referenceId);
  // In the child stacks and nested containers.
  virtual sgutil::TMngPointer<CPartPlaceholder> FindPlaceholder(const std::u16string& id);
  virtual void AddToTree(const sgutil::TMngPointer<CLayoutPart>& part);
  // Takes the part's leaf out; its sibling takes the parent's place, and the
  // part remembers the parent's sizes. Nothing when it is not in the tree.
  virtual void RemoveFromTree(CLayoutPart* part);
  virtual bool ContainsPart(IWorkbenchPart* part);
  virtual CLayoutTreeIterator Begin();
  virtual CLayoutTreeIterator End();
  virtual std::vector<sgutil::TMngPointer<CLayoutPart>> GetChildren();

  sgutil::TMngPointer<CViewStack> FindFirstViewStack();
  // A node over a and b, ordered and oriented by the relationship of b's
  // view stack.
  sgutil::TMngPointer<CLayoutTreeNode> CreateNode(const sgutil::TMngPointer<CLayoutTree>& a,
                                                  const sgutil::TMngPointer<CLayoutTree>& b);
  // Whether a leaf of the tree holds the part.
  bool IsInTree(CLayoutPart* part);
  platform::WindowHandle GetParentWindow() const { return m_parentWindow; }

 private:
  bool ActivateAcross(IWorkbenchPart* part, bool forward);

  std::vector<sgutil::TMngPointer<CLayoutPart>> m_children;
  platform::WindowHandle m_parentWindow;
  bool m_visible = false;
};

}  // namespace appframework::internal
