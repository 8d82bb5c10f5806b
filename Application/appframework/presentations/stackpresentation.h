#pragma once
// CStackPresentation: how a part stack shows its parts (tabs, or one bare
// part). The stack makes it through the workbench's presentation factory,
// adds its parts (AddPart, then SelectPart when the stack is visible),
// places it (SetBounds), shows it (SetVisible), tells it when the stack
// becomes active (SetActive 1), removes parts (RemovePart, then SelectPart
// of an empty part when the removed part was selected) and ends with
// Dispose. The presentation owns the windows it shows the parts in; the
// parts' own windows belong to their panes. User-interface thread only.

#include <cstdint>

#include "appframework/presentations/isizeprovider.h"
#include "appframework/presentations/istackpresentationsite.h"
#include "platform/windows/message.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPresentablePart;

// Activation states given to SetActive.
inline constexpr int32_t kStackInactive = 0;
inline constexpr int32_t kStackActive = 1;

class CStackPresentation : public ISizeProvider {
 public:
  explicit CStackPresentation(const sgutil::TMngPointer<IStackPresentationSite>& site)
      : m_site(site) {}
  ~CStackPresentation() override = default;
  CStackPresentation(const CStackPresentation&) = delete;
  CStackPresentation& operator=(const CStackPresentation&) = delete;

  // No size constraints.
  int32_t GetSizeFlags(bool) override { return 0; }
  int32_t ComputePreferredSize(bool, int32_t, int32_t, int32_t) override { return 0; }
  virtual void AddPart(const sgutil::TMngPointer<IPresentablePart>& part) = 0;
  virtual sggui::CSize ComputeMinimumSize() { return {0, 0}; }
  // Destroys the presentation's windows.
  virtual void Dispose() = 0;
  // The window the stack's window operations use; kNoWindow when the
  // presentation offers none.
  virtual platform::WindowHandle GetControl() = 0;
  // ReservedHook1 to ReservedHook5 are kept for presentations to come:
  // nothing calls them, and every presentation here leaves them empty.
  virtual void ReservedHook1(int32_t) {}
  // A part that is not among the presentation's parts is still cleared as
  // current part and its records are dropped.
  virtual void RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) = 0;
  // Makes the part (may be empty) the visible, current part.
  virtual void SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) = 0;
  virtual void SetActive(int32_t state) = 0;
  // In the parent's client coordinates.
  virtual void SetBounds(const sggui::CRect& bounds) = 0;
  virtual void ReservedHook2(int32_t value) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void ReservedHook3() = 0;
  virtual void ReservedHook4() {}
  virtual void ReservedHook5() = 0;
  virtual sgutil::TMngPointer<IStackPresentationSite> GetSite() { return m_site; }

 private:
  sgutil::TMngPointer<IStackPresentationSite> m_site;
};

}  // namespace appframework
