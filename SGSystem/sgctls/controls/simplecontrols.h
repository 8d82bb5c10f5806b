#pragma once
// The plain controls that dialogs are made of: static text, a static
// picture, a push button, a check box, a radio button and a progress bar.

#include <cstdint>

#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {

// One line of text (WM_SETTEXT changes it), left-aligned, cut with "...".
class CStaticText : public CControl {
 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
};

// A picture drawn at its own size in the top left corner; nothing without one.
class CStaticImage : public CControl {
 public:
  void SetImage(platform::Image image);

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  platform::Image m_image;
};

// WM_COMMAND code of a click.
inline constexpr uint32_t kBnClicked = 0;

// A push button: a left click released over it, Space or Enter sends
// WM_COMMAND with kBnClicked to the parent.
class CButton : public CControl {
 public:
  void SetDefault(bool isDefault);
  bool IsDefault() const { return m_default; }
  // What a user's click does.
  void Click();

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override { Invalidate(); }
  void OnKillFocus() override { Invalidate(); }
  bool IsPressed() const { return m_pressed; }
  // Ends a press without a click (the capture is released).
  void CancelPress();

 private:
  bool m_pressed = false;
  bool m_default = false;
};

// Check box messages and states.
inline constexpr uint32_t kBmGetCheck = 0x00F0;
inline constexpr uint32_t kBmSetCheck = 0x00F1;
inline constexpr int32_t kBstUnchecked = 0;
inline constexpr int32_t kBstChecked = 1;

// A check box: a box with a mark and its text to the right. A click or
// Space turns the mark over first and then sends kBnClicked, so the parent
// reads the new state (Enter is left to the dialog); SetCheck from the
// program sends nothing.
class CCheckBox : public CButton {
 public:
  int32_t GetCheck() const { return m_check; }
  void SetCheck(int32_t check);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  bool OnCommandReflect(uint32_t code) override;
  bool OnKeyDown(int32_t key) override;

 private:
  int32_t m_check = kBstUnchecked;
};

// A radio button: drawn as a round mark; a click or Space checks it (it
// never unchecks itself) and then sends kBnClicked. Its dialog unchecks
// the other radio buttons of the group (those next to it in the template).
class CRadioButton : public CCheckBox {
 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  bool OnCommandReflect(uint32_t code) override;
};

// Progress bar messages.
inline constexpr uint32_t kPbmSetPos = platform::kWmUser + 2;
inline constexpr uint32_t kPbmDeltaPos = platform::kWmUser + 3;
inline constexpr uint32_t kPbmSetStep = platform::kWmUser + 4;
inline constexpr uint32_t kPbmStepIt = platform::kWmUser + 5;
inline constexpr uint32_t kPbmSetRange32 = platform::kWmUser + 6;
inline constexpr uint32_t kPbmGetPos = platform::kWmUser + 8;

// A horizontal bar filled in proportion to its position within its range;
// answers the messages above as well as the calls below. Positions are
// kept within the range; stepping past the end wraps to the start.
class CProgressBar : public CControl {
 public:
  void SetRange(int32_t low, int32_t high);
  int32_t GetLow() const { return m_low; }
  int32_t GetHigh() const { return m_high; }
  // Returns the previous position.
  int32_t SetPos(int32_t position);
  int32_t GetPos() const { return m_position; }
  int32_t SetStep(int32_t step);
  int32_t StepIt();

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  int32_t m_low = 0;
  int32_t m_high = 100;
  int32_t m_position = 0;
  int32_t m_step = 10;
};

}  // namespace sgctls::controls
