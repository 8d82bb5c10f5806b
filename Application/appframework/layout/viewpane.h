#pragma once
// CViewPane: the pane of a view. Showing it makes the view when it does not
// exist yet and tells the page that the view became visible.

#include "appframework/layout/partpane.h"

namespace appframework::internal {

class CViewPane : public CPartPane {
 public:
  // The reference is not owned and outlives the pane.
  explicit CViewPane(IViewReference* reference);

  // Makes the view (GetView(true)) unless it lives already.
  void CreateControl() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override { return m_visible; }
  void AttachChildren() override {}
  void DetachChildren() override {}
  // Empty until the pane made the view, and once the view is gone.
  virtual sgutil::TWeakPointer<IViewPart> GetPartWeak() { return m_partWeak; }

  IViewReference* GetViewReference() const { return m_typedReference; }

 private:
  IViewReference* m_typedReference;
  sgutil::TWeakPointer<IViewPart> m_partWeak;
  bool m_visible = false;
};

}  // namespace appframework::internal
