/*
 * Measures FENK text, places a tip window beside the pointer and paints the text in it. ShowTip
 * drives the work: it picks the deciders of the language, lays the text out into blocks, has
 * PlaceTip choose a rectangle and, when that is too small, lays out again for the room there is.
 * LayoutText keeps the text, the width and where the blocks start, but not the prepared lines;
 * OnPaint prepares them again, so size, language and block mode must be the same in layout and
 * paint. ShowTip does nothing until Create has succeeded.
 */
#include "fenkctls/fenktooltip.h"

#include <algorithm>

#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/core/exception.h"

namespace fenkctls {
namespace {

namespace controls = sgctls::controls;

// The tip's own margin around the text, in pixels, beside the one that
// grows with the text size.
constexpr int32_t kTipMargin = 2;
// The tip's place relative to the pointer.
constexpr int32_t kPointerGapX = 8;
constexpr int32_t kPointerGapY = 18;
// Preparation modes: cut with the continuation text, break at word
// boundaries, cut.
constexpr int32_t kModeCut = 1;
constexpr int32_t kModeFlow = 3;
// Used for the continuation text itself, which gets no continuation of its own.
constexpr int32_t kModePlain = 0;
// Tool-tip colours, 0x00BBGGRR.
constexpr uint32_t kTipBackground = 0xE1FFFF;
constexpr uint32_t kTipFrame = 0x000000;

int32_t BorderX() { return platform::GetSystemMetrics(platform::kSmCxBorder); }
int32_t BorderY() { return platform::GetSystemMetrics(platform::kSmCyBorder); }

}  // namespace

// Codes 0xFB68 and 0xFB93 are stepped over while 0xFB72 is not: found at index 12, the first two
// give 13 and the last gives 12. The result can therefore equal the index passed in, so a loop
// built on this must ensure its own progress.
int32_t FindNextBreak(const fenk::CFENKString& text, int32_t index) {
  if (index < 0) return -1;
  for (size_t i = static_cast<size_t>(index); i < text.size(); ++i) {
    if (text[i] == 0xFB68 || text[i] == 0xFB93) return static_cast<int32_t>(i + 1);
    if (text[i] == 0xFB72) return static_cast<int32_t>(i);
  }
  return -1;
}

STipPlacement PlaceTip(platform::Point point, int32_t width, int32_t height,
                       const platform::Rect& workArea) {
  STipPlacement placement;
  int32_t left = point.x + kPointerGapX;
  int32_t right = left + width;
  if (right > workArea.right) {
    // The middle is counted from the work area's left edge, so it also holds for a monitor left of
    // the primary one: -1920 to 0 gives -960. In an area of 0 to 1000, a pointer at 400 and a
    // width of 700 give a left of 408, and the tip is cut to 408..1000.
    if (left < workArea.left + (workArea.right - workArea.left) / 2) {
      right = workArea.right;
      placement.narrower = true;
    } else {
      // In an area of 0 to 1000, a pointer at 900 and a width of 200 give 908..1108, so the tip
      // flips to 692..892.
      right = point.x - kPointerGapX;
      left = right - width;
    }
  }
  // Monitors left of or above the primary one have negative coordinates:
  // the tip stays on the pointer's work area, not on 0.
  if (left < workArea.left) {
    left = workArea.left;
    placement.narrower = true;
  }
  int32_t top = point.y + kPointerGapY;
  // A tip taller than the work area starts at its top and still runs past its bottom; ShowTip
  // checks for that and lays the text out again.
  if (top + height > workArea.bottom) top = std::max(workArea.bottom - height, workArea.top);
  // A right edge left of the corrected left edge would turn the rectangle inside out; it becomes
  // empty instead.
  placement.rect = {left, top, std::max(right, left), top + height};
  return placement;
}

CFENKToolTip::CFENKToolTip(
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
    const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& deciderFactory,
    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>& lineBreakFactory,
    const sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>& attributeChange,
    double size, double width, double maxHeight, int32_t alignment, bool singleBlock)
    : m_alignment(alignment),
      m_size(size),
      m_margin(size * 0.2),
      m_width(width),
      m_maxHeight(maxHeight),
      m_singleBlock(singleBlock),
      m_presentation(presentation),
      m_deciderFactory(deciderFactory),
      m_lineBreakFactory(lineBreakFactory),
      m_attributeChange(attributeChange) {}

CFENKToolTip::~CFENKToolTip() = default;

// The rectangle is a placeholder that ShowTip replaces. The style bits go to the window, from
// where ShowTip reads kTtsAlwaysTip back.
bool CFENKToolTip::Create(platform::WindowHandle owner, uint32_t style) {
  if (!CreateControl(platform::kWsExNoActivate, platform::kWsPopup | style, {0, 0, 1, 1}, owner,
                     0)) {
    return false;
  }
  platform::SetWindowRole(GetHandle(), platform::WindowRole::kToolTip);
  return true;
}

void CFENKToolTip::SetSize(double size) {
  m_size = size;
  m_margin = size * 0.2;
}

void CFENKToolTip::SetFontInfoDeciderFactory(
    const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& factory) {
  m_deciderFactory = factory;
  // The language is unchanged, so without the forced flag SetLanguage would return early and keep
  // the old decider. At 0xFFFF no language has been set yet, and the first layout makes the
  // decider.
  if (m_language != 0xFFFF) SetLanguage(m_language, true);
}

void CFENKToolTip::SetContinuationText(const fenk::CFENKString& text) { m_continuation = text; }

void CFENKToolTip::SetLanguage(uint16_t language, bool forced) {
  if (language == m_language && !forced) return;
  m_rightToLeft = false;
  try {
    fenk::ILanguagesInfo* languages = fenk::GetLanguagesInfo();
    // Text of no language the system has (the pictures of a set that
    // serves every language carry none) is laid out as the system's
    // first language: the deciders and the layout need a language of it.
    if (languages != nullptr && language >= languages->GetLanguageCount() &&
        languages->GetLanguageCount() > 0) {
      language = 0;
    }
    const auto info = languages != nullptr ? languages->GetLanguage(language)
                                           : sgutil::TMngPointer<fenk::ILanguage>();
    if (info.Get() != nullptr) {
      const auto script = fenk::GetScriptsInfo()->GetScript(info->GetScript());
      m_rightToLeft = script.Get() != nullptr && script->IsRightToLeft();
    }
  } catch (const sgutil::CException&) {
    // A language the system does not know reads left to right.
  }
  if (m_deciderFactory.Get() != nullptr) {
    m_decider = m_deciderFactory->CreateFontInfoDecider(language);
  }
  if (m_lineBreakFactory.Get() != nullptr) {
    m_lineBreaks = m_lineBreakFactory->CreateSuggestedLineBreakInfo(language);
  }
  // Holds the language after the fallback to 0, which is what the lines are prepared with. Written
  // last, so a factory that throws leaves the old value and the next call with the new language
  // tries again.
  m_language = language;
}

// Offers the whole rest of the text from start; the prepared line decides how much of it to take.
// Layout and paint both go through here, so that they pass the same arguments and break the text
// alike.
void CFENKToolTip::PrepareBlock(const sggui::IGraphics& graphics, fenk::CFENKPreparedText& line,
                                uint32_t start, double width) const {
  line.Prepare(graphics, m_size, m_text.data() + start,
               static_cast<uint32_t>(m_text.size()) - start, m_language, m_rightToLeft, m_decider,
               width, m_alignment, m_presentation.Get(), m_lineBreaks.Get(),
               m_attributeChange.Get(), m_singleBlock ? kModeFlow : kModeCut, m_continuation.data(),
               static_cast<uint32_t>(m_continuation.size()));
}

void CFENKToolTip::LayoutText(const sggui::IGraphics& graphics, const fenk::CFENKString& text,
                              double maxHeight, double width) {
  // Laid out before any tip was shown: the deciders for no language.
  if (m_decider.Get() == nullptr) SetLanguage(m_language, true);
  m_text = text;
  // Kept for OnPaint, which must prepare the lines at the width they were measured at.
  m_layoutWidth = width;
  m_blocks.clear();
  m_textWidth = 0;
  m_textHeight = 0;
  m_truncated = false;
  const auto length = static_cast<uint32_t>(m_text.size());
  uint32_t start = 0;
  while (start < length) {
    fenk::CFENKPreparedText line;
    PrepareBlock(graphics, line, start, width);
    const double height = line.GetLineHeight();
    // Example: with a maxHeight of 100 and blocks 40 high, the third would reach 120. The second
    // is then dropped, the height falls back to 40 and the height of the continuation text is
    // added after the loop.
    if (m_textHeight + height > maxHeight) {
      // The continuation text needs room: the last block that fitted makes
      // way for it. A first block that does not fit leaves no block.
      m_truncated = true;
      if (!m_blocks.empty()) {
        m_textHeight -= m_blocks.back().height;
        m_blocks.pop_back();
      }
      break;
    }
    const uint32_t taken = line.GetCodesTaken();
    // A line that takes nothing would repeat forever, and last would fall before start.
    if (taken == 0) break;
    m_blocks.push_back({start, taken, height});
    m_textHeight += height;
    m_textWidth = std::max(m_textWidth, line.GetUsedWidth());
    const uint32_t last = start + taken - 1;
    start += taken;
    if (!m_singleBlock) {
      // The rest of a paragraph that did not fit is left out; the next
      // block starts after the break, and never before what was taken.
      const int32_t next = FindNextBreak(m_text, static_cast<int32_t>(last));
      if (next < 0) break;
      // With last at 9, a 0xFB72 found there answers 9 again and last + 1 moves on to 10. One
      // found at 12 gives 12, so the next block begins with that code.
      start = std::max(static_cast<uint32_t>(next), last + 1);
    }
  }
  if (m_truncated) {
    fenk::CFENKPreparedText line;
    line.Prepare(graphics, m_size, m_continuation.data(),
                 static_cast<uint32_t>(m_continuation.size()), m_language, m_rightToLeft, m_decider,
                 width, m_alignment, m_presentation.Get(), m_lineBreaks.Get(),
                 m_attributeChange.Get(), kModePlain, nullptr, 0);
    m_textHeight += line.GetLineHeight();
    m_textWidth = std::max(m_textWidth, line.GetUsedWidth());
  }
  m_pixelWidth = graphics.PointsToPixelsX(m_textWidth);
  m_pixelHeight = graphics.PointsToPixelsY(m_textHeight);
}

platform::Rect CFENKToolTip::GetTextMargins(const sggui::IGraphics& graphics) const {
  const int32_t x = kTipMargin + graphics.PointsToPixelsX(m_margin);
  const int32_t y = kTipMargin + graphics.PointsToPixelsY(m_margin);
  return {x, y, x, y};
}

// Relies on the pixel sizes of the latest LayoutText. With text 200 pixels wide, borders of 1 and
// margins of 5, the tip is 200 + 2 + 10 = 212 wide.
platform::Rect CFENKToolTip::TipRect(const sggui::IGraphics& graphics,
                                     platform::Point topLeft) const {
  const platform::Rect margins = GetTextMargins(graphics);
  const int32_t width = m_pixelWidth + 2 * BorderX() + margins.left + margins.right;
  const int32_t height = m_pixelHeight + 2 * BorderY() + margins.top + margins.bottom;
  return {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
}

void CFENKToolTip::ShowTip(platform::WindowHandle window, const fenk::CFENKString& text,
                           uint16_t language, platform::Point point, bool singleBlock) {
  if (GetHandle() == platform::kNoWindow) return;
  const auto style =
      static_cast<uint32_t>(platform::GetWindowLongPtr(GetHandle(), platform::kGwlStyle));
  if ((style & kTtsAlwaysTip) == 0) {
    const platform::WindowHandle active = platform::GetForegroundWindow();
    if (active == platform::kNoWindow || window == platform::kNoWindow ||
        (window != active && !platform::IsChild(active, window))) {
      return;
    }
  }
  sggui::win32::CWin32Graphics graphics(GetHandle());
  SetLanguage(language, false);
  // Set before the layout, because LayoutText and PrepareBlock choose their mode by it.
  m_singleBlock = singleBlock;
  LayoutText(graphics, text, m_maxHeight, m_width);

  const platform::Rect margins = GetTextMargins(graphics);
  const sggui::CRect area = sggui::win32::GetWorkAreaAt({point.x, point.y});
  const platform::Rect workArea{area.x, area.y, area.x + area.width, area.y + area.height};
  // Taken at the origin, so that right and bottom are the tip's width and height.
  platform::Rect tip = TipRect(graphics, {0, 0});
  STipPlacement placement = PlaceTip(point, tip.right, tip.bottom, workArea);
  // The second layout is bound by the room in the chosen rectangle instead of by m_width and
  // m_maxHeight: 408..1000 with borders of 1 and margins of 5 leaves 592 - 2 - 10 = 580 pixels for
  // the text. The result is placed anew, since narrower text can be taller.
  if (placement.narrower || placement.rect.bottom > workArea.bottom) {
    const int32_t textWidth =
        placement.rect.right - placement.rect.left - 2 * BorderX() - margins.left - margins.right;
    const int32_t roomBelow =
        workArea.bottom - placement.rect.top - 2 * BorderY() - margins.top - margins.bottom;
    LayoutText(graphics, text, graphics.PixelsToPointsY(std::max(roomBelow, 0)),
               graphics.PixelsToPointsX(std::max(textWidth, 1)));
    tip = TipRect(graphics, {0, 0});
    placement = PlaceTip(point, tip.right, tip.bottom, workArea);
  }
  const platform::Rect& rect = placement.rect;
  // Set before the move, which may itself lead to a paint that reads it.
  m_mayMove = true;
  platform::MoveWindow(GetHandle(), rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, true);
  platform::ShowWindow(GetHandle(), platform::kSwShow);
}

void CFENKToolTip::HideTip() {
  if (GetHandle() != platform::kNoWindow) platform::ShowWindow(GetHandle(), platform::kSwHide);
}

bool CFENKToolTip::IsTipVisible() const {
  return GetHandle() != platform::kNoWindow && platform::IsWindowVisible(GetHandle());
}

void CFENKToolTip::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  sggui::win32::CWin32Graphics graphics(&context);
  platform::Rect window;
  platform::GetWindowRect(GetHandle(), window);
  const platform::Rect wanted = TipRect(graphics, {window.left, window.top});
  const bool mayMove = m_mayMove;
  // Cleared before the move below, since moving may bring on another paint; that later paint then
  // draws the text at the new size.
  m_mayMove = false;
  if (mayMove && (wanted.right != window.right || wanted.bottom != window.bottom)) {
    platform::MoveWindow(GetHandle(), wanted.left, wanted.top, wanted.right - wanted.left,
                         wanted.bottom - wanted.top, true);
    return;
  }
  controls::FillSolid(context, client, kTipBackground);
  controls::FrameRect(context, client, kTipFrame);
  graphics.SetForeground(sggui::CColor(0, 0, 0));
  const platform::Rect margins = GetTextMargins(graphics);
  const double x = graphics.PixelsToPointsX(BorderX() + margins.left);
  double y = graphics.PixelsToPointsY(BorderY() + margins.top);
  for (const SBlock& block : m_blocks) {
    fenk::CFENKPreparedText line;
    PrepareBlock(graphics, line, block.start, m_layoutWidth);
    line.Draw(graphics, x, y + line.GetAscent(), false);
    // Steps by the height measured in the layout, from which the window's size was also made.
    y += block.height;
  }
  // Here y stands below the last block kept, or at the top margin when no block fitted.
  if (m_truncated) {
    fenk::CFENKPreparedText line;
    line.Prepare(graphics, m_size, m_continuation.data(),
                 static_cast<uint32_t>(m_continuation.size()), m_language, m_rightToLeft, m_decider,
                 m_layoutWidth, m_alignment, m_presentation.Get(), m_lineBreaks.Get(),
                 m_attributeChange.Get(), kModePlain, nullptr, 0);
    line.Draw(graphics, x, y + line.GetAscent(), false);
  }
}

}  // namespace fenkctls
