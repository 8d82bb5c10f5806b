#pragma once
// CPerspectiveImpl: one perspective of a page: the arrangement of views
// around the editor area, held in its own view sash container. A
// perspective factory fills it through IPageLayout; the page then shows it,
// lays it out and adds views to it. Right to left, the sides of standalone
// views and their placeholders are mirrored (left and right exchanged, the
// ratio taken from the other side). User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/perspectives/internal/perspectivehost.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CPerspectiveImpl : public IPageLayout {
 public:
  // Makes the view sash container and puts the page's editor area into it.
  // The host is not owned and outlives the perspective.
  CPerspectiveImpl(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor,
                   IPerspectiveHost* host);
  ~CPerspectiveImpl() override;
  CPerspectiveImpl(const CPerspectiveImpl&) = delete;
  CPerspectiveImpl& operator=(const CPerspectiveImpl&) = delete;

  // A view whose pane has its place already is left where it is: restoring
  // a page names some views more than once.
  void AddView(const std::u16string& viewId, int32_t relationship, float ratio,
               const std::u16string& referenceId) override;
  void AddPlaceholder(const std::u16string& viewId, int32_t relationship, float ratio,
                      const std::u16string& referenceId) override;
  void AddStandaloneView(const std::u16string& viewId, bool showTitle, int32_t relationship,
                         float ratio, const std::u16string& referenceId) override;
  void AddStandaloneViewPlaceholder(const std::u16string& viewId, int32_t relationship, float ratio,
                                    const std::u16string& referenceId, bool showTitle) override;
  sgutil::TMngPointer<IPerspectiveDescriptor> GetDescriptor() override { return m_descriptor; }
  std::u16string GetEditorArea() override { return kEditorAreaId; }
  sgutil::TMngPointer<IViewLayout> GetViewLayout(const std::u16string& viewId) override;
  bool IsEditorAreaVisible() override { return m_editorAreaVisible; }
  bool IsFixed() override { return m_fixed; }
  void SetEditorAreaVisible(bool visible) override;
  void SetFixed(bool fixed) override { m_fixed = fixed; }

  virtual void ShowLayout(bool show);
  // A view shown by the page: into the stack that holds its place, else the
  // default stack, else a new stack right of the editor area.
  virtual void AddViewPane(const sgutil::TMngPointer<IViewReference>& reference);
  virtual void AttachStack(const IPerspectiveHost::LayoutPart& stack);
  virtual IPerspectiveHost::LayoutPart FindPlaceholder(const std::u16string& viewId);
  virtual IPerspectiveHost::LayoutPart GetViewSashContainer() { return m_container; }
  virtual void CreateLayoutControls();
  // The restored forms: the stack keeps the sizes of its former node.
  virtual void AddPlaceholder(const std::u16string& viewId, int32_t relationship, float ratio,
                              const std::u16string& referenceId, int32_t leftSize,
                              int32_t rightSize);
  virtual void AddStandaloneViewPlaceholder(const std::u16string& viewId, int32_t relationship,
                                            float ratio, const std::u16string& referenceId,
                                            bool showTitle, int32_t leftSize, int32_t rightSize);

  bool IsEditorAreaShown() const { return m_editorAreaShown; }
  void ShowEditorArea(bool show);
  // The page composite's client area (left, top, right, bottom) less its
  // margins.
  void LayoutInto(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // While not user-sized, the root divides its area by its parts' ratios.
  void ResetRootSplit(bool userSized = false);
  // The page's requests, answered by the view sash container.
  bool ActivateDefaultPart() { return m_host->ActivateDefaultPart(m_container); }
  bool ActivateNextPart(IWorkbenchPart* part) {
    return m_host->ActivateNextPart(m_container, part);
  }
  bool ActivatePreviousPart(IWorkbenchPart* part) {
    return m_host->ActivatePreviousPart(m_container, part);
  }
  sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(platform::WindowHandle window) {
    return m_host->FindPartByControl(m_container, window);
  }

 private:
  struct SPlace {
    int32_t relationship;
    float ratio;
  };
  SPlace Mirrored(int32_t relationship, float ratio) const;
  // The page's reference for the id, made and registered when missing.
  sgutil::TMngPointer<IViewReference> ReferenceFor(const std::u16string& viewId);
  bool IsPlaced(const sgutil::TMngPointer<IViewReference>& reference);
  void AddPlaceholderImpl(const std::u16string& viewId, int32_t relationship, float ratio,
                          const std::u16string& referenceId, bool withSizes, int32_t leftSize,
                          int32_t rightSize);
  void AddStandalonePlaceholderImpl(const std::u16string& viewId, int32_t relationship, float ratio,
                                    const std::u16string& referenceId, bool showTitle,
                                    bool withSizes, int32_t leftSize, int32_t rightSize);

  bool m_editorAreaVisible = true;
  bool m_fixed = false;
  bool m_editorAreaShown = true;
  IPerspectiveHost* m_host;
  IPerspectiveHost::LayoutPart m_container;
  sgutil::TMngPointer<IPerspectiveDescriptor> m_descriptor;
};

}  // namespace appframework::internal
