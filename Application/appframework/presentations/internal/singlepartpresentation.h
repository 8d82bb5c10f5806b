#pragma once
// CSinglePartPresentation: the code of the presentations that show one part
// of their stack at a time over the whole presentation area, without tabs,
// titles or buttons. Which part shows is the stack's choice alone.
// User-interface thread only.

#include <vector>

#include "appframework/presentations/stackpresentation.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::ext::win32 {
class CWin32Composite;
}

namespace appframework::internal {

class CSinglePartPresentation : public CStackPresentation {
 public:
  enum class EKind { kEditor, kView };

  ~CSinglePartPresentation() override;

  void AddPart(const sgutil::TMngPointer<IPresentablePart>& part) override;
  sggui::CSize ComputeMinimumSize() override { return {50, 50}; }
  void RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) override;
  void SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) override;
  void SetActive(int32_t state) override;
  void SetBounds(const sggui::CRect& bounds) override;
  void ReservedHook2(int32_t) override {}
  void SetVisible(bool visible) override;
  void ReservedHook3() override {}
  void ReservedHook5() override {}

  const sgutil::TMngPointer<IPresentablePart>& GetCurrentPart() const { return m_current; }

 protected:
  CSinglePartPresentation(EKind kind, platform::WindowHandle parent,
                          const sgutil::TMngPointer<IStackPresentationSite>& site);
  // The window all parts are shown over; it exists whether or not the
  // presentation offers it through GetControl.
  platform::WindowHandle GetCompositeWindow() const;
  void DestroyComposite();

 private:
  EKind m_kind;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_composite;
  std::vector<sgutil::TMngPointer<IPresentablePart>> m_parts;
  sgutil::TMngPointer<IPresentablePart> m_current;
  bool m_visible = false;
  sggui::CRect m_bounds;
};

}  // namespace appframework::internal
