#pragma once
// CSearchCancelledCallback: what a long search on the user-interface thread
// asks between its steps. It takes the keyboard messages waiting for the
// thread's windows: an Escape cancels the search and is posted back (down
// and up) to its window, so the window still sees the key; other keys typed
// during the search are dropped. A pending quit cancels too. Once cancelled
// it stays so until Reset, which its owner calls before each search.
// User-interface thread only.

#include "ure/search/isearchcancelledcallback.h"

namespace ureappshare {

class CSearchCancelledCallback : public ure::ISearchCancelledCallback {
 public:
  CSearchCancelledCallback() = default;
  CSearchCancelledCallback(const CSearchCancelledCallback&) = delete;
  CSearchCancelledCallback& operator=(const CSearchCancelledCallback&) = delete;

  bool IsCancelled() override;
  void Reset() { m_cancelled = false; }

 private:
  bool m_cancelled = false;
};

}  // namespace ureappshare
