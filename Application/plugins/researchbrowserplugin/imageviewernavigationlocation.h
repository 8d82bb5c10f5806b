#pragma once
// CImageViewerNavigationLocation: a place in a picture editor that the
// page's navigation history keeps: the zoom, the scroll position and
// whether the picture is fitted to the window's width. The memento keeps
// them under "ZoomFactor" (zoom × 1024, truncated), "XPos", "YPos" and
// "FitToWidthMode" (1 or 0).
//
// Mementos come from the user's store and may be damaged or edited: a
// missing zoom keeps the location's own, a zoom of 0 or below reads as 1,
// any zoom is kept within the picture window's range, and positions within
// what a picture can scroll. User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/parts/navigationlocation.h"

namespace researchbrowserplugin {

class CResearchImageViewerEditor;

class CImageViewerNavigationLocation : public appframework::CNavigationLocation {
 public:
  static constexpr char16_t kZoomKey[] = u"ZoomFactor";
  static constexpr char16_t kXKey[] = u"XPos";
  static constexpr char16_t kYKey[] = u"YPos";
  static constexpr char16_t kFitKey[] = u"FitToWidthMode";
  // Scroll positions beyond this, either way, are no picture's (a picture
  // smaller than its window scrolls to negative positions to be centred).
  static constexpr int32_t kMaximumPosition = 1 << 24;

  // With readViewer, reads the editor's picture window; without (or for
  // an editor of another kind) the location starts at zoom 1, unscrolled
  // and not fitted.
  CImageViewerNavigationLocation(appframework::IEditorPart* editor, std::u16string text,
                                 bool readViewer = true);

  std::u16string GetText() override { return m_text; }
  // Another location of an equal input takes this one's zoom and scroll
  // position.
  bool MergeInto(appframework::INavigationLocation* other) override;
  void ReleaseState() override;
  // Shows the picture again as it was.
  void RestoreLocation() override;
  void RestoreState(appframework::IMemento* memento) override;
  void SaveState(appframework::IMemento* memento) override;
  void Update() override;

  float GetZoom() const { return m_zoom; }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  bool IsFitToWidth() const { return m_fitToWidth; }
  bool IsStatePresent() const { return m_statePresent; }

 private:
  CResearchImageViewerEditor* Editor();
  void ReadViewerState();

  std::u16string m_text;
  float m_zoom = 1.0f;
  int32_t m_x = 0;
  int32_t m_y = 0;
  bool m_fitToWidth = false;
  bool m_statePresent = true;
};

}  // namespace researchbrowserplugin
