#include "app/shell/applicationworkbenchadvisor.h"

#include <algorithm>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationworkbenchwindowadvisor.h"
#include "app/shell/researchareabrowsingperspective.h"
#include "app/shell/runningapplication.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpart.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/workbench/editorinterfaces.h"
#include "appframework/workbench/embeddedaccessibilityplatformui.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/platformui.h"
#include "platform/files/locations.h"
#include "platform/graphics/printer.h"
#include "platform/processes/messageport.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/menuresource.h"

namespace {

constexpr char16_t kShowMaximized[] = u"ShowMaximized";
constexpr char16_t kAccessibilityCategory[] = u"Accessibility";
// The workbench's high-visibility flag among the embedded-accessibility
// properties.
constexpr int32_t kHighVisibilityProperty = 0;
constexpr uint16_t kIdrSynchronizationOptions = 31217;

// The synchronization options' entries and their preferences.
struct SSynchronizationOption {
  uint32_t command;
  bool (CApplicationPreferencesFacade::*get)();
  void (CApplicationPreferencesFacade::*set)(bool);
};
constexpr SSynchronizationOption kSynchronizationOptions[] = {
    {31000, &CApplicationPreferencesFacade::GetSynchAccept,
     &CApplicationPreferencesFacade::SetSynchAccept},
    {31001, &CApplicationPreferencesFacade::GetSynchHighlight,
     &CApplicationPreferencesFacade::SetSynchHighlight},
    {31002, &CApplicationPreferencesFacade::GetSynchProximity,
     &CApplicationPreferencesFacade::SetSynchProximity},
    {31003, &CApplicationPreferencesFacade::GetSynchAutomatic,
     &CApplicationPreferencesFacade::SetSynchAutomatic},
};

// The position of the menu's entry with the command; -1 when it has none.
int32_t FindCommandPosition(platform::MenuHandle menu, uint32_t command) {
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    if (platform::GetMenuItemID(menu, i) == command) return i;
  }
  return -1;
}

}  // namespace

// What the workbench asks of the application while the first window
// opens: it opens hidden (PostStartup shows it once placed), and commands
// handed to the window go to the application object.
class CApplicationWorkbenchAdvisor::CStartupApplication : public appframework::IApplication {
 public:
  bool OnIdle(int32_t /*count*/) override { return false; }
  bool OnDDECommand(const std::u16string& command) override {
    IRunningApplication* application = GetRunningApplication();
    return application != nullptr && application->OnDDECommand(command);
  }
  int32_t GetStartupShowCommand() override { return m_show; }
  void SetStartupShowCommand(int32_t show) { m_show = show; }

 private:
  int32_t m_show = platform::kSwShowNormal;
};

CApplicationWorkbenchAdvisor::CApplicationWorkbenchAdvisor(
    std::u16string title, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects)
    : m_title(std::move(title)), m_researchObjects(std::move(researchObjects)) {}

CApplicationWorkbenchAdvisor::~CApplicationWorkbenchAdvisor() {
  if (m_listening) {
    if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
      facade->RemovePropertyChangeListener(this);
    }
  }
  if (m_application != nullptr && appframework::GetApplication() == m_application.get()) {
    appframework::SetApplication(nullptr);
  }
}

sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor>
CApplicationWorkbenchAdvisor::CreateWorkbenchWindowAdvisor(
    const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer) {
  return sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor>(
      new CApplicationWorkbenchWindowAdvisor(configurer, m_researchObjects, m_title));
}

std::u16string CApplicationWorkbenchAdvisor::GetInitialWindowPerspectiveId() {
  return kResearchAreaBrowsingPerspectiveId;
}

void CApplicationWorkbenchAdvisor::Initialize(
    const sgutil::TMngPointer<appframework::IWorkbenchConfigurer>& configurer) {
  RegisterPerspective();
  configurer->SetSaveAndRestore(true);
}

void CApplicationWorkbenchAdvisor::OpenWindows() {
  appframework::CWorkbenchAdvisor::OpenWindows();
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr || m_listening) return;
  facade->AddPropertyChangeListener(this);
  m_listening = true;
  // Start-up has started the screen reader as the settings say; the
  // workbench's own flags follow them from the first window on.
  const bool enabled = facade->GetAccessibilityEnabled();
  appframework::util::CEmbeddedAccessibilityPlatformUI::SetEnabled(enabled);
  appframework::util::CEmbeddedAccessibilityPlatformUI::SetPropertyFlag(
      kHighVisibilityProperty, enabled && facade->GetAccessibilityDisplay() &&
                                   facade->GetAccessibilityHighVisibilitySplitterDisplay());
}

void CApplicationWorkbenchAdvisor::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (event.GetProperty() != kAccessibilityCategory) return;
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  namespace reader = sgctls::accessibility;
  using appframework::util::CEmbeddedAccessibilityPlatformUI;
  const bool enabled = facade->GetAccessibilityEnabled();
  if (enabled != reader::IsScreenReaderActive()) {
    if (enabled) {
      reader::StartScreenReader();
      // The voice the user chose, as at start-up.
      const std::u16string voice = facade->GetSpeechSettings();
      if (!voice.empty()) reader::ApplySpeechSettings(voice);
    } else {
      reader::StopScreenReader();
    }
  }
  if (enabled != CEmbeddedAccessibilityPlatformUI::IsEnabled())
    CEmbeddedAccessibilityPlatformUI::SetEnabled(enabled);
  if (!enabled) return;
  reader::SetAnnouncementsEnabled(facade->GetReadingAutomaticallyEnabled());
  reader::SetFocusAnnouncedOnlyWithTab(false);
  reader::SetSpeakingRate(facade->GetSpeakingRate());
  // The setting is 0x00RRGGBB; the frame takes the platform's 0x00BBGGRR.
  reader::SetHighlightColor(
      static_cast<platform::ColorRef>(facade->GetAccessibilityCaretFrameColor().ToPlatformColor()));
  reader::SetHighlightTransparency(facade->GetAccessibilityCaretFrameTransparency());
  reader::SetHighlightEnabled(facade->GetAccessibilityCaretFrameDisplay());
  CEmbeddedAccessibilityPlatformUI::SetPropertyFlag(
      kHighVisibilityProperty,
      facade->GetAccessibilityDisplay() && facade->GetAccessibilityHighVisibilitySplitterDisplay());
}

void CApplicationWorkbenchAdvisor::PreStartup() {
  // Another application object (a test's) keeps its own show command.
  if (appframework::GetApplication() != nullptr) return;
  m_application = std::make_unique<CStartupApplication>();
  m_application->SetStartupShowCommand(platform::kSwHide);
  appframework::SetApplication(m_application.get());
}

int CApplicationWorkbenchAdvisor::CountInstances() {
  std::u16string program;
  if (platform::ProgramPath(program) != 0) return 0;
  std::vector<SMainProgramWindow> windows;
  return CountRunningInstances(program, windows);
}

void CApplicationWorkbenchAdvisor::WindowFrameMade(appframework::IWorkbenchWindow* window) {
  // Only the first window of a start-up that this advisor runs; a test's
  // application object shows its windows itself.
  if (m_application == nullptr || m_firstWindowShown ||
      m_application->GetStartupShowCommand() != platform::kSwHide) {
    return;
  }
  ShowFirstWindow(window);
}

void CApplicationWorkbenchAdvisor::PostStartup() {
  // Windows opened later show as they are asked to.
  if (m_application != nullptr) m_application->SetStartupShowCommand(platform::kSwShowNormal);
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr || window->GetShell() == nullptr) return;
  if (!m_firstWindowShown) {
    ShowFirstWindow(window.Get());
    return;
  }
  platform::UpdateWindow(window->GetShell()->GetHandle());
}

void CApplicationWorkbenchAdvisor::ShowFirstWindow(appframework::IWorkbenchWindow* window) {
  if (window == nullptr || window->GetShell() == nullptr) return;
  const platform::WindowHandle shell = window->GetShell()->GetHandle();
  platform::Rect rect;
  if (!platform::GetWindowRect(shell, rect)) return;
  m_firstWindowShown = true;

  const int instances = CountInstances();
  if (instances == 1) m_cascade = false;
  int32_t show = platform::kSwShowNormal;
  const auto store = appframework::CPlatformUI::GetPreferenceStore();
  if (store.Get() != nullptr && store->Contains(kShowMaximized) &&
      store->GetBoolean(kShowMaximized)) {
    show = platform::kSwShowMaximized;
  }
  if (m_cascade) {
    const platform::Point to = CascadedWindowPosition(rect, platform::GetWorkArea(), instances);
    platform::SetWindowPos(
        shell, platform::kNoWindow, to.x, to.y, 0, 0,
        platform::kSwpNoSize | platform::kSwpNoZOrder | platform::kSwpNoActivate);
  }
  platform::ShowWindow(shell, show);
  // The workbench shows the first window once more after its page is laid
  // out, with the start-up command: it must keep the window as shown here,
  // not hide it again.
  if (m_application != nullptr) m_application->SetStartupShowCommand(show);
  // Painted now, the frame before its bars: start-up goes on without a
  // message loop.
  PaintWaitingTree(shell);
  // The default printer is asked for once the page is laid out; its
  // client's libraries load meanwhile.
  platform::PreloadPrintServer();
}

void CApplicationWorkbenchAdvisor::RegisterPerspective() {
  auto registry = appframework::ext::CPerspectiveRegistry::GetInstance();
  if (registry->FindPerspectiveWithId(kResearchAreaBrowsingPerspectiveId).Get() != nullptr) return;
  registry->RegisterPerspective(
      kResearchAreaBrowsingPerspectiveId, u"", u"", {},
      sgutil::TMngPointer<
          appframework::ext::TDynamicInstantiator<appframework::IPerspectiveFactory>>(
          new appframework::ext::TDynamicInstantiatorImpl<CResearchAreaBrowsingPerspective,
                                                          appframework::IPerspectiveFactory>()));
}

int CountRunningInstances(const std::u16string& executablePath,
                          std::vector<SMainProgramWindow>& windows) {
  FindMainProgramWindows(executablePath, windows);
  // An instance that was killed leaves its port behind: it is no running
  // instance, and counting it would move a lone window at every start.
  std::erase_if(windows, [](const SMainProgramWindow& window) {
    return !platform::IsMessagePortAlive(window.port);
  });
  return static_cast<int>(windows.size());
}

platform::Point CascadedWindowPosition(const platform::Rect& window, const platform::Rect& workArea,
                                       int instances) {
  constexpr int32_t step = CApplicationWorkbenchAdvisor::kCascadeStep;
  // A count that could not be made (0) must not move the window up and
  // left: this instance is always one of those running.
  const int32_t d = (std::max(instances, 1) - 1) * step;
  const int32_t x = workArea.left;
  const int32_t y = workArea.top;
  const int32_t width = workArea.right - workArea.left;
  const int32_t height = workArea.bottom - workArea.top;
  const int32_t px = window.right + d;
  const int32_t py = window.bottom + d;
  if (x <= px && px < x + width && y <= py && py < y + height)
    return {window.left + d, window.top + d};
  // Back to the work area's corner, stepping on as far as the overflow
  // says and the room allows; all relative to the work area, so a window
  // on a second monitor or beside a panel stays where it is.
  const int32_t overflow = std::max({px - (x + width), py - (y + height), 0});
  const int32_t roomX = width - (window.right - window.left);
  const int32_t roomY = height - (window.bottom - window.top);
  const int32_t m = std::min(roomX / step, roomY / step);
  if (m < 0) return {x, y};
  const int32_t k = (overflow / step) % (m + 1);
  return {x + k * step, y + k * step};
}

// Paints the window where it waits for its paint, then its children the
// same way.
void PaintWaitingTree(platform::WindowHandle window) {
  platform::UpdateWindow(window);
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    PaintWaitingTree(child);
  }
}

void UpdateWindowTitle(appframework::IWorkbenchWindow* window,
                       const std::u16string& applicationName) {
  if (window == nullptr || window->GetShell() == nullptr) return;
  std::u16string title = applicationName;
  const auto page = window->GetActivePage();
  if (page.Get() != nullptr) {
    const auto editor = page->GetActiveEditor();
    if (editor.Get() != nullptr) {
      std::u16string editorTitle = editor->GetTitle();
      // An editor that names no title of its own is known by its input's
      // name (the document it shows).
      if (editorTitle.empty() && editor->GetEditorInput().Get() != nullptr) {
        editorTitle = editor->GetEditorInput()->GetName();
      }
      if (!editorTitle.empty()) title = editorTitle + u" - " + applicationName;
    }
  }
  platform::SetWindowText(window->GetShell()->GetHandle(), title);
}

int ShowSynchronizationOptionsMenu(int /*controlId*/, uint32_t screenPoint) {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  const platform::MenuHandle menu = sgctls::LoadMenuResource(kIdrSynchronizationOptions);
  const platform::MenuHandle options =
      menu != platform::kNoMenu ? platform::GetSubMenu(menu, 0) : platform::kNoMenu;
  if (facade == nullptr || options == platform::kNoMenu) {
    if (menu != platform::kNoMenu) platform::DestroyMenu(menu);
    return 1;
  }
  for (const SSynchronizationOption& option : kSynchronizationOptions) {
    const int32_t position = FindCommandPosition(options, option.command);
    if (position >= 0) {
      platform::CheckMenuItem(options, position,
                              ((*facade).*option.get)() ? platform::kMfChecked : 0);
    }
  }
  platform::WindowHandle owner = platform::kNoWindow;
  if (const auto workbench = appframework::CPlatformUI::GetWorkbench();
      workbench.Get() != nullptr) {
    if (const auto window = workbench->GetActiveWorkbenchWindow();
        window.Get() != nullptr && window->GetShell() != nullptr) {
      owner = window->GetShell()->GetHandle();
    }
  }
  const platform::Point at{static_cast<int16_t>(screenPoint & 0xFFFF),
                           static_cast<int16_t>(screenPoint >> 16)};
  sgctls::controls::SMenuChoice choice;
  const uint32_t chosen = sgctls::controls::TrackMenu(
      options,
      sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmBottomAlign |
          sgctls::controls::kTpmRightAlign | sgctls::controls::kTpmRightButton,
      at, owner, &choice);
  // The check mark as the menu shows it decides the new value.
  if (chosen != 0 && choice.menu == options) {
    const bool checked =
        (platform::GetMenuState(options, choice.position) & platform::kMfChecked) != 0;
    for (const SSynchronizationOption& option : kSynchronizationOptions) {
      if (option.command == chosen) ((*facade).*option.set)(!checked);
    }
  }
  platform::DestroyMenu(menu);
  return 1;
}
