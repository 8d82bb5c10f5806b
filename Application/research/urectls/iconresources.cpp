/*
 * Turns the bytes of compiled-in resources into pictures and cursors and paints the pictures. Each
 * loader first looks in its own static cache. On a miss it has the resources registered, finds the
 * bytes, checks and decodes them, and stores the outcome under its key, a null pointer included.
 * The two drawing functions go through those loaders and share one painting routine, so they
 * differ in how the icon is looked up and in nothing else.
 */
#include "urectls/iconresources.h"

#include <map>
#include <optional>
#include <span>

#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/resources/applicationresources.h"

// Declared at global scope on purpose: the same declaration inside urectls would name a different
// function.
void RegisterUrectlsResources();

namespace urectls {

namespace icon_resources {

constexpr uint16_t kCursorKind = 1;
constexpr uint16_t kIconKind = 3;

// Low byte first: the bytes 0x20 0x01 give 0x0120. Nothing is checked here, so the caller must
// make sure that at + 1 lies inside the bytes.
uint32_t Read16(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8;
}

// The picture of an icon's bytes; nothing when its sizes are out of range
// or the pixels do not fill the bytes exactly.
std::optional<platform::Image> ReadPicture(std::span<const uint8_t> bytes) {
  // This test comes first because both the reads of the sizes and the subtraction of 4 below need
  // at least four bytes.
  if (bytes.size() < 4) return std::nullopt;
  const uint32_t width = Read16(bytes, 0);
  const uint32_t height = Read16(bytes, 2);
  if (width == 0 || height == 0 || width > 256 || height > 256) return std::nullopt;
  // A 16 × 16 picture must come with exactly 4 + 16 * 16 * 4 = 1028 bytes. The limit of 256 above
  // keeps the product small.
  if (bytes.size() - 4 != size_t{width} * height * 4) return std::nullopt;
  platform::Image image{width, height, std::vector<uint32_t>(size_t{width} * height)};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Two 16-bit halves, the low one first: the bytes 11 22 33 44 (hex) become 0x44332211.
    image.pixels[i] = Read16(bytes, 4 + 4 * i) | Read16(bytes, 6 + 4 * i) << 16;
  }
  return image;
}

// Registers before searching, so no caller has to set anything up beforehand.
std::optional<std::span<const uint8_t>> Find(uint16_t kind, uint16_t id) {
  RegisterUrectlsResources();
  return sgutil::FindApplicationResource(kind, sgutil::CResourceName(id));
}

// A resource name is letters, digits and underscores.
std::u16string ResourceName(std::u16string name) {
  for (char16_t& c : name) {
    if (c == u'.') c = u'_';
  }
  return name;
}

void DrawIcon(sggui::IGraphics& graphics, int32_t x, int32_t y,
              const std::shared_ptr<const platform::Image>& icon, double extentWidth,
              double extentHeight) {
  // The icon is drawn at (0, 0) relative to this origin. The origin is moved and put back even
  // when there is no icon.
  graphics.SetOrigin(x, y);
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
  if (icon != nullptr) {
    platform::DrawIconEx(*context, 0, 0, *icon, graphics.PointsToPixelsX(extentWidth),
                         graphics.PointsToPixelsY(extentHeight));
  }
  graphics.SetOrigin(0, 0);
}

}  // namespace icon_resources

std::shared_ptr<const platform::Image> LoadSharedIcon(uint16_t id) {
  static std::map<uint16_t, std::shared_ptr<const platform::Image>> cache;
  const auto found = cache.find(id);
  if (found != cache.end()) return found->second;
  std::shared_ptr<const platform::Image> icon;
  if (const auto bytes = icon_resources::Find(icon_resources::kIconKind, id)) {
    if (auto picture = icon_resources::ReadPicture(*bytes)) {
      icon = std::make_shared<const platform::Image>(std::move(*picture));
    }
  }
  cache.emplace(id, icon);
  return icon;
}

std::shared_ptr<const SCursorPicture> LoadSharedCursor(uint16_t id) {
  static std::map<uint16_t, std::shared_ptr<const SCursorPicture>> cache;
  const auto found = cache.find(id);
  if (found != cache.end()) return found->second;
  std::shared_ptr<const SCursorPicture> cursor;
  // A cursor is a hot spot of two 16-bit numbers followed by the same layout an icon has, so the
  // length must be known to reach 4 before the rest is cut off with subspan.
  if (const auto bytes = icon_resources::Find(icon_resources::kCursorKind, id);
      bytes && bytes->size() >= 4) {
    if (auto picture = icon_resources::ReadPicture(bytes->subspan(4))) {
      const sggui::CPoint hotSpot(int32_t(icon_resources::Read16(*bytes, 0)),
                                  int32_t(icon_resources::Read16(*bytes, 2)));
      // The hot spot must lie on the picture: a width of 32 allows x from 0 to 31. The sizes are
      // compared before the picture is moved from.
      if (uint32_t(hotSpot.x) < picture->width && uint32_t(hotSpot.y) < picture->height) {
        cursor =
            std::make_shared<const SCursorPicture>(SCursorPicture{std::move(*picture), hotSpot});
      }
    }
  }
  cache.emplace(id, cursor);
  return cursor;
}

std::shared_ptr<const platform::Image> LoadSharedIcon(const std::u16string& name) {
  static std::map<std::u16string, std::shared_ptr<const platform::Image>> cache;
  // The cache is keyed by the converted name, so "a.b" and "a_b" share one entry.
  const std::u16string key = icon_resources::ResourceName(name);
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  std::shared_ptr<const platform::Image> icon;
  RegisterUrectlsResources();
  if (const auto bytes =
          sgutil::FindApplicationResource(icon_resources::kIconKind, sgutil::CResourceName(key))) {
    if (auto picture = icon_resources::ReadPicture(*bytes)) {
      icon = std::make_shared<const platform::Image>(std::move(*picture));
    }
  }
  cache.emplace(key, icon);
  return icon;
}

void DrawIconAt(sggui::IGraphics& graphics, int32_t x, int32_t y, uint16_t id, double extentWidth,
                double extentHeight) {
  icon_resources::DrawIcon(graphics, x, y, LoadSharedIcon(id), extentWidth, extentHeight);
}

void DrawIconAt(sggui::IGraphics& graphics, int32_t x, int32_t y, const std::u16string& name,
                double extentWidth, double extentHeight) {
  icon_resources::DrawIcon(graphics, x, y, LoadSharedIcon(name), extentWidth, extentHeight);
}

}  // namespace urectls
