#pragma once
// IContributionItem: one entry of a bar (a menu entry, a separator, a group
// marker, a tool-bar band, a status-line field) as its contribution
// manager holds it. Items travel in sgutil::TMngPointer; the manager they
// belong to is a raw back-pointer. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/windows/menu.h"

namespace sgctls::controls {
class CReBar;
}

namespace appframework {

class IContributionManager;

class IContributionItem {
 public:
  virtual ~IContributionItem() = default;
  // Lets native resources of the item go.
  virtual void Dispose() = 0;
  // Adds the item's entries to the native menu at the position (-1:
  // appended) and records them in the menu-item map.
  virtual void Fill(platform::MenuHandle menu, int32_t position) = 0;
  // Adds the item's band to a cool bar; the position is its index in its
  // manager.
  virtual void Fill(sgctls::controls::CReBar* coolBar, int32_t position) = 0;
  virtual std::u16string GetId() const = 0;
  virtual bool IsDirty() const = 0;
  virtual bool IsDynamic() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual bool IsGroupMarker() const = 0;
  virtual bool IsSeparator() const = 0;
  virtual bool IsVisible() const = 0;
  virtual void SaveWidgetState() = 0;
  virtual void SetParent(IContributionManager* parent) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Refreshes what shows one property of the item.
  virtual void Update(const std::u16string& propertyName) = 0;
  // Refreshes the whole native presentation of the item.
  virtual void Update() = 0;
};

}  // namespace appframework
