#include "app/shell/applicationworkbenchwindowadvisor.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "app/controls/applicationdisplaysettings.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/applicationactionbaradvisor.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationworkbenchadvisor.h"
#include "app/shell/editoractiondelegates.h"
#include "app/shell/iresearchareaview.h"
#include "app/synchronization/startsyncsessiondlg.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iviewpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "infobarplugin/infobar.h"
#include "platform/files/mountwatch.h"
#include "platform/graphics/font.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedservices.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/menuresource.h"
#include "sgctls/splitterwnd.h"
#include "sgutil/core/exception.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/config/iresearchconfiguration.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/favorites/researchfavoritesdroptarget.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "urectls/iconresources.h"

namespace {

// Gives the menu bar the controls' font at the desktop's resolution (its
// X resource Xft.dpi), as the research area's bars have theirs: larger on a
// screen set to more pixels per inch. True when its font changed.
bool FollowDesktopResolution(sgctls::controls::CMenuBar& bar) {
  constexpr int32_t kStandardPixelsPerInch = 96;
  const int32_t pixelsPerInch = static_cast<int32_t>(platform::GetDisplayPixelsPerInch());
  platform::LogFont request = sgctls::controls::GetDefaultControlFont()->GetRequest();
  request.height = request.height * pixelsPerInch / kStandardPixelsPerInch;
  if (bar.GetFont() != nullptr && bar.GetFont()->GetRequest().height == request.height)
    return false;
  std::shared_ptr<const platform::Font> font =
      pixelsPerInch == kStandardPixelsPerInch ? nullptr : platform::Font::Create(request, 96);
  bar.SetFont(std::move(font), true);
  return true;
}

constexpr platform::WParam kEscapeKey = 0x1B;
constexpr uint16_t kIdsNextKey1 = 32092;
constexpr uint16_t kIdsNextKey2 = 32093;
constexpr uint16_t kIdsPreviousKey1 = 32090;
constexpr uint16_t kIdsPreviousKey2 = 32091;
constexpr uint16_t kIdsLibraryUnreachable = 32045;
constexpr uint16_t kIdiMainWindow = 31206;
constexpr uint16_t kIdiAccessibleMainWindow = 1440;
constexpr uint32_t kWmEndSession = 0x0016;
constexpr uint16_t kIdrMainMenu = 31206;

// The frame's callbacks carry a 32-bit context: it names the advisor here.
std::map<uint32_t, CApplicationWorkbenchWindowAdvisor*>& Advisors() {
  static std::map<uint32_t, CApplicationWorkbenchWindowAdvisor*> advisors;
  return advisors;
}
uint32_t g_nextContext = 1;

char16_t FirstCharacter(uint16_t id) {
  const std::optional<std::u16string> text = sgutil::LoadApplicationString(id);
  return text && !text->empty() ? (*text)[0] : char16_t{0};
}

bool Matches(const char16_t (&keys)[2], char16_t character) {
  return character != 0 && (keys[0] == character || keys[1] == character);
}

// Typing goes to fields as text: an edit or combo box keeps its keys,
// whether the controls library made it or a window of that class is.
bool IsTextField(platform::WindowHandle window) {
  const sgctls::controls::CControl* control = sgctls::controls::CControl::FromHandle(window);
  if (dynamic_cast<const sgctls::controls::CEdit*>(control) != nullptr ||
      dynamic_cast<const sgctls::controls::CComboBox*>(control) != nullptr) {
    return true;
  }
  std::u16string name = platform::GetClassName(window);
  for (char16_t& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return name == u"edit" || name == u"combobox";
}

// "Synchronisation fehlgeschlagen für: [%l] %r - %t"
constexpr uint16_t kIdsSynchronizationFailed = 32165;

// The name of the event's language as the FENK languages give it; empty
// for an event without a language or one this system does not know.
std::u16string LanguageName(int32_t language) {
  if (language < 0 || language >= 0xFFFF) return {};
  try {
    fenk::ILanguagesInfo* languages = fenk::CFENKSystemObjectsProvider::GetLanguagesInfo();
    if (languages == nullptr) return {};
    const sgutil::TMngPointer<fenk::ILanguage> info =
        languages->GetLanguage(static_cast<uint16_t>(language));
    return info == nullptr ? std::u16string() : info->GetDisplayName();
  } catch (const std::exception&) {
    // The report goes out without the name rather than not at all.
    return {};
  }
}

// Event texts are FENK texts of the event's language.
std::u16string Readable(const fenk::CFENKString& text, int32_t language) {
  try {
    return fenk::FENKToUnicode(text, static_cast<uint16_t>(language), 1);
  } catch (const sgutil::CException&) {
    return text;
  }
}

}  // namespace

SNavigationKeys SNavigationKeys::Load() {
  SNavigationKeys keys;
  keys.next[0] = FirstCharacter(kIdsNextKey1);
  keys.next[1] = FirstCharacter(kIdsNextKey2);
  keys.previous[0] = FirstCharacter(kIdsPreviousKey1);
  keys.previous[1] = FirstCharacter(kIdsPreviousKey2);
  return keys;
}

bool SNavigationKeys::Handle(const platform::Message& message, platform::WindowHandle canvas,
                             IResearchAreaView* view) const {
  const bool character =
      message.message == platform::kWmChar || message.message == platform::kWmSysChar;
  if (view == nullptr || canvas == platform::kNoWindow) return false;
  if (!character && message.message != platform::kWmSysKeyDown) return false;
  if (message.window != canvas && !platform::IsChild(canvas, message.window)) return false;
  if (IsTextField(message.window)) return false;
  const char16_t typed = character
                             ? static_cast<char16_t>(message.wParam)
                             : platform::MapVirtualKeyToChar(static_cast<uint32_t>(message.wParam));
  const bool next = Matches(this->next, typed);
  if (!next && !Matches(previous, typed)) return false;
  if (character) {
    view->GoToNextOrPreviousItem(next);
  } else {
    view->GoToNextOrPreviousDocument(next);
  }
  return true;
}

namespace {

constexpr uint8_t kControl = 1, kShift = 2, kAlt = 4;
struct SAccelerator {
  uint32_t key;
  uint8_t modifiers;
  uint32_t command;
};
constexpr SAccelerator kAccelerators[] = {
    {'A', kControl, 57642},
    {'B', kControl, 30037},
    {'C', kControl, 57634},
    {'C', kControl | kShift, 32788},
    {'C', kControl | kAlt, 30004},
    {'D', kControl, 30007},
    {'E', kControl, 30038},
    {'F', kControl, 57636},
    {'G', kControl, 30040},
    {'H', kControl, 33005},
    {'H', kControl | kShift, 30031},
    {'L', kControl, 30029},
    {'M', kControl, 30002},
    {'N', kControl, 30019},
    {'P', kControl, 57607},
    {'P', kControl | kShift, 30011},
    {'Q', kControl, 30036},
    {'S', kControl, 32771},
    {'S', kControl | kAlt, 32796},
    {'S', kControl | kShift, 30074},
    {'U', kControl, 30032},
    {'W', kControl, 30042},
    {0x2D, kControl, 57634},
    {0x72, 0, 30005},
    {0x72, kShift, 30006},
    {0x76, 0, 30020},
    {0x70, 0, 57667},
    {0x6B, kControl, 32839},
    {0xBB, kControl, 32839},
    {0xBD, kControl, 32840},
    {0x6D, kControl, 32840},
    {0x71, 0, 30034},
    {0xA6, 0, 32786},
    {0x25, kAlt, 32786},
    {0xA7, 0, 32785},
    {0x27, kAlt, 32785},
    {0xAC, 0, 33002},
    {0x24, kAlt, 33002},
};

// Menu command id -> action id, for the shell's menus and shortcuts.
constexpr std::pair<uint32_t, const char16_t*> kCommandActions[] = {
    {57634, u"copy"},
    {32788, u"CopyWithCaption"},
    {57636, u"find"},
    {30005, u"sg.ui.ureappframework.findNext"},
    {30006, u"sg.ui.ureappframework.findPrevious"},
    {57642, u"selectAll"},
    {57607, u"print"},
    {30011, u"sg.ui.ureappframework.pageSetup"},
    {57667, u"SorrelgateLibrary.help"},
    {30032, u"SorrelgateLibrary.lookup"},
    {33005, u"SorrelgateLibrary.extract"},
    {30031, u"SorrelgateLibrary.extract"},
    {30004, u"Extract from Clipboard"},
    {32771, u"SorrelgateLibrary.search"},
    {30002, u"SorrelgateLibrary.moveToResearchArea"},
    {32796, u"Synchronize"},
    {30074, u"sg.ui.ureappframework.synchronizeLink"},
    {32786, u"backwardHistory"},
    {32785, u"forwardHistory"},
    {33002, u"home"},
    {30007, u"sg.ui.ureappframework.addFavoriteDirect"},
};

}  // namespace

uint32_t FindAcceleratorCommand(uint32_t virtualKey, bool control, bool shift, bool alt) {
  const uint8_t modifiers =
      static_cast<uint8_t>((control ? kControl : 0) | (shift ? kShift : 0) | (alt ? kAlt : 0));
  for (const SAccelerator& accelerator : kAccelerators) {
    if (accelerator.key == virtualKey && accelerator.modifiers == modifiers)
      return accelerator.command;
  }
  return 0;
}

bool IsSplitterWindow(platform::WindowHandle window) {
  return dynamic_cast<sgctls::CSGSplitterWnd*>(sgctls::controls::CControl::FromHandle(window)) !=
         nullptr;
}

bool RunResearchAreaCommand(uint32_t command, IResearchAreaView* view) {
  if (view == nullptr) return false;
  switch (command) {
    case kCommandFocusPublicationList:
      view->FocusPublicationList();
      return true;
    case kCommandFocusResults:
      if (view->HasSelectedResult()) view->ActivateAndFocusToolBar();
      return true;
    case kCommandFocusSearchBar:
      view->ActivateAndFocusSearchBar();
      return true;
    default:
      return false;
  }
}

void CLibraryVolumeCheck::OnDeviceChange(platform::WParam event, platform::LParam deviceType) {
  if (event != platform::kDbtDeviceArrival && event != platform::kDbtDeviceRemoveComplete) return;
  if (deviceType != platform::kDbtDevTypVolume) return;
  // One question at a time: a removal reports several volumes, and the
  // answer to the question covers them all.
  if (m_asking || m_closing) return;
  m_asking = true;
  while (!m_calls.libraryAvailable()) {
    if (m_calls.ask() == platform::kIdRetry) continue;
    m_closing = true;
    m_calls.close();
    break;
  }
  m_asking = false;
}

CApplicationWorkbenchWindowAdvisor::CApplicationWorkbenchWindowAdvisor(
    const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer,
    sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects,
    std::u16string applicationName)
    : appframework::CWorkbenchWindowAdvisor(configurer),
      m_researchObjects(std::move(researchObjects)),
      m_applicationName(std::move(applicationName)),
      m_context(g_nextContext++),
      m_keys(SNavigationKeys::Load()),
      m_volumeCheck({[this] { return LibraryAvailable(); },
                     [this] {
                       return platform::MessageBox(
                           ShellWindow(),
                           sgutil::LoadApplicationString(kIdsLibraryUnreachable).value_or(u""),
                           m_applicationName, platform::kMbIconError | platform::kMbRetryCancel);
                     },
                     [this] { platform::PostMessage(ShellWindow(), platform::kWmClose, 0, 0); }}) {
  Advisors()[m_context] = this;
}

CApplicationWorkbenchWindowAdvisor::~CApplicationWorkbenchWindowAdvisor() {
  if (m_synchronizer != nullptr) {
    if (m_synchronizable.Get() != nullptr) m_synchronizer->RemoveListener(m_synchronizable);
    m_synchronizer->RemoveRequestValidator(this);
  }
  m_synchronizable = {};
  m_mountWatch.reset();
  m_dropTarget.reset();
  if (m_menuBar != nullptr) m_menuBar->DestroyControl();
  m_menuBar.reset();
  // The window lets go of its menu bar; the menu is the advisor's.
  if (m_mainMenu != platform::kNoMenu) platform::DestroyMenu(m_mainMenu);
  Advisors().erase(m_context);
  if (m_reportsFavorites) {
    ureappframework::favorites::SetFavoritesInfoBar({});
    ureappframework::favorites::SetFavoritesPrintHandler({});
  }
  if (m_listenedPage != nullptr)
    m_listenedPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
}

appframework::internal::win32::CMFCPageComposite*
CApplicationWorkbenchWindowAdvisor::CreateWindowContents(
    appframework::ext::win32::CWin32Shell* shell) {
  appframework::internal::win32::CMFCPageComposite* composite =
      appframework::CWorkbenchWindowAdvisor::CreateWindowContents(shell);
  if (shell != nullptr && m_mainMenu == platform::kNoMenu) {
    m_mainMenu = sgctls::LoadMenuResource(kIdrMainMenu);
    if (m_mainMenu != platform::kNoMenu) {
      platform::SetMenu(shell->GetHandle(), m_mainMenu);
      // The bar takes its height from the top of the window; the frame's
      // layout places it above the cool bar.
      m_menuBar = std::make_unique<sgctls::controls::CMenuBar>();
      if (!m_menuBar->Create(shell->GetHandle(), appframework::internal::win32::kMenuBarId))
        m_menuBar.reset();
      else
        FollowDesktopResolution(*m_menuBar);
      appframework::internal::win32::RecalcFrameLayout(shell->GetHandle());
    }
    if (const auto configurer = GetWindowConfigurer(); configurer.Get() != nullptr) {
      const auto bars = configurer->GetActionBarConfigurer();
      if (bars.Get() != nullptr && bars->GetMenuManager().Get() != nullptr)
        bars->GetMenuManager()->MarkDirty();
    }
  }
  return composite;
}

sgutil::TMngPointer<appframework::CActionBarAdvisor>
CApplicationWorkbenchWindowAdvisor::CreateActionBarAdvisor(
    const sgutil::TMngPointer<appframework::IActionBarConfigurer>& configurer) {
  return sgutil::TMngPointer<appframework::CActionBarAdvisor>(
      new CApplicationActionBarAdvisor(configurer, m_researchObjects));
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
    shell->SetHookData(m_context);
    shell->SetMessageHook(&WindowMessageHook);
    shell->SetPreTranslateHook(&MessageFilter);
  }
}

ureappshare::CSynchronizer* CApplicationWorkbenchWindowAdvisor::GetSynchronizer() {
  return &ureappshare::CSynchronizer::GetInstance();
}

void CApplicationWorkbenchWindowAdvisor::OpenIntro() {
  const platform::WindowHandle shell = ShellWindow();
  if (shell == platform::kNoWindow || m_synchronizer != nullptr) return;
  m_synchronizer = GetSynchronizer();
  if (m_synchronizer == nullptr) return;
  ureappshare::CSynchronizer& synchronizer = *m_synchronizer;
  // Each way of not following says why, so that the user (or whoever
  // reads the report) can mend it.
  std::u16string refusal;
  try {
    // Without its block the synchronizer lists no one: no place would
    // ever arrive.
    if (!synchronizer.IsAvailable()) {
      refusal = u"the synchronization block is not available: " + synchronizer.GetFailure() + u".";
    } else {
      // An instance that crashed or was killed leaves its windows listed;
      // enough of them fill the list, and no later instance could follow.
      synchronizer.RemoveDeadListeners();
      const sgutil::TMngPointer<ureapputil::ISynchronizable> listener(
          new ureappshare::CWin32MessagePostingSynchronizable(shell));
      synchronizer.AddListener(listener);
      m_synchronizable = listener;
    }
  } catch (const sgutil::CTooManyListenersException&) {
    refusal = u"the synchronization block lists as many windows as it can hold already.";
  } catch (const ureappshare::CSynchronizerUnavailableException&) {
    refusal = u"another instance holds the synchronization block's lock and does not let it go.";
  } catch (const sgutil::CException& error) {
    refusal = error.GetMessage();
    while (!refusal.empty() && (refusal.back() == u'\n' || refusal.back() == u'\r'))
      refusal.pop_back();
    if (refusal.empty()) refusal = u"its window cannot be listed in the synchronization block.";
  }
  if (!refusal.empty()) {
    std::fprintf(stderr, "Quillan does not follow its other instances: %s\n",
                 platform::ToUtf8(refusal).c_str());
  }
  synchronizer.AddRequestValidator(this);
}

void CApplicationWorkbenchWindowAdvisor::OnSynchronizeMessage(platform::WParam wParam,
                                                              platform::LParam lParam) {
  const platform::WindowHandle shell = ShellWindow();
  // A modal dialog over the window has the user's attention: the place is
  // not followed under it.
  if (shell == platform::kNoWindow || !platform::IsWindowEnabled(shell)) return;
  const uint32_t token = static_cast<uint32_t>(wParam);
  const sgutil::TMngPointer<ureappshare::CWin32MessagePostingSynchronizable> sender =
      token == 0 ? sgutil::TMngPointer<ureappshare::CWin32MessagePostingSynchronizable>()
                 : ureappshare::CWin32MessagePostingSynchronizable::FromToken(token);
  // This window published it: it shows the place already. Another window
  // of the program follows it like any other instance's.
  if (sender.Get() != nullptr && sender->GetWindow() == shell) return;
  ureappframework::CSynchronizationManager& manager =
      ureappframework::CSynchronizationManager::GetInstance();
  // Start-up (or the following of an earlier place) holds synchronization
  // back: the newest request is kept and followed once it is let go; the
  // sequence tells then whether its place is still the newest.
  if (manager.IsSuspended()) {
    m_heldRequest.emplace(wParam, lParam);
    return;
  }
  m_heldRequest.reset();
  {
    // Following a place publishes none of its own, however the following
    // ends.
    manager.Suspend();
    struct SResume {
      ureappframework::CSynchronizationManager& manager;
      ~SResume() { manager.Resume(); }
    } resume{manager};
    try {
      if (sender.Get() != nullptr) {
        SynchronizeTo(sgutil::TMngPointer<ureapputil::ISynchronizable>(sender),
                      static_cast<int32_t>(lParam));
      } else {
        SynchronizeTo(static_cast<int32_t>(lParam));
      }
    } catch (const std::exception& failure) {
      // Before there was a place to name: the window goes on, and the next
      // place is followed again.
      std::fprintf(stderr, "A synchronization could not be followed: %s\n", failure.what());
    }
  }
  FollowHeldRequest();
}

void CApplicationWorkbenchWindowAdvisor::FollowHeldRequest() {
  if (!m_heldRequest || ureappframework::CSynchronizationManager::GetInstance().IsSuspended())
    return;
  const platform::WindowHandle shell = ShellWindow();
  const uint32_t message = ureappshare::GetSynchronizeMessage();
  if (shell == platform::kNoWindow || message == 0) return;
  const auto [wParam, lParam] = *m_heldRequest;
  m_heldRequest.reset();
  platform::PostMessage(shell, message, wParam, lParam);
}

void CApplicationWorkbenchWindowAdvisor::FollowHeldSynchronizations() {
  for (const auto& [context, advisor] : Advisors()) advisor->FollowHeldRequest();
}

SFollowedPlace CApplicationWorkbenchWindowAdvisor::MakeFollowedPlace(
    const ureapputil::CSynchronizationEvent& event, bool highlight, bool precise) {
  return FindFollowedPlace(event, highlight, precise, m_researchObjects, DocumentEditorId());
}

void CApplicationWorkbenchWindowAdvisor::SynchronizeTo(
    const sgutil::TMngPointer<ureapputil::ISynchronizable>& /*sender*/, int32_t sequence) {
  SynchronizeTo(sequence);
}

void CApplicationWorkbenchWindowAdvisor::SynchronizeTo(int32_t sequence) {
  // A message about an earlier place is out of date now, followed or not.
  HideInfoBar();
  if (m_synchronizer == nullptr) return;
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      m_synchronizer->GetEventForSequence(sequence);
  if (event.Get() == nullptr) return;
  try {
    FollowEvent(*event);
  } catch (const std::exception& failure) {
    // Whatever stopped it, the user learns which place was not followed,
    // and the window goes on to follow the next one.
    std::fprintf(stderr, "A synchronization could not be followed: %s\n", failure.what());
    SetInfoBarMessage(SynchronizationFailureText(*event));
    OpenInfoBar();
  }
}

void CApplicationWorkbenchWindowAdvisor::FollowEvent(
    const ureapputil::CSynchronizationEvent& event) {
  bool highlight = true;
  bool precise = true;
  bool bringToFront = false;
  if (CApplicationPreferencesFacade::GetResearchBrowserPlugin() != nullptr) {
    const auto& preferences = CApplicationPreferencesFacade::GetInstance();
    // The user may refuse to be followed: the event is dropped unread.
    if (!preferences->GetSynchAccept()) return;
    highlight = preferences->GetSynchHighlight();
    precise = preferences->GetSynchProximity();
    bringToFront = preferences->GetSynchBringToFront();
  }
  const SFollowedPlace place = MakeFollowedPlace(event, highlight, precise);
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  const auto page = window != nullptr ? window->GetActivePage()
                                      : sgutil::TMngPointer<appframework::IWorkbenchPage>();
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  if (place.input.Get() == nullptr || workbenchPage == nullptr) {
    SetInfoBarMessage(SynchronizationFailureText(event));
    OpenInfoBar();
    return;
  }
  try {
    workbenchPage->OpenEditor(place.input, place.editorId, true);
  } catch (const appframework::CPartInitException&) {
    // An editor that cannot show the place leaves the window as it was.
    return;
  } catch (const sgutil::CException&) {
    // A publication that cannot be read is a place this library does not
    // hold, as far as the user can tell.
    SetInfoBarMessage(SynchronizationFailureText(event));
    OpenInfoBar();
    return;
  }
  ShowFollowedPlace(ShellWindow(), bringToFront, event.IsAutomatic(),
                    m_synchronizer->GetListenerCount());
}

std::u16string CApplicationWorkbenchWindowAdvisor::SynchronizationFailureText(
    const ureapputil::CSynchronizationEvent& event) {
  const std::u16string format =
      sgutil::LoadApplicationString(kIdsSynchronizationFailed).value_or(u"");
  std::u16string text;
  // One pass from the left: a description or title holding "%t" stays as it is.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      const char16_t field = format[i + 1];
      if (field == u'l') {
        text += LanguageName(event.GetLanguage());
        ++i;
        continue;
      }
      if (field == u'r' || field == u't') {
        text += Readable(field == u'r' ? event.GetDescription() : event.GetTitle(),
                         event.GetLanguage());
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

void CApplicationWorkbenchWindowAdvisor::ShowFollowedPlace(platform::WindowHandle mainWindow,
                                                           bool bringToFront, bool automatic,
                                                           uint32_t listeners) {
  platform::FlashWindow(mainWindow, false);
  if (bringToFront && !automatic && listeners <= 2)
    sgctls::accessibility::BringWindowToFront(mainWindow);
}

bool CApplicationWorkbenchWindowAdvisor::ValidateSynchronizationRequest(
    const ureapputil::CSynchronizationEvent& event) {
  if (event.IsAutomatic()) {
    const auto& preferences = CApplicationPreferencesFacade::GetInstance();
    return CApplicationPreferencesFacade::GetResearchBrowserPlugin() != nullptr &&
           preferences != nullptr && preferences->GetSynchAutomatic();
  }
  if (m_synchronizer == nullptr) return true;
  ureappshare::CSynchronizer& synchronizer = *m_synchronizer;
  synchronizer.RemoveDeadListeners();
  const bool shift = platform::GetKeyState(platform::kVkShift) < 0;
  const bool control = platform::GetKeyState(platform::kVkControl) < 0;
  if (synchronizer.GetListenerCount() != 1 && (!shift || control)) return true;
  return AskToStartSynchronizationSession();
}

bool CApplicationWorkbenchWindowAdvisor::AskToStartSynchronizationSession() {
  CStartSyncSessionDlg dialog(ShellWindow());
  return dialog.DoModal() == sgctls::controls::kIdOk;
}

bool CApplicationWorkbenchWindowAdvisor::IsRequestValid(
    ureappshare::CSynchronizer& /*synchronizer*/, const ureapputil::CSynchronizationEvent& event) {
  return ValidateSynchronizationRequest(event);
}

void CApplicationWorkbenchWindowAdvisor::RegisterCommandIds(
    appframework::ext::win32::CWin32Shell& shell) {
  for (const auto& [command, action] : kCommandActions)
    shell.GetCommandMapper().SetActionId(command, action);
}

void CApplicationWorkbenchWindowAdvisor::PostWindowOpen() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  if (window == nullptr) return;
  if (window->GetShell() != nullptr) {
    RegisterCommandIds(*window->GetShell());
    // A favorites file dropped from a file manager opens in this window.
    if (m_dropTarget == nullptr) {
      m_dropTarget =
          std::make_unique<ureappframework::favorites::win32::CResearchFavoritesOleDropTarget>(
              window->GetShell()->GetHandle(), m_researchObjects, DocumentEditorId());
    }
  }
  if (const auto page = window->GetActivePage(); page.Get() != nullptr) PageActivated(page.Get());
  window->AddPageListener(this);
  m_pageListener = true;
  // A favorite that cannot be shown is reported in this window's info bar.
  ureappframework::favorites::SetFavoritesInfoBar([](const std::u16string& text) {
    SetInfoBarMessage(text);
    OpenInfoBar();
  });
  // A favorite handed over to be printed is printed by the editor that
  // shows it, with that editor's own print command.
  ureappframework::favorites::SetFavoritesPrintHandler(RunEditorsPrintCommand);
  m_reportsFavorites = true;
  PrepareResearchAreaView();
  OpenDailyText();
  // The research area view shows beside the text and takes the focus once
  // the window is up.
  if (const auto page = window->GetActivePage(); page.Get() != nullptr) {
    try {
      page->ShowView(kResearchAreaViewId);
    } catch (const sgutil::CException& failure) {
      std::fprintf(stderr, "The research area view cannot be shown: %s\n",
                   platform::ToUtf8(failure.GetMessage()).c_str());
    }
  }
  if (IResearchAreaView* view = FindResearchAreaView(); view != nullptr) view->PostFocusRunner();
  // The program's own picture in the title bar and the task list.
  // In the accessibility mode, its high-contrast variant.
  const uint16_t iconId = CApplicationDisplaySettings::GetInstance().IsAccessibilityMode()
                              ? kIdiAccessibleMainWindow
                              : kIdiMainWindow;
  if (const auto icon = urectls::LoadSharedIcon(iconId);
      icon != nullptr && window->GetShell() != nullptr) {
    platform::SetWindowIcon(window->GetShell()->GetHandle(), *icon);
  }
  // A medium that comes or goes may take the library with it.
  if (window->GetShell() != nullptr && m_mountWatch == nullptr) {
    m_mountWatch = std::make_unique<platform::CMountWatch>(window->GetShell()->GetHandle());
  }
}

platform::WindowHandle CApplicationWorkbenchWindowAdvisor::ShellWindow() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  return window != nullptr && window->GetShell() != nullptr ? window->GetShell()->GetHandle()
                                                            : platform::kNoWindow;
}

std::u16string CApplicationWorkbenchWindowAdvisor::DocumentEditorId() const {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  return facade == nullptr ? std::u16string() : facade->GetResearchDocumentBrowserEditorId();
}

IResearchAreaView* CApplicationWorkbenchWindowAdvisor::FindResearchAreaView() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  if (window == nullptr) return nullptr;
  const auto page = window->GetActivePage();
  if (page.Get() == nullptr) return nullptr;
  const auto view = page->FindView(kResearchAreaViewId);
  return dynamic_cast<IResearchAreaView*>(view.Get());
}

void CApplicationWorkbenchWindowAdvisor::PrepareResearchAreaView() {
  IResearchAreaView* view = FindResearchAreaView();
  if (view == nullptr) return;
  view->SetResearchObjects(m_researchObjects);
  view->SetDocumentEditorId(DocumentEditorId());
}

void CApplicationWorkbenchWindowAdvisor::PropertyChange(
    const appframework::CPropertyChangeEvent& event) {
  if (event.GetProperty() != u"Accessibility") return;
  if (IResearchAreaView* view = FindResearchAreaView(); view != nullptr)
    view->SetDocumentEditorId(DocumentEditorId());
}

bool CApplicationWorkbenchWindowAdvisor::LibraryAvailable() {
  if (m_researchObjects.Get() == nullptr) return true;
  try {
    const auto configuration = m_researchObjects->GetResearchConfiguration();
    return configuration.Get() == nullptr ||
           configuration->IsCollectionAvailable(m_researchObjects->GetLibraryId());
  } catch (const sgutil::CException&) {
    // A configuration that cannot answer cannot reach the library either.
    return false;
  }
}

void CApplicationWorkbenchWindowAdvisor::OpenDailyText() {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  const auto page = window->GetActivePage();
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
    if (reason.empty()) reason = platform::FromUtf8(failure.what());
    std::fprintf(stderr, "Today's daily text cannot be opened: %s\n",
                 platform::ToUtf8(reason).c_str());
  }
}

void CApplicationWorkbenchWindowAdvisor::Dispose() {
  m_mountWatch.reset();
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  if (m_pageListener && window != nullptr) window->RemovePageListener(this);
  m_pageListener = false;
  if (m_reportsFavorites) {
    ureappframework::favorites::SetFavoritesInfoBar({});
    ureappframework::favorites::SetFavoritesPrintHandler({});
  }
  m_reportsFavorites = false;
}

void CApplicationWorkbenchWindowAdvisor::PageActivated(appframework::IWorkbenchPage* page) {
  if (page == nullptr || page == m_listenedPage) return;
  if (m_listenedPage != nullptr)
    m_listenedPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
  page->AddPartListener(static_cast<appframework::IPartListener*>(this));
  m_listenedPage = page;
}

void CApplicationWorkbenchWindowAdvisor::PageClosed(appframework::IWorkbenchPage* page) {
  if (page == nullptr || page != m_listenedPage) return;
  page->RemovePartListener(static_cast<appframework::IPartListener*>(this));
  m_listenedPage = nullptr;
}

void CApplicationWorkbenchWindowAdvisor::PartActivated(appframework::IWorkbenchPart* part) {
  FollowEditor(part);
}
void CApplicationWorkbenchWindowAdvisor::PartOpened(appframework::IWorkbenchPart* part) {
  FollowEditor(part);
}

void CApplicationWorkbenchWindowAdvisor::FollowEditor(appframework::IWorkbenchPart* part) {
  if (dynamic_cast<appframework::IEditorPart*>(part) == nullptr) return;
  UpdateWindowTitle(GetWindowConfigurer()->GetWindow(), m_applicationName);
}

bool CApplicationWorkbenchWindowAdvisor::WindowMessageHook(
    uint32_t context, platform::WindowHandle window, uint32_t message, platform::WParam wParam,
    platform::LParam lParam, platform::LResult* result) {
  const auto found = Advisors().find(context);
  if (found == Advisors().end()) return false;
  CApplicationWorkbenchWindowAdvisor* advisor = found->second;
  if (const uint32_t synchronize = ureappshare::GetSynchronizeMessage();
      synchronize != 0 && message == synchronize) {
    advisor->OnSynchronizeMessage(wParam, lParam);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == platform::kWmSettingChange) {
    CApplicationDisplaySettings::GetInstance().CheckDefaultPrinter();
    if (advisor->m_menuBar != nullptr && FollowDesktopResolution(*advisor->m_menuBar))
      appframework::internal::win32::RecalcFrameLayout(window);
    return true;
  }
  if (message == platform::kWmCommand) return advisor->HandleCommand(wParam, lParam, result);
  if (message == sgctls::controls::kWmInitMenuPopup) {
    // The frame goes on to tell the menu's listeners.
    advisor->UpdateMenuStates(platform::MenuHandle{static_cast<uint32_t>(wParam)});
    return false;
  }
  if (message == platform::kWmDeviceChange) {
    advisor->m_volumeCheck.OnDeviceChange(wParam, lParam);
    return true;
  }
  if (message == platform::kWmActivateApp) {
    // The caret frame shows only while the program is the one the user
    // works in.
    const auto& facade = CApplicationPreferencesFacade::GetInstance();
    sgctls::accessibility::SetHighlightEnabled(wParam == 1 && facade != nullptr &&
                                               facade->GetAccessibilityEnabled() &&
                                               facade->GetAccessibilityCaretFrameDisplay());
    return false;
  }
  if (message == platform::kWmDestroy || message == kWmEndSession) {
    // The window no longer takes drops, nor hears of volumes.
    advisor->m_dropTarget.reset();
    advisor->m_mountWatch.reset();
  }
  return false;
}

bool CApplicationWorkbenchWindowAdvisor::HandleCommand(platform::WParam wParam,
                                                       platform::LParam lParam,
                                                       platform::LResult* result) {
  // Menus (0) and accelerators (1) only; controls notify their parents.
  const uint32_t source = static_cast<uint32_t>(wParam >> 16) & 0xFFFF;
  if (source > 1) return false;
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  const auto page = window == nullptr ? sgutil::TMngPointer<appframework::IWorkbenchPage>()
                                      : window->GetActivePage();
  if (page.Get() == nullptr) return false;
  // The active part sees the command first.
  if (const auto part = page->GetActivePart(); part.Get() != nullptr) {
    const auto site = part->GetSite();
    appframework::ext::win32::CWin32Composite* composite =
        site.Get() != nullptr ? site->GetShell() : nullptr;
    if (composite != nullptr && composite->GetMessageHook() != nullptr &&
        composite->GetMessageHook()(composite->GetHookData(), composite->GetHWND(),
                                    platform::kWmCommand, wParam, lParam, result)) {
      return true;
    }
  }
  const uint32_t command = static_cast<uint32_t>(wParam) & 0xFFFF;
  if (!RunResearchAreaCommand(command, FindResearchAreaView())) return false;
  if (result != nullptr) *result = 0;
  return true;
}

namespace {

// Whether the menu is the main menu or one of the pop-ups it holds.
bool MenuHolds(platform::MenuHandle menu, platform::MenuHandle wanted, int depth = 0) {
  if (menu == wanted) return true;
  if (menu == platform::kNoMenu || depth > 8) return false;
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    if (MenuHolds(platform::GetSubMenu(menu, i), wanted, depth + 1)) return true;
  }
  return false;
}

}  // namespace

void CApplicationWorkbenchWindowAdvisor::UpdateMenuStates(platform::MenuHandle popup) {
  if (m_mainMenu == platform::kNoMenu || popup == platform::kNoMenu || popup == m_mainMenu ||
      !MenuHolds(m_mainMenu, popup)) {
    return;
  }
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  auto* shell = dynamic_cast<appframework::internal::CMFCWorkbenchWindowShell*>(
      window != nullptr ? window->GetShell() : nullptr);
  if (shell == nullptr) return;
  const int32_t count = platform::GetMenuItemCount(popup);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t state = platform::GetMenuState(popup, i);
    if ((state & (platform::kMfPopup | platform::kMfSeparator)) != 0) continue;
    const uint32_t command = platform::GetMenuItemID(popup, i) & 0xFFFF;
    // Commands no action stands for go to the page and its parts as they
    // come; only those the window runs as actions are known here.
    if (shell->GetCommandMapper().Lookup(command).empty()) continue;
    const sgutil::TMngPointer<appframework::IAction> action = shell->FindActionForCommand(command);
    platform::EnableMenuItem(popup, i, action.Get() != nullptr ? 0 : platform::kMfGrayed);
    platform::CheckMenuItem(
        popup, i, action.Get() != nullptr && action->IsChecked() ? platform::kMfChecked : 0);
  }
}

bool CApplicationWorkbenchWindowAdvisor::FilterKey(const platform::Message& message) {
  appframework::IWorkbenchWindow* window = GetWindowConfigurer()->GetWindow();
  if (window == nullptr) return false;
  const auto page = window->GetActivePage();
  if (page.Get() == nullptr) return false;
  // Only while the document editor is the part the user works in.
  const auto editor = page->GetActiveEditor();
  const auto part = page->GetActivePart();
  if (editor.Get() == nullptr ||
      dynamic_cast<appframework::IWorkbenchPart*>(editor.Get()) != part.Get()) {
    return false;
  }
  const auto site = editor->GetSite();
  appframework::ext::win32::CWin32Composite* canvas =
      site.Get() != nullptr ? site->GetShell() : nullptr;
  if (canvas == nullptr) return false;
  return m_keys.Handle(message, canvas->GetHWND(), FindResearchAreaView());
}

bool CApplicationWorkbenchWindowAdvisor::MenuBarKey(const platform::Message& message) {
  const platform::WindowHandle shell = ShellWindow();
  if (m_menuBar == nullptr || shell == platform::kNoWindow ||
      (message.window != shell && !platform::IsChild(shell, message.window))) {
    return false;
  }
  return m_menuBar->PreTranslateMessage(message);
}

bool CApplicationWorkbenchWindowAdvisor::TranslateAccelerator(const platform::Message& message) {
  // The frame's shortcuts act for the frame and what it holds; other
  // windows of the program (reading windows, dialogs of their own) keep
  // their keys.
  const platform::WindowHandle shell = ShellWindow();
  if (shell == platform::kNoWindow ||
      (message.window != shell && !platform::IsChild(shell, message.window))) {
    return false;
  }
  const bool alt =
      message.message == platform::kWmSysKeyDown || platform::GetKeyState(platform::kVkMenu) < 0;
  const uint32_t key = static_cast<uint32_t>(message.wParam);
  const bool control = platform::GetKeyState(platform::kVkControl) < 0;
  const bool shift = platform::GetKeyState(platform::kVkShift) < 0;
  // While the Accessibility menu shows, its table's read-aloud keys come
  // first.
  uint32_t command = GetFrameAcceleratorTable(shell) == kAccessibilityAcceleratorTable
                         ? FindAccessibilityAcceleratorCommand(key, control, shift, alt)
                         : 0;
  if (command == 0) command = FindAcceleratorCommand(key, control, shift, alt);
  if (command == 0) return false;
  // As a shortcut's command: 1 in the high word.
  platform::SendMessage(shell, platform::kWmCommand, (platform::WParam{1} << 16) | command, 0);
  return true;
}

bool CApplicationWorkbenchWindowAdvisor::MessageFilter(uint32_t context,
                                                       const platform::Message& message) {
  const auto found = Advisors().find(context);
  if (found == Advisors().end()) return false;
  // Escape closes the information and goes on to the control it was
  // typed in.
  if (message.message == platform::kWmKeyDown && message.wParam == kEscapeKey) HideInfoBar();
  // The menu bar follows the keys of its window: F10 and a lone Alt select
  // it, Alt with a mnemonic opens an entry; none of the window's shortcuts
  // is such a key.
  if (found->second->MenuBarKey(message)) return true;
  if ((message.message == platform::kWmKeyDown || message.message == platform::kWmSysKeyDown) &&
      found->second->TranslateAccelerator(message)) {
    return true;
  }
  if (message.message == platform::kWmChar || message.message == platform::kWmSysChar ||
      message.message == platform::kWmSysKeyDown) {
    return found->second->FilterKey(message);
  }
  if (message.message == platform::kWmLButtonDblClk && IsSplitterWindow(message.window)) {
    // A double click on a splitter puts the page's panes back as the
    // perspective lays them out.
    appframework::IWorkbenchWindow* window = found->second->GetWindowConfigurer()->GetWindow();
    const auto page = window == nullptr ? sgutil::TMngPointer<appframework::IWorkbenchPage>()
                                        : window->GetActivePage();
    if (page.Get() == nullptr) return false;
    page->ResetPerspective();
    return true;
  }
  return false;
}
