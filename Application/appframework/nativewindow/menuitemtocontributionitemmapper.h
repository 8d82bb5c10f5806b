#pragma once
// The process-wide map from a native menu entry (menu handle, position) to
// the contribution item that made it: a chosen entry, whatever its
// command id, finds its item, and through it its action. Whoever fills a
// native menu records its entries; a menu refilled drops its old records
// first, and an item that goes drops its own, so the map never hands out
// an item that is gone. Items are not owned. User-interface thread only.

#include <cstdint>
#include <map>
#include <utility>

#include "platform/windows/menu.h"

namespace appframework {
class IContributionItem;
}

namespace appframework::ext::win32 {

class CMenuItemToContributionItemMapper {
 public:
  static CMenuItemToContributionItemMapper& GetInstance();

  CMenuItemToContributionItemMapper(const CMenuItemToContributionItemMapper&) = delete;
  CMenuItemToContributionItemMapper& operator=(const CMenuItemToContributionItemMapper&) = delete;

  // Stores or overwrites the record.
  void Register(platform::MenuHandle menu, int32_t position, IContributionItem* item);
  // Null for an entry without a record, and for a menu that no longer
  // exists (its records go then).
  IContributionItem* Lookup(platform::MenuHandle menu, int32_t position);
  void Remove(platform::MenuHandle menu, int32_t position);
  // Drops every record of the menu.
  void RemoveAll(platform::MenuHandle menu);
  // Drops every record of the item, which is going.
  void Forget(const IContributionItem* item);
  size_t GetRecordCount() const { return m_records.size(); }

 private:
  CMenuItemToContributionItemMapper() = default;

  std::map<std::pair<uint32_t, int32_t>, IContributionItem*> m_records;
};

}  // namespace appframework::ext::win32
