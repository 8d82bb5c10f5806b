/*
 * Finds the contribution item behind a position in a native menu. Records are keyed by menu handle
 * and position and hold plain item pointers that are not owned, so an item must be forgotten
 * before it is destroyed.
 */
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"

#include <iterator>

namespace appframework::ext::win32 {

CMenuItemToContributionItemMapper& CMenuItemToContributionItemMapper::GetInstance() {
  // Never destroyed: items that go at exit still reach it.
  static CMenuItemToContributionItemMapper* const instance = new CMenuItemToContributionItemMapper;
  return *instance;
}

void CMenuItemToContributionItemMapper::Register(platform::MenuHandle menu, int32_t position,
                                                 IContributionItem* item) {
  // Registering a position again replaces its item; records at other positions do not shift.
  m_records[{static_cast<uint32_t>(menu), position}] = item;
}

IContributionItem* CMenuItemToContributionItemMapper::Lookup(platform::MenuHandle menu,
                                                             int32_t position) {
  auto found = m_records.find({static_cast<uint32_t>(menu), position});
  if (found == m_records.end()) return nullptr;
  // A destroyed menu can leave records behind. The first lookup that hits one clears them all,
  // which also invalidates found, so null is returned.
  if (!platform::IsMenu(menu)) {
    RemoveAll(menu);
    return nullptr;
  }
  return found->second;
}

void CMenuItemToContributionItemMapper::Remove(platform::MenuHandle menu, int32_t position) {
  m_records.erase({static_cast<uint32_t>(menu), position});
}

void CMenuItemToContributionItemMapper::RemoveAll(platform::MenuHandle menu) {
  const uint32_t handle = static_cast<uint32_t>(menu);
  // Needs keys ordered by menu first, then position: the two bounds enclose every position of this
  // menu and no other menu's.
  m_records.erase(m_records.lower_bound({handle, INT32_MIN}),
                  m_records.upper_bound({handle, INT32_MAX}));
}

void CMenuItemToContributionItemMapper::Forget(const IContributionItem* item) {
  // The map is not keyed by item, so all records are scanned; an item registered at several places
  // loses each of them.
  std::erase_if(m_records, [item](const auto& record) { return record.second == item; });
}

}  // namespace appframework::ext::win32
