#pragma once
// CCoolBarManager: the contribution manager of a frame's cool bar, the
// strip of bands along its top that holds the tool bars. Each item is
// normally a CToolBarContributionItem over one tool-bar manager; the
// manager turns its list into one band per tool bar and builds the bands
// again whenever the list has changed since the last build (an unchanged
// list refreshes nothing, not even the tool bars). Bands built while the
// manager is locked have no gripper.
//
// Each frame (a CWin32Shell) keeps a cool-bar map from its cool bar to the
// manager; a manager that goes takes its registration with it.
// User-interface thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "appframework/actions/contributionitem.h"
#include "appframework/actions/contributionmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "sgctls/controls/rebar.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class ICoolBarManager : public IContributionManager {
 public:
  virtual void AddToolBar(const sgutil::TMngPointer<IToolBarManager>& toolBar) = 0;
  virtual sgutil::TMngPointer<IMenuManager> GetAttachedMenu() = 0;
  virtual bool IsLocked() const = 0;
  virtual int32_t GetStyle() const = 0;
  virtual void SetAttachedMenu(const sgutil::TMngPointer<IMenuManager>& menu) = 0;
  virtual void SetLocked(bool locked) = 0;
};

// The cool bar's child id in its frame.
inline constexpr int32_t kCoolBarControlId = 0xE804;

class CCoolBarManager : public CContributionManager, public ICoolBarManager {
 public:
  CCoolBarManager() = default;
  ~CCoolBarManager() override;

  // IContributionManager: one list for both faces; both Add go through
  // the cool-bar manager's own.
  void Add(const ContributionItemPtr& item) override;
  void Add(const sgutil::TMngPointer<IAction>& action) override;
  void AppendToGroup(const std::u16string& groupName, const ContributionItemPtr& item) override {
    CContributionManager::AppendToGroup(groupName, item);
  }
  void AppendToGroup(const std::u16string& groupName,
                     const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::AppendToGroup(groupName, action);
  }
  ContributionItemPtr Find(const std::u16string& id) const override {
    return CContributionManager::Find(id);
  }
  std::vector<ContributionItemPtr> GetItems() const override {
    return CContributionManager::GetItems();
  }
  void InsertAfter(const std::u16string& id, const ContributionItemPtr& item) override {
    CContributionManager::InsertAfter(id, item);
  }
  void InsertAfter(const std::u16string& id, const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::InsertAfter(id, action);
  }
  void InsertBefore(const std::u16string& id, const ContributionItemPtr& item) override {
    CContributionManager::InsertBefore(id, item);
  }
  void InsertBefore(const std::u16string& id, const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::InsertBefore(id, action);
  }
  bool IsDirty() const override { return CContributionManager::IsDirty(); }
  bool IsEmpty() const override { return CContributionManager::IsEmpty(); }
  void MarkDirty() override { CContributionManager::MarkDirty(); }
  ContributionItemPtr Remove(const std::u16string& id) override {
    return CContributionManager::Remove(id);
  }
  ContributionItemPtr Remove(const ContributionItemPtr& item) override {
    return CContributionManager::Remove(item);
  }
  void RemoveAll() override { CContributionManager::RemoveAll(); }
  // Builds the bands again when the list changed since the last build.
  // Without a cool bar the manager stays dirty.
  void Update(bool force) override;

  // ICoolBarManager.
  void AddToolBar(const sgutil::TMngPointer<IToolBarManager>& toolBar) override;
  sgutil::TMngPointer<IMenuManager> GetAttachedMenu() override { return {}; }
  bool IsLocked() const override { return m_locked; }
  int32_t GetStyle() const override { return m_style; }
  void SetAttachedMenu(const sgutil::TMngPointer<IMenuManager>& /*menu*/) override {}
  void SetLocked(bool locked) override { m_locked = locked; }

  // Makes the cool bar in the parent frame once and registers it; returns
  // it. Throws sgutil::CException when its window cannot be made.
  virtual sgctls::controls::CReBar* CreateControl(platform::WindowHandle parent);
  // Disposes the items and lets the cool bar go (destroyed).
  virtual void Dispose();
  virtual sgctls::controls::CReBar* GetControl() const { return m_control; }
  // Puts the items through SetItems again; it adds no empty entries.
  virtual void SyncItemsWithBands();
  virtual void Refresh() { Update(true); }
  // RemoveAll, Add each item, Update (true).
  virtual void SetItems(const std::vector<ContributionItemPtr>& items);
  virtual bool CanAdd(const ContributionItemPtr& /*item*/) { return true; }
  virtual void ItemAdded(const ContributionItemPtr& item);

 private:
  void Unregister();

  int32_t m_style = 0;
  bool m_locked = false;
  sgctls::controls::CReBar* m_control = nullptr;
  sgutil::TMngPointer<sgctls::controls::CReBar> m_ownedControl;
  std::vector<ContributionItemPtr> m_lastItems;
  platform::WindowHandle m_registered = platform::kNoWindow;
};

// A cool-bar item that shows one tool bar as a band.
class CToolBarContributionItem : public CContributionItem {
 public:
  explicit CToolBarContributionItem(const sgutil::TMngPointer<IToolBarManager>& toolBar)
      : m_toolBar(toolBar) {}

  sgutil::TMngPointer<IToolBarManager> GetToolBarManager() const { return m_toolBar; }
  // Disposes a CToolBarManager.
  void Dispose() override;
  using CContributionItem::Fill;
  // Adds the tool bar of a CToolBarManager as the last band, without a
  // gripper when the cool bar's manager is locked. Throws
  // sgutil::CException when the band cannot be added.
  void Fill(sgctls::controls::CReBar* coolBar, int32_t position) override;

 private:
  sgutil::TMngPointer<IToolBarManager> m_toolBar;
};

namespace internal {

class CCoolBarToCoolBarManagerMapper {
 public:
  CCoolBarToCoolBarManagerMapper() = default;
  CCoolBarToCoolBarManagerMapper(const CCoolBarToCoolBarManagerMapper&) = delete;
  CCoolBarToCoolBarManagerMapper& operator=(const CCoolBarToCoolBarManagerMapper&) = delete;

  void Register(platform::WindowHandle coolBar, CCoolBarManager* manager) {
    m_managers[coolBar] = manager;
  }
  void Unregister(platform::WindowHandle coolBar) { m_managers.erase(coolBar); }
  // Null when the cool bar is not registered.
  CCoolBarManager* Lookup(platform::WindowHandle coolBar) const {
    const auto found = m_managers.find(coolBar);
    return found == m_managers.end() ? nullptr : found->second;
  }

  // The map of the first frame (CWin32Shell) among the window and its
  // parents; null when there is none.
  static CCoolBarToCoolBarManagerMapper* ForWindow(platform::WindowHandle window);

 private:
  std::map<platform::WindowHandle, CCoolBarManager*> m_managers;
};

}  // namespace internal
}  // namespace appframework
