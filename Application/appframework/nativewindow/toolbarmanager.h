#pragma once
// CToolBarManager: the contribution manager of one tool bar. Its items
// match the tool bar's buttons one to one, by position (whoever builds the
// tool bar makes the buttons, from a tool-bar resource for instance); the
// manager keeps the buttons' enabled and checked states in step with the
// items' actions. It makes a bare tool bar of its own or binds to one.
//
// Each frame (a CWin32Shell) keeps a tool-bar map from its tool bars to
// their managers, reached from a tool bar through its parents. A tool bar
// that is destroyed leaves the map by itself (a hook on its window), and a
// manager that goes takes its registration with it. User-interface thread
// only.

#include <cstdint>
#include <map>

#include "appframework/actions/contributionmanager.h"
#include "sgctls/sgtoolbar.h"
#include "sgctls/subclasswnd.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

// The id of the tool bars the managers make: the frame's tool bar id, to
// which the frame answers the arrows of drop-down buttons.
inline constexpr int32_t kToolBarControlId = 0xE800;

class IToolBarManager : public IContributionManager {};

class CToolBarManager : public CContributionManager, public IToolBarManager {
 public:
  CToolBarManager() = default;
  // Binds to the tool bar and registers the pair in its frame's map.
  explicit CToolBarManager(sgctls::CSGToolBar* toolBar);
  ~CToolBarManager() override;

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
  // Sets button i's enabled state from item i, and its checked state when
  // the item shows an action; the button of a drop-down action
  // (kActionStyleDropDownMenu) gets the drop-down style; items past the
  // buttons are skipped. Without
  // force only when dirty; clears the dirty flag, with or without a tool
  // bar.
  void Update(bool force) override;

  // Makes a tool bar (id kToolBarControlId) in the parent once and
  // registers it; returns the tool bar (also one that existed). Throws sgutil::CException when its
  // window cannot be made.
  virtual sgctls::CSGToolBar* CreateControl(platform::WindowHandle parent);
  // Null when there is none.
  virtual sgctls::CSGToolBar* GetControl() const { return m_control; }
  // Disposes the items, unregisters the tool bar while it has a window and
  // forgets it (a tool bar of its own stays alive until the manager goes).
  virtual void Dispose();

 private:
  void Register();
  void Unregister();

  sgctls::CSGToolBar* m_control = nullptr;
  int32_t m_unused = 0;
  sgutil::TMngPointer<sgctls::CSGToolBar> m_ownedControl;
  // The tool bar registered under this manager, to take it out again.
  platform::WindowHandle m_registered = platform::kNoWindow;
};

namespace internal::win32 {

class CToolBarToToolBarManagerMapper;

// Takes a destroyed tool bar out of its map.
class CToolBarMsgHook : public sgctls::CSubclassWnd {
 public:
  explicit CToolBarMsgHook(CToolBarToToolBarManagerMapper* map) : m_map(map) {}
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  CToolBarToToolBarManagerMapper* m_map;
};

class CToolBarToToolBarManagerMapper {
 public:
  CToolBarToToolBarManagerMapper() = default;
  CToolBarToToolBarManagerMapper(const CToolBarToToolBarManagerMapper&) = delete;
  CToolBarToToolBarManagerMapper& operator=(const CToolBarToToolBarManagerMapper&) = delete;

  // Sets the manager and hooks the tool bar's window (a hook it had goes).
  void Register(platform::WindowHandle toolBar, CToolBarManager* manager);
  // Erases both entries, each when present.
  void Unregister(platform::WindowHandle toolBar);
  // Erases the manager entry and hands out the hook (empty when none).
  sgutil::TMngPointer<CToolBarMsgHook> TakeOut(platform::WindowHandle toolBar);
  // Null when the tool bar is not registered.
  CToolBarManager* Lookup(platform::WindowHandle toolBar) const;
  size_t GetCount() const { return m_managers.size(); }

  // The map of the first frame (CWin32Shell) among the window and its
  // parents; null when there is none.
  static CToolBarToToolBarManagerMapper* ForWindow(platform::WindowHandle window);

 private:
  std::map<platform::WindowHandle, CToolBarManager*> m_managers;
  std::map<platform::WindowHandle, sgutil::TMngPointer<CToolBarMsgHook>> m_hooks;
};

}  // namespace internal::win32
}  // namespace appframework
