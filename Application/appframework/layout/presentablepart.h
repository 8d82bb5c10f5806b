#pragma once
// CPresentablePart: one workbench part as its stack's presentation sees it:
// titles, image, dirty state, and its pane, which the presentation shows,
// hides and places. The part's reference makes it on first request. It
// holds the part and the reference weakly: once the reference let its part
// go, the presentable part answers empty texts and does nothing.
// User-interface thread only.

#include <string>

#include "appframework/layout/viewlayout.h"
#include "appframework/parts/iworkbenchpart.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/presentations/ipresentablepart.h"

namespace appframework::internal {

class CPartPane;

class CPresentablePart : public IPresentablePart, public IPresentablePartReference {
 public:
  // An editor's: closeable, no view layout. The pane is not owned: it
  // belongs to the reference and is used only while the reference lives.
  CPresentablePart(const sgutil::TMngPointer<IWorkbenchPart>& part,
                   const sgutil::TMngPointer<IEditorReference>& reference, CPartPane* pane);
  // A view's: its view layout is made with the flags (true, true, true,
  // false). The pane as above.
  CPresentablePart(const sgutil::TMngPointer<IWorkbenchPart>& part,
                   const sgutil::TMngPointer<IViewReference>& reference, CPartPane* pane);

  void FirstEmptyHook(int32_t) override {}
  void AddPropertyListener(IPropertyListener* listener) override;
  std::u16string GetName() override;
  std::u16string GetTitle() override;
  sgutil::TMngPointer<CImage> GetTitleImage() override;
  std::u16string GetContentDescription() override;
  std::u16string GetTitleToolTip() override;
  bool FalseQuery() override { return false; }
  bool IsCloseable() override;
  bool IsDirty() override;
  void SecondEmptyHook(int32_t) override {}
  void RemovePropertyListener(IPropertyListener* listener) override;
  void SetBounds(const sggui::CRect& bounds) override;
  void SetFocus() override;
  void SetVisible(bool visible) override;

  sgutil::TMngPointer<IEditorReference> GetEditorReference() override;
  sgutil::TMngPointer<IViewReference> GetViewReference() override;

  // The part while it lives; empty afterwards.
  sgutil::TMngPointer<IWorkbenchPart> GetPart() const;
  // Null once the reference, and with it the pane, is gone.
  CPartPane* GetPane() const;
  // Empty for an editor.
  sgutil::TMngPointer<CViewLayout> GetViewLayout() const { return m_viewLayout; }
  // The reference's id, "" once the reference is gone.
  std::u16string GetReferenceId() const;

 private:
  sgutil::TWeakPointer<IWorkbenchPart> m_part;
  sgutil::TWeakPointer<IEditorReference> m_editorReference;
  sgutil::TWeakPointer<IViewReference> m_viewReference;
  sgutil::TMngPointer<CViewLayout> m_viewLayout;
  CPartPane* m_pane;
};

}  // namespace appframework::internal
