// A control paints through an off-screen buffer: every paint starts on
// white in a memory context's first state with the control's font, whatever
// the paint before it (of this control or another, larger or smaller) left
// in the buffer, and a paint inside another paint does not draw into the
// outer one's buffer. A control that paints in place draws in its window's
// own context instead.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace sgctls {
namespace controlpaint_test {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

// What a paint found in its context before it drew.
struct SFound {
  uint32_t textColor = 0;
  uint32_t bkColor = 0;
  int bkMode = 0;
  int mapMode = 0;
  platform::Point viewportOrg;
  platform::Rect clipBox;
  const platform::Font* font = nullptr;
  uint32_t corner = 0;
};

class Painted : public controls::CControl {
 public:
  Painted(const platform::Rect& at,
          std::function<void(platform::DeviceContext&, const platform::Rect&)> paint,
          bool inPlace = false)
      : m_paint(std::move(paint)) {
    SetPaintsInPlace(inPlace);
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, at, platform::kNoWindow, 0);
  }
  std::vector<SFound> found;

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    SFound seen;
    seen.textColor = context.GetTextColor();
    seen.bkColor = context.GetBkColor();
    seen.bkMode = context.GetBkMode();
    seen.mapMode = context.GetMapMode();
    seen.viewportOrg = context.GetViewportOrg();
    context.GetClipBox(seen.clipBox);
    seen.font = context.GetFont().get();
    seen.corner = context.surface.At(static_cast<uint32_t>(client.right - 1),
                                     static_cast<uint32_t>(client.bottom - 1));
    found.push_back(seen);
    if (m_paint) m_paint(context, client);
  }

 private:
  std::function<void(platform::DeviceContext&, const platform::Rect&)> m_paint;
};

void Repaint(const controls::CControl& control) {
  platform::InvalidateRect(control.GetHandle(), nullptr, false);
  platform::UpdateWindow(control.GetHandle());
}

// The pixels of the control's client area that are not the colour (as the
// display shows it).
size_t CountOther(const controls::CControl& control, uint32_t color) {
  const platform::Image shown = platform::CaptureWindow(control.GetHandle());
  platform::Rect client;
  platform::GetClientRect(control.GetHandle(), client);
  const uint32_t pixel =
      0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  size_t other = 0;
  for (int32_t y = 0; y < client.bottom; ++y) {
    for (int32_t x = 0; x < client.right; ++x)
      other += shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != pixel;
  }
  return other;
}

TEST(ControlPaint, EveryPaintStartsOnWhiteInAFreshStateWithTheControlsFont) {
  // A paint that leaves everything changed: red pixels, colours, the
  // mapping, the clip and another font.
  const auto untidy = [](platform::DeviceContext& context, const platform::Rect& client) {
    context.FillRect(client, platform::Brush{platform::kBsSolid, kRed, 0});
    context.SetTextColor(kGreen);
    context.SetBkColor(kBlue);
    context.SetBkMode(platform::kTransparent);
    context.SetMapMode(platform::kMmAnisotropic);
    context.SetViewportOrg(7, 9);
    context.IntersectClipRect({0, 0, 3, 3});
    platform::LogFont request;
    request.faceName = u"DejaVu Sans";
    request.height = -30;
    context.SelectFont(platform::Font::Create(request, 96));
  };
  Painted large({0, 0, 300, 200}, untidy);
  Painted small({0, 0, 40, 30}, untidy);
  Painted tidy({0, 0, 120, 80}, nullptr);
  for (const Painted* each : {&large, &small, &tidy, &small, &tidy, &large, &tidy}) Repaint(*each);

  const platform::DeviceContext fresh(120, 80);
  platform::Rect client;
  platform::GetClientRect(tidy.GetHandle(), client);
  ASSERT_EQ(tidy.found.size(), 3u);
  for (const SFound& seen : tidy.found) {
    EXPECT_EQ(seen.corner, 0xFFFFFFFFu);
    EXPECT_EQ(seen.textColor, fresh.GetTextColor());
    EXPECT_EQ(seen.bkColor, fresh.GetBkColor());
    EXPECT_EQ(seen.bkMode, fresh.GetBkMode());
    EXPECT_EQ(seen.mapMode, fresh.GetMapMode());
    EXPECT_EQ(seen.viewportOrg, fresh.GetViewportOrg());
    EXPECT_EQ(seen.clipBox, client);
    EXPECT_EQ(seen.font, tidy.GetFont().get());
  }
  EXPECT_EQ(CountOther(tidy, 0xFFFFFF), 0u) << "a paint that draws nothing shows white";
}

TEST(ControlPaint, APaintInsideAnotherPaintDrawsInABufferOfItsOwn) {
  Painted inner({0, 0, 50, 50}, [](platform::DeviceContext& context, const platform::Rect& client) {
    context.FillRect({0, 0, client.right / 2, client.bottom},
                     platform::Brush{platform::kBsSolid, kGreen, 0});
  });
  Painted outer({0, 0, 80, 60},
                [&inner](platform::DeviceContext& context, const platform::Rect& client) {
                  context.FillRect({0, 0, client.right / 2, client.bottom},
                                   platform::Brush{platform::kBsSolid, kBlue, 0});
                  Repaint(inner);
                  context.FillRect({client.right / 2, 0, client.right, client.bottom},
                                   platform::Brush{platform::kBsSolid, kBlue, 0});
                });
  Repaint(outer);
  ASSERT_EQ(inner.found.size(), 1u);
  EXPECT_EQ(inner.found.front().corner, 0xFFFFFFFFu) << "the inner paint starts on white";
  EXPECT_EQ(CountOther(outer, kBlue), 0u);
  platform::Rect client;
  platform::GetClientRect(inner.GetHandle(), client);
  EXPECT_EQ(CountOther(inner, kGreen),
            static_cast<size_t>((client.right - client.right / 2) * client.bottom))
      << "the inner window's right half stays white";
}

// A control that paints in place draws into its window's own context: it
// finds there what the window showed before, only the area to paint
// changes, and the window shows what it drew.
TEST(ControlPaint, AControlPaintingInPlaceDrawsOnlyTheAreaToPaintInItsWindow) {
  uint32_t color = kGreen;
  Painted ground(
      {0, 0, 120, 80},
      [&color](platform::DeviceContext& context, const platform::Rect& client) {
        context.FillRect(client, platform::Brush{platform::kBsSolid, color, 0});
      },
      true);
  Repaint(ground);
  EXPECT_EQ(CountOther(ground, kGreen), 0u);

  color = kBlue;
  const platform::Rect part{0, 0, 60, 40};
  platform::InvalidateRect(ground.GetHandle(), &part, false);
  platform::UpdateWindow(ground.GetHandle());
  ASSERT_EQ(ground.found.size(), 2u);
  EXPECT_EQ(ground.found.back().corner, 0xFF00FF00u)
      << "what the window showed, not a fresh buffer's white";
  EXPECT_EQ(ground.found.back().clipBox, part);
  EXPECT_EQ(CountOther(ground, kGreen), size_t{60} * 40) << "only the area to paint turned blue";
  EXPECT_EQ(CountOther(ground, kBlue), size_t{120} * 80 - size_t{60} * 40);
}

}  // namespace controlpaint_test
}  // namespace sgctls
