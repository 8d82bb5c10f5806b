#pragma once
// IQueryCondition: a parsed query that the search strategy evaluates, made
// by the query parser.

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class IQueryCondition {
 public:
  virtual ~IQueryCondition() = default;
  // The query as the parser understood it, written out again.
  virtual fenk::CFENKString GetText() = 0;
};

}  // namespace ure
