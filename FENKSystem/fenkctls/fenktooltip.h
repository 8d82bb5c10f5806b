#pragma once
// CFENKToolTip: a tool tip that shows FENK text about an item of a
// document near the pointer. It lays the text out in blocks of prepared
// text (one block per paragraph, or one flowing block), shows the
// continuation text in place of blocks that do not fit its height, sizes
// itself to the text and places itself beside the pointer inside the work
// area of the pointer's monitor. It is a top-level window that is never
// activated and that no window manager decorates.
//
// Created by its owner window and destroyed with it; layout failures of
// the prepared text propagate out of ShowTip. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sgctls/controls/control.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenkctls {

// Shows the tip whether or not its owner is in the active window.
inline constexpr uint32_t kTtsAlwaysTip = 0x01;

// The first index after the next block break from index on (0xFB68 or
// 0xFB93; a line break 0xFB72 answers its own index); -1 when none, also
// for an index of -1.
int32_t FindNextBreak(const fenk::CFENKString& text, int32_t index);

// Where a tip of the size goes for a pointer at the point: 8 pixels right
// of it and 18 below, moved left of the pointer when it passes the work
// area's right edge in the right half, cut at that edge in the left half,
// and lifted onto the work area's bottom edge. Never left of or above the
// work area. narrower is set when the tip must be laid out narrower than
// it is.
struct STipPlacement {
  platform::Rect rect{};
  bool narrower = false;
};
STipPlacement PlaceTip(platform::Point point, int32_t width, int32_t height,
                       const platform::Rect& workArea);

class CFENKToolTip : public sgctls::controls::CControl {
 public:
  // attributeChange may be empty. Sizes in layout units (723 an inch).
  CFENKToolTip(
      const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
      const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& deciderFactory,
      const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>& lineBreakFactory,
      const sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>& attributeChange,
      double size, double width, double maxHeight, int32_t alignment, bool singleBlock);
  ~CFENKToolTip() override;

  // The tip's window, hidden, owned by the owner; style takes kTtsAlwaysTip.
  bool Create(platform::WindowHandle owner, uint32_t style);

  void SetSize(double size);
  void SetFontInfoDeciderFactory(const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& factory);
  // The text shown in place of the blocks that do not fit.
  void SetContinuationText(const fenk::CFENKString& text);
  // The delay before a tip shows, in milliseconds (500 until set).
  uint32_t GetInitialDelay() const { return m_initialDelay; }
  void SetInitialDelay(uint32_t milliseconds) { m_initialDelay = milliseconds; }

  // Shows the text for the window (the browser window, which must be in the
  // active window unless the tip has kTtsAlwaysTip) near the screen point.
  void ShowTip(platform::WindowHandle window, const fenk::CFENKString& text, uint16_t language,
               platform::Point point, bool singleBlock);
  void HideTip();
  bool IsTipVisible() const;

  // Lays the text out in blocks of at most width, up to maxHeight (layout
  // units). Sets the results below.
  void LayoutText(const sggui::IGraphics& graphics, const fenk::CFENKString& text, double maxHeight,
                  double width);
  int32_t GetBlockCount() const { return static_cast<int32_t>(m_blocks.size()); }
  bool IsTruncated() const { return m_truncated; }
  int32_t GetTextWidthPixels() const { return m_pixelWidth; }
  int32_t GetTextHeightPixels() const { return m_pixelHeight; }
  // The margins around the text in pixels (left, top, right, bottom).
  platform::Rect GetTextMargins(const sggui::IGraphics& graphics) const;

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  struct SBlock {
    uint32_t start = 0;
    uint32_t count = 0;
    double height = 0;
  };
  void SetLanguage(uint16_t language, bool forced);
  void PrepareBlock(const sggui::IGraphics& graphics, fenk::CFENKPreparedText& line, uint32_t start,
                    double width) const;
  platform::Rect TipRect(const sggui::IGraphics& graphics, platform::Point topLeft) const;

  fenk::CFENKString m_text;
  fenk::CFENKString m_continuation;
  int32_t m_alignment;
  double m_size;
  double m_margin;
  double m_width;
  double m_maxHeight;
  double m_layoutWidth = 0;
  double m_textWidth = 0;
  double m_textHeight = 0;
  int32_t m_pixelWidth = 0;
  int32_t m_pixelHeight = 0;
  std::vector<SBlock> m_blocks;
  bool m_singleBlock;
  bool m_truncated = false;
  bool m_rightToLeft = false;
  uint16_t m_language = 0xFFFF;
  uint32_t m_initialDelay = 500;
  // Set by ShowTip, cleared when a paint has put the window back in place
  // once: a window manager that keeps changing the size must not make every
  // paint move the window again.
  bool m_mayMove = false;
  sgutil::TMngPointer<fenk::ITextPresentation> m_presentation;
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> m_deciderFactory;
  sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory> m_lineBreakFactory;
  sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange> m_attributeChange;
  sgutil::TMngPointer<fenk::IFontInfoDecider> m_decider;
  sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo> m_lineBreaks;
};

}  // namespace fenkctls
