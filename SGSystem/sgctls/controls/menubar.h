#pragma once
// CMenuBar: the menu bar of a frame, drawn as a child strip along its top
// from the frame's menu (platform::GetMenu), which it reads whenever it
// draws or opens an entry. A click on an entry, F10 or Alt and then the
// arrows and Enter, or Alt with an entry's mnemonic open the entry's
// pop-up below it; moving the pointer onto another entry while a pop-up is
// shown, or Left and Right past the pop-up's ends, opens that entry's
// pop-up in its place. The frame hears WM_INITMENU as the bar is used,
// WM_INITMENUPOPUP and WM_MENUSELECT while a pop-up is shown, and the
// choice as WM_MENUCOMMAND (position, menu) when the frame's menu has
// platform::kMnsNotifyByPos, else as WM_COMMAND with the entry's id. An entry of the bar that opens
// no pop-up is chosen at once. Keys reach the bar through PreTranslateMessage, which the frame's
// message loop calls. Lifetime as CControl. User-interface thread only.

#include <cstdint>

#include "platform/windows/menu.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {

// Sent to the frame (wParam its menu) once as the bar is used, before any
// pop-up of it shows.
inline constexpr uint32_t kWmInitMenu = 0x0116;

class CMenuBar : public CControl {
 public:
  // A child of the frame whose menu it shows.
  bool Create(platform::WindowHandle frame, int32_t id);

  platform::MenuHandle GetMenu() const;
  int32_t GetItemCount() const;
  // Client coordinates; empty for an index out of range.
  platform::Rect GetItemRect(int32_t index) const;
  // -1 when the point is on no entry.
  int32_t HitTest(platform::Point point) const;
  // The entry whose mnemonic (the letter after its ampersand, compared in
  // upper case) is the character; -1 when none.
  int32_t FindMnemonic(char16_t character) const;
  // The highlighted entry, -1 for none; in menu mode the keys move it.
  int32_t GetHotItem() const { return m_hot; }
  bool IsInMenuMode() const { return m_menuMode; }
  // Opens the entry's pop-up and tracks it until it closes; a choice is
  // posted to the frame.
  void OpenItem(int32_t index);
  // The bar's keys: F10 and a lone Alt enter or leave menu mode, Alt with
  // a mnemonic opens that entry, and in menu mode Left and Right move,
  // Down, Up and Enter open and Escape leaves; a click off the bar leaves
  // too. Only letter and digit keys are mnemonics. True when the key was
  // used.
  bool PreTranslateMessage(const platform::Message& message);
  int32_t GetIdealHeight() const;

  static constexpr int32_t kItemPadding = 8;

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  void SetHot(int32_t index);
  void LeaveMenuMode();
  // Tells the frame of the chosen entry.
  void PostChoice(platform::MenuHandle menu, int32_t position) const;

  int32_t m_hot = -1;
  bool m_menuMode = false;
  bool m_altAlone = false;
  bool m_tracking = false;
};

}  // namespace sgctls::controls
