#pragma once
// CViewPart: the base of views. Its site is the view site given to Init
// (the memento is not read here; views that restore state override Init).

#include "appframework/parts/iviewpart.h"
#include "appframework/parts/workbenchpart.h"

namespace appframework {

class CViewPart : public CWorkbenchPart, public IViewPart {
 public:
  // Itself as IViewPart, else what CWorkbenchPart answers.
  void* GetAdapter(const std::type_info& type) override;
  // The view site, whatever SetSite was given.
  sgutil::TMngPointer<IWorkbenchPartSite> GetSite() override;
  sgutil::TMngPointer<IViewSite> GetViewSite() override { return m_viewSite; }
  void Init(const sgutil::TMngPointer<IViewSite>& site, IMemento* memento) override;
  void Init(const sgutil::TMngPointer<IViewSite>& site) override { m_viewSite = site; }
  void SaveState(IMemento*) override {}

  // The view's own overriders of what CWorkbenchPart implements.
  void AddPropertyListener(IPropertyListener* listener) override {
    CWorkbenchPart::AddPropertyListener(listener);
  }
  void RemovePropertyListener(IPropertyListener* listener) override {
    CWorkbenchPart::RemovePropertyListener(listener);
  }
  void Dispose() override { CWorkbenchPart::Dispose(); }
  std::u16string GetTitle() override { return CWorkbenchPart::GetTitle(); }
  sgutil::TMngPointer<CImage> GetTitleImage() override { return CWorkbenchPart::GetTitleImage(); }
  std::u16string GetTitleToolTip() override { return CWorkbenchPart::GetTitleToolTip(); }

 private:
  sgutil::TMngPointer<IViewSite> m_viewSite;
};

}  // namespace appframework
