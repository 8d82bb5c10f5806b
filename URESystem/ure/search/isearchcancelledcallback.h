#pragma once
// ISearchCancelledCallback: asked during a long search or parse whether the
// user cancelled it. Called on the searching thread.

namespace ure {

class ISearchCancelledCallback {
 public:
  virtual ~ISearchCancelledCallback() = default;
  // True once the user has cancelled the running search.
  virtual bool IsCancelled() = 0;
};

}  // namespace ure
