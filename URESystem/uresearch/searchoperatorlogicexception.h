#pragma once
// CSearchOperatorLogicException: an operator, bracket, quote, escape or
// wildcard of a query that stands where it cannot, with the query text and
// the offending range in it; constructed from (text, position, length,
// message, source file, line).

#include "uresearch/searchqueryexception.h"

namespace ure {

class CSearchOperatorLogicException : public CSearchQueryException {
 public:
  using CSearchQueryException::CSearchQueryException;
};

}  // namespace ure
