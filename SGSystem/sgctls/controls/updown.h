#pragma once
// CUpDown: a pair of arrows that step a number within a range, shown in a
// buddy window (an edit beside it) as decimal text. A click on the upper
// half or the Up key steps towards the range's high end, the lower half or
// Down towards its low end (a range given high below low runs the other
// way), and stops at the ends. Before a step the parent receives
// WM_NOTIFY kUdnDeltaPos (SNmUpDown: the position and the step) and may
// refuse it by answering non-zero; after it, the buddy shows the new
// position. GetPos reads the buddy's text back, so what the user typed
// there counts; a text that is no number in the range is reported as an
// error and the last good position kept.

#include <cstdint>

#include "sgctls/controls/control.h"

namespace sgctls::controls {

// Up-down messages. kUdmSetRange packs the high end in lParam's low word
// and the low end in its high word (signed 16 bits); kUdmGetPos answers the
// position in the low word and non-zero in the high word when the buddy's
// text is no number in the range. The 32-bit forms take wParam low, lParam
// high, and kUdmGetPos32 writes the error flag through lParam when given.
inline constexpr uint32_t kUdmSetRange = platform::kWmUser + 101;
inline constexpr uint32_t kUdmGetRange = platform::kWmUser + 102;
inline constexpr uint32_t kUdmSetPos = platform::kWmUser + 103;
inline constexpr uint32_t kUdmGetPos = platform::kWmUser + 104;
inline constexpr uint32_t kUdmSetBuddy = platform::kWmUser + 105;
inline constexpr uint32_t kUdmGetBuddy = platform::kWmUser + 106;
inline constexpr uint32_t kUdmSetRange32 = platform::kWmUser + 111;
inline constexpr uint32_t kUdmSetPos32 = platform::kWmUser + 113;
inline constexpr uint32_t kUdmGetPos32 = platform::kWmUser + 114;

inline constexpr int32_t kUdnDeltaPos = -722;

struct SNmUpDown {
  NmHdr header;
  int32_t position = 0;
  int32_t delta = 0;
};

class CUpDown : public CControl {
 public:
  void SetRange(int32_t low, int32_t high);
  int32_t GetLow() const { return m_low; }
  int32_t GetHigh() const { return m_high; }
  // Kept within the range; the buddy shows it. Returns the previous one.
  int32_t SetPos(int32_t position);
  // The buddy's number when it is one within the range (it becomes the
  // position), else the last position with error set.
  int32_t GetPos(bool* error = nullptr);
  void SetBuddy(platform::WindowHandle buddy);
  platform::WindowHandle GetBuddy() const { return m_buddy; }

  // What a user's click on an arrow does: +1 up, -1 down.
  void Step(int32_t direction);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;

 private:
  void ShowInBuddy();

  int32_t m_low = 0;
  int32_t m_high = 100;
  int32_t m_position = 0;
  int32_t m_pressed = 0;  // the arrow held down: +1, -1 or 0
  platform::WindowHandle m_buddy = platform::kNoWindow;
};

}  // namespace sgctls::controls
