/*
 * Fills image lists with icons decoded from the program's resources and maps a publication
 * category to an index in the first list. The four Create functions all end in FillImageList,
 * which creates the list and adds one picture for each entry of an id table through LoadIcon. The
 * order of kDocumentIcons and the numbers in GetPublicationIconIndex must change together, since
 * nothing else ties them.
 */
#include "ureappshare/publicationiconlists.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/image.h"
#include "sgctls/sgimagelist.h"
#include "sgutil/resources/applicationresources.h"

void RegisterUreAppShareResources();

namespace ureappshare {

namespace iconlists {

constexpr uint16_t kIconKind = 3;
// The system's small and large icon sizes on this platform.
constexpr int32_t kSmallIconSize = 16;
constexpr int32_t kLargeIconSize = 32;
constexpr int32_t kInitialSize = 3;
constexpr int32_t kGrowth = 1;

// An id's position here is its picture's index in the list. Category 1 with the alternative flag
// gives 2 + 1 = 3, which is icon 12028; an id inserted before it would shift the later pictures.
constexpr std::array<uint16_t, 22> kDocumentIcons = {
    12010, 12021, 12027, 12028, 12033, 12034, 12035, 12036, 12039, 12040, 12031,
    12032, 12043, 12044, 12045, 12046, 12029, 12030, 12041, 12042, 12037, 12038};
constexpr std::array<uint16_t, 19> kMultimediaIcons = {
    12014, 12019, 12018, 12025, 12023, 12016, 12026, 12022, 12010, 12021,
    12012, 12009, 12011, 12013, 12047, 12024, 12015, 12017, 12020};

uint32_t IconRead16(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8;
}

// The icon's picture in the size; nothing when it is missing, or its sizes
// or length do not agree.
std::optional<platform::Image> LoadIcon(uint16_t id, bool large) {
  RegisterUreAppShareResources();
  // The large picture has a text name, "L12010" for id 12010, while the small one is looked up by
  // the number itself.
  const std::u16string largeName = u"L" + [&] {
    std::u16string digits;
    for (char c : std::to_string(id)) digits += static_cast<char16_t>(c);
    return digits;
  }();
  const auto bytes =
      large ? sgutil::FindApplicationResource(kIconKind, sgutil::CResourceName(largeName))
            : sgutil::FindApplicationResource(kIconKind, sgutil::CResourceName(id));
  if (!bytes || bytes->size() < 4) return std::nullopt;
  const uint32_t width = IconRead16(*bytes, 0);
  const uint32_t height = IconRead16(*bytes, 2);
  if (width == 0 || height == 0 || width > 256 || height > 256) return std::nullopt;
  // Four bytes of width and height are followed by four bytes a pixel, so a 16 by 16 icon has 4 +
  // 1024 = 1028 bytes. The exact match keeps the loop below inside the data.
  if (bytes->size() - 4 != size_t{width} * height * 4) return std::nullopt;
  platform::Image image{width, height, std::vector<uint32_t>(size_t{width} * height)};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = IconRead16(*bytes, 4 + 4 * i) | IconRead16(*bytes, 6 + 4 * i) << 16;
  }
  return image;
}

template <size_t N>
bool FillImageList(sgctls::CSGImageList& imageList, const std::array<uint16_t, N>& icons,
                   bool large, int32_t screenBits) {
  const int32_t size = large ? kLargeIconSize : kSmallIconSize;
  const int32_t bits = screenBits < 8 ? 4 : 32;
  if (!imageList.Create(size, size, bits, kInitialSize, kGrowth)) return false;
  for (const uint16_t id : icons) {
    const std::optional<platform::Image> icon = LoadIcon(id, large);
    // A failure midway leaves the pictures added so far in the list, so after false its contents
    // are incomplete.
    if (!icon || imageList.Add(*icon) < 0) return false;
  }
  return true;
}

int32_t ScreenBits() {
  // One bit per pixel in 4 planes counts as 4, which FillImageList answers with a 4-bit list.
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  return screen.GetDeviceCaps(platform::kBitsPixel) * screen.GetDeviceCaps(platform::kPlanes);
}

}  // namespace iconlists

bool CreateDocumentImageList(sgctls::CSGImageList& imageList, bool large, int32_t screenBits) {
  return iconlists::FillImageList(imageList, iconlists::kDocumentIcons, large, screenBits);
}

bool CreateMultimediaImageList(sgctls::CSGImageList& imageList, bool large, int32_t screenBits) {
  return iconlists::FillImageList(imageList, iconlists::kMultimediaIcons, large, screenBits);
}

bool CreateDocumentImageList(sgctls::CSGImageList& imageList, bool large) {
  return CreateDocumentImageList(imageList, large, iconlists::ScreenBits());
}

bool CreateMultimediaImageList(sgctls::CSGImageList& imageList, bool large) {
  return CreateMultimediaImageList(imageList, large, iconlists::ScreenBits());
}

bool GetPublicationIconIndex(int32_t category, bool alternative, int32_t& index) {
  const int32_t a = alternative ? 1 : 0;
  // Category 1 to 12: the first index of its pair.
  constexpr std::array<int32_t, 12> kPairs = {2, 4, 6, 8, 8, 10, 12, 14, 16, 20, 18, 18};
  if (category < 1 || category > static_cast<int32_t>(kPairs.size())) {
    // The index is set on failure too, to one of the two pictures in front of the pairs.
    index = a;
    return false;
  }
  index = kPairs[static_cast<size_t>(category - 1)] + a;
  return true;
}

}  // namespace ureappshare
