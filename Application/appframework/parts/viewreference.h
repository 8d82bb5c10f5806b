#pragma once
// CViewReference: a page's reference to one view, before and after the view
// exists. It makes the view's pane on first request and the view when asked
// with restore true: the part comes from the workbench-part extensions, is
// given its site and its window in the pane's composite, and the page hears
// of its mouse activations and tells its part listeners that it opened.
// The view gets a view site with action bars of its own (a menu manager, a
// tool-bar manager and the window's status line). The view's state lives
// in the memento's child named after the view id (the application
// profile's root when the page gives no memento): Init reads it,
// ReleaseView writes it, then disposes of the view, its site (with the
// context menus registered there), its action bars, its window and its
// presentable part and lets them go; the reference stays.
// A reference is made through Create, so that its presentable part can keep
// it (weakly). User-interface thread only.

#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/parts/viewpartactionbars.h"
#include "appframework/parts/viewsite.h"
#include "appframework/parts/workbenchpartreference.h"
#include "appframework/perspectives/viewfactory.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CPartPane;
class CPresentablePart;
class CViewPane;
class CWorkbenchPage;

class CViewReference : public CWorkbenchPartReference, public IViewReference, public IViewReleaser {
 public:
  // The page and the memento outlive the reference; the memento may be null.
  static sgutil::TMngPointer<CViewReference> Create(CWorkbenchPage* page, const std::u16string& id,
                                                    const std::u16string& name,
                                                    const std::u16string& secondaryId,
                                                    IMemento* memento);
  ~CViewReference() override;
  CViewReference(const CViewReference&) = delete;
  CViewReference& operator=(const CViewReference&) = delete;

  void AddPartPropertyListener(IPropertyListener* listener) override;
  void AddPropertyListener(IPropertyListener* listener) override;
  std::u16string GetContentDescription() override;
  std::u16string GetId() override { return m_id; }
  IWorkbenchPage* GetPage() override;
  sgutil::TMngPointer<IWorkbenchPart> GetPart(bool restore) override;
  // The view's name once it exists, the registered name before.
  std::u16string GetPartName() override;
  std::u16string GetPartProperty(const std::u16string& /*key*/) override { return {}; }
  std::u16string GetTitle() override;
  sgutil::TMngPointer<CImage> GetTitleImage() override;
  std::u16string GetTitleToolTip() override;
  bool IsDirty() override { return false; }
  void RemovePartPropertyListener(IPropertyListener* listener) override;
  void RemovePropertyListener(IPropertyListener* listener) override;
  std::u16string GetSecondaryId() override { return m_secondaryId; }
  // With restore, makes the view when it does not exist. When no extension
  // makes a view under the id this throws CWorkbenchException; what the
  // view's Init or CreatePartControl throws passes on. Either way nothing
  // made for the view is kept: the part is disposed when Init had run and
  // the pane's window is destroyed.
  sgutil::TMngPointer<IViewPart> GetView(bool restore) override;
  uint8_t GetCreationFlag() override { return 0; }
  // The view's state is saved first; what SaveState or a context menu's
  // disposal throws passes on once the view, its window and its
  // presentable part are gone.
  void ReleaseView() override;

  // The view's pane, made on first request.
  sgutil::TMngPointer<CPartPane> GetPane() override;
  // The same pane as a view pane.
  virtual sgutil::TMngPointer<CViewPane> CreatePane();
  // Made on first request once the view exists; empty before.
  sgutil::TMngPointer<CPresentablePart> GetPresentablePart() override;
  // The site of the view while it exists; empty before and after.
  sgutil::TMngPointer<CViewSite> GetSite() const { return m_site; }

 private:
  // Disposes the context menus registered on the site.
  void ForgetContextMenus();
  // Disposes and forgets the site and its action bars.
  void DisposeSite();

  CViewReference(CWorkbenchPage* page, const std::u16string& id, const std::u16string& name,
                 const std::u16string& secondaryId, IMemento* memento);
  sgutil::TMngPointer<IViewPart> MakeView();
  sgutil::TMngPointer<IMemento> StateRoot();

  CWorkbenchPage* m_page;
  std::u16string m_id;
  std::u16string m_name;
  std::u16string m_secondaryId;
  IMemento* m_memento;
  std::vector<IPropertyListener*> m_partPropertyListeners;
  std::vector<IPropertyListener*> m_propertyListeners;
  sgutil::TWeakPointer<CViewReference> m_self;
  sgutil::TMngPointer<CViewPane> m_pane;
  sgutil::TMngPointer<IViewPart> m_view;
  sgutil::TMngPointer<CPresentablePart> m_presentablePart;
  sgutil::TMngPointer<CViewSite> m_site;
  sgutil::TMngPointer<CViewPartActionBars> m_actionBars;
};

}  // namespace appframework::internal
