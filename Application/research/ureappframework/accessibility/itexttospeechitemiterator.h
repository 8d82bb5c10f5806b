#pragma once
// ITextToSpeechItemIterator: the items of something read aloud, one at a
// time. An item is a 16-bit string that may carry the speech markup the
// preprocessors write. A new iterator stands before its first item: a
// reader asks HasNext, calls Next, then GetCurrentItem. Next and Previous
// are called only after HasNext or HasPrevious answered true; an
// implementation need not check again. Shared through sgutil::TMngPointer;
// user-interface thread only.

#include <string>

namespace ureappframework::accessibility {

class ITextToSpeechItemIterator {
 public:
  virtual ~ITextToSpeechItemIterator() = default;
  virtual bool HasNext() = 0;
  virtual bool HasPrevious() = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  virtual std::u16string GetCurrentItem() = 0;
  // Asks the view the items come from to put its cursor at the current
  // item; an iterator without a view does nothing.
  virtual void MoveCursorToCurrentItem() = 0;
};

}  // namespace ureappframework::accessibility
