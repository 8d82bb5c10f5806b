/*
 * Keeps a status bar's part edges and texts and paints them. SetParts sets m_edges and m_parts to
 * the same length, and OnPaint relies on that when it uses one index for both. Rectangles are not
 * stored: GetPartRect works them out from the edges and the current client size, so a resized bar
 * needs no new SetParts. OnPaint then draws a part's text itself or hands the part to DrawPart.
 */
#include "sgctls/controls/statusbar.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

constexpr size_t kMaxStatusParts = 256;
// Inside a part: the sunken edge and a little air before the text.
constexpr int32_t kStatusTextInset = 4;

}  // namespace

bool CStatusBar::Create(platform::WindowHandle parent, uint32_t style, int32_t id) {
  if (!CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id)) return false;
  return true;
}

bool CStatusBar::SetParts(std::span<const int32_t> rightEdges) {
  if (GetHandle() == platform::kNoWindow) return false;
  // Edges past the limit are dropped, and the call still succeeds.
  const size_t count = std::min(rightEdges.size(), kMaxStatusParts);
  std::vector<int32_t> edges(rightEdges.begin(),
                             rightEdges.begin() + static_cast<std::ptrdiff_t>(count));
  if (edges.empty()) edges.push_back(-1);
  m_edges = std::move(edges);
  // Texts stay with their parts; new parts start empty.
  m_parts.resize(m_edges.size());
  Invalidate();
  return true;
}

bool CStatusBar::SetText(int32_t part, std::u16string_view text, uint32_t style) {
  if (part < 0 || static_cast<size_t>(part) >= m_parts.size()) return false;
  SPart& target = m_parts[static_cast<size_t>(part)];
  // Unchanged text and style cause no repaint. An owner-drawn part whose picture changed while
  // both stayed the same therefore needs its own Invalidate.
  if (target.text == text && target.style == style) return true;
  target.text = std::u16string(text);
  target.style = style;
  Invalidate();
  return true;
}

std::u16string CStatusBar::GetText(int32_t part) const {
  if (part < 0 || static_cast<size_t>(part) >= m_parts.size()) return {};
  return m_parts[static_cast<size_t>(part)].text;
}

uint32_t CStatusBar::GetTextStyle(int32_t part) const {
  if (part < 0 || static_cast<size_t>(part) >= m_parts.size()) return 0;
  return m_parts[static_cast<size_t>(part)].style;
}

platform::Rect CStatusBar::GetPartRect(int32_t part) const {
  if (part < 0 || static_cast<size_t>(part) >= m_edges.size()) return {};
  platform::Rect client{};
  if (GetHandle() != platform::kNoWindow) platform::GetClientRect(GetHandle(), client);
  const auto edgeOf = [&](size_t index) {
    const int32_t edge = m_edges[index];
    // A negative edge means the bar's right end, and edges beyond the client are cut to it.
    return edge < 0 ? client.right : std::min(edge, client.right);
  };
  const size_t index = static_cast<size_t>(part);
  // A part starts kPartSpacing after its left neighbour. With edges 100, 200, -1 and a client 300
  // wide, the parts span 0..100, 102..200 and 202..300.
  const int32_t left = index == 0 ? 0 : std::min(edgeOf(index - 1) + kPartSpacing, client.right);
  // Never left of the part's start, so edges out of order or a bar too narrow give a part of width
  // 0, which OnPaint skips.
  const int32_t right = std::max(left, edgeOf(index));
  return {left, std::min(kPartSpacing, client.bottom), right, client.bottom};
}

int32_t CStatusBar::GetIdealHeight() const {
  int32_t width = 0, height = 0;
  platform::DeviceContext context(1, 1);
  context.SelectFont(GetFont());
  context.GetTextExtentPoint(u"Wg", width, height);
  return height + 2 * kPartSpacing + 4;
}

// The bare text width. OnPaint keeps 4 pixels free on either side, so a part that should just hold
// a text 50 wide needs 58. Tabs are not split here as they are in OnPaint.
int32_t CStatusBar::MeasureText(std::u16string_view text) const {
  int32_t width = 0, height = 0;
  platform::DeviceContext context(1, 1);
  context.SelectFont(GetFont());
  context.GetTextExtentPoint(text, width, height);
  return width;
}

void CStatusBar::DrawPart(DrawItemStruct& record) {
  // SendMessage returns after the parent has handled it, so the record and its context, which live
  // in OnPaint, are valid for that call only. The receiver must not keep the pointer.
  platform::SendMessage(GetParentWindow(), platform::kWmDrawItem,
                        static_cast<platform::WParam>(record.ctlId),
                        reinterpret_cast<platform::LParam>(&record));
}

void CStatusBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorBtnFace));
  for (size_t i = 0; i < m_edges.size(); ++i) {
    const platform::Rect rect = GetPartRect(static_cast<int32_t>(i));
    if (rect.right <= rect.left) continue;
    DrawEdge(context, rect, true);
    const platform::Rect inside{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    if ((m_parts[i].style & kSbtOwnerDraw) != 0) {
      DrawItemStruct record;
      record.ctlType = 0;
      record.ctlId = static_cast<uint32_t>(GetId());
      record.itemId = static_cast<uint32_t>(i);
      record.context = &context;
      record.rect = inside;
      DrawPart(record);
      continue;
    }
    // Left, centre and right segments, split at the first two tabs.
    const std::u16string& text = m_parts[i].text;
    const size_t first = text.find(u'\t');
    // For "a\tb\tc" the tabs are at 1 and 3, giving "a", "b" and "c". With no tab the whole text
    // is the left segment; a third tab stays in the right one.
    const size_t second = first == std::u16string::npos ? first : text.find(u'\t', first + 1);
    const std::u16string_view whole(text);
    const std::u16string_view left = whole.substr(0, first);
    const std::u16string_view centre =
        first == std::u16string::npos
            ? std::u16string_view()
            : whole.substr(first + 1, second == std::u16string::npos ? std::u16string::npos
                                                                     : second - first - 1);
    const std::u16string_view right =
        second == std::u16string::npos ? std::u16string_view() : whole.substr(second + 1);
    const platform::Rect textRect{inside.left + kStatusTextInset - 2, inside.top,
                                  inside.right - kStatusTextInset + 2, inside.bottom};
    const uint32_t color = GetControlColor(kColorBtnText);
    // The three segments share one rectangle and differ in alignment alone; where long ones meet,
    // the later is drawn over the earlier.
    DrawTextLine(context, textRect, left, color, ETextAlign::kLeft, false);
    DrawTextLine(context, textRect, centre, color, ETextAlign::kCenter, false);
    DrawTextLine(context, textRect, right, color, ETextAlign::kRight, false);
  }
}

}  // namespace sgctls::controls
