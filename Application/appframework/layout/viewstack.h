#pragma once
// CViewStack: a stack of views in a page, shown with tabs (or as one bare
// standalone view). It lies relative to a reference part (relationship 1
// left of, 2 right of, 3 above, 4 below) and takes the share `ratio` of the
// node it shares with that part (0.95: no share given). It is in its
// container's layout tree only while it shows parts: removing its last
// part takes it out and hides it, remembering the side sizes of the
// node it left; Reinsert of its container puts it back. Parts removed stay
// with the stack as hidden parts. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/layout/partplaceholder.h"
#include "appframework/layout/partstack.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/presentations/stackpresentation.h"

namespace appframework::internal {

class CPartPane;

class CViewStack : public CPartStack {
 public:
  // Makes the presentation at once through the workbench's presentation
  // factory (sgutil::CException when its window is refused). A ratio
  // outside 0..1 is clamped, NaN becomes 0.5; 0.95 stays as given.
  CViewStack(bool standalone, bool showTitle, int32_t relationship, float ratio,
             const std::u16string& referenceId, platform::WindowHandle parentWindow,
             const sgutil::TMngPointer<CStackPresentationSite>& site);
  ~CViewStack() override;

  void CreateControl() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override { return m_visible; }
  void AttachChildren() override;
  void DetachChildren() override;
  void SetBounds(const sggui::CRect& bounds) override;
  bool HasSizeProvider() override;
  ISizeProvider* GetSizeProvider() override;

  // Shows the part: out of the hidden parts, into the site and the
  // presentation, selected. A part shown already is only selected.
  virtual void AddPart(const sgutil::TMngPointer<IPresentablePart>& part);
  virtual void SelectPart(const sgutil::TMngPointer<IPresentablePart>& part);
  // Hides a shown part and keeps it as hidden (nothing for any other
  // part); the first remaining part becomes the selection. A stack left
  // without parts leaves its container's tree and hides.
  virtual void RemovePart(const sgutil::TMngPointer<IPresentablePart>& part);
  virtual bool IsHidden(const sgutil::TMngPointer<IPresentablePart>& part);
  // True without presentation; else the presentation is made active and the
  // answer is whether a part is selected.
  virtual bool ActivateSelectedPart();
  // Focuses and activates the next (previous) visible view after (before)
  // part, or the first (last) when part is none of this stack's; false
  // when there is none.
  virtual bool ActivateNextPart(IWorkbenchPart* part);
  virtual bool ActivatePreviousPart(IWorkbenchPart* part);
  // The shown part whose pane's window is window; empty when none.
  virtual sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(platform::WindowHandle window);
  // Shown or hidden.
  virtual bool ContainsPartWithId(const std::u16string& id);
  // Shown views only.
  virtual bool ContainsView(IWorkbenchPart* view);
  // Shown or hidden.
  virtual bool ContainsPane(CLayoutPart* pane);
  virtual sgutil::TMngPointer<CPartPlaceholder> FindPlaceholder(const std::u16string& id);
  virtual bool HasParts();
  virtual bool HasVisiblePart();
  virtual bool IsStandalone() { return m_standalone; }
  virtual int32_t GetRelationship() { return m_relationship; }
  virtual float GetRatio() { return m_ratio; }
  virtual std::u16string GetReferenceId() { return m_referenceId; }
  virtual int32_t GetRememberedFirst() { return m_rememberedFirst; }
  virtual int32_t GetRememberedSecond() { return m_rememberedSecond; }
  virtual void SetRememberedFirst(int32_t size) { m_rememberedFirst = size; }
  virtual void SetRememberedSecond(int32_t size) { m_rememberedSecond = size; }
  void SetRememberedSizes(int32_t first, int32_t second);
  // The panes of the shown parts in presentation order; of the hidden ones.
  virtual std::vector<CPartPane*> GetPanes();
  virtual std::vector<CPartPane*> GetHiddenPanes();
  virtual std::vector<sgutil::TMngPointer<CPartPlaceholder>> GetPlaceholders();

  // Keeps the placeholder and becomes its container.
  void AddPlaceholder(const sgutil::TMngPointer<CPartPlaceholder>& placeholder);
  // The shown parts in presentation order; shown and hidden ones.
  std::vector<sgutil::TMngPointer<IPresentablePart>> GetParts() const;
  std::vector<sgutil::TMngPointer<IPresentablePart>> GetAllParts() const;
  // Whether the part is among the shown ones (same object).
  bool ContainsPart(const sgutil::TMngPointer<IPresentablePart>& part) const;
  bool GetShowTitle() const { return m_showTitle; }
  const sgutil::TMngPointer<CStackPresentation>& GetPresentation() const { return m_presentation; }
  const sgutil::TMngPointer<CStackPresentationSite>& GetSite() const { return m_site; }
  sggui::CRect GetBounds() const { return m_bounds; }

 private:
  bool ActivateNeighbour(IWorkbenchPart* part, bool forward);

  bool m_standalone;
  bool m_showTitle;
  int32_t m_relationship;
  float m_ratio;
  std::u16string m_referenceId;
  int32_t m_rememberedFirst = 0;
  int32_t m_rememberedSecond = 0;
  std::vector<sgutil::TMngPointer<IPresentablePart>> m_hiddenParts;
  std::vector<sgutil::TMngPointer<CPartPlaceholder>> m_placeholders;
  bool m_visible = false;
  sggui::CRect m_bounds;
  platform::WindowHandle m_parentWindow;
  sgutil::TMngPointer<CStackPresentation> m_presentation;
  sgutil::TMngPointer<CStackPresentationSite> m_site;
};

}  // namespace appframework::internal
