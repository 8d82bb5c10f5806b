#pragma once
// IContextTextProvider: the text that describes an item of a document (a
// footnote mark, a citation, a link) for a tool tip, with its language.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenkapputil {

class IContextTextProvider {
 public:
  virtual ~IContextTextProvider() = default;
  // May be computed at the first call; empty when there is nothing to show.
  virtual fenk::CFENKString GetText() = 0;
  // A FENK language index in the low 16 bits.
  virtual int32_t GetLanguage() = 0;
  // Whether the text flows as one block rather than one block per line.
  virtual bool IsSingleBlock() = 0;
};

}  // namespace fenkapputil
