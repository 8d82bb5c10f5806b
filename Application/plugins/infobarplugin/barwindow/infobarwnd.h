#pragma once
// CInfoBarWnd: the info bar's window, a thin child that shows one message
// in at most two lines (the second ending in "..." when the text goes on)
// in the tooltip colours, with a 7 x 7 close box at its right. The bar is
// highlighted while the mouse is over it; a click that starts and ends in
// the close box tells the listener. Its height follows its width
// (GetBarHeight). User-interface thread only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sgctls/controls/control.h"

namespace infobarplugin {

class CInfoBarWnd : public sgctls::controls::CControl {
 public:
  class IEventListener {
   public:
    virtual ~IEventListener() = default;
    virtual void CloseClicked() = 0;
  };

  // Room around the text and the close box, in pixels.
  static constexpr int32_t kMargin = 6;
  static constexpr int32_t kCloseBoxSize = 7;

  // A visible child over the rectangle; false when it cannot be made.
  bool Create(platform::WindowHandle parent, const platform::Rect& rect, int32_t id);

  void SetListener(IEventListener* listener) { m_listener = listener; }
  void SetText(const std::u16string& text);
  const std::u16string& GetText() const { return m_text; }

  // Lays the text out for the width and answers the bar's height: the text
  // height (at least one line) plus twice the margin.
  int32_t GetBarHeight(int32_t width);
  const platform::Rect& GetTextRect() const { return m_textRect; }
  const platform::Rect& GetCloseBox() const { return m_closeBox; }
  // The (start, length) of the lines shown, after GetBarHeight.
  const std::vector<std::pair<std::size_t, std::size_t>>& GetLines() const { return m_lines; }
  bool IsHighlighted() const { return m_hover || m_pressed; }

  // How many units of rest a line takes when `fitting` of them fit its
  // width: the whole rest when it fits; one more when the fitting part ends
  // a word right before a space; as many as fit when the last one may end
  // a line by itself (an ideograph, kana, a full-width form) or none fit;
  // else up to and with the last space of the fitting part, or as many as
  // fit when there is none (the word is cut).
  static std::size_t LineLength(std::u16string_view rest, std::size_t fitting);

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  // The units of the text from start that fit the width.
  std::size_t FittingCount(platform::DeviceContext& context, std::u16string_view rest,
                           int32_t width) const;
  void Layout(platform::DeviceContext& context, int32_t width);

  std::u16string m_text;
  platform::Rect m_textRect{};
  platform::Rect m_closeBox{};
  std::vector<std::pair<std::size_t, std::size_t>> m_lines;
  int32_t m_lineHeight = 0;
  IEventListener* m_listener = nullptr;
  bool m_hover = false;
  bool m_pressed = false;
};

}  // namespace infobarplugin
