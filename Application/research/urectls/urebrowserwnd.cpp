/*
 * Shows a document with its pictures and media, and turns mouse events on text links, graphics and
 * image-map regions into cursors and tooltips. Opening stores the media sources first, then wraps
 * the base's model in a multimedia adapter built from them, and registers this window as listener
 * once the base has opened the document. Closing undoes this in reverse, with the models dropped
 * last. Mouse events over pictures go to the image assistant, which reports regions back to this
 * window. Tooltips pass through one listener, whose shown flag keeps a moving mouse from raising
 * the same tip again.
 */
#include "urectls/urebrowserwnd.h"

#include <vector>

#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/model/compositeadornment.h"
#include "fenkbrowser/text/textpresentations.h"
#include "platform/windows/screen.h"
#include "sggui/icursor.h"
#include "sggui/igraphics.h"
#include "sggui/nativewindow/win32cursor.h"
#include "sgutil/core/exception.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/search/idocumentindex.h"
#include "urectls/iconresources.h"
#include "urectls/imageadornment.h"
#include "urectls/mediaadornments.h"
#include "ureformats/multimedia/multimediadata.h"

namespace urectls {

namespace urebrowserwnd {

constexpr uint16_t kLinkCursorId = 1200;

// The link cursor from the program's resources, as the window system makes a
// two-plane cursor of it: transparent pixels leave the screen, dark ones are
// black, light ones white. The hand of the system when the resource does not
// load.
sgutil::TMngPointer<sggui::ICursor> LoadLinkCursor() {
  const std::shared_ptr<const SCursorPicture> resource = LoadSharedCursor(kLinkCursorId);
  // A picture that is empty or larger than 64 pixels on a side is not converted and falls through
  // to the system's hand.
  if (resource != nullptr && resource->picture.width > 0 && resource->picture.width <= 64 &&
      resource->picture.height > 0 && resource->picture.height <= 64) {
    const platform::Image& picture = resource->picture;
    // Each row of a cursor plane is padded to whole 16-bit words. A width of 33 gives (33 + 15) /
    // 16 = 3 words, so 6 bytes a row.
    const uint32_t rowWords = (picture.width + 15) / 16;
    std::vector<uint8_t> andPlane(size_t{rowWords} * 2 * picture.height, 0);
    std::vector<uint8_t> xorPlane(andPlane.size(), 0);
    for (uint32_t y = 0; y < picture.height; ++y) {
      for (uint32_t x = 0; x < picture.width; ++x) {
        const uint32_t pixel = picture.At(x, y);
        const size_t byte = size_t{y} * rowWords * 2 + x / 8;
        // The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 of the row with
        // bit 0x80 >> 2 = 0x20.
        const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
        // Alpha below one half counts as transparent: the AND bit is set and the XOR bit stays 0,
        // which keeps the screen's pixel. Opaque pixels leave the AND bit 0.
        if ((pixel >> 24) < 0x80) {
          andPlane[byte] |= bit;
          continue;
        }
        const uint32_t light = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        // The three channels are summed and compared with 384, so a grey of 0x80 is already white
        // and one of 0x7F (381) is black.
        if (light >= 3 * 0x80) xorPlane[byte] |= bit;
      }
    }
    const platform::CursorHandle cursor = platform::CreateCursor(
        0, resource->hotSpot.x, resource->hotSpot.y, static_cast<int32_t>(picture.width),
        static_cast<int32_t>(picture.height), andPlane.data(), xorPlane.data());
    if (cursor != platform::kNoCursor) {
      // The flag is true for the handle created here and false for those from LoadCursor, which
      // are shared system cursors and must not be destroyed.
      return sgutil::TMngPointer<sggui::ICursor>(new sggui::win32::CWin32Cursor(cursor, true));
    }
  }
  return sgutil::TMngPointer<sggui::ICursor>(
      new sggui::win32::CWin32Cursor(platform::LoadCursor(0, platform::kIdcHand), false));
}

}  // namespace urebrowserwnd

// The decider is made on the first call and returned again after that, whatever argument is
// passed.
sgutil::TMngPointer<fenk::IFontInfoDecider>
CSingletonFontInfoDeciderSingleton::CreateFontInfoDecider(uint16_t) {
  if (m_decider == nullptr) {
    m_decider.Reset(new fenk::CFontInfoDecider(
        sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CDefaultFontScriptMap()), 0xFFFF));
  }
  return m_decider;
}

CUREBrowserWnd::CUREBrowserWnd(bool selectWholeWords, fenk::win32::IWin32FENKKeyMapper* keyMapper)
    : fenkctls::CBrowserWnd(selectWholeWords, keyMapper) {
  m_linkCursor = urebrowserwnd::LoadLinkCursor();
  m_arrowCursor = sgutil::TMngPointer<sggui::ICursor>(
      new sggui::win32::CWin32Cursor(platform::LoadCursor(0, platform::kIdcArrow), false));
}

// CloseDocument has already released the assistant if a document was open; the second release then
// does nothing. The tooltip listener was built on the tooltip's raw pointer, so it goes before the
// tooltip is destroyed.
CUREBrowserWnd::~CUREBrowserWnd() {
  // The document goes first, while every member the closing reaches lives.
  if (IsDocumentOpen()) CloseDocument();
  ReleaseImageAssistant();
  m_toolTipListener.reset();
  if (m_toolTip != nullptr) m_toolTip->DestroyControl();
}

// The base window comes first because the tooltip is created on its hooked window. A base that
// fails gives false, while a tooltip that fails throws, so callers have two kinds of failure to
// handle.
bool CUREBrowserWnd::Create(uint32_t style, uint32_t exStyle, const sggui::CRect& bounds,
                            platform::WindowHandle parent, int32_t id,
                            const sggui::CRect& margins) {
  if (!fenkctls::CBrowserWnd::Create(style, exStyle, bounds, parent, id, margins)) return false;
  CreateToolTip(m_toolTip);
  if (m_toolTip == nullptr || !m_toolTip->Create(GetHookedWindow(), 0)) {
    throw sgutil::CException(u"urebrowserwnd", 748);
  }
  // The listener gets a plain pointer, so m_toolTip must stay in place for as long as the listener
  // exists.
  m_toolTipListener =
      std::make_unique<fenkctls::CFENKToolTipListener>(m_toolTip.Get(), GetHookedWindow());
  return true;
}

// Only constructs the tooltip object and puts it in the holder; Create makes its window
// afterwards.
void CUREBrowserWnd::CreateToolTip(sgutil::TMngPointer<fenkctls::CFENKToolTip>& holder) {
  holder.Reset(new fenkctls::CFENKToolTip(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
      sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(new CSingletonFontInfoDeciderSingleton()),
      sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>(
          new fenk::CSuggestedLineBreakInfoFactory()),
      {}, 100.0, 2892.0, 2892.0, 2, true));
}

// May be called repeatedly, with or without an assistant. The member stays set while the listener
// is removed, because the region's LinkExited returns early when it is null and would leave the
// region marked as current.
void CUREBrowserWnd::ReleaseImageAssistant() {
  if (m_imageAssistant == nullptr) return;
  // The assistant leaves an active region first, telling this window.
  m_imageAssistant->RemoveImageLinkEventListener(this);
  m_imageAssistant.reset();
}

// Opens a document without media: the sources and index are emptied and both picture switches
// turned off before StoreAndOpen, since MakeModel reads them when it builds the adapter.
void CUREBrowserWnd::SetDocument(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
    const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
    int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn, int32_t showMode,
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation) {
  if (IsDocumentOpen()) CloseDocument();
  m_firstSource = {};
  m_secondSource = {};
  m_index = {};
  ReleaseImageAssistant();
  m_showPictures = false;
  m_keepLinkedPictures = false;
  StoreAndOpen(document, links, styleSource, linkStyleSource, decider, characterInfo,
               initialPosition, start, end, multiColumn, showMode, presentation);
}

// Opens a document with media sources. The old document is closed before any field changes, and
// all fields are set before StoreAndOpen, because the adapter receives them at construction; a
// later assignment would not pass through here.
void CUREBrowserWnd::SetDocument(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
    const sgutil::TMngPointer<IImageLinkStyleInfo>& imageLinkStyle,
    const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
    const sgutil::TMngPointer<ure::IMultimediaManager>& firstSource,
    const sgutil::TMngPointer<ure::IMultimediaManager>& secondSource,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t documentId,
    int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn, int32_t showMode,
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation, bool showPictures,
    bool keepLinkedPictures) {
  if (IsDocumentOpen()) CloseDocument();
  m_firstSource = firstSource;
  m_secondSource = secondSource;
  m_index = index;
  m_documentId = documentId;
  m_imageLinkStyle = imageLinkStyle;
  ReleaseImageAssistant();
  m_showPictures = showPictures;
  m_keepLinkedPictures = keepLinkedPictures;
  StoreAndOpen(document, links, styleSource, linkStyleSource, decider, characterInfo,
               initialPosition, start, end, multiColumn, showMode, presentation);
}

void CUREBrowserWnd::StoreAndOpen(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
    const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
    int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn, int32_t showMode,
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation) {
  // The base keeps the model made here (the adapter) and shows it.
  CreateModel(document, links, start, end);
  // If opening fails, both models are dropped before the exception goes on, so the queries below
  // answer as they do with no document. No listener has been registered yet, so there is none to
  // take back.
  try {
    OpenDocument(document, links, styleSource, linkStyleSource, decider, characterInfo,
                 initialPosition, start, end, multiColumn, showMode, presentation);
  } catch (...) {
    m_innerModel = {};
    m_multimediaModel = {};
    throw;
  }
  // Registration waits until the document is open. Whatever is added here has its counterpart in
  // CloseDocument, and a new listener needs one there too.
  GetController()->AddGraphicAdornmentListener(this);
  for (int32_t kind = 0; kind < kResearchLinkKindCount; ++kind)
    GetController()->AddListenerFor(kind, this);
  GetView()->SetContextMenuListener(this);
  m_imageAssistant = std::make_unique<CImageAssistant>(this, &m_toolTipSite);
  m_imageAssistant->AddImageLinkEventListener(this);
}

// Both layers are kept: the inner model serves text links and the document's language, the adapter
// serves graphics. An image anchor set before opening reaches the adapter here.
sgutil::TMngPointer<fenk::IBrowserModel> CUREBrowserWnd::MakeModel(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start, uint32_t end) {
  m_innerModel = fenkctls::CBrowserWnd::MakeModel(document, links, start, end);
  m_multimediaModel.Reset(new CMultimediaBrowserModelAdapter(
      m_innerModel, m_index, m_documentId, m_firstSource, m_secondSource, m_imageLinkStyle,
      m_imageAnchor, m_showPictures, m_keepLinkedPictures));
  return m_multimediaModel;
}

// Does nothing when no document is open, so it can be called twice. The listeners come off while
// the controller and view still exist, before the base closes.
void CUREBrowserWnd::CloseDocument() {
  if (!IsDocumentOpen()) return;
  if (fenk::IBrowserController* controller = GetController()) {
    controller->RemoveGraphicAdornmentListener(this);
    for (int32_t kind = 0; kind < kResearchLinkKindCount; ++kind)
      controller->RemoveListenerFor(kind, this);
  }
  GetView()->RemoveContextMenuListener(this);
  // Hot spots refer to the model's pictures: the assistant goes first.
  ReleaseImageAssistant();
  fenkctls::CBrowserWnd::CloseDocument();
  // A document closed with the mouse on a link gets no exit event from here, so cursor updates,
  // which entering had switched off, are switched on again.
  SetCursorTracking(true);
  // The models are let go after the base has closed, because the base shows the adapter up to that
  // point.
  m_innerModel = {};
  m_multimediaModel = {};
}

// The mark goes to the provider of the inner model, and the canvas is then invalidated so that the
// link is drawn anew. Without a document the call is ignored.
void CUREBrowserWnd::MarkLink(const fenk::CTextLink& link) {
  if (m_innerModel == nullptr) return;
  if (fenk::ITextLinkProvider* provider = m_innerModel->GetTextLinkProvider())
    provider->MarkLink(link);
  GetCanvas()->Invalidate();
}

// The anchor is remembered for documents opened later and also handed to the adapter of the
// current one.
void CUREBrowserWnd::SetImageAnchor(const std::array<double, 2>& anchor) {
  m_imageAnchor = anchor;
  if (m_multimediaModel != nullptr) m_multimediaModel->SetImageAnchor(anchor);
}

// The entry goes into the current adapter, so it is dropped without a document and does not carry
// over to the next one.
void CUREBrowserWnd::AddGraphicAdornment(const fenk::CGraphicAdornmentEntry& entry) {
  if (m_multimediaModel != nullptr) m_multimediaModel->AddGraphicAdornment(entry);
}

// The id is passed on unchecked, unlike in GetGraphic, which tests the range first. Without a
// document the result is null.
sgutil::TMngPointer<fenk::IGraphicAdornment> CUREBrowserWnd::GetGraphicAdornment(
    int32_t graphicId) const {
  if (m_multimediaModel == nullptr) return {};
  return m_multimediaModel->GetGraphicAdornment(graphicId);
}

SGraphicRecord CUREBrowserWnd::GetGraphicRecord(int32_t graphicId) const {
  if (m_multimediaModel == nullptr) return {};
  return m_multimediaModel->GetGraphicRecord(graphicId);
}

// 0xFFFF is the answer when there is no model, no browser document or no properties, so callers
// need no check of their own.
uint16_t CUREBrowserWnd::GetDocumentLanguage() {
  if (m_innerModel == nullptr) return 0xFFFF;
  fenk::IBrowserDocument* document = m_innerModel->GetBrowserDocument();
  fenk::IDocumentProperties* properties = document != nullptr ? document->GetProperties() : nullptr;
  return properties != nullptr ? properties->GetLanguage() : 0xFFFF;
}

// True for a graphic whose clicks belong to an image map. Media adornments are ruled out first;
// then the record must have kind 1 and image id 0, and the assistant must know a map for it.
bool CUREBrowserWnd::IsPictureWithMap(int32_t graphicId) {
  if (m_imageAssistant == nullptr || m_multimediaModel == nullptr) return false;
  if (GetGraphicAdornment(graphicId).DynamicCast<CMultimediaAdornment>() != nullptr) return false;
  const SGraphicRecord record = GetGraphicRecord(graphicId);
  return record.kind == 1 && record.imageId == 0 && m_imageAssistant->HasImageMap(graphicId);
}

// The result tells whether the image map took the event; false leaves the graphic to the caller.
// The point is passed relative to an origin of (0, 0).
bool CUREBrowserWnd::OnGraphicSelected(int32_t graphicId, const sggui::CPoint& point) {
  if (!IsPictureWithMap(graphicId)) return false;
  m_imageAssistant->GraphicSelected(graphicId, sggui::CPoint(0, 0), point);
  return true;
}

bool CUREBrowserWnd::OnGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) {
  if (!IsPictureWithMap(graphicId)) return false;
  m_imageAssistant->GraphicMouseDown(graphicId, sggui::CPoint(0, 0), point);
  return true;
}

// --- Tooltip and cursor ---

void CUREBrowserWnd::ShowContextText(const sggui::CPoint& point, int32_t first, int32_t second,
                                     const fenk::CFENKString& text) {
  // The listener exists only after Create has succeeded; before that, tip requests are dropped.
  // Text links pass their start and end as the two numbers, graphics pass their id and -1.
  if (m_toolTipListener == nullptr) return;
  m_toolTipListener->TextContextChanged(point.x, point.y, first, second, text,
                                        GetDocumentLanguage(), false);
}

// An empty text takes the tip away. Leaving a link also clears the shown flag, so the next entry
// can raise a tip; a mouse press passes false and keeps the flag, so moving on after the press
// does not bring the tip back.
void CUREBrowserWnd::HideToolTip(const sggui::CPoint& point, int32_t first, int32_t second,
                                 bool clearShown) {
  ShowContextText(point, first, second, fenk::CFENKString());
  if (clearShown && m_toolTipListener != nullptr) m_toolTipListener->SetTipShown(false);
}

// Only a real change reaches EnableCursorUpdates, so repeated enters or exits do not call it twice
// with the same value.
void CUREBrowserWnd::SetCursorTracking(bool enable) {
  if (enable == m_cursorTracking) return;
  m_cursorTracking = enable;
  EnableCursorUpdates(enable);
}

// Update follows Invalidate so that the painting happens at once and not with a later paint
// message.
void CUREBrowserWnd::Repaint() {
  GetCanvas()->Invalidate();
  GetCanvas()->Update();
}

void CUREBrowserWnd::ShowLinkCursor() { GetCanvas()->SetCursor(m_linkCursor); }
void CUREBrowserWnd::ShowArrowCursor() { GetCanvas()->SetCursor(m_arrowCursor); }

// Visible asks the tooltip itself, shown asks the listener's flag. The mouse-move handlers test
// both, since the flag can outlast the visible tip.
bool CUREBrowserWnd::CToolTipSite::IsToolTipVisible() {
  return m_window.m_toolTip != nullptr && m_window.m_toolTip->IsTipVisible();
}
void CUREBrowserWnd::CToolTipSite::ShowToolTipText(const sggui::CPoint& point, int32_t graphicId,
                                                   const fenk::CFENKString& text) {
  m_window.ShowContextText(point, graphicId, -1, text);
}
bool CUREBrowserWnd::CToolTipSite::IsToolTipShown() {
  return m_window.m_toolTipListener != nullptr && m_window.m_toolTipListener->IsTipShown();
}
void CUREBrowserWnd::CToolTipSite::SetToolTipShown(bool shown) {
  if (m_window.m_toolTipListener != nullptr) m_window.m_toolTipListener->SetTipShown(shown);
}
void CUREBrowserWnd::CToolTipSite::StopToolTipTimer() {
  if (m_window.m_toolTipListener != nullptr) m_window.m_toolTipListener->m_timer.Stop();
}

// --- Text links ---

void CUREBrowserWnd::LinkEntered(const fenk::CTextLink&, const sggui::CPoint&) {
  // Cursor updates are stopped before the link cursor is set; LinkExited starts them again.
  SetCursorTracking(false);
  ShowLinkCursor();
}

void CUREBrowserWnd::LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) {
  SetCursorTracking(true);
  HideToolTip(point, static_cast<int32_t>(link.GetStart()), static_cast<int32_t>(link.GetEnd()),
              true);
}

// While no tip has been up, a move counts as a fresh entry. Tracking is switched on first because
// LinkEntered switches it off, and SetCursorTracking would ignore that as no change if it were off
// already.
void CUREBrowserWnd::LinkMouseMoved(const fenk::CTextLink& link, const sggui::CPoint& point) {
  if (m_toolTipSite.IsToolTipVisible() || m_toolTipSite.IsToolTipShown()) return;
  m_toolTipSite.StopToolTipTimer();
  SetCursorTracking(true);
  LinkEntered(link, point);
}

void CUREBrowserWnd::LinkMouseDown(const fenk::CTextLink& link, const sggui::CPoint& point) {
  HideToolTip(point, static_cast<int32_t>(link.GetStart()), static_cast<int32_t>(link.GetEnd()),
              false);
}

// --- Graphics ---

void CUREBrowserWnd::GraphicEntered(int32_t graphicId, const sggui::CPoint& point) {
  // Tracking goes off for every kind of graphic, including those that return early below;
  // GraphicExited switches it on again.
  SetCursorTracking(false);
  const sgutil::TMngPointer<fenk::IGraphicAdornment> adornment = GetGraphicAdornment(graphicId);
  if (adornment.DynamicCast<CImageAdornment>() != nullptr) {
    // The arrow is set before the assistant is told, so that a region under the mouse can still
    // put the link cursor in its place through LinkEntered.
    ShowArrowCursor();
    if (m_imageAssistant != nullptr)
      m_imageAssistant->GraphicEntered(graphicId, sggui::CPoint(0, 0), point);
    return;
  }
  if (adornment.DynamicCast<fenk::CCompositeAdornment>() != nullptr) return;
  if (adornment.DynamicCast<CMultimediaAdornment>() != nullptr) {
    ShowLinkCursor();
    return;
  }
  const sggui::CRect bounds = GetView()->GetGraphicBounds(graphicId);
  Repaint();
  // The point is relative to the graphic and the tip needs the view's coordinates: (5, 6) in a
  // graphic at (100, 40) becomes (105, 46).
  const sggui::CPoint at(point.x + bounds.x, point.y + bounds.y);
  const SGraphicRecord record = GetGraphicRecord(graphicId);
  // An item id of -1 or a missing manager means there is no library item behind the graphic, so it
  // gets the arrow and no tip.
  if (record.itemId == -1 || record.manager == nullptr) {
    ShowArrowCursor();
    return;
  }
  ShowLinkCursor();
  // The item's description is library data: an item the data does not hold
  // shows no tip.
  std::u16string firstText;
  std::u16string secondText;
  try {
    const sgutil::TMngPointer<ure::IMultimediaData> data = record.manager->GetData();
    if (data == nullptr) return;
    uint32_t storageKind = 0;
    uint8_t majorType = 0;
    uint8_t minorType = 0;
    uint8_t thirdType = 0;
    uint32_t id = 0;
    data->GetItemHeader(static_cast<uint32_t>(record.itemId), storageKind, majorType, minorType,
                        thirdType, firstText, secondText, id);
  } catch (const sgutil::CException&) {
    return;
  }
  // Of the two texts read, the second is the one shown; an empty one raises no tip.
  if (!secondText.empty()) ShowContextText(at, graphicId, -1, fenk::CFENKString(secondText));
}

// For a picture the assistant gets the point (-1, -1), which lies outside it, and the tip is left
// to the region's LinkExited. Other graphics have their tip removed here and the shown flag
// cleared.
void CUREBrowserWnd::GraphicExited(int32_t graphicId) {
  SetCursorTracking(true);
  if (GetGraphicAdornment(graphicId).DynamicCast<CImageAdornment>() != nullptr) {
    if (m_imageAssistant != nullptr) {
      m_imageAssistant->GraphicExited(graphicId, sggui::CPoint(0, 0), sggui::CPoint(-1, -1));
    }
    return;
  }
  Repaint();
  HideToolTip(sggui::CPoint(0, 0), graphicId, -1, true);
}

// The result is not needed here: a graphic without an image map is simply left alone.
void CUREBrowserWnd::GraphicSelected(int32_t graphicId, const sggui::CPoint& point) {
  OnGraphicSelected(graphicId, point);
}

// Any graphic is repainted on a move, but only pictures are passed on, as regions exist in them
// alone.
void CUREBrowserWnd::GraphicMouseMoved(int32_t graphicId, const sggui::CPoint& point) {
  Repaint();
  if (m_imageAssistant != nullptr &&
      GetGraphicAdornment(graphicId).DynamicCast<CImageAdornment>() != nullptr) {
    m_imageAssistant->GraphicMouseMoved(graphicId, sggui::CPoint(0, 0), point);
  }
}

// The tip goes before the press reaches the image map, and the shown flag is kept so that the tip
// stays away until the mouse leaves.
void CUREBrowserWnd::GraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) {
  HideToolTip(point, graphicId, -1, false);
  OnGraphicMouseDown(graphicId, point);
}

// --- Image-map regions ---

void CUREBrowserWnd::LinkEntered(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                                 const sggui::CPoint& point) {
  // Called back by the assistant. The region becomes the picture's current link before the
  // repaint, so that the drawing can show it, and the tip follows when the region has a text.
  Repaint();
  if (m_imageAssistant == nullptr || !m_imageAssistant->HasImageMap(graphicId)) return;
  const sgutil::TMngPointer<CImageAdornment> picture =
      GetGraphic(graphicId).DynamicCast<CImageAdornment>();
  if (picture == nullptr) return;
  picture->SetCurrentLink(link, false);
  // Link kind 4 keeps whatever cursor is set, though its text can still appear as a tip.
  if (link.GetLinkKind() != 4) ShowLinkCursor();
  const sggui::CRect bounds = GetView()->GetGraphicBounds(graphicId);
  Repaint();
  fenk::CFENKString text;
  picture->GetLinkText(text, link.GetMapValue());
  if (!text.empty())
    ShowContextText(sggui::CPoint(bounds.x + point.x, bounds.y + point.y), graphicId, -1, text);
}

void CUREBrowserWnd::LinkExited(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo&,
                                const sggui::CPoint& point) {
  // Putting a default link in place of the current one leaves no region marked. The tip is removed
  // even if the graphic is no longer found as a picture, but not when it has no image map.
  Repaint();
  if (m_imageAssistant == nullptr || !m_imageAssistant->HasImageMap(graphicId)) return;
  const sgutil::TMngPointer<CImageAdornment> picture =
      GetGraphic(graphicId).DynamicCast<CImageAdornment>();
  if (picture != nullptr) picture->SetCurrentLink(ureapputil::CMultimediaMapLinkInfo(), false);
  Repaint();
  HideToolTip(point, graphicId, -1, true);
}

// Selecting a region only repaints; nothing is opened from here.
void CUREBrowserWnd::LinkSelected(int32_t, const ureapputil::CMultimediaMapLinkInfo&) { Repaint(); }

void CUREBrowserWnd::LinkMouseMoved(int32_t graphicId,
                                    const ureapputil::CMultimediaMapLinkInfo& link,
                                    const sggui::CPoint& point) {
  Repaint();
  if (m_imageAssistant == nullptr || !m_imageAssistant->HasImageMap(graphicId)) return;
  // As with text links, a tip that is up or was already shown ends the handling. Otherwise the
  // pending timer is stopped and the region entered anew.
  if (m_toolTipSite.IsToolTipVisible() || m_toolTipSite.IsToolTipShown()) return;
  m_toolTipSite.StopToolTipTimer();
  LinkEntered(graphicId, link, point);
}

void CUREBrowserWnd::LinkMouseDown(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo&,
                                   const sggui::CPoint& point) {
  // The shown flag is kept, so moves after the press do not raise the tip again before the region
  // is left.
  HideToolTip(point, graphicId, -1, false);
  Repaint();
}

// --- Mapper ---

sgutil::TMngPointer<fenk::IGraphicAdornment> CUREBrowserWnd::GetGraphic(int32_t graphicId) {
  // Ids from 0 to the count less one are valid; others, or a missing model, give a null pointer.
  // The callers here cast the result and test it for null.
  if (m_multimediaModel == nullptr || graphicId < 0 ||
      graphicId >= m_multimediaModel->GetGraphicCount())
    return {};
  return m_multimediaModel->GetImageAdornment(graphicId);
}

// Gives the picture with its own size in pixels as multipliers and its laid-out size as divisors.
// A picture 400 pixels wide shown at 200 yields 400 / 200, so a mouse x of 50 stands for 100 in
// the picture.
sgutil::TMngPointer<CImageAdornment> CUREBrowserWnd::GetGraphicAtPosition(int32_t graphicId,
                                                                          uint32_t& multiplierX,
                                                                          uint32_t& multiplierY,
                                                                          uint32_t& divisorX,
                                                                          uint32_t& divisorY) {
  // Zeroed first, so the early returns below leave defined values in the caller's variables.
  multiplierX = multiplierY = divisorX = divisorY = 0;
  const sgutil::TMngPointer<CImageAdornment> picture =
      GetGraphic(graphicId).DynamicCast<CImageAdornment>();
  if (picture == nullptr) return {};
  const sgutil::TMngPointer<sggui::IGraphics> graphics = GetCanvas()->CreateGraphics();
  if (graphics == nullptr) return {};
  fenk::CAdornmentExtent extent;
  picture->GetExtent(extent, *graphics);
  const int32_t width = graphics->PointsToPixelsX(extent.width);
  const int32_t height = graphics->PointsToPixelsY(extent.height);
  // The graphics object is released only after the conversions, which use it to turn points into
  // pixels.
  graphics->Dispose();
  const sggui::CRect bounds = GetView()->GetGraphicBounds(graphicId);
  // A picture not laid out (or empty) has divisors of 0, which the assistant
  // maps to no region.
  multiplierX = width > 0 ? static_cast<uint32_t>(width) : 0;
  multiplierY = height > 0 ? static_cast<uint32_t>(height) : 0;
  divisorX = bounds.width > 0 ? static_cast<uint32_t>(bounds.width) : 0;
  divisorY = bounds.height > 0 ? static_cast<uint32_t>(bounds.height) : 0;
  return picture;
}

}  // namespace urectls
