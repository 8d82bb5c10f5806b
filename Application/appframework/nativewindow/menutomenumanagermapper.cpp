/*
 * Keeps two maps keyed by menu handle, one to the manager and one to the owner window, changed
 * together so that both hold the same menus. The static methods store a mapper's address as a
 * window property and read it back, so code that has only a window handle can reach the maps. The
 * pointers are raw, so a manager must be unregistered before it is destroyed.
 */
#include "appframework/nativewindow/menutomenumanagermapper.h"

#include "platform/windows/window.h"

namespace appframework::internal::win32 {

namespace {

constexpr char16_t kMenuMapProperty[] = u"appframework.menumap";

}  // namespace

void CMenuToMenuManagerMapper::Register(platform::MenuHandle menu, platform::WindowHandle owner,
                                        IMenuManager* manager) {
  m_managers[menu] = manager;
  m_owners[menu] = owner;
}

void CMenuToMenuManagerMapper::Unregister(platform::MenuHandle menu) {
  // Register writes both maps, so nothing erased here means m_owners has no entry either.
  if (m_managers.erase(menu) == 0) return;
  m_owners.erase(menu);
}

IMenuManager* CMenuToMenuManagerMapper::GetManager(platform::MenuHandle menu) const {
  auto found = m_managers.find(menu);
  return found == m_managers.end() ? nullptr : found->second;
}

platform::WindowHandle CMenuToMenuManagerMapper::GetOwner(platform::MenuHandle menu) const {
  auto found = m_owners.find(menu);
  return found == m_owners.end() ? platform::kNoWindow : found->second;
}

bool CMenuToMenuManagerMapper::Install(platform::WindowHandle window,
                                       CMenuToMenuManagerMapper* mapper) {
  return platform::SetProp(window, kMenuMapProperty, reinterpret_cast<intptr_t>(mapper));
}

void CMenuToMenuManagerMapper::Uninstall(platform::WindowHandle window) {
  platform::RemoveProp(window, kMenuMapProperty);
}

CMenuToMenuManagerMapper* CMenuToMenuManagerMapper::ForWindow(platform::WindowHandle window) {
  // Windows nest only so deep; the bound keeps a broken chain from looping.
  for (int depth = 0; depth < 64 && window != platform::kNoWindow && platform::IsWindow(window);
       ++depth) {
    const intptr_t found = platform::GetProp(window, kMenuMapProperty);
    // Zero means no map here, so the search moves on to the parent.
    if (found != 0) return reinterpret_cast<CMenuToMenuManagerMapper*>(found);
    window = platform::GetParent(window);
  }
  return nullptr;
}

}  // namespace appframework::internal::win32
