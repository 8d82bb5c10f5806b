#pragma once
// CSynchronizeContributionItem: the status-line pane "Synchronize" that
// shows the two main synchronization settings as one icon: receive
// ("SynchAccept") and send automatically ("SynchAutomatic"), read anew at
// every drawing. A click or the context menu over the pane opens the
// synchronization options menu at the pointer. The pane redraws when the
// facade announces "Synchronize" or one of the node "SorrelgateLibrary"'s
// synchronization keys changes, until Dispose (or destruction). The frame
// around the icon follows the pointer over the pane. User-interface
// thread only.

#include <cstdint>
#include <functional>

#include "appframework/actions/propertychange.h"
#include "appframework/nativewindow/mfcstatusbarcontributionitem.h"
#include "appframework/preferences/ipreferences.h"

class CSynchronizeContributionItem
    : public appframework::ext::win32::CMFCStatusBarContributionItem,
      public appframework::IPropertyChangeListener,
      public appframework::IEclipsePreferences::IPreferenceChangeListener {
 public:
  static constexpr int32_t kPaneWidth = 50;
  // The icons: receive and send on, receive off, send off, both off.
  static constexpr uint16_t kIconBoth = 1464;
  static constexpr uint16_t kIconSendOnly = 1465;
  static constexpr uint16_t kIconReceiveOnly = 1466;
  static constexpr uint16_t kIconNone = 1467;

  // Opens the options menu: the status bar's control id and the screen
  // point (x in the low 16 bits, y in the high 16 bits).
  using OptionsMenu = std::function<int(int controlId, uint32_t screenPoint)>;

  explicit CSynchronizeContributionItem(OptionsMenu optionsMenu);
  ~CSynchronizeContributionItem() override;

  // The icon for the two settings.
  static uint16_t IconFor(bool accept, bool automatic);

  void Dispose() override;
  void DrawPane(sgctls::controls::CStatusBar* bar,
                sgctls::controls::DrawItemStruct& record) override;
  int32_t GetPaneWidth(sgctls::controls::CStatusBar* bar) override;
  void OnContextMenu(sgctls::controls::CStatusBar* bar, platform::WindowHandle window, int32_t x,
                     int32_t y) override;
  void OnLButtonDown(sgctls::controls::CStatusBar* bar, uint32_t keys, int32_t x,
                     int32_t y) override;
  void OnMouseMove(sgctls::controls::CStatusBar* bar, uint32_t keys, int32_t x, int32_t y) override;
  void OnMouseLeave(sgctls::controls::CStatusBar* bar) override;

  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;
  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;

  bool IsHighlighted() const { return m_highlighted; }

 private:
  void SetHighlighted(sgctls::controls::CStatusBar* bar, bool highlighted);
  void UpdateParent();

  OptionsMenu m_optionsMenu;
  bool m_highlighted = false;
  bool m_pressed = false;
  bool m_listening = false;
};
