#pragma once
// ISpeakableItemsListener: how the document and link iterators move the
// cursor of the view they read from. The research document browser
// implements it; a listener that ignores both serves when a selection is
// saved to a file.

#include <cstdint>

namespace ureappframework::accessibility {

class ISpeakableItemsListener {
 public:
  virtual ~ISpeakableItemsListener() = default;
  // The item now being read covers [start, end) of the document.
  virtual void SpeakableItemReached(int32_t start, int32_t end) = 0;
  // Put the cursor at the position.
  virtual void MoveCursorTo(int32_t position) = 0;
};

}  // namespace ureappframework::accessibility
