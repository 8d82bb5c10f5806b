#pragma once
// CMenuManagerBitmapMenuRenderer: gives the owner-drawn bitmap menu
// controller the images of a menu manager's actions. An entry is resolved
// to its item through the menu-item map (the menu being drawn and the
// entry's position), so group markers, dropped separators and items added
// later never shift images onto other entries. Images are made on first
// use and kept per item (made again when the item's action gets another
// descriptor); the renderer's image index is its slot, and its command
// for an image 0x2000 | slot. Nothing it does throws: an entry it cannot
// resolve has no image. User-interface thread only.

#include <cstdint>
#include <vector>

#include "appframework/actions/image.h"
#include "appframework/actions/imagedescriptor.h"
#include "sgappshare/sgbitmapmenucontroller.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class CMenuManager;
class IContributionItem;
}  // namespace appframework

namespace appframework::ext::win32 {

class CMenuManagerBitmapMenuRenderer
    : public sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer {
 public:
  // The manager is not owned and must outlive the renderer.
  explicit CMenuManagerBitmapMenuRenderer(CMenuManager* manager);

  bool HasImage(uint32_t command) override { return GetImageIndex(command) >= 0; }
  void DrawDisabledImage(platform::DeviceContext& context, uint32_t command,
                         platform::Point topLeft, platform::Point size, uint32_t style) override;
  void DrawImage(platform::DeviceContext& context, uint32_t command, platform::Point topLeft,
                 platform::Point size, uint32_t style) override;
  void LoadImages() override {}
  bool UsesHighColourImages() override { return m_highColour; }
  // The entry at (command & ~0x2000) of the manager's own menu.
  int32_t GetImageIndex(uint32_t command) override;
  uint32_t GetCommandAt(int32_t imageIndex) override;
  platform::Point GetImageSize() override { return {16, 16}; }
  int32_t GetImageIndexAt(platform::MenuHandle menu, int32_t position, uint32_t command) override;

 protected:
  // Planes × bits per pixel of the screen.
  virtual int32_t GetScreenColourBits() const;

 private:
  struct SSlot {
    const IContributionItem* item = nullptr;
    sgutil::TMngPointer<CImageDescriptor> descriptor;
    sgutil::TMngPointer<CImageDescriptor> disabledDescriptor;
    sgutil::TMngPointer<CImage> image;
    sgutil::TMngPointer<CImage> disabledImage;
  };

  int32_t SlotFor(IContributionItem* item);
  const SSlot* SlotOf(uint32_t command) const;

  CMenuManager* m_manager;
  bool m_highColour = false;
  std::vector<SSlot> m_slots;
};

}  // namespace appframework::ext::win32
