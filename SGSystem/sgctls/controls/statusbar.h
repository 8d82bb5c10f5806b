#pragma once
// CStatusBar: the bar along the bottom of a frame, cut into parts given by
// their right edges. A part's text is split at tabs: what comes before the
// first tab is left-aligned, after one tab centred, after two tabs right-
// aligned. A part set with kSbtOwnerDraw shows no text: the bar asks for it
// to be drawn (DrawPart, by default WM_DRAWITEM to the parent with the
// part's index as item id). Lifetime as CControl. User-interface thread
// only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls::controls {

// Text style of a part: drawn by its owner.
inline constexpr uint32_t kSbtOwnerDraw = 0x1000;

class CStatusBar : public CControl {
 public:
  // A child of the parent (kWsChild is added to style), as high as its font
  // needs.
  bool Create(platform::WindowHandle parent, uint32_t style, int32_t id);

  // The parts' right edges in client pixels, left to right; -1 stretches a
  // part to the right end of the bar. At most 256 parts; an empty list
  // leaves one part over the whole bar. False without a window.
  bool SetParts(std::span<const int32_t> rightEdges);
  // The right edges as set (one part of -1 before any SetParts).
  std::vector<int32_t> GetParts() const { return m_edges; }
  int32_t GetPartCount() const { return static_cast<int32_t>(m_edges.size()); }
  // False for a part out of range. Style takes kSbtOwnerDraw.
  bool SetText(int32_t part, std::u16string_view text, uint32_t style);
  // Empty for a part out of range.
  std::u16string GetText(int32_t part) const;
  uint32_t GetTextStyle(int32_t part) const;
  // The part's rectangle in the bar; empty for a part out of range.
  platform::Rect GetPartRect(int32_t part) const;
  // The height the bar asks for in a frame's layout.
  int32_t GetIdealHeight() const;
  // The width of the text in the bar's font.
  virtual int32_t MeasureText(std::u16string_view text) const;

  static constexpr int32_t kPartSpacing = 2;

 protected:
  // An owner-drawn part is to be drawn: the record carries the part index
  // as item id, the bar's id, the context and the part's rectangle.
  virtual void DrawPart(DrawItemStruct& record);
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  struct SPart {
    std::u16string text;
    uint32_t style = 0;
  };
  std::vector<int32_t> m_edges{-1};
  std::vector<SPart> m_parts{SPart{}};
};

}  // namespace sgctls::controls
