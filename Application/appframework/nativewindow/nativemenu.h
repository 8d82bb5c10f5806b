#pragma once
// A native menu held by an object: the handle is attached, detached or
// made here, and a menu still attached when the object goes is destroyed
// with it. User-interface thread only.

#include "platform/windows/menu.h"

namespace appframework::internal::win32 {

class CNativeMenu {
 public:
  CNativeMenu() = default;
  CNativeMenu(const CNativeMenu&) = delete;
  CNativeMenu& operator=(const CNativeMenu&) = delete;
  ~CNativeMenu() { DestroyMenu(); }

  platform::MenuHandle GetHandle() const { return m_menu; }
  bool HasHandle() const { return m_menu != platform::kNoMenu; }
  // Attaches a new empty pop-up; false when none can be made. Its entries
  // report a choice by position, since their command ids repeat.
  bool CreatePopupMenu() {
    DestroyMenu();
    m_menu = platform::CreatePopupMenu();
    if (m_menu == platform::kNoMenu) return false;
    platform::SetMenuStyle(m_menu, platform::kMnsNotifyByPos);
    return true;
  }
  void Attach(platform::MenuHandle menu) { m_menu = menu; }
  // Lets the menu go without destroying it.
  platform::MenuHandle Detach() {
    const platform::MenuHandle menu = m_menu;
    m_menu = platform::kNoMenu;
    return menu;
  }
  void DestroyMenu() {
    if (m_menu != platform::kNoMenu) platform::DestroyMenu(Detach());
  }

 private:
  platform::MenuHandle m_menu = platform::kNoMenu;
};

}  // namespace appframework::internal::win32
