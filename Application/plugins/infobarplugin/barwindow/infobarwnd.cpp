/*
 * Measures, draws and handles the mouse for the info bar. Layout is the one source of geometry:
 * for a given width it sets the line height, the line breaks, the text rectangle and the close
 * box. Height queries and painting both run it, and mouse clicks are tested against the box it
 * left behind. Line breaking has two steps: FittingCount measures how much text fits, then
 * LineLength moves the break to a suitable place. Hover and press state decide the colours, and a
 * change to either asks for a repaint.
 */
#include "infobarplugin/barwindow/infobarwnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace infobarplugin {

namespace {

using sgctls::controls::GetControlColor;

// The tooltip colours of the classic scheme, in place of system colours
// the platform does not keep.
constexpr int32_t kColorInfoBk = 24;
constexpr uint32_t kInfoBackground = 0xE1FFFF;  // 0x00BBGGRR: pale yellow

// Units that may end a line by themselves: CJK radicals and symbols, kana,
// bopomofo, compatibility forms, ideographs and full-width forms.
bool MayEndLine(char16_t unit) {
  // Hangul syllables and surrogate halves lie outside these ranges, so such text breaks at spaces
  // or is cut where the width ends.
  return (unit >= 0x2E80 && unit <= 0x2EFF) || (unit >= 0x2FF0 && unit <= 0x312F) ||
         (unit >= 0x3300 && unit <= 0x4DBF) || (unit >= 0x4E00 && unit <= 0x9FFF) ||
         (unit >= 0xF900 && unit <= 0xFAFF) || (unit >= 0xFE30 && unit <= 0xFE4F) ||
         (unit >= 0xFF00 && unit <= 0xFFEF);
}

}  // namespace

bool CInfoBarWnd::Create(platform::WindowHandle parent, const platform::Rect& rect, int32_t id) {
  return CreateControl(0, platform::kWsChild | platform::kWsVisible, rect, parent, id);
}

void CInfoBarWnd::SetText(const std::u16string& text) {
  m_text = text;
  // Laying out at once keeps the lines and rectangles in step with the text before the next paint.
  // Without a window the text is only stored.
  if (GetHandle() != platform::kNoWindow) {
    platform::Rect client;
    platform::GetClientRect(GetHandle(), client);
    GetBarHeight(client.right - client.left);
    Invalidate();
  }
}

std::size_t CInfoBarWnd::LineLength(std::u16string_view rest, std::size_t fitting) {
  // These two tests also keep the indexing below in range: past them, both rest[fitting - 1] and
  // rest[fitting] exist.
  if (fitting >= rest.size()) return rest.size();
  if (fitting == 0) return 0;
  const char16_t last = rest[fitting - 1];
  // The space is taken into this line so that the next one does not begin with it: "hello world"
  // with 5 fitting gives 6, and the next line starts at "world".
  if (last != u' ' && rest[fitting] == u' ') return fitting + 1;
  if (MayEndLine(last)) return fitting;
  // With 8 units of "hello world" fitting, the last space is at 5, so the line takes 6 and "world"
  // moves down whole. "abcdefgh" with 3 fitting has no space and is cut at 3.
  const std::size_t space = rest.substr(0, fitting).find_last_of(u' ');
  return space == std::u16string_view::npos ? fitting : space + 1;
}

// A binary search, which relies on a longer prefix never measuring narrower than a shorter one. It
// answers 0 when not even one unit fits.
std::size_t CInfoBarWnd::FittingCount(platform::DeviceContext& context, std::u16string_view rest,
                                      int32_t width) const {
  // The longest prefix whose extent stays within the width.
  std::size_t low = 0;
  std::size_t high = rest.size();
  while (low < high) {
    // Rounding up makes the search end: with low 3 and high 4 the middle is 4, whereas rounding
    // down would give 3 and low might never move.
    const std::size_t middle = low + (high - low + 1) / 2;
    int32_t extent = 0;
    int32_t height = 0;
    context.GetTextExtentPoint(rest.substr(0, middle), extent, height);
    if (extent <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// Replaces all geometry from the last call, so the results hold only for the width and text used
// most recently.
void CInfoBarWnd::Layout(platform::DeviceContext& context, int32_t width) {
  context.SelectFont(GetFont());
  int32_t extent = 0;
  context.GetTextExtentPoint(u"Ag", extent, m_lineHeight);
  // The 25 pixels are the left margin of 6 plus 19 at the right: a gap of 6, the close box of 7
  // and a margin of 6. At width 200 the text runs from 6 to 181 and the box from 187 to 194. A
  // very narrow bar gets 0, not a negative width.
  const int32_t textWidth = std::max(width - 25, 0);
  m_lines.clear();
  std::size_t start = 0;
  int32_t textHeight = 0;
  // Stops after two lines even when text remains; OnPaint gives that remainder to the last line.
  for (int line = 0; line < 2 && start < m_text.size(); ++line) {
    const std::u16string_view rest = std::u16string_view(m_text).substr(start);
    std::size_t length = LineLength(rest, FittingCount(context, rest, textWidth));
    // A line that holds nothing would hold nothing again: take one unit.
    if (length == 0) length = 1;
    m_lines.emplace_back(start, length);
    start += length;
    textHeight += m_lineHeight;
  }
  // An empty message has no lines but still gets one line's height, so the bar does not shrink to
  // its margins.
  textHeight = std::max(textHeight, std::abs(m_lineHeight));
  m_textRect = {kMargin, kMargin, width - 19, kMargin + textHeight};
  m_closeBox = {width - 13, kMargin, width - kMargin, kMargin + kCloseBoxSize};
}

int32_t CInfoBarWnd::GetBarHeight(int32_t width) {
  platform::DeviceContext context(1, 1);
  Layout(context, width);
  return m_textRect.bottom - m_textRect.top + 2 * kMargin;
}

void CInfoBarWnd::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  // The last layout may have been for another width, as GetBarHeight accepts any, so the lines and
  // the close box are worked out again for the area being painted.
  Layout(context, client.right - client.left);
  const bool highlighted = IsHighlighted();
  uint32_t background = GetControlColor(kColorInfoBk);
  // A colour of 0 is taken as not available, so a truly black tooltip background would be replaced
  // too. The highlight colour is chosen afterwards and does not pass through this test.
  if (background == 0) background = kInfoBackground;
  if (highlighted) background = GetControlColor(sgctls::controls::kColorHighlight);
  const uint32_t text = highlighted ? GetControlColor(sgctls::controls::kColorHighlightText)
                                    : GetControlColor(sgctls::controls::kColorWindowText);
  sgctls::controls::FillSolid(context, client, background);
  for (std::size_t line = 0; line < m_lines.size(); ++line) {
    const auto [start, length] = m_lines[line];
    const bool last = line + 1 == m_lines.size();
    // The last line shown takes the rest of the text and ends in "..."
    // when it does not fit.
    const std::u16string_view shown = last ? std::u16string_view(m_text).substr(start)
                                           : std::u16string_view(m_text).substr(start, length);
    const int32_t top = m_textRect.top + static_cast<int32_t>(line) * m_lineHeight;
    sgctls::controls::DrawTextLine(context,
                                   {m_textRect.left, top, m_textRect.right, top + m_lineHeight},
                                   shown, text, sgctls::controls::ETextAlign::kLeft, last);
  }
  // While pressed, the cross is drawn one pixel further right and down; the area that is tested
  // for clicks stays where it is.
  const int32_t shift = m_pressed ? 1 : 0;
  platform::Pen pen;
  pen.width = 2;
  pen.color = text;
  const platform::Pen previous = context.SelectPen(pen);
  const platform::Rect& box = m_closeBox;
  context.MoveTo(box.left + shift, box.top + shift);
  context.LineTo(box.right + shift, box.bottom + shift);
  context.MoveTo(box.right + shift, box.top + shift);
  context.LineTo(box.left + shift, box.bottom + shift);
  // The earlier pen goes back before the local one ends.
  context.SelectPen(previous);
}

void CInfoBarWnd::OnMouse(uint32_t message, platform::Point point, platform::WParam /*keys*/) {
  if (message == platform::kWmMouseMove) {
    // Only the first move after entering asks for the leave notice and a repaint; later moves
    // change nothing until the leave message clears the flag.
    if (!m_hover) {
      m_hover = true;
      TrackMouseLeave();
      Invalidate();
    }
  } else if (message == platform::kWmLButtonDown) {
    // Only a press inside the box arms the close; a press elsewhere on the bar is ignored.
    if (sgctls::controls::RectContains(m_closeBox, point)) {
      m_pressed = true;
      Invalidate();
    }
  } else if (message == platform::kWmLButtonUp) {
    // Worked out before the flag is cleared. A release outside the box cancels the click but still
    // repaints, to undo the pressed look.
    const bool close = m_pressed && sgctls::controls::RectContains(m_closeBox, point);
    m_pressed = false;
    Invalidate();
    if (close) {
      // The focus moves first, while the bar is still certain to exist and can name its parent.
      platform::SetFocus(GetParentWindow());
      // The listener may hide the bar: nothing of it is touched after.
      if (m_listener != nullptr) m_listener->CloseClicked();
    }
  }
}

platform::LResult CInfoBarWnd::WindowProc(uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam) {
  // Ends the hover that OnMouse began. A press still held keeps the bar highlighted, since
  // IsHighlighted looks at both flags.
  if (message == platform::kWmMouseLeave) {
    m_hover = false;
    Invalidate();
    return 0;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

}  // namespace infobarplugin
