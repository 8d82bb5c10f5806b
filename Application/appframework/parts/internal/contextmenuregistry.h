#pragma once
// The context menus a part registered on its site: menu id per menu
// manager, selection provider per menu id. Neither managers nor providers
// are owned; DisposeMenus disposes each registered manager once.

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "appframework/nativewindow/imenumanager.h"
#include "appframework/parts/iselectionprovider.h"

namespace appframework::internal {

class CContextMenuRegistry {
 public:
  void Register(const std::u16string& menuId, IMenuManager* menuManager,
                ISelectionProvider* provider) {
    m_menuIds[menuManager] = menuId;
    m_providers[menuId] = provider;
  }
  // A manager already registered keeps its id; the provider of the site's
  // id is replaced.
  void RegisterUnderSiteId(const std::u16string& siteId, IMenuManager* menuManager,
                           ISelectionProvider* provider) {
    if (m_menuIds.count(menuManager) == 0) {
      Register(siteId, menuManager, provider);
      return;
    }
    m_providers[siteId] = provider;
  }
  // Forgets a manager that goes before the site does; its id's provider
  // goes with it unless another manager is registered under that id.
  void Unregister(IMenuManager* menuManager) {
    const auto found = m_menuIds.find(menuManager);
    if (found == m_menuIds.end()) return;
    const std::u16string menuId = found->second;
    m_menuIds.erase(found);
    for (const auto& entry : m_menuIds) {
      if (entry.second == menuId) return;
    }
    m_providers.erase(menuId);
  }
  std::u16string GetMenuId(IMenuManager* menuManager) const {
    const auto found = m_menuIds.find(menuManager);
    return found != m_menuIds.end() ? found->second : std::u16string();
  }
  ISelectionProvider* GetProvider(const std::u16string& menuId) const {
    const auto found = m_providers.find(menuId);
    return found != m_providers.end() ? found->second : nullptr;
  }
  bool IsEmpty() const { return m_menuIds.empty() && m_providers.empty(); }
  // Empties the maps first, so that a manager whose Dispose reaches the
  // site again finds nothing registered. Every manager is disposed, also
  // when one throws; the first failure passes on afterwards.
  void DisposeMenus() {
    std::vector<IMenuManager*> managers;
    for (const auto& entry : m_menuIds) managers.push_back(entry.first);
    m_menuIds.clear();
    m_providers.clear();
    std::exception_ptr failure;
    for (IMenuManager* manager : managers) {
      try {
        static_cast<IContributionItem*>(manager)->Dispose();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }

 private:
  std::map<IMenuManager*, std::u16string> m_menuIds;
  std::map<std::u16string, ISelectionProvider*> m_providers;
};

}  // namespace appframework::internal
