/*
 * Connects a media pipeline to a window, posting its events there and painting its frames.
 * PaintVideo takes an area such as ClientArea computes and asks for the latest frame on each call,
 * so no state is kept here.
 */
#include "sgmmswin/internal/videowindow.h"

#include <algorithm>

#include "platform/graphics/image.h"
#include "platform/windows/messagequeue.h"
#include "sggui/iwindow.h"
#include "sggui/nativewindow/iwin32platformwindow.h"
#include "sggui/nativewindow/win32graphics.h"

namespace sgmmswin::internal {

sggui::CRect ClientArea(const sggui::IWindow& window) {
  const sggui::CRect bounds = window.GetBounds();
  const sggui::CInsets insets = window.GetInsets();
  // Insets wider than the window give a width of 0, not a negative one.
  return {0, 0, std::max(0, bounds.width - insets.left - insets.right),
          std::max(0, bounds.height - insets.top - insets.bottom)};
}

void NotifyWindow(platform::MediaPipeline& pipeline, sggui::IWindow* window) {
  if (window == nullptr) {
    pipeline.SetEventNotify({});
    return;
  }
  const platform::WindowHandle handle = sggui::win32::GetWindowHWND(*window);
  // The callback holds the handle by value and posts without waiting for the window to handle the
  // message.
  pipeline.SetEventNotify([handle] { platform::PostMessage(handle, kGraphNotifyMessage, 0, 0); });
}

void PaintVideo(const platform::MediaPipeline& pipeline, const sggui::CRect& position,
                sggui::IGraphics* graphics) {
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(*graphics);
  const platform::ImageRect area{position.x, position.y, position.width, position.height};
  // One black pixel stretched over the area, drawn before the frame check so that the area turns
  // black even without a frame.
  const platform::Image black{1, 1, {0xFF000000u}};
  platform::DrawImage(*context, black, {0, 0, 1, 1}, area);
  const std::optional<platform::Image> frame = pipeline.GetLatestFrame();
  if (!frame || frame->width == 0 || frame->height == 0 || area.width <= 0 || area.height <= 0) {
    return;
  }
  // Letter-box: the frame's aspect ratio, as large as the area allows.
  int64_t width = area.width;
  // A 160x120 frame in a 320x120 area would need height 240 at full width, so the height becomes
  // 120, the width 160 and the left margin 80. The products are 64-bit, as they can exceed 32
  // bits.
  int64_t height = int64_t{area.width} * frame->height / frame->width;
  if (height > area.height) {
    height = area.height;
    width = int64_t{area.height} * frame->width / frame->height;
  }
  const platform::ImageRect target{area.x + static_cast<int32_t>((area.width - width) / 2),
                                   area.y + static_cast<int32_t>((area.height - height) / 2),
                                   static_cast<int32_t>(width), static_cast<int32_t>(height)};
  platform::DrawImage(
      *context, *frame,
      {0, 0, static_cast<int32_t>(frame->width), static_cast<int32_t>(frame->height)}, target);
}

}  // namespace sgmmswin::internal
