/*
 * Supplies images for menu entries, going from a menu and position to the recorded item, and from
 * there to a slot that caches the images of that item's action. GetImageIndexAt creates or
 * refreshes the slot, GetCommandAt turns its number into a command, and the draw methods turn that
 * command back into the slot. Drawing creates nothing, so the index has to be asked for first.
 * Slots are only ever appended, which keeps numbers already given out valid.
 */
#include "appframework/nativewindow/menumanagerbitmapmenurenderer.h"

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/iaction.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcimagedescriptor.h"
#include "appframework/nativewindow/mfcimagelistimage.h"
#include "platform/graphics/devicecontext.h"
#include "sgutil/core/platforminfo.h"

namespace appframework::ext::win32 {

namespace {

// The slot's image of the kind asked for, made when missing.
sgutil::TMngPointer<CImage> MakeRendererImage(
    const sgutil::TMngPointer<CImageDescriptor>& descriptor) {
  if (descriptor.Get() == nullptr) return {};
  return descriptor->CreateImage();
}

}  // namespace

CMenuManagerBitmapMenuRenderer::CMenuManagerBitmapMenuRenderer(CMenuManager* manager)
    : m_manager(manager) {
  // A descriptor's own colour mode wins over the screen's (the last one).
  m_highColour = GetScreenColourBits() >= 8 && sgutil::GetWindowsVersion() != sgutil::kWindows95;
  for (const ContributionItemPtr& item : m_manager->GetItems()) {
    auto* action = dynamic_cast<IAction*>(item.Get());
    if (action == nullptr) continue;
    for (const auto& descriptor :
         {action->GetImageDescriptor(), action->GetDisabledImageDescriptor()}) {
      if (auto* toolBar = dynamic_cast<CMFCImageDescriptor*>(descriptor.Get())) {
        m_highColour = toolBar->IsHighColor();
      }
    }
  }
}

int32_t CMenuManagerBitmapMenuRenderer::GetScreenColourBits() const {
  const platform::DeviceContext screen = platform::GetScreenDeviceContext();
  // One plane of 32 bits gives 32, while four planes of one bit give 4, which is below the 8 the
  // constructor asks for.
  return screen.GetDeviceCaps(platform::kPlanes) * screen.GetDeviceCaps(platform::kBitsPixel);
}

int32_t CMenuManagerBitmapMenuRenderer::SlotFor(IContributionItem* item) {
  auto* action = dynamic_cast<IAction*>(item);
  if (action == nullptr) return -1;
  const sgutil::TMngPointer<CImageDescriptor> descriptor = action->GetImageDescriptor();
  // Without a normal image the entry counts as having none, even if the action has a disabled one.
  if (descriptor.Get() == nullptr) return -1;
  const sgutil::TMngPointer<CImageDescriptor> disabled = action->GetDisabledImageDescriptor();
  int32_t index = 0;
  for (; index < static_cast<int32_t>(m_slots.size()); ++index) {
    if (m_slots[static_cast<size_t>(index)].item == item) break;
  }
  if (index == static_cast<int32_t>(m_slots.size())) {
    // Slot numbers travel as commands 0x2000 | slot.
    if (index >= static_cast<int32_t>(kMenuCommandBase)) return -1;
    m_slots.push_back({item, {}, {}, {}, {}});
  }
  // Taken after push_back, which may move the slots.
  SSlot& slot = m_slots[static_cast<size_t>(index)];
  // A missing image is tried again on each request, but the disabled one below is made only when
  // its descriptor changes, since having none is normal.
  if (slot.descriptor.Get() != descriptor.Get() || slot.image.Get() == nullptr) {
    slot.descriptor = descriptor;
    slot.image = MakeRendererImage(descriptor);
  }
  if (slot.disabledDescriptor.Get() != disabled.Get()) {
    slot.disabledDescriptor = disabled;
    slot.disabledImage = MakeRendererImage(disabled);
  }
  // The slot stays even when no image could be made, so the numbers of the others hold.
  return slot.image.Get() == nullptr ? -1 : index;
}

int32_t CMenuManagerBitmapMenuRenderer::GetImageIndexAt(platform::MenuHandle menu, int32_t position,
                                                        uint32_t /*command*/) {
  try {
    IContributionItem* item =
        CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, position);
    return item == nullptr ? -1 : SlotFor(item);
  } catch (...) {
    // Drawing code of the platform's menus must not see an exception.
    return -1;
  }
}

int32_t CMenuManagerBitmapMenuRenderer::GetImageIndex(uint32_t command) {
  // Here the low bits are an entry's position in the manager's own menu, whereas SlotOf reads them
  // as a slot number. 0x2003 means the entry at position 3 here and slot 3 there.
  if ((command & kMenuCommandBase) == 0) return -1;
  return GetImageIndexAt(m_manager->GetMenu(), static_cast<int32_t>(command & ~kMenuCommandBase),
                         command);
}

uint32_t CMenuManagerBitmapMenuRenderer::GetCommandAt(int32_t imageIndex) {
  // An index of -1 becomes 0xFFFFFFFF; SlotOf strips the base bit, gets a number far beyond the
  // last slot and returns null, so nothing is drawn.
  return static_cast<uint32_t>(imageIndex) | kMenuCommandBase;
}

const CMenuManagerBitmapMenuRenderer::SSlot* CMenuManagerBitmapMenuRenderer::SlotOf(
    uint32_t command) const {
  if ((command & kMenuCommandBase) == 0) return nullptr;
  const size_t index = command & ~kMenuCommandBase;
  // The pointer holds only until SlotFor adds another slot, so callers use it at once and do not
  // keep it.
  return index < m_slots.size() ? &m_slots[index] : nullptr;
}

void CMenuManagerBitmapMenuRenderer::DrawImage(platform::DeviceContext& context, uint32_t command,
                                               platform::Point topLeft, platform::Point /*size*/,
                                               uint32_t style) {
  const SSlot* slot = SlotOf(command);
  if (slot == nullptr) return;
  // Only images backed by an image list can be drawn; for any other kind the entry stays without a
  // picture.
  if (const auto* image = dynamic_cast<const CMFCImageListImage*>(slot->image.Get())) {
    image->GetImageList()->Draw(context, image->GetIndex(), topLeft, style);
  }
}

void CMenuManagerBitmapMenuRenderer::DrawDisabledImage(platform::DeviceContext& context,
                                                       uint32_t command, platform::Point topLeft,
                                                       platform::Point /*size*/, uint32_t style) {
  const SSlot* slot = SlotOf(command);
  if (slot == nullptr) return;
  const auto* disabled = dynamic_cast<const CMFCImageListImage*>(slot->disabledImage.Get());
  // The action's own disabled picture comes first. When it is missing or its list is empty, the
  // normal image is drawn in a disabled state instead, and style plays no part in that.
  if (disabled != nullptr && !disabled->GetImageList()->IsEmpty()) {
    disabled->GetImageList()->Draw(context, disabled->GetIndex(), topLeft, style);
    return;
  }
  if (const auto* image = dynamic_cast<const CMFCImageListImage*>(slot->image.Get())) {
    image->GetImageList()->DrawDisabledState(context, image->GetIndex(), topLeft);
  }
}

}  // namespace appframework::ext::win32
