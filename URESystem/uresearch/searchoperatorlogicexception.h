#pragma once
// CSearchOperatorLogicException: an operator, bracket, quote, escape or
// wildcard of a query that stands where it cannot, with the query text and
// the offending range in it.

#include "uresearch/queryparseexception.h"

namespace ure {

class CSearchOperatorLogicException : public CQueryParseException {
 public:
  using CQueryParseException::CQueryParseException;
};

}  // namespace ure
