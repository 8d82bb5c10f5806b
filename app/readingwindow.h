#pragma once
// The reading windows that stand in for the application shell's document
// editors until the shell shows them: each a top-level window holding a
// research document browser filled from its input's content provider
// (ureappframework::CResearchBrowserEditor), opened through the stand-in
// page. At the start they show the default Bible's first book (Genesis)
// and the first reference work's first document (a topic); a link followed
// in any of them opens a further window with its caret at the target and
// the target marked, and a request for an input equal to an open window's
// brings that window forward (the mark moves there) instead of opening
// another. Ctrl+C copies the selection, Ctrl+Shift+C the captioned copy
// (a Bible's verses as citation text). Closing the last window ends the
// reading (RunReadingWindow returns). A place another instance publishes
// opens or moves a reading window too, once the program follows its other
// instances (FollowOtherInstances, app/synchronizationreceiver.h).

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

namespace ureappframework {
class CResearchBrowserEditor;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

// The editor id the reading windows open for.
inline constexpr char16_t kReadingEditorId[] = u"ResearchDocumentBrowserEditorId";

// The windows of one reading: registers the reading editor on the stand-in
// page and the lookup of the active editor (the window last activated),
// removes both and closes every window when it goes. One at a time, on the
// user-interface thread, with the display open.
class CReadingWindows {
 public:
  // Told, from the message loop, when the last window has closed; by
  // default the thread's message loop is asked to end (the quit message).
  using LastClosed = std::function<void()>;

  CReadingWindows(sgutil::CSession* session,
                  const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                  std::u16string configurationId, LastClosed lastClosed = {});
  ~CReadingWindows();
  CReadingWindows(const CReadingWindows&) = delete;
  CReadingWindows& operator=(const CReadingWindows&) = delete;

  // Opens the default Bible's first book and, when the configuration has
  // a reference work, its first document. False, with the reason written
  // to `err` and nothing open, when there is no Bible or it cannot be
  // shown; a reference work that cannot be shown is reported and left out.
  bool OpenFirstDocuments(std::FILE* out, std::FILE* err);

  // The open windows' editors, in the order they opened.
  size_t GetWindowCount() const;
  ureappframework::CResearchBrowserEditor& GetWindow(size_t index) const;

 private:
  class CImpl;
  std::unique_ptr<CImpl> m_impl;
};

// The research objects the reading windows open their documents over, while
// a CReadingWindows lives; empty otherwise. An input made over them opens in
// (or brings forward) a reading window: inputs over other research objects
// are never equal to the windows' own.
sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetReadingObjects();

// Shows the first documents and runs the thread's messages until the last
// window is closed; true then. False, with the reason written to `err`,
// when the configuration offers no Bible or it cannot be shown; nothing is
// shown then. Needs an open display; the configuration outlives the call.
bool RunReadingWindow(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                      std::FILE* out, std::FILE* err);
