#pragma once
// Thrown by holders that accept a limited number of listeners when one more
// is added. It carries no message, only the thrower's location.

#include "sgutil/exception.h"

namespace sgutil {

class CTooManyListenersException : public CException {
 public:
  CTooManyListenersException(const std::u16string& sourceFile, int32_t line)
      : CException(sourceFile, line) {}
};

}  // namespace sgutil
