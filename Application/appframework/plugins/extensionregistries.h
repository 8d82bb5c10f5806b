#pragma once
// Process-wide registries that plug-in modules and the application fill at
// start-up and the workbench reads later by id: views and editors (their
// part factories), perspectives, presentation factories, editor actions,
// pop-up menu contributions and preference pages. Registering under a present id replaces the
// earlier value (lists append); nothing is removed; an unknown id gives an
// empty result. User-interface thread only.

#include <map>
#include <string>
#include <vector>

#include "appframework/actions/actiondelegate.h"
#include "appframework/actions/icontributionitem.h"
#include "appframework/parts/iworkbenchpart.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/presentations/abstractpresentationfactory.h"
#include "appframework/workbench/preferencepage.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPerspectiveRegistry {
 public:
  virtual ~IPerspectiveRegistry() = default;
  // Empty when absent.
  virtual sgutil::TMngPointer<IPerspectiveDescriptor> FindPerspectiveWithId(
      const std::u16string& id) = 0;
};

namespace ext {

// Views and editors share one table.
class CWorkbenchPartExtensions {
 public:
  using Instantiator = sgutil::TMngPointer<TDynamicInstantiator<IWorkbenchPart>>;

  static CWorkbenchPartExtensions* GetInstance();
  CWorkbenchPartExtensions() = default;
  virtual ~CWorkbenchPartExtensions() = default;
  CWorkbenchPartExtensions(const CWorkbenchPartExtensions&) = delete;
  CWorkbenchPartExtensions& operator=(const CWorkbenchPartExtensions&) = delete;

  void RegisterPart(const std::u16string& partId, const std::u16string& name,
                    const std::u16string& pluginId, const Instantiator& instantiator);
  std::u16string GetName(const std::u16string& partId) const;
  // The plug-in to start before the part is made.
  std::u16string GetPluginId(const std::u16string& partId) const;
  // A new part on every call; empty for an unknown id.
  sgutil::TMngPointer<IWorkbenchPart> CreatePart(const std::u16string& partId) const;

 private:
  struct SPart {
    std::u16string name;
    std::u16string pluginId;
    Instantiator instantiator;
  };
  std::map<std::u16string, SPart> m_parts;
};

class CPresentationFactoryExtensions {
 public:
  using Instantiator = sgutil::TMngPointer<TDynamicInstantiator<CAbstractPresentationFactory>>;

  static CPresentationFactoryExtensions* GetInstance();
  CPresentationFactoryExtensions() = default;
  virtual ~CPresentationFactoryExtensions() = default;
  CPresentationFactoryExtensions(const CPresentationFactoryExtensions&) = delete;
  CPresentationFactoryExtensions& operator=(const CPresentationFactoryExtensions&) = delete;

  void RegisterPresentationFactory(const std::u16string& id, const std::u16string& name,
                                   const Instantiator& instantiator);
  // A new factory; empty for an unknown id.
  sgutil::TMngPointer<CAbstractPresentationFactory> CreatePresentationFactory(
      const std::u16string& id) const;
  // In ascending id order.
  std::vector<Instantiator> GetInstantiators() const;

 private:
  std::map<std::u16string, Instantiator> m_instantiators;
  std::map<std::u16string, std::u16string> m_names;
};

class CPerspectiveRegistry : public IPerspectiveRegistry {
 public:
  static sgutil::TMngPointer<CPerspectiveRegistry> GetInstance();

  sgutil::TMngPointer<IPerspectiveDescriptor> FindPerspectiveWithId(
      const std::u16string& id) override;
  virtual void RegisterPerspective(
      const std::u16string& id, const std::u16string& label, const std::u16string& description,
      const sgutil::TMngPointer<CImageDescriptor>& imageDescriptor,
      const sgutil::TMngPointer<TDynamicInstantiator<IPerspectiveFactory>>& factory);
  // A new factory on every call; empty when none is registered under the id.
  sgutil::TMngPointer<IPerspectiveFactory> CreatePerspectiveFactory(const std::u16string& id);

 private:
  std::map<std::u16string, sgutil::TMngPointer<IPerspectiveDescriptor>> m_descriptors;
  std::map<std::u16string, sgutil::TMngPointer<TDynamicInstantiator<IPerspectiveFactory>>>
      m_factories;
};

// One action an extension adds to an editor's or a part's menus.
struct SActionContribution {
  std::u16string id;
  std::u16string text;
  // The command id the contribution answers.
  std::u16string actionDefinitionId;
  // "menu/group"; an empty group means "additions".
  std::u16string menubarPath;
  sgutil::TMngPointer<IEditorActionDelegate> delegate;  // may be empty
};

class CEditorActionsRegistry {
 public:
  struct CEntry {
    std::u16string id;
    std::u16string targetId;  // the editor's id
    std::vector<SActionContribution> actionContributions;
  };

  static CEditorActionsRegistry* GetInstance();
  CEditorActionsRegistry() = default;
  // Disposes the delegates that can be disposed.
  virtual ~CEditorActionsRegistry();
  CEditorActionsRegistry(const CEditorActionsRegistry&) = delete;
  CEditorActionsRegistry& operator=(const CEditorActionsRegistry&) = delete;

  // Appends to the target id's list unless the list holds that entry.
  void RegisterEntry(const sgutil::TMngPointer<CEntry>& entry);
  std::vector<sgutil::TMngPointer<CEntry>> GetEntries(const std::u16string& targetId) const;
  // The first contribution for the command over the editor's entries in
  // order; null when none. Valid while the registry holds the entry.
  const SActionContribution* FindAction(const std::u16string& editorId,
                                        const std::u16string& actionDefinitionId) const;

 private:
  std::map<std::u16string, std::vector<sgutil::TMngPointer<CEntry>>> m_entries;
};

class CPopupMenuRegistry {
 public:
  // Whether a contribution is shown.
  class IVisibility {
   public:
    virtual ~IVisibility() = default;
    virtual bool IsVisible() = 0;
  };

  struct SGroup {
    std::u16string name;
    bool separator = false;  // a separator, else a group marker
  };
  struct SItem {
    std::u16string id;
    sgutil::TMngPointer<IContributionItem> item;
    sgutil::TMngPointer<IVisibility> visibility;  // may be empty
  };
  struct SMenu {
    std::u16string id;
    std::u16string label;
    std::vector<SGroup> groups;
    std::vector<SItem> items;
    bool flag = false;  // handed to the sub-menu's manager
  };

  // An action (delegate set), a reference to one of the entry's menus (no
  // delegate; the id names the menu) or a separator (no delegate, no id).
  struct CItemContribution {
    std::u16string id;
    std::u16string text;
    std::u16string actionDefinitionId;
    std::u16string menubarPath;
    sgutil::TMngPointer<IEditorActionDelegate> delegate;  // may be empty
    // Asked each time the menu is built, after the delegate has its
    // editor; an item it answers false for is left out. May be empty.
    sgutil::TMngPointer<IVisibility> visibility;
  };

  struct CEntry {
    std::u16string id;
    std::u16string targetId;  // the id under which a part registered its context menu
    std::vector<SMenu> menus;
    // One without delegate whose id names one of the menus stands for it.
    std::vector<CItemContribution> actionContributions;

    // Null when none.
    const SMenu* FindMenu(const std::u16string& menuId) const;
  };

  static CPopupMenuRegistry* GetInstance();
  CPopupMenuRegistry() = default;
  virtual ~CPopupMenuRegistry();
  CPopupMenuRegistry(const CPopupMenuRegistry&) = delete;
  CPopupMenuRegistry& operator=(const CPopupMenuRegistry&) = delete;

  void RegisterEntry(const sgutil::TMngPointer<CEntry>& entry);
  std::vector<sgutil::TMngPointer<CEntry>> GetEntries(const std::u16string& targetId) const;

 private:
  std::map<std::u16string, std::vector<sgutil::TMngPointer<CEntry>>> m_entries;
};

// The pages of the preference dialog, each under its category (the id of
// its parent page; empty for a top-level page).
class CPreferencePagesExtensions {
 public:
  static CPreferencePagesExtensions* GetInstance();
  CPreferencePagesExtensions() = default;
  virtual ~CPreferencePagesExtensions() = default;
  CPreferencePagesExtensions(const CPreferencePagesExtensions&) = delete;
  CPreferencePagesExtensions& operator=(const CPreferencePagesExtensions&) = delete;

  // A page registered again under its id keeps its place in the order.
  void RegisterPage(const std::u16string& pageId, const std::u16string& category,
                    const sgutil::TMngPointer<IPreferencePage>& page);
  // In registration order.
  std::vector<std::u16string> GetPageIds() const { return m_pageIds; }
  // Empty for an unknown id.
  sgutil::TMngPointer<IPreferencePage> GetPage(const std::u16string& pageId) const;
  // Empty for a top-level page and for an unknown id.
  std::u16string GetCategory(const std::u16string& pageId) const;

 private:
  std::map<std::u16string, sgutil::TMngPointer<IPreferencePage>> m_pages;
  std::vector<std::u16string> m_pageIds;
  std::map<std::u16string, std::u16string> m_categories;
};

}  // namespace ext
}  // namespace appframework
