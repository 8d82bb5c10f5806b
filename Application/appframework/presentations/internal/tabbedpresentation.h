#pragma once
// CTabbedPresentation: the code the tabbed editor and view presentations
// share. The parts of the stack are tabs of a document tab control above
// the current part: title, a leading "*" while the part is dirty, and the
// part's title image. Selecting a tab activates its part through the part's
// page; the close commands of a tab act on that tab's part.
//
// The presentation listens to the properties of every part it holds and
// stops listening when the part is removed, when the presentation is
// disposed and when it is destroyed, so a part never calls into a
// presentation that is gone. User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "appframework/parts/iworkbenchpart.h"
#include "appframework/presentations/stackpresentation.h"
#include "sgctls/documenttabctrl.h"
#include "sgutil/core/mngpointer.h"

namespace sgctls {
class CSGImageList;
}

namespace appframework {
class IEditorReference;
class IWorkbenchPage;
namespace ext::win32 {
class CWin32Composite;
}
}  // namespace appframework

namespace appframework::internal {

class CTabbedPresentation : public CStackPresentation,
                            public sgctls::CDocumentTabCtrl::IEventListener {
 public:
  enum class EKind { kEditor, kView };

  // Height of the tab strip above the current part, in pixels.
  static constexpr int32_t kTabStripHeight = 28;
  static constexpr int32_t kTabControlId = 1001;

  ~CTabbedPresentation() override;

  void AddPart(const sgutil::TMngPointer<IPresentablePart>& part) override;
  sggui::CSize ComputeMinimumSize() override { return {50, 50}; }
  void Dispose() override;
  platform::WindowHandle GetControl() override;
  void RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) override;
  void SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) override;
  void SetActive(int32_t state) override;
  void SetBounds(const sggui::CRect& bounds) override;
  void ReservedHook2(int32_t) override {}
  void SetVisible(bool visible) override;
  void ReservedHook3() override {}
  void ReservedHook5() override {}

  // The tab control's events.
  void ItemSelected(int32_t index) override;
  void CurrentItemClicked(int32_t index) override { ItemSelected(index); }
  void ItemLeaving(int32_t) override {}
  void ExtraMenuItemChosen(int32_t) override {}
  bool BeforeCommand(int32_t command) override;
  void CloseButtonClicked() override {}
  bool IsItemClosable(int32_t index) override;

  // For the tests and the stacks: the tab control, and the part shown.
  sgctls::CDocumentTabCtrl& GetTabControl() { return m_tabs; }
  const sgutil::TMngPointer<IPresentablePart>& GetCurrentPart() const { return m_current; }
  // The image-list index recorded for a part with an icon; -1 without.
  int32_t GetRecordedImageIndex(const IPresentablePart* part) const;

 protected:
  // Throws sgutil::CException (source "workbenchpresentationfactory", the
  // line given) when the tab control cannot be made.
  CTabbedPresentation(EKind kind, platform::WindowHandle parent,
                      const sgutil::TMngPointer<IStackPresentationSite>& site, int32_t failureLine);

 private:
  class CLayoutImpl;
  class CPropertyListener;
  struct STarget {
    IWorkbenchPage* page = nullptr;
    sgutil::TMngPointer<IWorkbenchPart> part;
    // An editor tab's reference, also while its editor is not made.
    sgutil::TMngPointer<IEditorReference> editorReference;
  };
  struct SForeignList {
    sgutil::TMngPointer<sgctls::CSGImageList> source;
    sgctls::CDocumentTabCtrl::ImageList images;
  };
  struct STabImage {
    const sgctls::CDocumentTabCtrl::ImageList* list = nullptr;
    int32_t index = -1;
  };

  STabImage WorkOutImage(IPresentablePart& part, bool fromPropertyChange);
  std::u16string TabText(IPresentablePart& part) const;
  // The part of a presentable part and the page it belongs to; restore
  // makes a part that does not exist yet.
  STarget TargetOf(IPresentablePart* part, bool restore) const;
  sgutil::TMngPointer<IPresentablePart> FindPart(const void* data) const;
  // The part a close command of the tab control is for: the tab's, which
  // the control makes current before it asks, else the current part.
  sgutil::TMngPointer<IPresentablePart> CommandTarget() const;
  void CloseOtherEditors(const STarget& keep);
  void PropertyChanged(IPresentablePart& part, uint32_t propertyId);
  void StopListening();
  void LayoutTabs(bool flush);

  EKind m_kind;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_composite;
  std::vector<sgutil::TMngPointer<IPresentablePart>> m_parts;
  sgutil::TMngPointer<IPresentablePart> m_current;
  bool m_visible = false;
  sggui::CRect m_bounds;
  sgctls::CDocumentTabCtrl m_tabs;
  std::unique_ptr<sgctls::CDocumentTabCtrl::ImageList> m_imageList;
  std::map<const IPresentablePart*, int32_t> m_imageIndexes;
  std::map<const sgctls::CSGImageList*, std::unique_ptr<SForeignList>> m_foreignLists;
  // Set while the presentation itself changes the tabs: the selection
  // events the control tells meanwhile activate nothing.
  bool m_adding = false;
  std::map<const IPresentablePart*, std::unique_ptr<CPropertyListener>> m_propertyListeners;
  int32_t m_cachedWidth = 0;
  int32_t m_cachedHeight = 0;
};

}  // namespace appframework::internal
