#pragma once
// The map of one window shell from a native menu to the menu manager that
// owns it and the window it belongs to; the shell consults it for the
// menus of its window. Managers reach the map through their window: the
// shell installs its map on its frame window (a window property), and a
// lookup walks from a window up its parents to the first that has one.
// Nothing is owned. User-interface thread only.

#include <map>

#include "platform/windows/menu.h"
#include "platform/windows/message.h"

namespace appframework {
class IMenuManager;
}

namespace appframework::internal::win32 {

class CMenuToMenuManagerMapper {
 public:
  CMenuToMenuManagerMapper() = default;
  CMenuToMenuManagerMapper(const CMenuToMenuManagerMapper&) = delete;
  CMenuToMenuManagerMapper& operator=(const CMenuToMenuManagerMapper&) = delete;

  // Sets both entries of the menu, overwriting.
  void Register(platform::MenuHandle menu, platform::WindowHandle owner, IMenuManager* manager);
  // Erases both entries when the menu is known; otherwise nothing.
  void Unregister(platform::MenuHandle menu);
  // Null when the menu is not registered.
  IMenuManager* GetManager(platform::MenuHandle menu) const;
  platform::WindowHandle GetOwner(platform::MenuHandle menu) const;
  size_t GetCount() const { return m_managers.size(); }

  // Makes the map the one of the window, which must outlive neither
  // (Uninstall before either goes).
  static bool Install(platform::WindowHandle window, CMenuToMenuManagerMapper* mapper);
  static void Uninstall(platform::WindowHandle window);
  // The map of the window or of its nearest parent that has one; null
  // when there is none.
  static CMenuToMenuManagerMapper* ForWindow(platform::WindowHandle window);

 private:
  std::map<platform::MenuHandle, IMenuManager*> m_managers;
  std::map<platform::MenuHandle, platform::WindowHandle> m_owners;
};

}  // namespace appframework::internal::win32
