/*
 * Keeps a row of text panes and draws them side by side in a status bar. The setters change the
 * stored panes and invalidate the window. Pane rectangles are not stored: Layout works them out
 * from the current client size, so a resize needs no bookkeeping here. OnPaint and GetItemRect
 * both take them from Layout and so agree on where a pane lies.
 */
#include "fenkctls/fenkstatusbar.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/window.h"

namespace fenkctls {
namespace {

namespace controls = sgctls::controls;

// Space between two panes and around the text of a pane.
constexpr int32_t kGap = 2;
constexpr int32_t kTextInset = 3;

}  // namespace

bool CFENKStatusBar::Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle,
                            int32_t id) {
  // Stored before the window is created, so that a paint during creation already sees it.
  m_barStyle = barStyle;
  return CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id);
}

void CFENKStatusBar::SetIndicators(std::span<const uint32_t> ids) {
  m_panes.clear();
  // New panes start with no text, width 0 and no stretch style, so they take up no room beyond
  // their gaps until SetPaneInfo is called.
  for (const uint32_t id : ids) m_panes.push_back({id, 0, 0, {}});
  Invalidate();
}

void CFENKStatusBar::SetPaneInfo(int32_t index, uint32_t id, uint32_t style, int32_t width) {
  if (index < 0 || index >= GetPaneCount()) return;
  SPane& pane = m_panes[static_cast<size_t>(index)];
  pane.id = id;
  pane.style = style;
  // A negative width would shrink the fixed sum in Layout and pull later panes back over earlier
  // ones.
  pane.width = std::max(width, 0);
  Invalidate();
}

void CFENKStatusBar::SetPaneText(int32_t index, std::u16string text) {
  if (index < 0 || index >= GetPaneCount()) return;
  m_panes[static_cast<size_t>(index)].text = std::move(text);
  Invalidate();
}

std::u16string CFENKStatusBar::GetPaneText(int32_t index) const {
  if (index < 0 || index >= GetPaneCount()) return {};
  return m_panes[static_cast<size_t>(index)].text;
}

std::vector<platform::Rect> CFENKStatusBar::Layout() const {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  int32_t fixed = 0;
  int32_t stretching = 0;
  for (const SPane& pane : m_panes) {
    if ((pane.style & kSbpsStretch) != 0) {
      ++stretching;
    } else {
      fixed += pane.width;
    }
  }
  const int32_t gaps = kGap * (GetPaneCount() + 1);
  // Example: a client width of 301 with a fixed pane of 50 and two stretching ones has gaps of 2 *
  // 4 = 8 and a spare of 243, so both stretching panes get 121 and one pixel stays unused at the
  // right.
  const int32_t spare = std::max(client.right - fixed - gaps, 0);
  std::vector<platform::Rect> rects;
  int32_t x = kGap;
  const int32_t top = (m_barStyle & kCbrsBorderTop) != 0 ? 2 : 1;
  for (const SPane& pane : m_panes) {
    // The division is reached only for a stretching pane, so stretching is at least 1 here.
    const int32_t width = (pane.style & kSbpsStretch) != 0 ? spare / stretching : pane.width;
    rects.push_back({x, top, x + width, std::max(client.bottom - 1, top)});
    x += width + kGap;
  }
  return rects;
}

platform::Rect CFENKStatusBar::GetItemRect(int32_t index) const {
  if (index < 0 || index >= GetPaneCount()) return {};
  return Layout()[static_cast<size_t>(index)];
}

void CFENKStatusBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  if ((m_barStyle & kCbrsBorderTop) != 0) {
    controls::FillSolid(context, {client.left, 0, client.right, 1},
                        controls::GetControlColor(controls::kColorBtnShadow));
  }
  const std::vector<platform::Rect> rects = Layout();
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const platform::Rect& rect = rects[i];
    if ((m_panes[i].style & kSbpsNoBorders) == 0) controls::DrawEdge(context, rect, true);
    const platform::Rect inside{rect.left + kTextInset, rect.top, rect.right - kTextInset,
                                rect.bottom};
    controls::DrawTextLine(context, inside, m_panes[i].text,
                           controls::GetControlColor(controls::kColorBtnText),
                           controls::ETextAlign::kLeft, true);
  }
}

}  // namespace fenkctls
