/*
 * Ties the info bar's window to the manager's message and to the page layout. A new message goes
 * into the bar, the bar is resized at the last known width, and a property change tells the layout
 * to ask for the height again. A click on the close box is answered by a queued runner, because
 * hiding the view at once could destroy the bar inside its own mouse handler. The runner reaches
 * the view through a shared slot that is emptied on disposal.
 */
#include "infobarplugin/barwindow/infobarview.h"

#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/widgets/display.h"
#include "platform/windows/screen.h"
#include "sgutil/core/exception.h"

namespace infobarplugin {

// The view is the slot's lasting owner; runners hold it weakly, so a waiting runner does not keep
// it alive.
CInfoBarView::CInfoBarView() : m_self(std::make_shared<CInfoBarView*>(this)) {}

CInfoBarView::~CInfoBarView() {
  *m_self = nullptr;
  CInfoBarManager& manager = CInfoBarManager::GetInstance();
  // Only this view's own registration is taken back, since a newer view may already be the
  // listener.
  if (manager.GetListener() == this) manager.SetListener(nullptr);
}

void CInfoBarView::CreatePartControl(appframework::ext::win32::CWin32Composite* parent) {
  const platform::WindowHandle window = parent != nullptr ? parent->GetHWND() : platform::kNoWindow;
  platform::Rect client{};
  if (window != platform::kNoWindow) platform::GetClientRect(window, client);
  auto bar = std::make_unique<CInfoBarWnd>();
  // Both failures throw before a member is set or a listener registered, so a failed call leaves
  // nothing to undo.
  if (window == platform::kNoWindow || !bar->Create(window, client, 0)) {
    throw sgutil::CException(u"The info bar cannot be made.", u"infobarview", kCreateFailureLine);
  }
  m_bar = std::move(bar);
  m_bar->SetListener(this);
  // Picks up a message set before the view existed, for which no MessageChanged reached it.
  m_bar->SetText(CInfoBarManager::GetInstance().GetMessage());
  CInfoBarManager::GetInstance().SetListener(this);
  m_width = client.right - client.left;
  m_height = client.bottom - client.top;
  SetControl(parent);
  // A bar made with nothing to say comes from a layout saved while it was
  // open (its message is not kept): it goes again instead of standing empty.
  if (CInfoBarManager::GetInstance().GetMessage().empty()) {
    // Hiding waits until creation is over. The runner's true makes it check the message again, so
    // text set in the meantime keeps the bar open.
    if (appframework::CDisplay* display = appframework::CDisplay::GetDefault()) {
      display->RunLater(
          sgutil::TMngPointer<sgutil::CThread>(new CInfoBarManager::CHideInfoBarRunner(true)));
    }
  }
}

// Cuts the ways back to the view first (slot, manager, bar listener) and destroys the bar last.
// The destructor repeats the first two for a view that was never disposed.
void CInfoBarView::Dispose() {
  *m_self = nullptr;
  CInfoBarManager& manager = CInfoBarManager::GetInstance();
  if (manager.GetListener() == this) manager.SetListener(nullptr);
  if (m_bar != nullptr) m_bar->SetListener(nullptr);
  CAbstractViewPart::Dispose();
  m_bar.reset();
}

void* CInfoBarView::GetAdapter(const std::type_info& type) {
  if (type == typeid(CInfoBarView)) return this;
  // The cast is needed because the result is a void pointer: the size provider base may lie at
  // another address than the view itself.
  if (type == typeid(appframework::ISizeProvider))
    return static_cast<appframework::ISizeProvider*>(this);
  return CAbstractViewPart::GetAdapter(type);
}

void CInfoBarView::Size(const sggui::CSize& size) {
  m_width = size.cx;
  m_height = size.cy;
  if (m_bar == nullptr || m_bar->GetHandle() == platform::kNoWindow) return;
  // The window takes the height its text needs, not the height given by the layout, which is only
  // remembered.
  platform::MoveWindow(m_bar->GetHandle(), 0, 0, m_width, m_bar->GetBarHeight(m_width), true);
}

int32_t CInfoBarView::GetSizeFlags(bool width) { return width ? 0 : 1152; }

int32_t CInfoBarView::ComputePreferredSize(bool width, int32_t availableParallel,
                                           int32_t availablePerpendicular,
                                           int32_t /*preferredResult*/) {
  if (width) return availableParallel;
  if (m_bar == nullptr) return availableParallel;
  return m_bar->GetBarHeight(availablePerpendicular) + 4;
}

void CInfoBarView::MessageChanged() {
  if (m_bar != nullptr) {
    m_bar->SetText(CInfoBarManager::GetInstance().GetMessage());
    // The new text may need another number of lines, so the bar is resized now with the remembered
    // size.
    Size(sggui::CSize(m_width, m_height));
  }
  FirePropertyChange(kSizeChangedProperty);
}

void CInfoBarView::CloseClicked() {
  const sgutil::TMngPointer<sgutil::CThread> runner(new CCloseInfoBarRunner(*this));
  if (appframework::CDisplay* display = appframework::CDisplay::GetDefault())
    display->RunLater(runner);
}

uint32_t CInfoBarView::CCloseInfoBarRunner::Run() {
  // The lock fails once the view is destroyed; an empty slot means it is disposed but its object
  // still exists.
  const std::shared_ptr<CInfoBarView*> slot = m_view.lock();
  if (slot == nullptr || *slot == nullptr) return 0;
  CInfoBarView* view = *slot;
  const auto site = view->GetSite();
  if (site.Get() == nullptr) return 0;
  appframework::IWorkbenchPage* page = site->GetPage();
  if (page != nullptr) page->HideView(view);
  return 0;
}

}  // namespace infobarplugin
