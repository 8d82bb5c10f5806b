#pragma once
// CEditorSashContainer: the editor area of a page, holding its one editor
// stack. It is at least 50 pixels wide when the layout asks for its
// minimum width. User-interface thread only.

#include "appframework/layout/editorstack.h"
#include "appframework/layout/partsashcontainer.h"

namespace appframework::internal {

class CEditorSashContainer : public CPartSashContainer {
 public:
  CEditorSashContainer() = default;
  ~CEditorSashContainer() override;

  // 0x80 across (horizontal), 0 otherwise; 50 across when asked for the
  // minimum (proposal 0), else the proposal.
  int32_t GetSizeFlags(bool horizontal) override;
  int32_t ComputePreferredSize(bool horizontal, int32_t availableParallel,
                               int32_t availablePerpendicular, int32_t preferredResult) override;
  // These go to the stack; nothing (false) without one.
  void CreateControl() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override;
  void AttachChildren() override;
  void DetachChildren() override;
  // Stores the rectangle and gives it to the stack.
  void SetBounds(const sggui::CRect& bounds) override;
  sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(platform::WindowHandle window) override;
  virtual sgutil::TMngPointer<IWorkbenchPartReference> FindEditorReference(
      platform::WindowHandle window);
  virtual void SetEditorStack(const sgutil::TMngPointer<CEditorStack>& stack);
  virtual bool SetActive();
  virtual bool FocusNextEditor(IWorkbenchPart* editor);
  virtual bool FocusPreviousEditor(IWorkbenchPart* editor);
  // False for a part that is no editor.
  virtual bool ContainsEditor(IWorkbenchPart* part);
  virtual sgutil::TMngPointer<CEditorStack> GetEditorStack() { return m_editorStack; }

 private:
  sgutil::TMngPointer<CEditorStack> m_editorStack;
};

}  // namespace appframework::internal
