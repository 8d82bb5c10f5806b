#pragma once
// CBitmapSlider: a slider drawn from pictures: a channel stretched over the
// control and a thumb placed at the position, each with an optional active
// variant (the channel's left of the thumb, the thumb while dragged) and an
// optional colour drawn as transparent. Horizontal or vertical; moves with
// the mouse and the keys and posts its position to its parent (the control
// id as wParam, the position as lParam): kSliderMoving while the thumb is
// dragged, kSliderMoved when a drag ends or a key moved it.

#include <cstdint>
#include <optional>

#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

namespace sgctls {

inline constexpr uint32_t kSliderMoving = 10449;
inline constexpr uint32_t kSliderMoved = 10450;
// As transparent colour: the colour of the picture's pixel at (x, y).
inline constexpr uint32_t kTransparentFromPixel = 0xFF000000;

class CBitmapSlider : public controls::CControl {
 public:
  bool Create(platform::WindowHandle parent, int32_t id, const platform::Rect& rect, bool vertical);

  void SetRange(int32_t minimum, int32_t maximum, bool redraw = false);
  void SetRangeMin(int32_t value, bool redraw = false);
  void SetRangeMax(int32_t value, bool redraw = false);
  int32_t GetRangeMin() const { return m_minimum; }
  int32_t GetRangeMax() const { return m_maximum; }
  // Limited to the maximum, then to the minimum.
  void SetPos(int32_t position);
  int32_t GetPos() const { return m_position; }
  void SetPageSize(int32_t size) { m_page = size; }
  void SetMargin(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetVertical(bool vertical);
  // Disabling during a drag ends it.
  void Enable(bool enable);
  void DrawFocusRect(bool draw, bool redraw = false);

  // No bitmap unloads the set (true). A picture without pixels fails
  // (false), as does an active variant without pixels; transparentColor is
  // 0x00RRGGBB or kTransparentFromPixel (then the pixel at x, y).
  bool SetBitmapChannel(const platform::Image* bitmap, const platform::Image* active,
                        bool transparent, uint32_t transparentColor, int32_t x = 0, int32_t y = 0);
  bool SetBitmapThumb(const platform::Image* bitmap, const platform::Image* active,
                      bool transparent, uint32_t transparentColor, int32_t x = 0, int32_t y = 0);

  // The thumb centre of a position and the position of a thumb centre, in
  // client pixels along the slider's direction.
  int32_t PositionToPixel(int32_t position) const;
  int32_t PixelToPosition(int32_t pixel) const;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnSize(int32_t width, int32_t height) override;

 private:
  struct BitmapSet {
    platform::Image bitmap;
    std::optional<platform::Image> active;
    bool transparent = false;
    bool loaded = false;
  };
  static bool Load(BitmapSet& set, const platform::Image* bitmap, const platform::Image* active,
                   bool transparent, uint32_t transparentColor, int32_t x, int32_t y);
  void Notify(uint32_t message);
  int32_t Span() const;
  int32_t FirstMargin() const;
  int32_t ThumbSize() const;

  platform::Rect m_client{};
  int32_t m_maximum = 100;
  int32_t m_minimum = 0;
  int32_t m_position = 0;
  int32_t m_page = 20;
  int32_t m_channelWidth = 0;
  int32_t m_channelHeight = 0;
  int32_t m_thumbWidth = 0;
  int32_t m_thumbHeight = 0;
  int32_t m_marginLeft = 0;
  int32_t m_marginRight = 0;
  int32_t m_marginTop = 0;
  int32_t m_marginBottom = 0;
  int32_t m_grabOffset = 0;
  bool m_vertical = false;
  bool m_dragging = false;
  bool m_focused = false;
  bool m_drawFocusRect = true;
  bool m_enabled = true;
  BitmapSet m_channel;
  BitmapSet m_thumb;
};

}  // namespace sgctls
