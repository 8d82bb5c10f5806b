#pragma once
// What the media players do with the window that shows their video: post
// the pipeline's notification message to it, and paint the latest frame into
// its client area, letter-boxed on black.

#include <cstdint>

#include "platform/media/mediapipeline.h"
#include "sggui/rect.h"

namespace sggui {
class IGraphics;
class IWindow;
}  // namespace sggui

namespace sgmmswin::internal {

// The message that tells the window that the player's pipeline has events.
inline constexpr uint32_t kGraphNotifyMessage = 0x400;

// Makes the pipeline post kGraphNotifyMessage to the window for each event;
// a null window stops the posting.
void NotifyWindow(platform::MediaPipeline& pipeline, sggui::IWindow* window);

// The window's drawable area, at (0, 0): its outer rectangle within its
// borders and shown scroll bars.
sggui::CRect ClientArea(const sggui::IWindow& window);

// Fills the video position (a client rectangle) with black and draws the
// latest frame into the largest part of it that keeps the frame's aspect
// ratio, centred.
void PaintVideo(const platform::MediaPipeline& pipeline, const sggui::CRect& position,
                sggui::IGraphics* graphics);

}  // namespace sgmmswin::internal
