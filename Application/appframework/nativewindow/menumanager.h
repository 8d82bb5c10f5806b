#pragma once
// CMenuManager: the contribution manager of one menu (a window's menu bar,
// one of its pop-ups or a context menu). It owns a native pop-up, fills it
// from its items and keeps it current: a dirty manager rebuilds its menu
// at the next Update, which the window shell runs as the menu is about to
// be shown and which action changes schedule. A manager bound to a menu
// handed in from outside refreshes that menu's entries in place instead.
//
// Entries are recorded in the process-wide menu-item map; a top-level
// menu is also registered in the menu map of its owner window. A manager
// that goes takes all its records and registrations with it, and a pop-up
// that no menu holds any more is destroyed rather than left behind.
// User-interface thread only.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "appframework/actions/contributionmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/nativemenu.h"
#include "platform/windows/message.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CMenuManager : public CContributionManager, public IMenuManager {
 public:
  CMenuManager();
  explicit CMenuManager(const std::u16string& text);
  CMenuManager(const std::u16string& text, const std::u16string& id);
  ~CMenuManager() override;

  // IContributionManager: one list for both faces.
  void Add(const ContributionItemPtr& item) override { CContributionManager::Add(item); }
  void Add(const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::Add(action);
  }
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
  // Runs the item's Update () when forced or dirty.
  void Update(bool force) override;

  // IContributionItem.
  void Dispose() override;
  // Adds the menu as a pop-up entry of the parent menu (nothing while the
  // manager has no items).
  void Fill(platform::MenuHandle menu, int32_t position) override;
  void Fill(sgctls::controls::CReBar* /*coolBar*/, int32_t /*position*/) override {}
  std::u16string GetId() const override { return m_id; }
  bool IsDynamic() const override { return false; }
  bool IsEnabled() const override { return true; }
  bool IsGroupMarker() const override { return false; }
  bool IsSeparator() const override { return false; }
  // Shown while it has items; the visible flag is only kept.
  bool IsVisible() const override { return !IsEmpty(); }
  void SaveWidgetState() override {}
  void SetParent(IContributionManager* parent) override;
  void SetVisible(bool visible) override { m_visible = visible; }
  void Update(const std::u16string& /*propertyName*/) override { Update(); }
  // Rebuilds the native menu, or refreshes it in place when bound.
  void Update() override;

  // IMenuManager.
  void AddMenuListener(IMenuListener* listener) override;
  sgutil::TMngPointer<IMenuManager> FindMenuUsingPath(const std::u16string& path) override;
  ContributionItemPtr FindUsingPath(const std::u16string& path) override;
  bool GetFlag() const override { return m_flag; }
  void RemoveMenuListener(IMenuListener* listener) override;
  void SetFlag(bool flag) override { m_flag = flag; }

  // The native pop-up for a context menu, built on first use and
  // registered in the window's menu map.
  virtual platform::MenuHandle CreateContextMenu(platform::WindowHandle window);
  virtual platform::MenuHandle CreateMenuBar(platform::WindowHandle window) {
    return GetMenu(window);
  }
  // The own menu when there is one; else the window's menu bar.
  virtual platform::MenuHandle GetMenu(platform::WindowHandle window);
  // kNoMenu while the manager has no native menu.
  virtual platform::MenuHandle GetMenu() const { return m_menu.GetHandle(); }
  virtual std::u16string GetMenuText() const { return m_text; }
  virtual IContributionManager* GetParent() const { return m_parent; }
  virtual bool IsMenuBound() const { return m_bound; }
  virtual void SetMenuBound(bool bound) { m_bound = bound; }
  // Binds the manager to an existing menu (not destroyed by the manager's
  // end unless it was made by it).
  virtual void AttachMenu(platform::MenuHandle menu);
  // Binds the manager to another menu; the old one is let go, not destroyed.
  virtual void ReplaceMenu(platform::MenuHandle menu);
  // The manager in this tree whose native pop-up the menu is; null when none.
  virtual IMenuManager* FindMenuManager(platform::MenuHandle menu);

  // Tells the listeners (a copy of the list) that the menu is about to show.
  void FireMenuAboutToShow();
  bool IsDisposed() const { return m_disposed; }

 protected:
  platform::WindowHandle GetOwnerWindow() const { return m_owner; }
  void SetOwnerWindow(platform::WindowHandle owner) { m_owner = owner; }
  void RegisterWithOwner(platform::MenuHandle menu);
  void UnregisterFromOwner(platform::MenuHandle menu);
  // Drops the registration of the window's menu bar, if one was made.
  void UnregisterWindowBar();
  // The position of the item's entry in the menu, this manager's native
  // menu: the entry recorded for the item when there is one; else, for a
  // bound menu not refreshed yet, counted as the refresh pairs entries and
  // items. -1 when the item has no entry.
  virtual int32_t NativePositionOf(platform::MenuHandle menu, const IContributionItem* item) const;
  // Whether an entry of the own native menu opens the pop-up.
  bool HoldsPopup(platform::MenuHandle popup) const;
  // Takes every entry out of the menu; the pop-ups they opened.
  static std::set<platform::MenuHandle> TakeOutEntries(platform::MenuHandle menu);
  // After a refill: destroys each old pop-up that no entry of the own menu
  // opens and no manager among the items owns any more.
  void DestroyDroppedPopups(const std::set<platform::MenuHandle>& oldPopups,
                            const std::vector<ContributionItemPtr>& items) const;

 private:
  platform::MenuHandle FindNativeHandle() const;
  void RefreshInPlace(platform::MenuHandle menu);
  void Rebuild(platform::MenuHandle menu);
  // Lets the own native menu go: destroyed unless the parent's menu still
  // holds it (the parent destroys it then).
  void ForgetMenu(IContributionManager* parent);

  std::u16string m_text;
  std::u16string m_id;
  IContributionManager* m_parent = nullptr;
  bool m_visible = true;
  internal::win32::CNativeMenu m_menu;
  platform::WindowHandle m_owner = platform::kNoWindow;
  // The window's menu bar that GetMenu (window) registered: not owned, but
  // its registration goes with the manager.
  platform::MenuHandle m_windowBar = platform::kNoMenu;
  bool m_disposed = false;
  bool m_bound = false;
  std::vector<ContributionItemPtr> m_lastFilled;
  std::vector<IMenuListener*> m_registered;
  sgutil::TCollection<IMenuListener> m_listeners;
  bool m_flag = false;
};

}  // namespace appframework
