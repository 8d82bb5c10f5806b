#pragma once
// CImageViewer: a child window that shows one picture of the library's
// multimedia data at a chosen zoom, with scroll bars, panning by dragging
// (open and closed hand cursors), keys and wheel, and the picture's image
// map: pointing at a hot spot shows its text as a tip and the link cursor,
// clicking it reports the link to the viewer's image-link listeners, and
// the owner can frame links or regions in a highlight colour and have them
// scrolled into view. Focus changes reach the parent as WM_COMMAND codes
// kImageViewerSetFocus and kImageViewerKillFocus.
//
// The picture and its map are a CImageAdornment, whose image player holds
// zoom, fit mode and scroll position; hit testing is the CImageAssistant's.
// Every zoom the viewer sets or reads is kept within kMinimumZoom to
// kMaximumZoom (a non-finite one counts as 1); fit mode keeps its own lower
// bound. A pan begins only while the button that started it is still down.
//
// Lifecycle: construct, Create, SetImage (any number of times; Clear goes
// back to no picture), then destroy the window or the object. Listeners are
// not owned and must outlive their registration. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/devicecontext.h"
#include "sgctls/controls/control.h"
#include "sggui/color.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/imagelinks/iimagelinkeventlistener.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "urectls/imageassistant.h"
#include "urectls/imagelinkstyleinfo.h"
#include "urectls/win32abstractwindow.h"

namespace fenkctls {
class CFENKToolTip;
class CFENKToolTipListener;
}  // namespace fenkctls
namespace ure {
class IMultimediaData;
}
namespace sgmms {
class IImagePlayer;
}

namespace urectls {

inline constexpr uint32_t kImageViewerSetFocus = 1124;
inline constexpr uint32_t kImageViewerKillFocus = 1125;

class CImageViewer : public sgctls::controls::CControl,
                     public ureapputil::IImageLinkEventListener,
                     public CImageAssistant::IGraphicIDToGraphicMapper,
                     public sggui::IContextMenuListener,
                     private CImageAssistant::IToolTipSite {
 public:
  static constexpr float kZoomStep = 0.15f;
  static constexpr float kMinimumZoom = 0.05f;
  static constexpr float kMaximumZoom = 32.0f;
  static constexpr float kMinimumFitZoom = 0.0001f;
  static constexpr int32_t kLineStep = 25;

  CImageViewer();
  ~CImageViewer() override;

  // Makes the child window (empty rectangle) and attaches the window
  // adapter to it; false when the window cannot be made.
  bool Create(uint32_t style, platform::WindowHandle parent, int32_t id);

  // Shows the item of the data (the file at path when it is not empty) in
  // place of the picture shown before. Throws sgutil::CException when the
  // tooltip window cannot be made; the viewer is then without a picture.
  void SetImage(const std::u16string& path, ure::IMultimediaData* data, uint32_t item,
                const sgutil::TMngPointer<IImageLinkStyleInfo>& styleInfo, float zoom,
                int32_t scrollX, int32_t scrollY, bool fit, bool suppressKind4, bool redraw);
  void SetImage(ure::IMultimediaData* data, uint32_t item,
                const sgutil::TMngPointer<IImageLinkStyleInfo>& styleInfo, float zoom,
                int32_t scrollX, int32_t scrollY, bool fit, bool suppressKind4, bool redraw);
  void Clear();
  bool HasImage() const { return m_imageSet; }
  std::u16string GetTitle() const { return m_title; }
  std::u16string GetSecondText() const { return m_secondText; }

  void Zoom(bool in);
  // Whether Zoom(false) would still make the picture smaller: the player
  // stops at a floor of its own, the viewer at kMinimumZoom.
  bool CanZoomOut() const;
  void ActualSize();
  void SetFitToWindow(bool fit);
  bool IsFitToWindow() const;
  float GetZoom() const;
  void GetScrollPosition(int32_t& x, int32_t& y) const;
  float GetZoomStep() const { return kZoomStep; }

  virtual void GetImageOrigin(int32_t& x, int32_t& y) const;
  sggui::CPoint ImageToClient(const sggui::CPoint& point) const;
  bool GetLinkClientRect(const ureapputil::CMultimediaMapLinkInfo& link, sggui::CRect& rect) const;
  bool GetLinkAtPoint(const sggui::CPoint& point, ureapputil::CMultimediaMapLinkInfo& link) const;

  // The viewer takes the regions (picture pixels).
  void HighlightRegions(std::vector<platform::Region> regions, const sggui::CColor& color,
                        bool scrollIntoView);
  void HighlightRegion(platform::Region region, const sggui::CColor& color, bool scrollIntoView);
  // Nothing for an index outside the picture's links.
  void HighlightLink(int32_t index, const sggui::CColor& color, bool scrollIntoView);
  void ClearHighlights();

  // Throws sgutil::CTooManyListenersException while another one is set.
  void SetContextMenuListener(sggui::IContextMenuListener* listener);
  void RemoveContextMenuListener(sggui::IContextMenuListener* listener);
  void AddImageLinkEventListener(ureapputil::IImageLinkEventListener* listener);
  void RemoveImageLinkEventListener(ureapputil::IImageLinkEventListener* listener);

  // The window face handed to the image player.
  sggui::IWindow& GetWindowAdapter() { return m_adapter; }
  // The client area without the scroll bars, in client pixels.
  platform::Rect GetViewRect() const;
  bool HasVerticalBar() const { return m_verticalBar; }
  bool HasHorizontalBar() const { return m_horizontalBar; }
  // Pan state, for the owner's status and for tests.
  bool IsPanning() const { return m_panArmed; }
  bool HasCapture() const { return m_captured; }
  platform::CursorHandle GetCurrentCursor() const { return m_cursor; }

  // --- ureapputil::IImageLinkEventListener (the viewer's own assistant) ---
  void LinkEntered(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                   const sggui::CPoint& point) override;
  void LinkExited(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                  const sggui::CPoint& point) override;
  void LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) override;
  void LinkMouseMoved(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                      const sggui::CPoint& point) override;
  void LinkMouseDown(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                     const sggui::CPoint& point) override;

  // --- CImageAssistant::IGraphicIDToGraphicMapper: every id is the picture ---
  sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphic(int32_t graphicId) override;
  sgutil::TMngPointer<CImageAdornment> GetGraphicAtPosition(int32_t graphicId,
                                                            uint32_t& multiplierX,
                                                            uint32_t& multiplierY,
                                                            uint32_t& divisorX,
                                                            uint32_t& divisorY) override;

  // --- sggui::IContextMenuListener (nothing here) ---
  void ContextMenu(const sggui::CPoint&) override {}

 protected:
  // The tooltip of link texts; the base makes a FENK tooltip.
  virtual void CreateToolTip(std::unique_ptr<fenkctls::CFENKToolTip>& toolTip);
  // What shows the tip for the picture's links; null without a picture.
  fenkctls::CFENKToolTipListener* GetToolTipListener() const { return m_toolTipListener.get(); }

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  // --- CImageAssistant::IToolTipSite ---
  bool IsToolTipVisible() override;
  void ShowToolTipText(const sggui::CPoint& point, int32_t graphicId,
                       const fenk::CFENKString& text) override;
  bool IsToolTipShown() override;
  void SetToolTipShown(bool shown) override;
  void StopToolTipTimer() override;

  sgmms::IImagePlayer* Player() const;
  // The picture's natural size in screen pixels; 0 × 0 without one.
  void ImagePixelSize(int32_t& width, int32_t& height) const;
  float ClampedZoom() const;
  void UpdateLayout();
  void Paint();
  void RenderBackBuffer(const platform::Rect& view);
  void MouseMoved(platform::Point point);
  void ReplayMouseMove();
  void ButtonDown(platform::Point point);
  void ButtonUp();
  void BeginPan(platform::Point point);
  void EndPan();
  void Scroll(bool vertical, int32_t code, platform::LParam bar);
  bool KeyDown(int32_t key);
  void SetCurrentCursor(platform::CursorHandle cursor);
  void InvalidateLink(const ureapputil::CMultimediaMapLinkInfo& link);
  void InvalidateAll(bool update);
  template <class Call>
  void FireLinkEvent(const Call& call);

  sgutil::TMngPointer<CImageAdornment> m_image;
  std::unique_ptr<platform::DeviceContext> m_backBuffer;
  std::unique_ptr<fenkctls::CFENKToolTip> m_toolTip;
  std::unique_ptr<fenkctls::CFENKToolTipListener> m_toolTipListener;
  std::unique_ptr<CImageAssistant> m_assistant;
  sggui::IContextMenuListener* m_contextMenuListener = nullptr;
  std::vector<platform::Region> m_highlights;
  std::vector<ureapputil::IImageLinkEventListener*> m_linkListeners;
  platform::CursorHandle m_cursor = platform::kNoCursor;
  CWin32AbstractWindow m_adapter;
  uint32_t m_graphicId = 0xFFFFFFFF;
  bool m_suppressKind4 = true;
  std::u16string m_title;
  std::u16string m_secondText;
  uint16_t m_graphicLanguage = 0xFFFF;
  sggui::CColor m_highlightColor{sggui::kStockBlack};
  bool m_imageSet = false;
  bool m_scrollToHighlight = false;
  bool m_insideImage = false;
  bool m_overLink = false;
  bool m_panArmed = false;
  bool m_captured = false;
  bool m_panCursor = false;
  platform::Point m_panAnchor{0, 0};
  // A button-down off a link posts the start of its pan; the button-up
  // clears this, so a pan whose button is already up never starts.
  bool m_panPending = false;
  bool m_linkPressed = false;
  ureapputil::CMultimediaMapLinkInfo m_pressedLink;
  bool m_verticalBar = false;
  bool m_horizontalBar = false;
  bool m_layoutEnabled = true;
};

}  // namespace urectls
