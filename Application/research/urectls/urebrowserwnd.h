#pragma once
// CUREBrowserWnd: the research browser window. A FENK document window
// (fenkctls::CBrowserWnd) that shows the library's pictures, audio and media
// markers and image maps in the document: every model the base makes is
// wrapped in a CMultimediaBrowserModelAdapter, which places the document's
// multimedia items as graphics. The window adds a FENK tooltip with its
// listener (the marker's second text, a hot spot's text, and the tips of
// subclasses), an image assistant that turns pointer moves over pictures
// into hot-spot link events, the link cursor over links, markers and hot
// spots and the arrow over pictures.
//
// The window opens nothing itself: OnGraphicSelected, OnGraphicMouseDown,
// LinkSelected and the image-link LinkSelected are hooks for the research
// document browser. Lifecycle: constructed -> Create (canvas, tooltip and
// its listener; a tooltip window that cannot be made throws
// sgutil::CException) -> SetDocument <-> CloseDocument -> destroyed.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/model/browserlisteners.h"
#include "fenkctls/browserwnd.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/imagelinks/iimagelinkeventlistener.h"
#include "urectls/imageassistant.h"
#include "urectls/imagelinkstyleinfo.h"
#include "urectls/multimediabrowsermodeladapter.h"

namespace ure {
class IDocumentIndex;
class IMultimediaManager;
}  // namespace ure

namespace urectls {

// A font-info decider factory that makes one decider over the default font
// map (for every language) and hands out that same decider on every call.
class CSingletonFontInfoDeciderSingleton : public fenk::IFontInfoDeciderFactory {
 public:
  sgutil::TMngPointer<fenk::IFontInfoDecider> CreateFontInfoDecider(uint16_t language) override;

 private:
  sgutil::TMngPointer<fenk::IFontInfoDecider> m_decider;
};

class CUREBrowserWnd : public fenkctls::CBrowserWnd,
                       public fenk::IGraphicAdornmentListener,
                       public fenk::IBrowserContextMenuListener,
                       public fenk::ITextLinkEventListener,
                       public ureapputil::IImageLinkEventListener,
                       public CImageAssistant::IGraphicIDToGraphicMapper {
 public:
  // The link kinds of research documents whose events the window hears.
  static constexpr int32_t kResearchLinkKindCount = 10;

  CUREBrowserWnd(bool selectWholeWords, fenk::win32::IWin32FENKKeyMapper* keyMapper);
  ~CUREBrowserWnd() override;

  bool Create(uint32_t style, uint32_t exStyle, const sggui::CRect& bounds,
              platform::WindowHandle parent, int32_t id, const sggui::CRect& margins) override;

  // Shows the document without multimedia: the adapter places nothing of
  // its own (adornments added later through AddGraphicAdornment show).
  virtual void SetDocument(const sgutil::TMngPointer<fenk::IDocument>& document,
                           const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
                           const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
                           const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
                           const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
                           const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
                           int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn,
                           int32_t showMode,
                           const sgutil::TMngPointer<fenk::ITextPresentation>& presentation);
  // Shows the document with the items the managers' indexes hold for the
  // document id. Exceptions of the view pass on and leave no document.
  virtual void SetDocument(const sgutil::TMngPointer<fenk::IDocument>& document,
                           const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
                           const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
                           const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
                           const sgutil::TMngPointer<IImageLinkStyleInfo>& imageLinkStyle,
                           const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
                           const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
                           const sgutil::TMngPointer<ure::IMultimediaManager>& firstSource,
                           const sgutil::TMngPointer<ure::IMultimediaManager>& secondSource,
                           const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                           int32_t documentId, int32_t initialPosition, uint32_t start,
                           uint32_t end, bool multiColumn, int32_t showMode,
                           const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
                           bool showPictures, bool keepLinkedPictures);
  virtual void MarkLink(const fenk::CTextLink& link);
  virtual void SetImageAnchor(const std::array<double, 2>& anchor);
  virtual std::array<double, 2> GetImageAnchor() const { return m_imageAnchor; }
  virtual void AddGraphicAdornment(const fenk::CGraphicAdornmentEntry& entry);
  // Null without a document.
  virtual CMultimediaBrowserModelAdapter* GetMultimediaModel() { return m_multimediaModel.Get(); }
  // True when the graphic is a picture with an image map (not a marker, not
  // a representative image) and the assistant took the event.
  virtual bool OnGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point);
  virtual bool OnGraphicSelected(int32_t graphicId, const sggui::CPoint& point);
  // Makes the window's FENK tooltip into holder.
  virtual void CreateToolTip(sgutil::TMngPointer<fenkctls::CFENKToolTip>& holder);

  void CloseDocument() override;
  // The document's own model, not the adapter.
  fenk::IBrowserModel* GetModel() override { return m_innerModel.Get(); }
  sgutil::TMngPointer<fenk::IBrowserModel> MakeModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start,
      uint32_t end) override;

  // Empty for an id of no graphic; throws std::out_of_range for an id
  // past the adapter's graphics.
  sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphicAdornment(int32_t graphicId) const;
  SGraphicRecord GetGraphicRecord(int32_t graphicId) const;
  fenkctls::CFENKToolTipListener* GetToolTipListener() const { return m_toolTipListener.get(); }
  fenkctls::CFENKToolTip* GetToolTip() const { return m_toolTip.Get(); }
  CImageAssistant* GetImageAssistant() const { return m_imageAssistant.get(); }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() const { return m_index; }
  const sgutil::TMngPointer<sggui::ICursor>& GetLinkCursor() const { return m_linkCursor; }
  const sgutil::TMngPointer<sggui::ICursor>& GetArrowCursor() const { return m_arrowCursor; }
  // The language of the shown document, 0xFFFF without one.
  uint16_t GetDocumentLanguage();

  // --- fenk::IGraphicAdornmentListener ---
  void GraphicEntered(int32_t graphicId, const sggui::CPoint& point) override;
  void GraphicExited(int32_t graphicId) override;
  void GraphicSelected(int32_t graphicId, const sggui::CPoint& point) override;
  void GraphicMouseMoved(int32_t graphicId, const sggui::CPoint& point) override;
  void GraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) override;

  // --- fenk::IBrowserContextMenuListener ---
  void ContextMenu(const sggui::CPoint&) override {}
  void GraphicContextMenu(const sggui::CPoint& point, int32_t) override { ContextMenu(point); }
  void LinkContextMenu(const sggui::CPoint& point, const fenk::CTextLink&) override {
    ContextMenu(point);
  }
  void TextContextMenu(const sggui::CPoint& point, uint32_t) override { ContextMenu(point); }

  // --- fenk::ITextLinkEventListener ---
  void LinkEntered(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkSelected(const fenk::CTextLink&) override {}
  void LinkMouseMoved(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkMouseDown(const fenk::CTextLink& link, const sggui::CPoint& point) override;

  // --- ureapputil::IImageLinkEventListener ---
  void LinkEntered(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                   const sggui::CPoint& point) override;
  void LinkExited(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                  const sggui::CPoint& point) override;
  void LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) override;
  void LinkMouseMoved(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                      const sggui::CPoint& point) override;
  void LinkMouseDown(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                     const sggui::CPoint& point) override;

  // --- CImageAssistant::IGraphicIDToGraphicMapper ---
  sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphic(int32_t graphicId) override;
  // The picture's natural size in device pixels (multipliers) and its size
  // in the view (divisors); zeros and empty for anything but a picture.
  sgutil::TMngPointer<CImageAdornment> GetGraphicAtPosition(int32_t graphicId,
                                                            uint32_t& multiplierX,
                                                            uint32_t& multiplierY,
                                                            uint32_t& divisorX,
                                                            uint32_t& divisorY) override;

 protected:
  // The tooltip listener is told the text at the client point; an empty
  // text hides the tip.
  virtual void ShowContextText(const sggui::CPoint& point, int32_t first, int32_t second,
                               const fenk::CFENKString& text);
  void HideToolTip(const sggui::CPoint& point, int32_t first, int32_t second, bool clearShown);
  // The base window's own cursor choice, switched off while the pointer is
  // on a link or graphic; calls that do not change the state do nothing.
  void SetCursorTracking(bool enable);
  void Repaint();
  void ShowLinkCursor();
  void ShowArrowCursor();

 private:
  // The tip of pictures without an image map, through the window's tooltip.
  class CToolTipSite : public CImageAssistant::IToolTipSite {
   public:
    explicit CToolTipSite(CUREBrowserWnd& window) : m_window(window) {}
    bool IsToolTipVisible() override;
    void ShowToolTipText(const sggui::CPoint& point, int32_t graphicId,
                         const fenk::CFENKString& text) override;
    bool IsToolTipShown() override;
    void SetToolTipShown(bool shown) override;
    void StopToolTipTimer() override;

   private:
    CUREBrowserWnd& m_window;
  };

  void StoreAndOpen(const sgutil::TMngPointer<fenk::IDocument>& document,
                    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
                    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
                    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
                    const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
                    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
                    int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn,
                    int32_t showMode,
                    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation);
  void ReleaseImageAssistant();
  bool IsPictureWithMap(int32_t graphicId);

  sgutil::TMngPointer<ure::IMultimediaManager> m_firstSource;
  sgutil::TMngPointer<ure::IMultimediaManager> m_secondSource;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<sggui::ICursor> m_linkCursor;
  sgutil::TMngPointer<sggui::ICursor> m_arrowCursor;
  sgutil::TMngPointer<fenkctls::CFENKToolTip> m_toolTip;
  std::unique_ptr<fenkctls::CFENKToolTipListener> m_toolTipListener;
  CToolTipSite m_toolTipSite{*this};
  std::unique_ptr<CImageAssistant> m_imageAssistant;
  std::array<double, 2> m_imageAnchor{0.5, 0.0};
  sgutil::TMngPointer<fenk::IBrowserModel> m_innerModel;
  sgutil::TMngPointer<CMultimediaBrowserModelAdapter> m_multimediaModel;
  int32_t m_documentId = -1;
  sgutil::TMngPointer<IImageLinkStyleInfo> m_imageLinkStyle;
  bool m_showPictures = false;
  bool m_keepLinkedPictures = false;
  bool m_cursorTracking = true;
};

}  // namespace urectls
