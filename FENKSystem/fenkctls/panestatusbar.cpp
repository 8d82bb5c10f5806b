/*
 * Keeps a list of panes and computes their rectangles from it on demand; no rectangle is stored,
 * so painting, GetItemRect and the placing of hosted controls agree. Pane changes ask for a
 * repaint through Repaint, which m_redraw silences while InsertPane rebuilds the list. Hosted
 * controls are tied to a pane's id, not its index, so they find their pane again after an
 * insertion shifts it.
 */
#include "fenkctls/panestatusbar.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace fenkctls {
namespace {

namespace controls = sgctls::controls;

// Space around the text of a pane.
constexpr int32_t kPaneTextInset = 3;
// The width a new pane starts with.
constexpr int32_t kNewPaneWidth = 50;

// Switches the bar's repainting off and back on when it goes, whatever
// happens in between.
class CRedrawOff {
 public:
  explicit CRedrawOff(platform::WindowHandle bar) : m_bar(bar) {
    platform::SendMessage(m_bar, kWmSetRedraw, 0, 0);
  }
  // Runs on InsertPane's early return too, so a failed insertion does not leave the bar silenced.
  ~CRedrawOff() { platform::SendMessage(m_bar, kWmSetRedraw, 1, 0); }
  CRedrawOff(const CRedrawOff&) = delete;
  CRedrawOff& operator=(const CRedrawOff&) = delete;

 private:
  platform::WindowHandle m_bar;
};

}  // namespace

CPaneStatusBar::~CPaneStatusBar() {
  for (const SPaneControl& hosted : m_controls) {
    // A control that is not owned is only hidden. Its window may be gone already, but the object
    // is still asked for its handle, so it must be alive here.
    if (hosted.owned) {
      delete hosted.control;
    } else if (platform::IsWindow(hosted.control->GetHandle())) {
      platform::ShowWindow(hosted.control->GetHandle(), platform::kSwHide);
    }
  }
}

bool CPaneStatusBar::Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle,
                            int32_t id) {
  m_barStyle = barStyle;
  return CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id);
}

bool CPaneStatusBar::SetIndicators(std::span<const uint32_t> ids) {
  if (GetHandle() == platform::kNoWindow) return false;
  m_panes.clear();
  for (const uint32_t id : ids) m_panes.push_back({id, 0, 0, {}});
  Repaint();
  return true;
}

int32_t CPaneStatusBar::CommandToIndex(uint32_t id) const {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

bool CPaneStatusBar::GetPaneInfo(int32_t index, uint32_t& id, uint32_t& style,
                                 int32_t& width) const {
  if (index < 0 || index >= GetPaneCount()) return false;
  const SStatusBarPane& pane = m_panes[static_cast<size_t>(index)];
  id = pane.id;
  style = pane.style;
  width = pane.width;
  return true;
}

void CPaneStatusBar::SetPaneInfo(int32_t index, uint32_t id, uint32_t style, int32_t width) {
  if (index < 0 || index >= GetPaneCount()) return;
  SStatusBarPane& pane = m_panes[static_cast<size_t>(index)];
  pane.id = id;
  pane.style = style;
  // A negative width would make the next pane start to the left of this one.
  pane.width = std::max(width, 0);
  Repaint();
}

void CPaneStatusBar::SetPaneText(int32_t index, std::u16string text) {
  if (index < 0 || index >= GetPaneCount()) return;
  m_panes[static_cast<size_t>(index)].text = std::move(text);
  Repaint();
}

std::u16string CPaneStatusBar::GetPaneText(int32_t index) const {
  if (index < 0 || index >= GetPaneCount()) return {};
  return m_panes[static_cast<size_t>(index)].text;
}

bool CPaneStatusBar::GetPaneRecord(int32_t index, SStatusBarPane& pane) const {
  if (!GetPaneInfo(index, pane.id, pane.style, pane.width)) return false;
  pane.text = GetPaneText(index);
  return true;
}

void CPaneStatusBar::ResizePane(int32_t index, int32_t width) {
  uint32_t id = 0;
  uint32_t style = 0;
  int32_t old = 0;
  if (!GetPaneInfo(index, id, style, old)) return;
  SetPaneInfo(index, id, style, width);
}

bool CPaneStatusBar::InsertPane(int32_t position, uint32_t id) {
  std::vector<SStatusBarPane> panes;
  // SetIndicators wipes style, width and text, so every pane is saved first. The loop ends when
  // the number saved equals the pane count, the first index GetPaneRecord refuses.
  for (SStatusBarPane pane; GetPaneRecord(static_cast<int32_t>(panes.size()), pane);) {
    panes.push_back(pane);
  }
  const int32_t count = static_cast<int32_t>(panes.size());
  // With three panes, -4 becomes 0, 3 stays and appends, and 7 becomes 2. On an empty bar every
  // position ends as 0, which keeps the insert below in range.
  position = std::max(position, 0);
  // Past the end goes before the last pane, as the bars of earlier
  // versions did; exactly the count appends.
  if (position > count) position = std::max(count - 1, 0);
  // Checked before anything changes. CommandToIndex returns the first match, so a second pane with
  // the same id could not be found by it.
  if (CommandToIndex(id) != -1) return false;
  panes.insert(panes.begin() + position, SStatusBarPane{id, kNewPaneWidth, 0, {}});

  std::vector<uint32_t> ids;
  ids.reserve(panes.size());
  for (const SStatusBarPane& pane : panes) ids.push_back(pane.id);
  {
    // Lives only for this block: repainting must be on again before the controls are moved and the
    // bar is invalidated once for all the changes.
    const CRedrawOff quiet(GetHandle());
    // SetIndicators is virtual, so the number of panes is checked before they are filled in by
    // index.
    if (!SetIndicators(ids) || GetPaneCount() != static_cast<int32_t>(panes.size())) return false;
    for (size_t j = 0; j < panes.size(); ++j) {
      const int32_t index = static_cast<int32_t>(j);
      if (index == position) {
        ResizePane(index, kNewPaneWidth);
      } else {
        SetPaneInfo(index, panes[j].id, panes[j].style, panes[j].width);
      }
    }
    for (size_t j = 0; j < panes.size(); ++j) {
      SetPaneText(static_cast<int32_t>(j), panes[j].text);
    }
  }
  PositionPaneControls();
  Invalidate();
  return true;
}

void CPaneStatusBar::AddPaneControl(controls::CControl* control, uint32_t paneId, bool owned) {
  m_controls.push_back({control, paneId, owned});
  PositionPaneControls();
}

void CPaneStatusBar::PositionPaneControls() {
  for (const SPaneControl& hosted : m_controls) {
    const int32_t index = CommandToIndex(hosted.paneId);
    if (index < 0) continue;
    platform::Rect rect = GetItemRect(index);
    // A bordered pane from 2 to 52 and from 1 to 19 gives its control 4 to 50 and 3 to 17. In a
    // pane narrower than 4 the sides cross, and the width passed below is cut to 0.
    if ((m_panes[static_cast<size_t>(index)].style & kSbpsNoBorders) == 0) {
      rect.top += kVerticalBorder;
      rect.bottom -= kVerticalBorder;
      rect.left += kHorizontalBorder + kSpacing;
      rect.right -= kHorizontalBorder + kSpacing;
    }
    platform::MoveWindow(hosted.control->GetHandle(), rect.left, rect.top,
                         std::max(rect.right - rect.left, 0), std::max(rect.bottom - rect.top, 0),
                         true);
  }
}

std::vector<platform::Rect> CPaneStatusBar::Layout() const {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  int32_t fixed = 0;
  int32_t stretching = 0;
  for (const SStatusBarPane& pane : m_panes) {
    if ((pane.style & kSbpsStretch) != 0) {
      ++stretching;
    } else {
      fixed += pane.width;
    }
  }
  // There is one gap before each pane and one after the last. In a bar 200 wide, panes of 50,
  // stretching and 30 have gaps of 8 and spare 112, so they run 2 to 52, 54 to 166 and 168 to 198.
  const int32_t gaps = kHorizontalBorder * 2 + kSpacing * (GetPaneCount() + 1);
  const int32_t spare = std::max(client.right - fixed - gaps, 0);
  std::vector<platform::Rect> rects;
  int32_t x = kHorizontalBorder + kSpacing;
  const int32_t top = (m_barStyle & kCbrsBorderTop) != 0 ? 2 : 1;
  for (const SStatusBarPane& pane : m_panes) {
    // The division is reached only for a stretching pane, so the divisor is at least 1. Its
    // remainder stays unused: 113 shared by two gives 56 each.
    const int32_t width = (pane.style & kSbpsStretch) != 0 ? spare / stretching : pane.width;
    rects.push_back({x, top, x + width, std::max(client.bottom - 1, top)});
    x += width + kSpacing;
  }
  return rects;
}

platform::Rect CPaneStatusBar::GetItemRect(int32_t index) const {
  if (index < 0 || index >= GetPaneCount()) return {};
  return Layout()[static_cast<size_t>(index)];
}

void CPaneStatusBar::Repaint() {
  if (m_redraw) Invalidate();
}

platform::LResult CPaneStatusBar::WindowProc(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  if (message == kWmSetRedraw) {
    // Only the flag changes, and the message goes no further. Switching it on paints nothing by
    // itself, which is why InsertPane invalidates afterwards.
    m_redraw = wParam != 0;
    return 0;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

// Stretching panes change width with the bar and shift the panes after them, so the hosted
// controls must be moved again.
void CPaneStatusBar::OnSize(int32_t /*width*/, int32_t /*height*/) { PositionPaneControls(); }

void CPaneStatusBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  if ((m_barStyle & kCbrsBorderTop) != 0) {
    controls::FillSolid(context, {client.left, 0, client.right, 1},
                        controls::GetControlColor(controls::kColorBtnShadow));
  }
  const std::vector<platform::Rect> rects = Layout();
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const platform::Rect& rect = rects[i];
    if ((m_panes[i].style & kSbpsNoBorders) == 0) controls::DrawEdge(context, rect, true);
    const platform::Rect inside{rect.left + kPaneTextInset, rect.top, rect.right - kPaneTextInset,
                                rect.bottom};
    controls::DrawTextLine(context, inside, m_panes[i].text,
                           controls::GetControlColor(controls::kColorBtnText),
                           controls::ETextAlign::kLeft, true);
  }
}

}  // namespace fenkctls
