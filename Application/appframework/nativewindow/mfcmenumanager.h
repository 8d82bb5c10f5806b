#pragma once
// CMFCMenuManager: a menu manager over an existing native menu, such as a
// menu bar loaded from the program's resources. Bound, it refreshes the
// entries in place: the first refresh takes out the entries of items that
// are not visible, and every refresh enables, checks and records the
// entries of the others (entries taken out are skipped for good, so later
// refreshes keep entries and items paired); an item added past the menu's
// entries, such as one contributed to a group at the end, gets an entry
// appended. Not bound, it rebuilds the
// menu from its visible items. User-interface thread only.

#include <cstdint>
#include <set>

#include "appframework/nativewindow/menumanager.h"

namespace appframework::ext::win32 {

class CMFCMenuManager : public CMenuManager {
 public:
  // destroyOnDispose: Dispose, or the end of a manager never disposed,
  // destroys the menu too.
  CMFCMenuManager(platform::MenuHandle menu, bool bound, bool destroyOnDispose);
  ~CMFCMenuManager() override;

  // Both register the menu with the window's menu map on first use.
  platform::MenuHandle CreateContextMenu(platform::WindowHandle window) override;
  platform::MenuHandle GetMenu(platform::WindowHandle window) override;
  // The native menu from the start, whether a window asked for it or not.
  platform::MenuHandle GetMenu() const override { return m_nativeHandle; }
  void Dispose() override;
  void Update() override;
  using CMenuManager::Update;

  // The item whose entry carries the command id (depth first through the
  // pop-ups, through the menu-item map); null when none.
  IContributionItem* FindItemForCommand(uint32_t command) const;

 protected:
  // None for an item whose entry the refresh took out or that has none yet.
  int32_t NativePositionOf(platform::MenuHandle menu, const IContributionItem* item) const override;

 private:
  platform::MenuHandle m_nativeHandle;
  platform::MenuHandle m_registered = platform::kNoMenu;  // with the window's map, on first use
  bool m_destroyOnDispose;
  bool m_hiddenItemsRemoved = false;
  std::set<const IContributionItem*> m_removedItems;
  // Contributed items that have no entry yet (hidden so far).
  std::set<const IContributionItem*> m_itemsWithoutEntry;
};

}  // namespace appframework::ext::win32
