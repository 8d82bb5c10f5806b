#pragma once
// CViewerEditorFrame: the window of a viewer editor that has one content
// window and no tool bar of its own: a composite in the editor's parent
// that follows the parent's size, paints the 30-pixel tool-bar strip at its
// top while "ToolbarVisible" is on (the strip stays empty) and keeps the
// content window 4 pixels below the strip and 4 above its bottom edge. A
// parent too small for the strip and the margins leaves the content window
// empty, never of a negative size.
//
// The frame owns the composite: its destruction takes the composite's
// window, the layout and the painting with it, so that nothing of the
// frame reaches the editor once the editor is gone. The content window
// (not owned) is a child of GetWindow(). User-interface thread only.

#include <cstdint>
#include <memory>

#include "appframework/nativewindow/win32composite.h"
#include "appframework/widgets/iselection.h"
#include "platform/graphics/geometry.h"
#include "sggui/color.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"

namespace researchbrowserplugin {

// The colour the system gives an index (platform::kColor...), for the
// editors' tool-bar strips.
sggui::CColor SystemColour(int32_t index);

class CViewerEditorFrame : public sggui::IPaintListener {
 public:
  static constexpr int32_t kStripHeight = 30;
  static constexpr int32_t kVerticalMargin = 4;
  static constexpr int32_t kRightMargin = 0;

  // Makes the composite over the parent's client area. Throws
  // sgutil::CException when its window is refused.
  explicit CViewerEditorFrame(appframework::ext::win32::CWin32Composite* parent);
  ~CViewerEditorFrame() override;
  CViewerEditorFrame(const CViewerEditorFrame&) = delete;
  CViewerEditorFrame& operator=(const CViewerEditorFrame&) = delete;

  platform::WindowHandle GetWindow() const;
  // The window placed in the frame; kNoWindow for none.
  void SetContent(platform::WindowHandle content);
  // The parent's new client size.
  void Resize(int32_t width, int32_t height);
  // Places the content window now (the strip as "ToolbarVisible" says).
  void LayOut();
  // Where the content window goes in a client area of that size.
  static platform::Rect ContentRect(int32_t width, int32_t height, bool strip);

  void Paint(sggui::IGraphics& graphics) override;

 private:
  class CFrameLayout;

  sgutil::TMngPointer<appframework::ext::win32::CWin32Composite> m_composite;
  platform::WindowHandle m_content = platform::kNoWindow;
  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_strip = false;
};

// What the viewer editors report as their selection: nothing.
class CEmptyViewerSelection : public appframework::ISelection {
 public:
  bool IsEmpty() const override { return true; }
};

}  // namespace researchbrowserplugin
