/*
 * Measures and places the visible children of a composite in three ways: equal shares, a row or
 * column by preferred size, and a row that keeps present sizes. Measuring goes through
 * ComputeChildSize, which can descend into nested composites; placing moves the windows one after
 * another along the main axis. Each Layout remembers the client size it last handled and returns
 * early when it is the same, so a caller that adds, hides or resizes children or alters a setting
 * must pass changed.
 */
#include "appframework/nativewindow/layout.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appframework/nativewindow/win32composite.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"

namespace appframework {

namespace {

// The list is complete before a caller moves anything. Only the child's own visible style counts,
// so children of a composite that is itself still hidden are included; a composite without a
// native window gives an empty list.
std::vector<platform::WindowHandle> VisibleChildren(ext::win32::CWin32Composite& composite) {
  std::vector<platform::WindowHandle> children;
  const platform::WindowHandle parent = composite.GetHWND();
  if (parent == platform::kNoWindow) return children;
  for (platform::WindowHandle child = platform::GetWindow(parent, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    if ((platform::GetWindowLongPtr(child, platform::kGwlStyle) & platform::kWsVisible) != 0) {
      children.push_back(child);
    }
  }
  return children;
}

constexpr uint32_t kLayoutWmGetFont = 0x0031;

// The window's text in the font it reports (none selected when it reports
// none); the window keeps its font alive.
sggui::CSize TextExtent(platform::WindowHandle window) {
  const auto* font = reinterpret_cast<const platform::Font*>(
      platform::SendMessage(window, kLayoutWmGetFont, 0, 0));
  platform::DeviceContext* context = platform::GetDC(window);
  if (context == nullptr) return {};
  // The shared pointer is built with an empty owner, so it points at the font without owning it
  // and its release does not delete the window's font.
  if (font != nullptr)
    context->SelectFont(
        std::shared_ptr<const platform::Font>(std::shared_ptr<const platform::Font>{}, font));
  int32_t width = 0;
  int32_t height = 0;
  context->GetTextExtentPoint(platform::GetWindowText(window), width, height);
  // The context is given back only after the text is measured; the early return above has none to
  // give back.
  platform::ReleaseDC(window, context);
  return {width, height};
}

}  // namespace

bool CLayout::FlushCache(ext::win32::CWin32Composite&) { return false; }

sggui::CSize ComputeChildSize(platform::WindowHandle child, int32_t widthHint, int32_t heightHint,
                              bool changed) {
  const std::u16string className = platform::GetClassName(child);
  if (className == u"Button") {
    // Hints play no part for a button: text of 40 × 13 gives 52 × 21 whatever the caller offers.
    const sggui::CSize text = TextExtent(child);
    return {text.cx + 12, text.cy + 8};
  }
  if (className == u"Static") {
    sggui::CSize size = TextExtent(child);
    // A hint wins in both directions: text 80 wide becomes 50 with a hint of 50 and 120 with a
    // hint of 120. The height is not recalculated for a narrower width.
    if (widthHint != -1) size.cx = widthHint;
    if (heightHint != -1) size.cy = heightHint;
    return size;
  }
  if (className == u"msctls_progress32") {
    sggui::CSize size{100, 22};
    // Here a hint can only shrink: 60 gives a width of 60, while 200 leaves it at 100.
    if (widthHint != -1 && widthHint < size.cx) size.cx = widthHint;
    if (heightHint != -1 && heightHint < size.cy) size.cy = heightHint;
    return size;
  }
  // The program's own controls share one window class: asked by kind.
  if (const sgctls::controls::CControl* control = sgctls::controls::CControl::FromHandle(child)) {
    // These branches repeat the rules of the native classes above, so a change to a padding or
    // default size has to be made in both places.
    if (dynamic_cast<const sgctls::controls::CButton*>(control) != nullptr) {
      const sggui::CSize text = TextExtent(child);
      return {text.cx + 12, text.cy + 8};
    }
    if (dynamic_cast<const sgctls::controls::CStaticText*>(control) != nullptr) {
      sggui::CSize size = TextExtent(child);
      if (widthHint != -1) size.cx = widthHint;
      if (heightHint != -1) size.cy = heightHint;
      return size;
    }
    if (dynamic_cast<const sgctls::controls::CProgressBar*>(control) != nullptr) {
      sggui::CSize size{100, 22};
      if (widthHint != -1 && widthHint < size.cx) size.cx = widthHint;
      if (heightHint != -1 && heightHint < size.cy) size.cy = heightHint;
      return size;
    }
  }
  if (className == u"SGCanvasWindowClass") {
    // The cast gives null for a canvas that is not a composite, which then falls through to the
    // empty size. For a composite the hints and changed are handed down as they came.
    auto* composite = dynamic_cast<ext::win32::CWin32Composite*>(
        sggui::win32::CWin32ScrollCanvas::FromWindow(child));
    if (composite != nullptr) return composite->ComputeSize(widthHint, heightHint, changed);
  }
  return {};
}

sggui::CSize CFillLayout::ComputeSize(ext::win32::CWin32Composite& composite, int32_t widthHint,
                                      int32_t heightHint, bool changed) {
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  // Without visible children the margins are not counted either.
  if (children.empty()) return {};
  int32_t largestWidth = 0;
  int32_t largestHeight = 0;
  for (platform::WindowHandle child : children) {
    const sggui::CSize size = ComputeChildSize(child, widthHint, heightHint, changed);
    largestWidth = std::max(largestWidth, size.cx);
    largestHeight = std::max(largestHeight, size.cy);
  }
  const auto n = static_cast<int32_t>(children.size());
  // Three children whose largest sides are 50 and 20, with spacing 4 and both margins 2, give 3 *
  // 50 + 4 * 2 + 2 * 2 = 162 by 24 in a row, and 54 by 72 in a column.
  if (type == kLayoutHorizontal) {
    return {n * largestWidth + spacing * (n - 1) + 2 * marginWidth,
            largestHeight + 2 * marginHeight};
  }
  return {largestWidth + 2 * marginWidth, n * largestHeight + spacing * (n - 1) + 2 * marginHeight};
}

void CFillLayout::Layout(ext::win32::CWin32Composite& composite, bool changed) {
  const sggui::CRect client = composite.GetClientArea();
  // The cached sides start at -1, which no real client size matches, so the first call does the
  // work even without changed.
  if (!changed && client.width == m_cachedWidth && client.height == m_cachedHeight) return;
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  const auto n = static_cast<int32_t>(children.size());
  // Also keeps the divisions by n below from dividing by zero.
  if (n > 0) {
    const bool horizontal = type == kLayoutHorizontal;
    const int32_t along =
        horizontal ? client.width - 2 * marginWidth : client.height - 2 * marginHeight;
    // Never a negative extent, however small the client is.
    const int32_t available = std::max(along - spacing * (n - 1), 0);
    const int32_t across =
        std::max(horizontal ? client.height - 2 * marginHeight : client.width - 2 * marginWidth, 0);
    int32_t position = horizontal ? marginWidth : marginHeight;
    for (int32_t index = 0; index < n; ++index) {
      // Sharing out the remainder makes the children end exactly at the far margin. A width of 108
      // with three children, spacing 2 and no margin leaves 104: extents 35, 35 and 34 at
      // positions 0, 37 and 74, ending at 108.
      const int32_t extent = available / n + (index < available % n ? 1 : 0);
      const auto child = children[static_cast<size_t>(index)];
      if (horizontal) {
        platform::MoveWindow(child, position, marginHeight, extent, across, true);
      } else {
        platform::MoveWindow(child, marginWidth, position, across, extent, true);
      }
      position += extent + spacing;
    }
  }
  // Stored even when there was no child to place, so a child added later at the same client size
  // needs changed.
  m_cachedWidth = client.width;
  m_cachedHeight = client.height;
}

namespace {

// The child's present size, from its rectangle.
sggui::CSize CurrentSize(platform::WindowHandle child) {
  // The rectangle's position is of no use here; only its differences are taken. A failed call
  // counts as an empty size.
  platform::Rect rect;
  if (!platform::GetWindowRect(child, rect)) return {};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

sggui::CSize CRowLayout::ComputeSize(ext::win32::CWin32Composite& composite, int32_t, int32_t,
                                     bool changed) {
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  if (children.empty()) return {};
  const auto n = static_cast<int32_t>(children.size());
  int32_t sumWidth = 0;
  int32_t sumHeight = 0;
  int32_t largestWidth = 0;
  int32_t largestHeight = 0;
  for (platform::WindowHandle child : children) {
    // The composite's own hints are ignored and each child is asked for its free size, as Layout
    // does, so measuring and placing agree along the row.
    const sggui::CSize size = ComputeChildSize(child, -1, -1, changed);
    sumWidth += size.cx;
    sumHeight += size.cy;
    largestWidth = std::max(largestWidth, size.cx);
    largestHeight = std::max(largestHeight, size.cy);
  }
  if (type == kLayoutHorizontal) {
    // Widths 40, 60 and 50 with spacing 3 and no margin give 150 + 6 = 156 packed, and 3 * 60 + 6
    // = 186 unpacked. The fill setting does not affect the size asked for.
    const int32_t along = pack ? sumWidth : n * largestWidth;
    return {along + spacing * (n - 1) + 2 * marginWidth, largestHeight + 2 * marginHeight};
  }
  const int32_t along = pack ? sumHeight : n * largestHeight;
  return {largestWidth + 2 * marginWidth, along + spacing * (n - 1) + 2 * marginHeight};
}

void CRowLayout::Layout(ext::win32::CWin32Composite& composite, bool changed) {
  const sggui::CRect client = composite.GetClientArea();
  if (!changed && client.width == m_cachedWidth && client.height == m_cachedHeight) return;
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  std::vector<sggui::CSize> preferred;
  int32_t largestWidth = 0;
  int32_t largestHeight = 0;
  for (platform::WindowHandle child : children) {
    // All children are measured before the first is moved, because an unpacked row needs the
    // largest size for its very first child.
    preferred.push_back(ComputeChildSize(child, -1, -1, changed));
    largestWidth = std::max(largestWidth, preferred.back().cx);
    largestHeight = std::max(largestHeight, preferred.back().cy);
  }
  const bool horizontal = type == kLayoutHorizontal;
  int32_t position = horizontal ? marginWidth : marginHeight;
  for (size_t index = 0; index < children.size(); ++index) {
    const platform::WindowHandle child = children[index];
    if (horizontal) {
      // With widths 40 and 60, spacing 3 and margin 5, packed children start at 5 and 48; unpacked
      // ones are both 60 wide and start at 5 and 68.
      const int32_t width = pack ? preferred[index].cx : largestWidth;
      // Unpacked children keep their present height; packed ones take
      // their preferred height.
      const int32_t height = fill ? client.height - 2 * marginHeight
                                  : (pack ? preferred[index].cy : CurrentSize(child).cy);
      // With fill, margins larger than the client would make the height negative; it becomes 0
      // instead. The position along the row has no limit, so children can be placed beyond the
      // client's edge.
      platform::MoveWindow(child, position, marginHeight, width, std::max(height, 0), true);
      position += width + spacing;
    } else {
      const int32_t height = pack ? preferred[index].cy : largestHeight;
      const int32_t width = fill ? client.width - 2 * marginWidth : CurrentSize(child).cx;
      platform::MoveWindow(child, marginWidth, position, std::max(width, 0), height, true);
      position += height + spacing;
    }
  }
  m_cachedWidth = client.width;
  m_cachedHeight = client.height;
}

namespace internal {

sggui::CSize CFixedSizeFlowLayout::ComputeSize(ext::win32::CWin32Composite&, int32_t, int32_t,
                                               bool) {
  return {};
}

void CFixedSizeFlowLayout::Layout(ext::win32::CWin32Composite& composite, bool changed) {
  const sggui::CRect client = composite.GetClientArea();
  if (!changed && client.width == m_cachedWidth && client.height == m_cachedHeight) return;
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  // Any other orientation moves nothing, yet the client size is still remembered below.
  if (!children.empty() && type == kLayoutHorizontal) {
    const int32_t available = std::max(client.width - 2 * marginWidth, 0);
    int32_t x = marginWidth;
    if (alignToEnd) {
      int32_t total = 0;
      for (platform::WindowHandle child : children) total += CurrentSize(child).cx + spacing;
      // The loop adds a spacing after each child, one too many: widths 30 and 40 with spacing 3
      // sum to 76, and 73 is what the row really takes.
      if (total > 0) total -= spacing;
      x = available - total;
    }
    for (platform::WindowHandle child : children) {
      // Read from the window itself, so a height once set by fill becomes the present height and
      // stays when fill is switched off.
      const sggui::CSize size = CurrentSize(child);
      const int32_t height = fill ? std::max(client.height - 2 * marginHeight, 0) : size.cy;
      platform::MoveWindow(child, x, marginHeight, size.cx, height, true);
      x += size.cx + spacing;
    }
  }
  m_cachedWidth = client.width;
  m_cachedHeight = client.height;
}

}  // namespace internal

}  // namespace appframework
