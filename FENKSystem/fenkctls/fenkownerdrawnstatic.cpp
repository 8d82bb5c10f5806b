/*
 * Paints a static control's text with the document formatter, as wrapped lines or as one
 * vertically centred line. The setters store their value and most ask for a repaint; nothing is
 * formatted until OnPaint calls DrawItem, which prepares, colours and draws one line after
 * another. m_codeColors runs parallel to m_text, one entry per code, so colours are set after the
 * text.
 */
#include "fenkctls/fenkownerdrawnstatic.h"

#include <algorithm>

#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/textpresentations.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenkctls {
namespace {

namespace controls = sgctls::controls;

// Ten points in layout units.
constexpr double kDefaultTextSize = 10.0 * 723.0 / 72.0;
// Indexes into m_margins in the order top, left, bottom, right, which differs from the left, top,
// right, bottom of a platform Rect.
constexpr int32_t kInsetTop = 0;
constexpr int32_t kInsetLeft = 1;
constexpr int32_t kInsetBottom = 2;
constexpr int32_t kInsetRight = 3;

}  // namespace

// The black colours are only starting values: DrawItem replaces each one while its system colour
// flag is set.
CFENKOwnerDrawnStatic::CFENKOwnerDrawnStatic()
    : m_size(kDefaultTextSize),
      m_textColor(sggui::kStockBlack),
      m_backgroundColor(sggui::kStockBlack),
      m_decider(new fenk::CFontInfoDecider(0xFFFF)),
      m_presentation(new fenk::CFENKPreviewTextPresentation()) {}

CFENKOwnerDrawnStatic::~CFENKOwnerDrawnStatic() = default;

void CFENKOwnerDrawnStatic::Repaint() {
  // Without a window there is nothing to invalidate, so the setters may be called before one
  // exists.
  if (GetHandle() != platform::kNoWindow) platform::InvalidateRect(GetHandle(), nullptr, true);
}

void CFENKOwnerDrawnStatic::SetText(const fenk::CFENKString& text) {
  m_text = text;
  // Old colours are dropped with the old text. The sizes must match, because DrawItem indexes this
  // array by text position.
  m_codeColors.assign(m_text.size(), {});
  Repaint();
}

void CFENKOwnerDrawnStatic::SetTextSize(double size) {
  m_size = size;
  Repaint();
}

void CFENKOwnerDrawnStatic::SetTextColor(const sggui::CColor& color) {
  m_textColor = color;
  // With the flag still set, DrawItem would overwrite the chosen colour at the next paint.
  // SetBackgroundColor clears its own flag for the same reason.
  m_systemTextColor = false;
  Repaint();
}

void CFENKOwnerDrawnStatic::SetBackgroundColor(const sggui::CColor& color) {
  m_backgroundColor = color;
  m_systemBackgroundColor = false;
  Repaint();
}

void CFENKOwnerDrawnStatic::SetAlignment(int32_t alignment) {
  m_alignment = alignment;
  Repaint();
}

void CFENKOwnerDrawnStatic::SetSingleLine(bool singleLine) { m_singleLine = singleLine; }

void CFENKOwnerDrawnStatic::SetFontInfoDecider(
    const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider) {
  m_decider = decider;
  Repaint();
}

// Colours the codes from first up to first + count, cut to the text. With 10 codes, first -2 and
// count 5 colour 0 to 2, and first 8 and count 5 colour 8 and 9. A negative count colours nothing,
// and null colors give the codes back the plain text colour.
void CFENKOwnerDrawnStatic::SetCodeColors(int32_t first, int32_t count,
                                          const sgutil::TMngPointer<sggui::CColorPair>& colors) {
  // A negative first code, or one whose end passes the int range, must not
  // reach outside the array.
  const int64_t begin = std::max<int64_t>(first, 0);
  const int64_t end = std::min<int64_t>(int64_t{first} + std::max<int64_t>(count, 0),
                                        static_cast<int64_t>(m_codeColors.size()));
  for (int64_t i = begin; i < end; ++i) m_codeColors[static_cast<size_t>(i)] = colors;
  Repaint();
}

void CFENKOwnerDrawnStatic::DrawItem(sggui::IGraphics& graphics, const platform::Rect& item) {
  // System colours are fetched at each draw, so a changed scheme shows at the next paint.
  if (m_systemTextColor) {
    m_textColor =
        sggui::CColor::FromPlatformColor(controls::GetControlColor(controls::kColorWindowText));
  }
  graphics.SetForeground(m_textColor);
  const auto exStyle =
      static_cast<uint32_t>(platform::GetWindowLongPtr(GetHandle(), platform::kGwlExStyle));
  // A transparent control leaves what is already behind it and draws only the text.
  if ((exStyle & platform::kWsExTransparent) == 0) {
    if (m_systemBackgroundColor) {
      m_backgroundColor =
          sggui::CColor::FromPlatformColor(controls::GetControlColor(controls::kColorBtnFace));
    }
    graphics.SetBackground(m_backgroundColor);
    graphics.FillSolidRectangle(
        sggui::CRect(item.left, item.top, item.right - item.left, item.bottom - item.top),
        m_backgroundColor);
  }

  const int32_t available =
      (item.right - item.left) - m_margins[kInsetLeft] - m_margins[kInsetRight];
  int32_t y = m_margins[kInsetTop];
  uint32_t start = 0;
  const auto length = static_cast<uint32_t>(m_text.size());
  // Each pass offers the formatter all the remaining text and moves on by what it took: of 30
  // codes, a first line taking 18 leaves 12 for the second.
  while (start < length) {
    fenk::CFENKPreparedText line;
    line.Prepare(graphics, m_size, m_text.data() + start, length - start, m_language, false,
                 m_decider, graphics.PixelsToPointsX(available), m_alignment, m_presentation.Get(),
                 nullptr, nullptr, 0, nullptr, 0);
    const uint32_t taken = line.GetCodesTaken();
    // A control narrower than one character: nothing more fits.
    if (taken == 0) break;
    for (uint32_t i = 0; i < taken; ++i) {
      // The line counts its codes from 0, the colour array from the start of the text, hence start
      // + i.
      const auto& colors = m_codeColors[start + i];
      if (colors.Get() != nullptr) line.SetItemColors(i, 1, *colors);
    }
    const int32_t lineHeight = graphics.PointsToPixelsY(line.GetLineHeight());
    if (m_singleLine) y = (item.bottom - item.top - lineHeight) / 2;
    // Draw takes the baseline in points, so the ascent is added to the line's top in pixels and
    // the sum converted.
    line.Draw(graphics, graphics.PixelsToPointsX(item.left + m_margins[kInsetLeft]),
              graphics.PixelsToPointsY(item.top + y + graphics.PointsToPixelsY(line.GetAscent())),
              false);
    // Text beyond the first line is not drawn in this mode.
    if (m_singleLine) break;
    start += taken;
    y += lineHeight;
  }
}

void CFENKOwnerDrawnStatic::OnPaint(platform::DeviceContext& context,
                                    const platform::Rect& client) {
  // Wraps the paint's device context for this call only.
  sggui::win32::CWin32Graphics graphics(&context);
  DrawItem(graphics, client);
}

}  // namespace fenkctls
