#pragma once
// CDummySearchCancelledCallback: the callback of a search or parse that
// nobody cancels.

#include "ure/search/isearchcancelledcallback.h"

namespace ure {

class CDummySearchCancelledCallback : public ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

}  // namespace ure
