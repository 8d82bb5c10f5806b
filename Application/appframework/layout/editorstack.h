#pragma once
// CEditorStack: the page's editors in one stack presentation (tabs and the
// visible editor), made at construction by the workbench's presentation
// factory. The site keeps the list of editors and the selected one.
// User-interface thread only.

#include "appframework/layout/partstack.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/presentations/stackpresentation.h"

namespace appframework::internal {

class CEditorStack : public CPartStack {
 public:
  // parent: the page composite's window. sgutil::CException when the
  // presentation's window is refused.
  CEditorStack(platform::WindowHandle parent,
               const sgutil::TMngPointer<CStackPresentationSite>& site);
  ~CEditorStack() override;

  void CreateControl() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override { return m_visible; }
  void AttachChildren() override;
  void DetachChildren() override;
  void SetBounds(const sggui::CRect& bounds) override;

  virtual platform::WindowHandle GetPresentationControl();
  // Into the site and the presentation, selected in the site; selected in
  // the presentation only while the stack is visible.
  virtual void AddEditor(const sgutil::TMngPointer<IPresentablePart>& part);
  // Out of the site and the presentation; removing the selected part leaves
  // no selection.
  virtual void RemoveEditor(const sgutil::TMngPointer<IPresentablePart>& part);
  virtual void SelectEditor(const sgutil::TMngPointer<IPresentablePart>& part);
  // The presentation made active; whether an editor is selected.
  virtual bool SetActive();
  // Focus and activate the next (previous) visible editor after (before)
  // editor, or the first (last) when editor is none of this stack's.
  virtual bool FocusNextEditor(IWorkbenchPart* editor);
  virtual bool FocusPreviousEditor(IWorkbenchPart* editor);
  virtual bool ContainsEditor(IWorkbenchPart* editor);
  // The reference of the editor whose pane's window is window; empty.
  virtual sgutil::TMngPointer<IWorkbenchPartReference> FindEditorReference(
      platform::WindowHandle window);

  const sgutil::TMngPointer<CStackPresentation>& GetPresentation() const { return m_presentation; }
  const sgutil::TMngPointer<CStackPresentationSite>& GetSite() const { return m_site; }
  sggui::CRect GetBounds() const { return m_bounds; }

 private:
  bool FocusNeighbour(IWorkbenchPart* editor, bool forward);

  platform::WindowHandle m_parent;
  bool m_visible = false;
  sggui::CRect m_bounds;
  sgutil::TMngPointer<CStackPresentation> m_presentation;
  sgutil::TMngPointer<CStackPresentationSite> m_site;
};

}  // namespace appframework::internal
