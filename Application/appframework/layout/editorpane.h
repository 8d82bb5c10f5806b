#pragma once
// CEditorPane: the pane of an editor. Showing it makes the editor when it
// does not exist yet; while the page defers its updates, an existing
// editor's window is not shown, only the flag changes.

#include "appframework/layout/partpane.h"

namespace appframework::internal {

class CEditorPane : public CPartPane {
 public:
  // The reference is not owned and outlives the pane.
  explicit CEditorPane(IEditorReference* reference);

  // Makes the editor (GetEditor(true)) unless it lives already.
  void CreateControl() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override { return m_visible; }
  void AttachChildren() override {}
  void DetachChildren() override {}
  // Empty until the pane made the editor, and once the editor is gone.
  virtual sgutil::TWeakPointer<IEditorPart> GetPartWeak() { return m_partWeak; }

  IEditorReference* GetEditorReference() const { return m_typedReference; }

 private:
  IEditorReference* m_typedReference;
  sgutil::TWeakPointer<IEditorPart> m_partWeak;
  bool m_visible = false;
};

}  // namespace appframework::internal
