#pragma once
// The icons and cursors of the research UI controls, compiled into the
// program from resources/urectls.sgrc (docs/formats/resources.md, kinds 3
// and 1). Each is read once and shared, as the window system shares an
// icon loaded with LR_SHARED; a resource that is missing or damaged loads
// as nothing, and is not read again. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "sggui/rect.h"

namespace sggui {
class IGraphics;
}

namespace urectls {

struct SCursorPicture {
  platform::Image picture;
  sggui::CPoint hotSpot;
};

std::shared_ptr<const platform::Image> LoadSharedIcon(uint16_t id);
std::shared_ptr<const SCursorPicture> LoadSharedCursor(uint16_t id);
// An icon by its resource name; dots in the name stand for the
// underscores a resource name is written with.
std::shared_ptr<const platform::Image> LoadSharedIcon(const std::u16string& name);

// Draws the icon at the graphics' position (x, y), stretched to the extent
// (tenths of a point) converted to device pixels; the origin ends at (0, 0).
// An icon that does not load draws nothing.
void DrawIconAt(sggui::IGraphics& graphics, int32_t x, int32_t y, uint16_t id, double extentWidth,
                double extentHeight);
void DrawIconAt(sggui::IGraphics& graphics, int32_t x, int32_t y, const std::u16string& name,
                double extentWidth, double extentHeight);

}  // namespace urectls
