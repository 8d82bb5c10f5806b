#pragma once
// CApplicationWorkbenchWindowAdvisor: configures the application's
// workbench window and stays attached to it. Before the window opens it
// switches the bars (status line, menu bar and cool bar shown; perspective
// bar, progress indicator and fast-view bars hidden), titles the window with
// the application's name and installs its two callbacks on the frame: the
// message hook (the settings change re-tests the default printer) and the
// message filter, which sees every queued message first (Escape hides the
// info bar and still reaches the control; the menu bar's keys). Once the window is open it
// follows its pages' editors with the window title ("<editor title> -
// <application name>"), opens today's daily text in the document editor and
// hands the research area view its research objects and editor id. The
// frame's hook sends the focus commands (publication list, results, search
// bar) to the research area view and re-tests the library after a volume
// change; the filter turns the navigation characters typed on the document
// canvas into steps through the view's results.
// User-interface thread only; it lives as long as its window.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/synchronization/synchronizationfollowing.h"
#include "appframework/actions/propertychange.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "platform/windows/menu.h"
#include "platform/windows/message.h"
#include "ureappshare/synchronizer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class IResearchAreaView;
namespace appframework {
class IWorkbenchPage;
}
namespace platform {
class CMountWatch;
}
namespace sgctls::controls {
class CMenuBar;
}
namespace ureapputil {
class CSynchronizationEvent;
}
namespace ureappframework::favorites::win32 {
class CResearchFavoritesOleDropTarget;
}

// Menu commands the research area view answers.
inline constexpr uint32_t kCommandFocusPublicationList = 30018;
inline constexpr uint32_t kCommandFocusResults = 30019;
inline constexpr uint32_t kCommandFocusSearchBar = 30020;

// The characters that step through the research area view's results while
// the user types on the document canvas: two for the next item, two for
// the previous one (0: none). With Alt, the same keys step by document.
struct SNavigationKeys {
  char16_t next[2] = {};
  char16_t previous[2] = {};

  // The first characters of the program's strings 32092 and 32093 (next),
  // 32090 and 32091 (previous); a missing or empty string gives 0.
  static SNavigationKeys Load();
  // Steps the view for a character message (WM_CHAR, WM_SYSCHAR) or an
  // Alt key (WM_SYSKEYDOWN) typed on the canvas: its window or a window
  // inside it that is no edit or combo box, so that a field of the canvas,
  // a find dialog or any other window keeps what is typed into it. True
  // when the key stepped the view (the message is consumed then).
  bool Handle(const platform::Message& message, platform::WindowHandle canvas,
              IResearchAreaView* view) const;
};

// The window's keyboard shortcuts: the command a virtual key gives with
// exactly these modifiers held, 0 for none.
uint32_t FindAcceleratorCommand(uint32_t virtualKey, bool control, bool shift, bool alt);

// Whether the window is a splitter bar between two panes (a double click on
// one lays the page out anew).
bool IsSplitterWindow(platform::WindowHandle window);

// Sends the command to the view: the publication list, the results (only
// while a result is selected) or the search bar takes the focus. False for
// other commands or without a view.
bool RunResearchAreaCommand(uint32_t command, IResearchAreaView* view);

// The question after a volume came or went while the library cannot be
// reached: asked again on Retry until the library is there; Cancel closes
// the program by posting a close to its main window, so that the window
// goes through its usual close outside the message that asked. Volume
// changes reported while the question is up are not asked again: the
// library is tested again once it is answered.
class CLibraryVolumeCheck {
 public:
  struct SCalls {
    std::function<bool()> libraryAvailable;
    std::function<int32_t()> ask;  // platform::kIdRetry or kIdCancel
    std::function<void()> close;
  };
  explicit CLibraryVolumeCheck(SCalls calls) : m_calls(std::move(calls)) {}
  // For WM_DEVICECHANGE: acts on a volume that arrived or was removed.
  void OnDeviceChange(platform::WParam event, platform::LParam deviceType);

 private:
  SCalls m_calls;
  bool m_asking = false;
  bool m_closing = false;
};

class CApplicationWorkbenchWindowAdvisor : public appframework::CWorkbenchWindowAdvisor,
                                           public appframework::IPageListener,
                                           public appframework::IPartListener,
                                           public appframework::IPropertyChangeListener,
                                           public ureappshare::ISynchronizationRequestValidator {
 public:
  CApplicationWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer,
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects,
      std::u16string applicationName);
  ~CApplicationWorkbenchWindowAdvisor() override;

  // The inherited contents, then the main menu (resource 31206) as the
  // window's menu, shown in a menu bar along the window's top.
  appframework::internal::win32::CMFCPageComposite* CreateWindowContents(
      appframework::ext::win32::CWin32Shell* shell) override;
  void PreWindowOpen() override;
  // The application's action-bar advisor (menus, key bindings, status
  // line) over the window's research objects.
  sgutil::TMngPointer<appframework::CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<appframework::IActionBarConfigurer>& configurer) override;
  // Lists the window with the synchronizer (GetSynchronizer), so that it
  // follows the places the user's other instances publish, and asks the
  // advisor before this instance publishes one. A synchronizer that cannot
  // list the window (no block, or 128 windows listen) leaves the program
  // running without following; the reason goes to the error stream.
  void OpenIntro() override;
  void PostWindowOpen() override;
  void Dispose() override;

  void PageActivated(appframework::IWorkbenchPage* page) override;
  void PageClosed(appframework::IWorkbenchPage* page) override;
  void PageOpened(appframework::IWorkbenchPage* /*page*/) override {}

  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartBroughtToTop(appframework::IWorkbenchPart* /*part*/) override {}
  void PartClosed(appframework::IWorkbenchPart* /*part*/) override {}
  void PartDeactivated(appframework::IWorkbenchPart* /*part*/) override {}
  void PartOpened(appframework::IWorkbenchPart* part) override;

  // "Accessibility" hands the document editor's id to the research area
  // view again.
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;

  // Follows the event the synchronizer holds under the sequence number:
  // hides the info bar, and with "SynchAccept" opens the place on the
  // window's page (a picture or HTML page in its viewer, any other place
  // in the document editor), then asks for the user's attention
  // (ShowFollowedPlace). A place this library does not hold, and any
  // failure while following it, is reported in the info bar; an editor
  // that cannot open it is ignored.
  void SynchronizeTo(int32_t sequence);
  void SynchronizeTo(const sgutil::TMngPointer<ureapputil::ISynchronizable>& sender,
                     int32_t sequence);
  // Before this instance publishes: an automatic publication goes out with
  // "SynchAutomatic"; one the user asked for goes out when other windows
  // listen and Shift is up or Ctrl down.
  bool ValidateSynchronizationRequest(const ureapputil::CSynchronizationEvent& event);
  bool IsRequestValid(ureappshare::CSynchronizer& synchronizer,
                      const ureapputil::CSynchronizationEvent& event) override;

  // Names the actions the shell's menu and shortcut commands run.
  static void RegisterCommandIds(appframework::ext::win32::CWin32Shell& shell);
  // Once start-up lets synchronization go: each window posts itself again
  // the last request that arrived while it was held back.
  static void FollowHeldSynchronizations();

  // The report of a followed place this library does not hold: string
  // 32165 ("Synchronisation fehlgeschlagen für: [%l] %r - %t") with the name
  // of the event's language (empty when it has none or this system does
  // not know it), its description and its title, filled in one pass.
  static std::u16string SynchronizationFailureText(const ureapputil::CSynchronizationEvent& event);
  // Once a place another instance published was opened: the main window
  // asks for the user's attention (the window manager's urgency hint), and
  // comes to the front when the user wants that ("SynchBringToFront"), the
  // place was chosen by the user rather than sent on automatically, and at
  // most one other window follows (with more, the one the user works in
  // stays on top).
  static void ShowFollowedPlace(platform::WindowHandle mainWindow, bool bringToFront,
                                bool automatic, uint32_t listeners);

  // The frame's callbacks; the hook context names the advisor (advisors
  // that are gone are not found, and their callbacks do nothing).
  static bool WindowMessageHook(uint32_t context, platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam,
                                platform::LResult* result);
  static bool MessageFilter(uint32_t context, const platform::Message& message);

 protected:
  // The synchronizer the window lists itself with (the program's); null
  // for none.
  virtual ureappshare::CSynchronizer* GetSynchronizer();
  // Whether a publication that no other window would follow (or that the
  // user asked for with Shift) goes out: the user's answer to the modal
  // dialog that starts the registered synchronizing programs (true when
  // it ended with "Starten").
  virtual bool AskToStartSynchronizationSession();
  // The input and editor for a followed event (FindFollowedPlace).
  virtual SFollowedPlace MakeFollowedPlace(const ureapputil::CSynchronizationEvent& event,
                                           bool highlight, bool precise);

 private:
  // The synchronizer's message to the frame: wParam the sender's token,
  // lParam the sequence number.
  void OnSynchronizeMessage(platform::WParam wParam, platform::LParam lParam);
  void FollowEvent(const ureapputil::CSynchronizationEvent& event);
  // Posts the held request to the frame once synchronization is let go.
  void FollowHeldRequest();
  void FollowEditor(appframework::IWorkbenchPart* part);
  void OpenDailyText();
  void PrepareResearchAreaView();
  IResearchAreaView* FindResearchAreaView();
  std::u16string DocumentEditorId() const;
  platform::WindowHandle ShellWindow();
  bool HandleCommand(platform::WParam wParam, platform::LParam lParam, platform::LResult* result);
  bool FilterKey(const platform::Message& message);
  bool TranslateAccelerator(const platform::Message& message);
  bool MenuBarKey(const platform::Message& message);
  bool LibraryAvailable();
  // Before one of the main menu's pop-ups shows: an entry whose command
  // names an action is enabled and checked as the action is; one whose
  // action is missing or disabled is greyed, since choosing it would do
  // nothing.
  void UpdateMenuStates(platform::MenuHandle popup);

  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::u16string m_applicationName;
  uint32_t m_context = 0;
  appframework::IWorkbenchPage* m_listenedPage = nullptr;
  bool m_pageListener = false;
  bool m_reportsFavorites = false;
  SNavigationKeys m_keys;
  CLibraryVolumeCheck m_volumeCheck;
  std::unique_ptr<platform::CMountWatch> m_mountWatch;
  platform::MenuHandle m_mainMenu{};
  std::unique_ptr<sgctls::controls::CMenuBar> m_menuBar;
  // The frame as the synchronizer lists it; empty until OpenIntro.
  sgutil::TMngPointer<ureapputil::ISynchronizable> m_synchronizable;
  // The synchronizer OpenIntro registered with; null before.
  ureappshare::CSynchronizer* m_synchronizer = nullptr;
  // The last request (sender's token, sequence) that arrived while
  // synchronization was held back.
  std::optional<std::pair<platform::WParam, platform::LParam>> m_heldRequest;
  std::unique_ptr<ureappframework::favorites::win32::CResearchFavoritesOleDropTarget> m_dropTarget;
};
