/*
 * Ties one workbench window's events to the application through a map from a number to the
 * advisor. The constructor enters the advisor in the map, PreWindowOpen gives the number to the
 * shell along with two static hooks, and the destructor removes it, after which a late hook call
 * finds nothing and declines. PostWindowOpen subscribes to the window's pages; PageActivated keeps
 * the part listener on one page at a time, and that page's editor events update the title. Dispose
 * takes back the page listener and the info bar reporter.
 */
#include "app/applicationworkbenchwindowadvisor.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "app/applicationdisplaysettings.h"
#include "app/applicationpreferencesfacade.h"
#include "app/applicationworkbenchadvisor.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/win32/win32shell.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/workbenchpage.h"
#include "infobarplugin/infobar.h"
#include "platform/utf.h"
#include "sgappshare/sharedservices.h"
#include "sgutil/core/exception.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace {

constexpr platform::WParam kEscapeKey = 0x1B;

// The frame's callbacks carry a 32-bit context: it names the advisor here.
std::map<uint32_t, CApplicationWorkbenchWindowAdvisor*>& Advisors() {
  static std::map<uint32_t, CApplicationWorkbenchWindowAdvisor*> advisors;
  return advisors;
}
// Counts up by one for each advisor, so a number still held by an old shell does not come to name
// a newer advisor.
uint32_t g_nextContext = 1;

}  // namespace

CApplicationWorkbenchWindowAdvisor::CApplicationWorkbenchWindowAdvisor(
    const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer,
    sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects, std::u16string applicationName)
    : appframework::CWorkbenchWindowAdvisor(configurer),
      m_researchObjects(std::move(researchObjects)),
      m_applicationName(std::move(applicationName)),
      m_context(g_nextContext++) {
  Advisors()[m_context] = this;
}

CApplicationWorkbenchWindowAdvisor::~CApplicationWorkbenchWindowAdvisor() {
  Advisors().erase(m_context);
  // After Dispose the flag is false and this does nothing, so a reporter that another window has
  // installed since then stays in place.
  if (m_reportsFavorites) ureappframework::favorites::SetFavoritesInfoBar({});
  if (m_listenedPage != nullptr) m_listenedPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
}

void CApplicationWorkbenchWindowAdvisor::PreWindowOpen() {
  const auto configurer = GetWindowConfigurer();
  configurer->SetShowStatusLine(true);
  configurer->SetShowMenuBar(true);
  configurer->SetShowCoolBar(true);
  configurer->SetShowPerspectiveBar(false);
  configurer->SetShowProgressIndicator(false);
  configurer->SetShowFastViewBars(false);
  configurer->SetTitle(m_applicationName);
  appframework::IWorkbenchWindow* window = configurer->GetWindow();
  if (window != nullptr && window->GetShell() != nullptr) {
    appframework::ext::win32::CWin32Shell* shell = window->GetShell();
    // The number goes in before the hooks, so that their first call already carries a context
    // found in the map.
    shell->SetHookData(m_context);
    shell->SetMessageHook(&WindowMessageHook);
    shell->SetPreTranslateHook(&MessageFilter);
  }
}

void CApplicationWorkbenchWindowAdvisor::PostWindowOpen() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  if (window == nullptr) return;
  // This page became active before the listener below was added and would bring no event through
  // it, so it is handed over directly.
  if (const auto page = window->GetActivePage(); page.Get() != nullptr) PageActivated(page.Get());
  window->AddPageListener(this);
  m_pageListener = true;
  // A favorite that cannot be shown is reported in this window's info bar.
  ureappframework::favorites::SetFavoritesInfoBar([](const std::u16string& text) {
    SetInfoBarMessage(text);
    OpenInfoBar();
  });
  m_reportsFavorites = true;
  OpenDailyText();
}

void CApplicationWorkbenchWindowAdvisor::OpenDailyText() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  const auto page = window->GetActivePage();
  // OpenEditor is called on the concrete page class, hence the cast. With no active page, or a
  // page of another class, the result is null and the window simply opens without the text.
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  if (workbenchPage == nullptr || m_researchObjects.Get() == nullptr) return;
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  std::tm today{};
  sgappshare::GetCurrentLocalTime(&today);
  try {
    const sgutil::TMngPointer<appframework::IEditorInput> input(
        new ureappframework::CDailyTextEditorInput(m_researchObjects, today, 0, 0, 0));
    workbenchPage->OpenEditor(input, facade->GetResearchDocumentBrowserEditorId(), true);
  } catch (const sgutil::CException& failure) {
    // A window without today's text is still a window to work in.
    std::u16string reason = failure.GetMessage();
    // The exception's own message may be empty; the what() text, converted from UTF-8, then stands
    // in so the log line still gives a reason.
    if (reason.empty()) reason = platform::FromUtf8(failure.what());
    std::fprintf(stderr, "Today's daily text cannot be opened: %s\n", platform::ToUtf8(reason).c_str());
  }
}

void CApplicationWorkbenchWindowAdvisor::Dispose() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  if (m_pageListener && window != nullptr) window->RemovePageListener(this);
  // Clearing the two flags makes a second Dispose harmless: neither removal runs again.
  m_pageListener = false;
  if (m_reportsFavorites) ureappframework::favorites::SetFavoritesInfoBar({});
  m_reportsFavorites = false;
}

void CApplicationWorkbenchWindowAdvisor::PageActivated(appframework::IWorkbenchPage* page) {
  // A page that is activated again is ignored, since the listener is already on it and would
  // otherwise be added twice.
  if (page == nullptr || page == m_listenedPage) return;
  // On a change from page A to page B the listener leaves A first, so editors on a background page
  // do not change the title.
  if (m_listenedPage != nullptr) m_listenedPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
  page->AddPartListener(static_cast<appframework::IPartListener*>(this));
  m_listenedPage = page;
}

void CApplicationWorkbenchWindowAdvisor::PageClosed(appframework::IWorkbenchPage* page) {
  // Closing a page that is not followed changes nothing. For the followed one the pointer is
  // cleared, so that neither the destructor nor the next PageActivated calls into a closed page.
  if (page == nullptr || page != m_listenedPage) return;
  page->RemovePartListener(static_cast<appframework::IPartListener*>(this));
  m_listenedPage = nullptr;
}

void CApplicationWorkbenchWindowAdvisor::PartActivated(appframework::IWorkbenchPart* part) { FollowEditor(part); }
void CApplicationWorkbenchWindowAdvisor::PartOpened(appframework::IWorkbenchPart* part) { FollowEditor(part); }

void CApplicationWorkbenchWindowAdvisor::FollowEditor(appframework::IWorkbenchPart* part) {
  // Views, and a null part, fail this cast, so moving to a view keeps the title of the last
  // editor.
  if (dynamic_cast<appframework::IEditorPart*>(part) == nullptr) return;
  UpdateWindowTitle(GetWindowConfigurer()->GetWindow(), m_applicationName);
}

bool CApplicationWorkbenchWindowAdvisor::WindowMessageHook(uint32_t context, platform::WindowHandle /*window*/,
                                                           uint32_t message, platform::WParam /*wParam*/,
                                                           platform::LParam /*lParam*/,
                                                           platform::LResult* /*result*/) {
  // The advisor found is not used further: its presence in the map only tells that the window is
  // still served.
  if (Advisors().find(context) == Advisors().end()) return false;
  if (message == platform::kWmSettingChange) {
    CApplicationDisplaySettings::GetInstance().CheckDefaultPrinter();
    return true;
  }
  return false;
}

bool CApplicationWorkbenchWindowAdvisor::MessageFilter(uint32_t context, const platform::Message& message) {
  if (Advisors().find(context) == Advisors().end()) return false;
  // Escape closes the information and goes on to the control it was
  // typed in.
  if (message.message == platform::kWmKeyDown && message.wParam == kEscapeKey) HideInfoBar();
  return false;
}
