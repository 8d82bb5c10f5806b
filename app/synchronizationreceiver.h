#pragma once
// CSynchronizationReceiver: follows the user's other instances for a
// process without a workbench window of its own (the workbench window
// follows them through its advisor). A hidden window of its own is
// registered with the synchronizer for the receiver's life. A synchronize
// message sent by a window of this process is ignored: the window that
// published shows the place already. Any other opens the newest event
// through the synchronization target inputs, with the research browser's
// "SynchHighlight" and "SynchProximity" preferences (their defaults, both
// on, while no preference service runs), and hands the input to the
// opener; with "SynchAccept" off nothing is opened or reported. An event
// that names nothing this library shows opens nothing and is reported on
// the error stream as "Synchronisation fehlgeschlagen für: [%l] %r - %t"
// (the language's name, empty when the event has none or this system does
// not know it; description; title).
//
// The synchronizer must outlive the receiver; its exceptions of
// AddListener pass out of the constructor, and an unavailable synchronizer
// (no block) throws ureappshare::CSynchronizerUnavailableException.
// User-interface thread only.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/message.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IEditorInput;
}

namespace ureappshare {
class CSynchronizationListener;
class CSynchronizer;
}  // namespace ureappshare

namespace ureapputil {
class CSynchronizationEvent;
class IResearchObjectsProvider;
}  // namespace ureapputil

class CSynchronizationReceiver;

// The receiver of the program: over the process's synchronizer, opening
// places among the research objects on the stand-in page, in the editor of
// that id. Null, with the reason on the error stream, when the window
// cannot listen (no block, its mutex is held, or 128 windows listen
// already): the program runs on without following.
std::unique_ptr<CSynchronizationReceiver> StartSynchronizationReceiver(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, const std::u16string& editorId,
    std::FILE* err);

// Once a place another instance published was opened: the main window asks
// for the user's attention (the window manager's urgency hint), and comes
// to the front when the user wants that ("SynchBringToFront"), the place
// was chosen by the user rather than sent on automatically, and at most one
// other window follows (with more, the one the user works in stays on top).
void ShowFollowedPlace(platform::WindowHandle mainWindow, bool bringToFront, bool automatic, uint32_t listeners);

class CSynchronizationReceiver {
 public:
  using FOpen = std::function<void(const sgutil::TMngPointer<appframework::IEditorInput>& input)>;
  // The research objects an event opens among, asked for each event (an
  // empty pointer opens nothing).
  using FObjects = std::function<sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>()>;
  // Told after an event's place was handed to the opener.
  using FFollowed = std::function<void(const ureapputil::CSynchronizationEvent& event)>;

  // Opens the input in the editor of that id on the stand-in page (posted,
  // so the editor opens when the message loop runs).
  static FOpen OpenOnStandInPage(const std::u16string& editorId);
  // The report of an event that opened nothing, without its line end.
  static std::u16string FailureText(const ureapputil::CSynchronizationEvent& event);

  CSynchronizationReceiver(ureappshare::CSynchronizer& synchronizer,
                           sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects, FOpen open,
                           std::FILE* err);
  // Owned by its window, which `owner` owns, when `owner` is a window: it
  // ends when the owner is destroyed (the caller must not delete it then).
  CSynchronizationReceiver(ureappshare::CSynchronizer& synchronizer, FObjects objects, FOpen open, std::FILE* err,
                           platform::WindowHandle owner);
  ~CSynchronizationReceiver();
  CSynchronizationReceiver(const CSynchronizationReceiver&) = delete;
  CSynchronizationReceiver& operator=(const CSynchronizationReceiver&) = delete;

  // The hidden window the synchronizer lists.
  platform::WindowHandle GetWindow() const { return m_window; }
  void SetFollowed(FFollowed followed) { m_followed = std::move(followed); }

 private:
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam);
  void Open(const ureapputil::CSynchronizationEvent& event);

  FObjects m_objects;
  FOpen m_open;
  FFollowed m_followed;
  bool m_ownedByWindow = false;
  std::FILE* m_err;
  platform::WindowHandle m_window = platform::kNoWindow;
  std::unique_ptr<ureappshare::CSynchronizationListener> m_listener;
};
