#pragma once
// CResearchBrowserEditor: a reading window outside the workbench over one
// editor input: a top-level window titled by the content's title, holding
// a research document browser filled from the input's content provider
// (document, index, links, multimedia, the selection to restore) and a
// copy factory for its text (captions with Shift, research links in link
// mode). Alt+S in the browser publishes the link at the caret
// (CBrowserSynchronizationSource). It adapts to the input's annotation
// model and to its browser's view, as the workbench's document editor does.
//
// The open handler is not owned and outlives the editor. Construction
// throws sgutil::CException for an input no provider takes, and passes the
// provider's failures. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "appframework/parts/ieditorinput.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/windows/window.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/captioneddataproviders.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"

namespace appframework::ext::win32 {
class CWin32Shell;
}

namespace ureappframework {

class CBrowserSynchronizationSource;
class CResearchDocumentBrowser;
class IResearchDocumentOpenHandler;

class CResearchBrowserEditor : public appframework::IAdaptable {
 public:
  struct SPlacement {
    int32_t left = 40;
    int32_t top = 40;
    int32_t width = 720;
    int32_t height = 480;
  };

  // Links show in the colours of `linkStyles` (none: as the text around).
  CResearchBrowserEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                         IResearchDocumentOpenHandler* openHandler,
                         const sgutil::TMngPointer<fenk::CFontScriptMap>& fonts,
                         const SPlacement& placement,
                         const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyles = {});
  ~CResearchBrowserEditor() override;
  CResearchBrowserEditor(const CResearchBrowserEditor&) = delete;
  CResearchBrowserEditor& operator=(const CResearchBrowserEditor&) = delete;

  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() { return m_input; }
  // Brings the window forward.
  void Activate();
  void* GetAdapter(const std::type_info& type) override;

  platform::WindowHandle GetFrame() const;
  // The frame's shell, which shows the browser's pop-up menus.
  appframework::ext::win32::CWin32Shell& GetShell() { return *m_frame; }
  CResearchDocumentBrowser& GetBrowser() { return *m_browser; }
  IResearchBrowserContentProvider& GetProvider() { return *m_provider; }
  CResearchCaptionedDataProviderFactory& GetCopyFactory() { return *m_copyFactory; }

 private:
  class CProviderBrowser;

  sgutil::TMngPointer<appframework::IEditorInput> m_input;
  sgutil::TMngPointer<IResearchBrowserContentProvider> m_provider;
  std::unique_ptr<appframework::ext::win32::CWin32Shell> m_frame;
  std::unique_ptr<CResearchDocumentBrowser> m_browser;
  // Also the browser's data source: a drag of the selection carries it.
  sgutil::TMngPointer<CResearchCaptionedDataProviderFactory> m_copyFactory;
  // Alt+S publishes the link at the caret through the process's synchronizer.
  std::unique_ptr<CBrowserSynchronizationSource> m_synchronizationSource;
};

}  // namespace ureappframework
