#pragma once
// CPartPane: the place of one workbench part (a view or an editor) in the
// layout. Its reference makes it and keeps it; the pane holds the part only
// weakly. Its window, a composite made by the first GetControl while the
// part is created, holds the part's own windows; DisposeControl destroys it
// when the part is released. User-interface thread only.

#include "appframework/layout/layoutpart.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/iworkbenchpart.h"
#include "appframework/parts/iworkbenchpartreference.h"

namespace appframework::internal {

class CPartPane : public CLayoutPart {
 public:
  // The reference is not owned and outlives the pane.
  explicit CPartPane(IWorkbenchPartReference* reference);
  ~CPartPane() override;

  // Makes the composite in parent on the first call (child, group style,
  // controls of its own); later calls return it and ignore parent.
  // sgutil::CException when the window is refused.
  sgutil::TMngPointer<ext::win32::CWin32Composite> GetControl(
      platform::WindowHandle parent) override;
  // Places the composite; nothing without one.
  void SetBounds(const sggui::CRect& bounds) override;
  // The composite, empty before the first GetControl and after
  // DisposeControl.
  virtual sgutil::TMngPointer<ext::win32::CWin32Composite> GetExistingControl();
  // Destroys the composite's window and drops it; nothing without one.
  virtual void DisposeControl();

  IWorkbenchPartReference* GetReference() const { return m_reference; }

 protected:
  // Shows or hides an existing composite; showing brings it to the top.
  void ShowControl(bool visible);

 private:
  IWorkbenchPartReference* m_reference;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_control;
};

}  // namespace appframework::internal
