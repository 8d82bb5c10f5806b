#include "appframework/layout/layoutpartsash.h"

#include <algorithm>
#include <cstdint>

#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/layout/layouttree.h"
#include "platform/windows/screen.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

namespace {

constexpr int32_t kSashDefaultLimit = 50;
constexpr int32_t kSashStyleSideBySide = 0x200;

int32_t SashNarrow(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A size from the start of the node; sizes not yet bounded by a layout may
// lie beyond the int range, and the window ignores a place off its area.
int32_t SashCoordinate(int32_t size, int32_t start) { return SashNarrow(int64_t{size} + start); }

}  // namespace

bool CLayoutPartSash::CSashWnd::OnCommandReflect(uint32_t code) {
  if (code != sgctls::kSplitterMoved) return false;
  m_sash->DragEnded(GetPosition());
  return true;
}

CLayoutPartSash::CLayoutPartSash(CLayoutTreeNode* node, platform::WindowHandle parentWindow)
    : m_node(node), m_parentWindow(parentWindow), m_window(this) {}

CLayoutPartSash::~CLayoutPartSash() = default;

bool CLayoutPartSash::IsHorizontalBar() const { return !m_node->IsSideBySide(); }

int32_t CLayoutPartSash::Start() const { return m_node->IsSideBySide() ? m_bounds.x : m_bounds.y; }

void CLayoutPartSash::CreateSashWindow(platform::WindowHandle parent) {
  if (m_window.GetHandle() != platform::kNoWindow) return;
  if (!m_window.CreateHidden(parent, kSashWindowId)) {
    throw sgutil::CException(u"layoutpartsash", __LINE__);
  }
  m_window.Configure(IsHorizontalBar(), 0, 0, sgctls::CSGSplitterWnd::kAdjustNone);
}

void CLayoutPartSash::SetVisible(bool visible) {
  if (visible) {
    if (m_window.GetHandle() == platform::kNoWindow) CreateSashWindow(m_parentWindow);
    platform::ShowWindow(m_window.GetHandle(), platform::kSwShow);
    m_window.MoveTo(SashCoordinate(m_firstSize, Start()));
  } else if (m_window.GetHandle() != platform::kNoWindow) {
    platform::ShowWindow(m_window.GetHandle(), platform::kSwHide);
  }
  m_visible = visible;
}

void CLayoutPartSash::SetBounds(const sggui::CRect& bounds) {
  if (m_window.GetHandle() != platform::kNoWindow) {
    m_window.SetArea({bounds.x, bounds.y, bounds.x + bounds.width, bounds.y + bounds.height});
  }
  m_bounds = bounds;
}

void CLayoutPartSash::SetSizes(int32_t first, int32_t second) {
  m_firstSize = first;
  m_secondSize = second;
  if (m_visible && m_window.GetHandle() != platform::kNoWindow)
    m_window.MoveTo(SashCoordinate(first, Start()));
}

void CLayoutPartSash::SetLimits(int32_t minFirst, int32_t minSecond) {
  const int32_t first =
      (minFirst == -1 ? kSashDefaultLimit : minFirst) + m_window.GetBarThickness();
  const int32_t second = minSecond == -1 ? kSashDefaultLimit : minSecond;
  m_window.Configure(IsHorizontalBar(), first, second, sgctls::CSGSplitterWnd::kAdjustNone);
}

int32_t CLayoutPartSash::GetThickness() {
  return GetLayoutPresentationFactory()->GetSashSize(m_node->IsSideBySide() ? kSashStyleSideBySide
                                                                            : kSashHorizontal);
}

void CLayoutPartSash::DragEnded(int32_t position) {
  // The bar's position is in the parent's coordinates, like the node's
  // rectangle; a bar dropped beyond either end gives that side all.
  // Sizes restored from a saved layout are kept as they came until the
  // node has an extent: add them wide.
  const int64_t total = std::max<int64_t>(int64_t{m_firstSize} + m_secondSize, 0);
  const int64_t first = std::clamp<int64_t>(int64_t{position} - Start(), 0, total);
  m_node->SetSashSizes(SashNarrow(first), SashNarrow(total - first));
}

}  // namespace appframework::internal
