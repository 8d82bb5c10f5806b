#pragma once
// IEntryCleaner: progressively plainer spellings of a typed entry (a word,
// title, table-of-contents entry or topic), in numbered cleaning levels 1 to
// GetLevelCount(), so that a look-up that fails on the text as typed can try
// again on a cleaner form. The cleaners themselves belong to the search;
// the readers of the library files use them only through this interface.
//
// Operations take a text and give a new one; none changes its input.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class IEntryCleaner {
 public:
  // Asked by CleanUntilEnough whether a cleaned form is good enough: for a
  // look-up, whether the form is found.
  class ICleanEnoughNotifier {
   public:
    virtual ~ICleanEnoughNotifier() = default;
    virtual bool IsCleanEnough(const fenk::CFENKString& entry) = 0;
  };

  virtual ~IEntryCleaner() = default;

  // The highest cleaning level.
  virtual uint32_t GetLevelCount() const = 0;
  // out starts as the entry; levels 1 to count are applied to it in turn,
  // each result taken when the level changed the text. True when any level
  // changed it.
  virtual bool CleanAll(const fenk::CFENKString& entry, uint32_t count,
                        fenk::CFENKString& out) const = 0;
  // The entry after that one level into out; true when the level changed
  // it. A level the cleaner does not have copies the entry and answers
  // false.
  virtual bool CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                          fenk::CFENKString& out) const = 0;
  // Offers the entry to the notifier, then, while it is not content, the
  // entry after level 1 and that after level 2 (each only when the level
  // changed it): at most three questions. out is the last form offered.
  // Returns the notifier's last answer.
  virtual bool CleanUntilEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier,
                                fenk::CFENKString& out) const = 0;
  // CleanUntilEnough without the cleaned form.
  virtual bool IsCleanEnough(const fenk::CFENKString& entry,
                             ICleanEnoughNotifier& notifier) const = 0;
};

}  // namespace ure
