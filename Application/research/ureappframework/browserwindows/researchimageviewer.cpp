/*
 * Shows one picture of a multimedia set, with tips over its hot spots and a way to open the one
 * chosen. SetImage stores the manager, the provider and the open handler, and the link methods
 * later use them, so tips and targets go with the picture set last. When the pointer enters a hot
 * spot, LinkEntered fetches the region's text, lets ChooseToolTip decide what to show and passes
 * that to the tooltip listener. Registering as context-menu listener is paired with removal
 * through one flag, which SetImage, ClearImage and the destructor share.
 */
#include "ureappframework/browserwindows/researchimageviewer.h"

#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "platform/windows/message.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureappframework/contexttext/contexttextproviders.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace {

// Tip sizes are in layout units, 723 to the inch.
double ToolTipSize(int32_t pointSize) { return pointSize / 72.0 * 723.0; }

}  // namespace

CResearchImageViewer::~CResearchImageViewer() {
  // Covers a viewer destroyed while a picture is still set; after ClearImage the flag is off and
  // nothing is removed twice.
  if (m_menuRegistered) RemoveContextMenuListener(this);
}

bool CResearchImageViewer::Create(int32_t id, platform::WindowHandle parent,
                                  const sgutil::TMngPointer<fenk::IFontScriptMap>& map,
                                  int32_t toolTipPointSize, bool useBrowserToolTipSettings,
                                  uint32_t style) {
  // The settings are stored before the base makes the window, because making it already sends
  // messages and both WindowProc and CreateToolTip read these members.
  m_fontScriptMap = map;
  m_toolTipPointSize = toolTipPointSize;
  m_useBrowserToolTipSettings = useBrowserToolTipSettings;
  return CImageViewer::Create(style, parent, id);
}

// Makes the tip from the font map and the point size kept by Create. A size of 9 points becomes 9
// / 72 * 723 = 90.375 layout units.
void CResearchImageViewer::CreateToolTip(std::unique_ptr<fenkctls::CFENKToolTip>& toolTip) {
  toolTip = std::make_unique<fenkctls::CFENKToolTip>(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()),
      sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(
          new fenk::CPrimaryLanguageFontInfoDeciderFactory(m_fontScriptMap)),
      sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>(
          new fenk::CSuggestedLineBreakInfoFactory()),
      sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(),
      ToolTipSize(m_toolTipPointSize), 2892.0, 1928.0, 2, true);
  // This pointer is borrowed, as the caller's unique_ptr owns the tip. WindowProc therefore checks
  // for a listener before using it.
  m_toolTip = toolTip.get();
}

void CResearchImageViewer::SetImage(
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t item, uint8_t itemFlag,
    const sgutil::TMngPointer<urectls::IImageLinkStyleInfo>& styleInfo,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    IResearchDocumentOpenHandler* openHandler, float zoom, int32_t x, int32_t y, bool fitToWidth,
    bool redraw, bool noRegion) {
  (void)itemFlag;
  // These are stored ahead of the checks, so the getters report the requested manager and item
  // even when no picture comes up.
  m_manager = manager;
  m_item = item;
  m_provider = provider;
  m_openHandler = openHandler;
  ClearImage();
  const sgutil::TMngPointer<ure::IMultimediaData> data =
      manager != nullptr ? manager->GetData() : sgutil::TMngPointer<ure::IMultimediaData>();
  // Returns with the old picture already cleared and no listener registered. The test for a
  // negative item also protects the cast to unsigned below.
  if (data == nullptr || item < 0) return;
  SetContextMenuListener(this);
  m_menuRegistered = true;
  // Kept for LinkEntered, which holds back the tips of kind-4 links while this is set.
  m_noRegion = noRegion;
  m_language = data->GetLanguage();
  // A set that serves every language of the library (its pictures and
  // their maps are the same in each) has none of its own: its region texts
  // are shown in the library's.
  if (m_language == 0xFFFF && provider != nullptr && provider->GetLibrary() != nullptr) {
    // Without a provider or a library the language stays 0xFFFF. LinkEntered passes it on with the
    // text of a tip.
    m_language = provider->GetLibrary()->GetLanguage();
  }
  // Kind-4 links (plain regions) stay quiet unless the picture is shown
  // for one of its regions.
  CImageViewer::SetImage(data.Get(), static_cast<uint32_t>(item), styleInfo, zoom, x, y, fitToWidth,
                         noRegion, redraw);
}

void CResearchImageViewer::ClearImage() {
  // Whatever the last picture did, its registration goes: a picture that
  // never came up must not make the next one throw.
  if (m_menuRegistered) {
    RemoveContextMenuListener(this);
    // Resetting the flag keeps a second ClearImage or the destructor from removing the listener
    // again. The manager, item, provider and handler are left as they are.
    m_menuRegistered = false;
  }
  Clear();
}

CResearchImageViewer::SToolTip CResearchImageViewer::ChooseToolTip(
    const ureapputil::CMultimediaMapLinkInfo& link, const fenk::CFENKString& regionText) {
  using EKind = SToolTip::EKind;
  // Starts as a tip that shows nothing; a kind set below, or text found by the end, changes that.
  SToolTip tip;
  switch (link.GetLinkKind()) {
    case ureapputil::CMultimediaMapLinkInfo::kBibleCitations:
      if (regionText.empty()) {
        // The text stays empty here, since LinkEntered makes a context text provider from the link
        // itself for this kind.
        tip.kind = EKind::kBibleCitation;
        return tip;
      }
      tip.text = regionText;
      break;
    case ureapputil::CMultimediaMapLinkInfo::kPublicationCitation:
      tip.kind = EKind::kPublicationCitation;
      return tip;
    case ureapputil::CMultimediaMapLinkInfo::kTargetText:
      tip.text = regionText;
      // The link's own text is just the fallback: a region text, where there is one, wins.
      if (tip.text.empty()) link.GetText(tip.text);
      break;
    case ureapputil::CMultimediaMapLinkInfo::kMultimediaItem:
    case 4:
      tip.text = regionText;
      break;
    default:
      break;
  }
  // An item link whose region has no text, for instance, stays kNone.
  if (!tip.text.empty()) tip.kind = EKind::kText;
  return tip;
}

void CResearchImageViewer::LinkEntered(int32_t graphicId,
                                       const ureapputil::CMultimediaMapLinkInfo& link,
                                       const sggui::CPoint& point) {
  CImageViewer::LinkEntered(graphicId, link, point);
  fenkctls::CFENKToolTipListener* listener = GetToolTipListener();
  // A plain region of a picture not shown for a region stays quiet.
  if (listener == nullptr || (m_noRegion && link.GetLinkKind() == 4)) return;
  fenk::CFENKString regionText;
  uint32_t multiplierX = 0;
  uint32_t multiplierY = 0;
  uint32_t divisorX = 0;
  uint32_t divisorY = 0;
  // The multipliers and divisors are outputs the call requires and are not used here. Without a
  // graphic the region text stays empty, and ChooseToolTip goes by the link alone.
  if (const auto graphic =
          GetGraphicAtPosition(graphicId, multiplierX, multiplierY, divisorX, divisorY);
      graphic != nullptr) {
    graphic->GetLinkText(regionText, link.GetMapValue());
  }
  // The point arrives in image coordinates, while the listener is given client coordinates.
  const sggui::CPoint at = ImageToClient(point);
  const SToolTip tip = ChooseToolTip(link, regionText);
  using EKind = SToolTip::EKind;
  switch (tip.kind) {
    case EKind::kText:
      listener->TextContextChanged(at.x, at.y, graphicId, -1, tip.text, m_language, false);
      break;
    case EKind::kBibleCitation:
      listener->ContextChanged(at.x, at.y, graphicId, -1,
                               sgutil::TMngPointer<fenkapputil::IContextTextProvider>(
                                   new CBibleCitationContextTextProvider(link, m_provider)));
      break;
    case EKind::kPublicationCitation:
      listener->ContextChanged(at.x, at.y, graphicId, -1,
                               sgutil::TMngPointer<fenkapputil::IContextTextProvider>(
                                   new CPublicationReferenceContextTextProvider(link, m_provider)));
      break;
    case EKind::kNone:
      // The listener is told even when there is nothing to show: an id of -1 and an empty text
      // take the place of what the last hot spot set.
      listener->TextContextChanged(at.x, at.y, -1, -1, fenk::CFENKString(), 0, false);
      break;
  }
}

void CResearchImageViewer::LinkSelected(int32_t graphicId,
                                        const ureapputil::CMultimediaMapLinkInfo& link) {
  CImageViewer::LinkSelected(graphicId, link);
  // The handler gets the provider and manager from the last SetImage. It may be null, and then
  // just the base's handling takes place.
  if (m_openHandler != nullptr) m_openHandler->OpenImageMapLink(m_provider, link, m_manager);
}

platform::LResult CResearchImageViewer::WindowProc(uint32_t message, platform::WParam wParam,
                                                   platform::LParam lParam) {
  // The base handles the message first, and its result is returned unchanged whether or not the
  // tip is refreshed.
  const platform::LResult result = CImageViewer::WindowProc(message, wParam, lParam);
  // System font changes reach the tip unless it follows the browser's. The
  // tip is the one made last only while the viewer has its listener: a tip
  // whose window could not be made is gone.
  if (message == platform::kWmSettingChange && !m_useBrowserToolTipSettings &&
      m_toolTip != nullptr && GetToolTipListener() != nullptr) {
    // Size and font factory are built the same way as in CreateToolTip, so a change to one place
    // belongs in the other too.
    m_toolTip->SetSize(ToolTipSize(m_toolTipPointSize));
    m_toolTip->SetFontInfoDeciderFactory(sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(
        new fenk::CPrimaryLanguageFontInfoDeciderFactory(m_fontScriptMap)));
  }
  return result;
}

}  // namespace ureappframework
