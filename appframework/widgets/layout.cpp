/*
 * Measures child windows and lines them up in one row or column that fills a composite.
 * CFillLayout gets the visible children, asks ComputeChildSize for each one's preferred size and
 * makes every cell as large as the largest. Layout ignores those preferences and shares out the
 * client area evenly. Nested composites are measured through their own ComputeSize, so a
 * measurement can run down a whole tree.
 */
#include "appframework/widgets/layout.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appframework/win32/win32composite.h"
#include "platform/devicecontext.h"
#include "platform/font.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace appframework {

namespace {

// Gives the direct children in window order, which is also the order they are laid out in. Hidden
// ones are left out and take up no space.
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
  // Aliasing an empty shared_ptr gives a pointer that owns nothing, so dropping it never deletes
  // the window's font.
  if (font != nullptr) context->SelectFont(std::shared_ptr<const platform::Font>(std::shared_ptr<const platform::Font>{}, font));
  int32_t width = 0;
  int32_t height = 0;
  context->GetTextExtentPoint(platform::GetWindowText(window), width, height);
  platform::ReleaseDC(window, context);
  return {width, height};
}

}  // namespace

bool CLayout::FlushCache(ext::win32::CWin32Composite&) { return false; }

// A hint of -1 means no constraint. Buttons ignore hints, static texts take them as they are, and
// a window class not handled here measures 0 by 0.
sggui::CSize ComputeChildSize(platform::WindowHandle child, int32_t widthHint, int32_t heightHint,
                              bool changed) {
  const std::u16string className = platform::GetClassName(child);
  if (className == u"Button") {
    const sggui::CSize text = TextExtent(child);
    return {text.cx + 12, text.cy + 8};
  }
  if (className == u"Static") {
    sggui::CSize size = TextExtent(child);
    if (widthHint != -1) size.cx = widthHint;
    if (heightHint != -1) size.cy = heightHint;
    return size;
  }
  if (className == u"msctls_progress32") {
    sggui::CSize size{100, 22};
    // Hints can only shrink the bar: a width hint of 60 gives 60, one of 150 leaves 100.
    if (widthHint != -1 && widthHint < size.cx) size.cx = widthHint;
    if (heightHint != -1 && heightHint < size.cy) size.cy = heightHint;
    return size;
  }
  if (className == u"SGCanvasWindowClass") {
    auto* composite =
        dynamic_cast<ext::win32::CWin32Composite*>(sggui::win32::CWin32ScrollCanvas::FromWindow(child));
    if (composite != nullptr) return composite->ComputeSize(widthHint, heightHint, changed);
  }
  return {};
}

sggui::CSize CFillLayout::ComputeSize(ext::win32::CWin32Composite& composite, int32_t widthHint,
                                      int32_t heightHint, bool changed) {
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  // Without visible children the size is 0 by 0, margins not included.
  if (children.empty()) return {};
  int32_t largestWidth = 0;
  int32_t largestHeight = 0;
  for (platform::WindowHandle child : children) {
    const sggui::CSize size = ComputeChildSize(child, widthHint, heightHint, changed);
    largestWidth = std::max(largestWidth, size.cx);
    largestHeight = std::max(largestHeight, size.cy);
  }
  const auto n = static_cast<int32_t>(children.size());
  if (type == kLayoutHorizontal) {
    return {n * largestWidth + spacing * (n - 1) + 2 * marginWidth,
            largestHeight + 2 * marginHeight};
  }
  return {largestWidth + 2 * marginWidth,
          n * largestHeight + spacing * (n - 1) + 2 * marginHeight};
}

void CFillLayout::Layout(ext::win32::CWin32Composite& composite, bool changed) {
  const sggui::CRect client = composite.GetClientArea();
  // Only the client size is compared. After children are added, shown or hidden at the same size,
  // the caller must pass changed as true or the old placement stays.
  if (!changed && client.width == m_cachedWidth && client.height == m_cachedHeight) return;
  const std::vector<platform::WindowHandle> children = VisibleChildren(composite);
  const auto n = static_cast<int32_t>(children.size());
  if (n > 0) {
    const bool horizontal = type == kLayoutHorizontal;
    const int32_t along = horizontal ? client.width - 2 * marginWidth
                                     : client.height - 2 * marginHeight;
    // Never a negative extent, however small the client is.
    const int32_t available = std::max(along - spacing * (n - 1), 0);
    const int32_t across = std::max(horizontal ? client.height - 2 * marginHeight
                                               : client.width - 2 * marginWidth,
                                    0);
    int32_t position = horizontal ? marginWidth : marginHeight;
    for (int32_t index = 0; index < n; ++index) {
      // The first children each take one pixel of the remainder, so the row ends exactly at the
      // margin. With width 100, margin 2, spacing 5 and three children, 86 pixels are shared as
      // 29, 29 and 28, at positions 2, 36 and 70.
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
  m_cachedWidth = client.width;
  m_cachedHeight = client.height;
}

}  // namespace appframework
