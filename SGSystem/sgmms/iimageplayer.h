#pragma once
// The image players: a picture from a file or from a byte range of a program
// stream, shown in a window with a zoom factor, fit-to-window mode and
// scroll offsets (negative offsets are centring margins).

#include <cstdint>
#include <string>

#include "sggui/rect.h"
#include "sgutil/streams/istream.h"

namespace sggui {
class IGraphics;
class IWindow;
}  // namespace sggui

namespace sgmms {

struct SImageSize {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const SImageSize&, const SImageSize&) = default;
};

// In tenths of a printer's point.
struct SImageSizeInPoints {
  double width = 0;
  double height = 0;
};

class IImagePlayer {
 public:
  virtual ~IImagePlayer() = default;

  virtual bool IsLoaded() = 0;
  virtual void Close() = 0;
  // The window that shows the picture (not owned), or null.
  virtual void SetWindow(sggui::IWindow* window) = 0;
  // Draws into the rectangle: the whole picture, or the part the view state
  // shows.
  virtual void Draw(sggui::IGraphics* graphics, const sggui::CRect& rectangle, bool whole) = 0;
  virtual SImageSize GetImageSize() = 0;
  virtual SImageSizeInPoints GetImageSizeInPoints() = 0;
  virtual bool HasOption() = 0;
  virtual void Zoom(bool in) = 0;
  // Whether Zoom(false) would still make the picture smaller: it stops at
  // a floor of its own (for a shown picture one inch along the longer
  // side).
  virtual bool CanZoomOut() = 0;
  virtual void ResetZoom() = 0;
  virtual void SetFitToWindow(bool fit) = 0;
  virtual bool IsFitToWindow() = 0;
  virtual void SetScale(float scale) = 0;
  virtual float GetScale() = 0;
  virtual float GetZoomStep() = 0;
  virtual void SetScrollPosition(int32_t x, int32_t y) = 0;
  virtual void GetScrollPosition(int32_t& x, int32_t& y) = 0;
};

class IImageLinkPlayer : public virtual IImagePlayer {
 public:
  // The two values and the out flag have no effect.
  virtual bool Open(const std::u16string& path, int32_t first, int32_t second, bool& flag,
                    float scale, int32_t scrollX, int32_t scrollY, bool fit) = 0;
  virtual bool Open(const std::u16string& path, float scale, int32_t scrollX, int32_t scrollY,
                    bool fit) = 0;
};

class IImageStreamPlayer : public virtual IImagePlayer {
 public:
  virtual bool Open(sgutil::TIRStream<char>* stream, uint32_t offset, uint32_t length, float scale,
                    int32_t scrollX, int32_t scrollY, bool fit) = 0;
};

}  // namespace sgmms
