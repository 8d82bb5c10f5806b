/*
 * Animates a band by copying columns from a prepared gradient, darkest in its middle and fading
 * towards both ends. Step moves m_offset, the band's dark head, and reverses the sign of m_step at
 * either edge. OnPaint then takes the gradient's left half as the tail of a head moving right, and
 * its right half for one moving left. The gradient is built at the first paint and again once
 * WindowProc has marked it stale.
 */
#include "sgctls/busygradientbar.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

constexpr uintptr_t kTimerId = 1;
constexpr uint32_t kTimerPeriodMs = 100;
constexpr int32_t kShades = 64;

int32_t Component(uint32_t color, int shift) {
  return static_cast<int32_t>((color >> shift) & 0xFF);
}

}  // namespace

CSGBusyGradientBar::CSGBusyGradientBar(int32_t stepsPerSweep, bool ownTimer)
    : m_ownTimer(ownTimer), m_stepsPerSweep(std::max(stepsPerSweep, 1)) {}

// Done here, while OnDestroy still reaches this class's override; from the base destructor it no
// longer would.
CSGBusyGradientBar::~CSGBusyGradientBar() { DestroyControl(); }

bool CSGBusyGradientBar::Create(platform::WindowHandle parent, int32_t id) {
  return CreateControl(0, platform::kWsChild | platform::kWsVisible, {}, parent, id);
}

void CSGBusyGradientBar::OnCreate() {
  if (m_ownTimer) m_timer = platform::SetTimer(GetHandle(), kTimerId, kTimerPeriodMs, nullptr);
}

void CSGBusyGradientBar::OnDestroy() {
  if (m_ownTimer && m_timer != 0) platform::KillTimer(GetHandle(), kTimerId);
  m_timer = 0;
  m_gradient.reset();
  m_gradientReady = false;
}

void CSGBusyGradientBar::OnTimer(uintptr_t id) {
  if (id == kTimerId) Step();
}

void CSGBusyGradientBar::Step() {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const int32_t width = client.right - client.left;
  if (!m_running) {
    m_offset = 1;
    m_running = true;
    m_firstSweep = true;
    // Width 200 in 20 steps gives 10: the offset runs 1, 11, 21 up to 191, then 200, and turns
    // back to 190. A bar narrower than its step count would get 0 and stand still, hence the
    // minimum of one pixel.
    m_step = width / m_stepsPerSweep;
    if (m_step == 0 && width > 0) m_step = 1;
  } else {
    m_offset += m_step;
    if (m_offset >= width || m_offset <= 0) {
      m_offset = m_offset >= width ? width : 0;
      m_firstSweep = false;
      m_step = -m_step;
    }
  }
  // Leaves out the two pixels of sunken edge, which do not change between steps.
  const platform::Rect inner{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
  if (GetHandle() != platform::kNoWindow) {
    platform::InvalidateRect(GetHandle(), &inner, true);
    Update();
  }
}

void CSGBusyGradientBar::Stop() {
  // While the bar's own timer runs, its next tick starts a new run through Step; StopAnimation
  // prevents that.
  m_running = false;
  Invalidate();
  Update();
}

void CSGBusyGradientBar::Reset() {
  m_running = false;
  m_offset = 0;
}

void CSGBusyGradientBar::StopAnimation() {
  Stop();
  if (m_ownTimer && m_timer != 0 && GetHandle() != platform::kNoWindow) {
    platform::KillTimer(GetHandle(), kTimerId);
    m_timer = 0;
  }
}

platform::LResult CSGBusyGradientBar::WindowProc(uint32_t message, platform::WParam wParam,
                                                 platform::LParam lParam) {
  if (message == platform::kWmSize || message == controls::kWmSettingChange) {
    const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
    m_gradientReady = false;
    Invalidate();
    Update();
    return result;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

void CSGBusyGradientBar::BuildGradient(const platform::Rect& client) {
  // Set even when the area is too small for a gradient, so that painting does not try again until
  // the size or the settings change.
  m_gradientReady = true;
  m_gradient.reset();
  m_gradientWidth = 0;
  if (client.IsEmpty()) return;
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  m_gradientWidth = width * 3 / 4;
  if (m_gradientWidth <= 0) return;
  ++m_gradientBuilds;
  m_gradient = std::make_unique<platform::DeviceContext>(2 * m_gradientWidth, height);
  const uint32_t shadow = controls::GetControlColor(controls::kColorBtnShadow);
  const uint32_t face = controls::GetControlColor(controls::kColorBtnFace);
  int32_t raised[3], faces[3], increments[3];
  int32_t largest = 0;
  for (int c = 0; c < 3; ++c) largest = std::max(largest, Component(shadow, 8 * c));
  for (int c = 0; c < 3; ++c) {
    raised[c] = std::max(Component(shadow, 8 * c), largest / 3);
    faces[c] = Component(face, 8 * c);
    increments[c] = raised[c] / kShades;
  }
  uint32_t shades[kShades];
  for (int32_t i = 0; i < kShades; ++i) {
    uint32_t color = 0;
    for (int c = 0; c < 3; ++c) {
      // A shadow channel of 160 has an increment of 2, so shade 20 is 160 + 40 + 5 = 205. The
      // limit stops the ramp at the face colour and keeps each channel within its 8 bits.
      const int32_t value = std::min(raised[c] + i * increments[c] + i / 4, faces[c]);
      color |= static_cast<uint32_t>(value) << (8 * c);
    }
    shades[i] = color;
  }
  controls::FillSolid(*m_gradient, {0, 0, 2 * m_gradientWidth, height}, face);
  const int32_t w = m_gradientWidth;
  for (int32_t x = 0; x < 2 * w; ++x) {
    const int32_t shade = x < w ? (w - x) * 63 / w : (x - w) * 63 / w;
    controls::FillSolid(*m_gradient, {x, 0, x + 1, height}, shades[shade]);
  }
}

void CSGBusyGradientBar::CopyColumns(platform::DeviceContext& context, const platform::Rect& client,
                                     int32_t x, int32_t sourceX, int32_t width) const {
  if (!m_gradient || width <= 0) return;
  // The band's head runs over the whole width, past the gradient's three
  // quarters, so both ends are clipped here.
  if (sourceX < 0) {
    // The target moves along with the source: a start of -30 at x 0 becomes column 0 at x 30.
    x -= sourceX;
    width += sourceX;
    sourceX = 0;
  }
  width = std::min(width, 2 * m_gradientWidth - sourceX);
  if (x < client.left) {
    sourceX += client.left - x;
    width -= client.left - x;
    x = client.left;
  }
  width = std::min(width, client.right - x);
  if (width <= 0) return;
  context.BitBlt(x, client.top, width, client.bottom - client.top, m_gradient.get(), sourceX, 0,
                 platform::kSrcCopy);
}

void CSGBusyGradientBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  if (!m_gradientReady) BuildGradient(client);
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  const int32_t w = m_gradientWidth;
  if (m_running && m_step >= 0) {
    // With width 200, w 150 and offset 40, columns 110 to 150 go to 0 to 40, the darkest at the
    // head. After a turn the old tail still slides left to meet the head: columns 230 to 300 go to
    // 40 to 110. It is gone once the offset reaches w / 2.
    CopyColumns(context, client, client.left, w - m_offset, m_offset);
    if (!m_firstSweep) CopyColumns(context, client, m_offset, w + 2 * m_offset, w - 2 * m_offset);
  } else if (m_running) {
    // The mirror case: c is the head's distance from the right edge, and the old tail slides right
    // to meet it.
    const int32_t c = client.right - m_offset - client.left;
    CopyColumns(context, client, m_offset, w, c);
    if (!m_firstSweep) CopyColumns(context, client, m_offset + 2 * c - w, 0, w - 2 * c);
  }
  // Drawn last, because the band covers the full height and would paint over the edge.
  controls::DrawEdge(context, client, true);
}

}  // namespace sgctls
