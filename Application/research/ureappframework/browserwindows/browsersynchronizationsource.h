#pragma once
// CBrowserSynchronizationSource: what a research document browser tells the
// other windows and instances, until the document browser editor has its
// own source (which also publishes selections as places and marks what it
// published). Alt+S in the browser publishes the link at the caret, or the
// first link the selection touches: the first target of that link, as a
// synchronization event whose sender is the browser's window. Text without
// a link publishes nothing.
//
// The browser and the synchronizer are not owned and outlive the source;
// without a synchronizer of its own the source publishes through the
// process's (ureappshare::CSynchronizer::GetInstance), taken only when it
// publishes. User-interface thread only.

#include <cstdint>

#include "platform/windows/message.h"

namespace ureappshare {
class CSynchronizer;
}

namespace ureappframework {

class CResearchDocumentBrowser;

class CBrowserSynchronizationSource {
 public:
  static constexpr platform::WParam kSynchronizeKey = 'S';

  explicit CBrowserSynchronizationSource(CResearchDocumentBrowser& browser,
                                         ureappshare::CSynchronizer* synchronizer = nullptr);
  CBrowserSynchronizationSource(const CBrowserSynchronizationSource&) = delete;
  CBrowserSynchronizationSource& operator=(const CBrowserSynchronizationSource&) = delete;

  // True for Alt+S (a system key press of S with Alt held), which is then
  // handled whether or not anything was published; false for any other
  // message.
  bool HandleKey(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  // Publishes the link at the caret or the selection; whether an event was
  // published (false without a document, without a link there, for a link
  // that names no place, or when the synchronizer refused).
  bool Synchronize();

 private:
  CResearchDocumentBrowser& m_browser;
  ureappshare::CSynchronizer* m_synchronizer;
};

}  // namespace ureappframework
