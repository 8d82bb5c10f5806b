#pragma once
// CSGSplitterWnd: the thin bar between two panes that the user drags to
// move the border between them. It does not size the panes: while dragged
// it shows an inverted tracking line, on release it moves itself and tells
// its owner with WM_COMMAND code kSplitterMoved (a double click sends
// kSplitterDoubleClicked); the owner lays the panes out. Esc cancels a
// drag. When the container changes, the bar can keep either pane at its
// size within the panes' minimum sizes. User-interface thread only.

#include <cstdint>

#include "sgctls/controls/control.h"

namespace sgctls {

inline constexpr uint32_t kSplitterMoved = 0x400;
inline constexpr uint32_t kSplitterDoubleClicked = 0x401;

class CSGSplitterWnd : public controls::CControl {
 public:
  static constexpr int32_t kAdjustNone = 0;
  static constexpr int32_t kAdjustKeepAfter = 1;
  static constexpr int32_t kAdjustKeepBefore = 2;

  CSGSplitterWnd();
  bool Create(platform::WindowHandle parent, int32_t id);
  // The same, not shown yet.
  bool CreateHidden(platform::WindowHandle parent, int32_t id);

  // horizontal: the bar lies across and moves up and down.
  void Configure(bool horizontal, int32_t minimumBefore, int32_t minimumAfter, int32_t adjustment);
  int32_t GetPosition() const { return m_position; }
  // The bar's coordinate along its axis, in the parent's client
  // coordinates, also after a drag.
  // Moves the bar there when the value lies within the container (ends
  // included); otherwise nothing happens.
  void SetPosition(int32_t position);
  int32_t GetThickness() const {
    return m_horizontal ? m_horizontalThickness : m_verticalThickness;
  }
  // The area of both panes and the bar, in the parent's client coordinates.
  void SetContainerRect(const platform::Rect& container);
  platform::Rect GetRectBefore() const;
  platform::Rect GetRectAfter() const;
  void SetCustomColor(uint32_t color);

  // The same operations under the names the workbench's sashes use.
  void SetArea(const platform::Rect& area) { SetContainerRect(area); }
  void MoveTo(int32_t coordinate) { SetPosition(coordinate); }
  int32_t GetBarThickness() const { return GetThickness(); }
  platform::Rect GetFirstPaneRect() const { return GetRectBefore(); }
  platform::Rect GetSecondPaneRect() const { return GetRectAfter(); }
  // Drag state: both false while no drag runs.
  bool IsButtonDown() const { return m_buttonPressed; }
  bool IsTrackingEnabled() const { return m_trackingEnabled; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnKillFocus() override;

 private:
  platform::Rect BarRect() const;  // in the parent's client coordinates
  platform::Rect TrackerRect(platform::Point point) const;
  void InvertTracker(platform::Point point);
  void RemoveTracker();
  void Track(platform::Point point, bool leftDown);
  void EndDrag();
  bool ClampPosition();
  void Place();
  void Notify(uint32_t code);
  void GiveFocusBack();

  bool m_horizontal = true;
  bool m_trackerShown = false;
  bool m_trackingEnabled = false;
  bool m_buttonPressed = false;
  bool m_skipNextAdjustment = true;
  bool m_customColorSet = false;
  int32_t m_minimumBefore = 0;
  int32_t m_minimumAfter = 0;
  int32_t m_position = 0;
  int32_t m_horizontalThickness;
  int32_t m_verticalThickness;
  bool m_cancelled = false;
  int32_t m_adjustment = kAdjustNone;
  platform::Point m_lastTracker;
  platform::Rect m_container;
  platform::WindowHandle m_focusBefore = platform::kNoWindow;
  platform::Point m_grab;
  uint32_t m_customColor = 0;
};

}  // namespace sgctls
