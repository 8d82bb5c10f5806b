#pragma once
// CResearchImageViewer: the picture window of the research editors. Beside
// what the image viewer does it keeps what the shown picture belongs to
// (its multimedia manager, item index, the research objects and the open
// handler), opens a chosen hot spot's target through the open handler and
// makes its tip in the tool-tip font the preferences give.
//
// The viewer is its own window's context-menu listener while it shows a
// picture: it drops that registration before it shows the next one,
// whether or not the previous picture came up. The open handler is not
// owned and must outlive the pictures shown with it. User-interface thread
// only.

#include <cstdint>
#include <memory>

#include "fenkbase/fonts/fontscriptmap.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/imageviewer.h"

namespace ureappframework {

class IResearchDocumentOpenHandler;

class CResearchImageViewer : public urectls::CImageViewer {
 public:
  CResearchImageViewer() = default;
  ~CResearchImageViewer() override;

  // Keeps the tip's font settings and makes the window; false when the
  // window cannot be made.
  virtual bool Create(int32_t id, platform::WindowHandle parent,
                      const sgutil::TMngPointer<fenk::IFontScriptMap>& map,
                      int32_t toolTipPointSize, bool useBrowserToolTipSettings, uint32_t style);
  // Shows the item of the manager's data in place of the picture before.
  // A manager without data shows nothing.
  virtual void SetImage(const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t item,
                        uint8_t itemFlag,
                        const sgutil::TMngPointer<urectls::IImageLinkStyleInfo>& styleInfo,
                        const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                        IResearchDocumentOpenHandler* openHandler, float zoom, int32_t x, int32_t y,
                        bool fitToWidth, bool redraw, bool noRegion);
  virtual void ClearImage();

  const sgutil::TMngPointer<ure::IMultimediaManager>& GetMultimediaManager() const {
    return m_manager;
  }
  int32_t GetItemIndex() const { return m_item; }
  bool IsContextMenuRegistered() const { return m_menuRegistered; }

  // What the tip of a hot spot shows, by the link's kind: a Bible
  // citation its region's text, else its verses; a publication citation
  // its passages (the region's text is not consulted); a text link the
  // region's text, else its own; an item or a plain region the region's
  // text; other kinds nothing. Empty text shows no tip.
  struct SToolTip {
    enum class EKind { kNone, kText, kBibleCitation, kPublicationCitation };
    EKind kind = EKind::kNone;
    fenk::CFENKString text;
  };
  static SToolTip ChooseToolTip(const ureapputil::CMultimediaMapLinkInfo& link,
                                const fenk::CFENKString& regionText);

  // The tip follows the hot spot the pointer entered (the image viewer
  // enters it again while the pointer moves and no tip is up).
  void LinkEntered(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                   const sggui::CPoint& point) override;
  // The chosen hot spot opens its target.
  void LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) override;

 protected:
  void CreateToolTip(std::unique_ptr<fenkctls::CFENKToolTip>& toolTip) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  int32_t m_item = 0;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  IResearchDocumentOpenHandler* m_openHandler = nullptr;
  bool m_useBrowserToolTipSettings = false;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_fontScriptMap;
  int32_t m_toolTipPointSize = 0;
  bool m_menuRegistered = false;
  bool m_noRegion = true;
  uint16_t m_language = 0xFFFF;
  // The tip the base made last; it lives as long as the base keeps it
  // (the base drops a tip whose window it could not make).
  fenkctls::CFENKToolTip* m_toolTip = nullptr;
};

}  // namespace ureappframework
