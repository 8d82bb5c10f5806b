#pragma once
// CInfoBarView: the view "sg.ui.InfoBarPlugin.InfoBarView" that shows the
// info bar's message (CInfoBarWnd) over its parent's whole width; its height
// follows the message (the bar's height for the width, plus 4 pixels), which
// the layout learns through the view's size provider. While it exists the
// view is the manager's listener and shows each new message at once. A
// click on the close box posts a runner that hides the view on its page
// later; the runner holds the view weakly and does nothing once the view is
// disposed (an open request queued before it may have replaced it).
// User-interface thread only.

#include <memory>

#include "appframework/parts/abstractviewpart.h"
#include "appframework/presentations/isizeprovider.h"
#include "infobarplugin/barwindow/infobarwnd.h"
#include "infobarplugin/infobarmanager.h"
#include "sgutil/threads/thread.h"

namespace infobarplugin {

class CInfoBarView : public appframework::ext::CAbstractViewPart,
                     public appframework::ISizeProvider,
                     public CInfoBarManager::IEventListener,
                     private CInfoBarWnd::IEventListener {
 public:
  // The part property fired when the message changes the bar's height.
  static constexpr uint32_t kSizeChangedProperty = 0x303;
  // Where a bar window that cannot be made is reported from.
  static constexpr int32_t kCreateFailureLine = 167;

  // Hides the view on its page, unless it is gone.
  class CCloseInfoBarRunner : public sgutil::CThread {
   public:
    explicit CCloseInfoBarRunner(const CInfoBarView& view)
        : sgutil::CThread(1), m_view(view.m_self) {}
    uint32_t Run() override;

   private:
    std::weak_ptr<CInfoBarView*> m_view;
  };

  CInfoBarView();
  ~CInfoBarView() override;

  // Throws sgutil::CException ("infobarview", line 167) when the bar window
  // cannot be made.
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override {}
  void Dispose() override;
  void* GetAdapter(const std::type_info& type) override;
  void Size(const sggui::CSize& size) override;

  int32_t GetSizeFlags(bool width) override;
  int32_t ComputePreferredSize(bool width, int32_t availableParallel,
                               int32_t availablePerpendicular, int32_t preferredResult) override;

  void MessageChanged() override;

  CInfoBarWnd* GetBar() { return m_bar.get(); }

 private:
  void CloseClicked() override;

  std::unique_ptr<CInfoBarWnd> m_bar;
  std::shared_ptr<CInfoBarView*> m_self;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace infobarplugin
