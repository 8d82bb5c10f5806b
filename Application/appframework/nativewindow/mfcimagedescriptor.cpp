/*
 * Turns a tool-bar resource and its bitmap into an image for one command. The constructor reads
 * the command ids, numbers those that have an image, and loads one of the two bitmaps into the
 * image list. CreateImage then looks the command up in that numbering and pairs the index with the
 * shared list.
 */
#include "appframework/nativewindow/mfcimagedescriptor.h"

#include "appframework/nativewindow/mfcimagelistimage.h"
#include "platform/graphics/devicecontext.h"
#include "sgctls/toolbarresource.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/text/stringutil.h"

namespace appframework::ext::win32 {

CMFCImageDescriptor::CMFCImageDescriptor(const sgutil::CResourceName& bitmap,
                                         const sgutil::CResourceName& highColourBitmap,
                                         uint32_t command, bool convert)
    : m_imageList(new sgctls::CSGImageList),
      m_bitmap(bitmap),
      m_highColourBitmap(highColourBitmap),
      m_command(command) {
  // The reader checks the item count against the resource's size.
  const std::optional<sgctls::SToolBarResource> toolBar = sgctls::LoadToolBarResource(bitmap);
  if (!toolBar)
    SG_THROW(sgutil::CResourceException, u"The tool-bar resource is missing or malformed.");
  if (toolBar->version != 1) {
    SG_THROW(sgutil::CResourceException, u"The tool-bar resource has the unknown version " +
                                             sgutil::IntToWStringStatic(toolBar->version, 10) +
                                             u".");
  }
  // Separators use up no image number, so the ids 100, 0, 101 become the pairs (0, 100) and (1,
  // 101), matching the images' order in the bitmap.
  int32_t image = 0;
  m_commands.reserve(toolBar->commands.size());
  for (const uint32_t id : toolBar->commands) {
    if (id != 0) m_commands.emplace_back(image++, id);
  }
  // All three conditions must hold; otherwise the plain bitmap is the fallback, and only when
  // convert is not set.
  m_highColour = !highColourBitmap.IsNull() && GetScreenColourBits() >= 8 &&
                 sgutil::GetWindowsVersion() != sgutil::kWindows95;
  m_imageList->DeleteImageList();
  if (m_highColour) {
    // Transparent pixels stay clear, so the menu's colour shows through
    // them whether or not the images are converted.
    m_imageList->CreateFromBitmap(highColourBitmap, sgctls::CSGImageList::kLookNormal);
  } else if (!convert) {
    m_imageList->CreateFromBitmap(bitmap, sgctls::CSGImageList::kLookNormal);
  }
}

int32_t CMFCImageDescriptor::GetScreenColourBits() {
  const platform::DeviceContext screen = platform::GetScreenDeviceContext();
  // The product is the full depth: 4 planes of 1 bit give 4, too few for the high-colour bitmap,
  // while 1 plane of 32 bits gives 32.
  return screen.GetDeviceCaps(platform::kPlanes) * screen.GetDeviceCaps(platform::kBitsPixel);
}

int32_t CMFCImageDescriptor::FindImageIndex(uint32_t command) const {
  for (const auto& [image, id] : m_commands) {
    // A command listed twice yields its first image.
    if (id == command) return image;
  }
  return -1;
}

sgutil::TMngPointer<CImage> CMFCImageDescriptor::CreateImage() {
  return sgutil::TMngPointer<CImage>(
      new CMFCImageListImage(m_imageList, FindImageIndex(m_command)));
}

}  // namespace appframework::ext::win32
