#pragma once
// CSearchTermInvalidException: a word, word id or wildcard of a query that
// cannot be searched, with the query text and the offending range in it;
// constructed from (text, position, length, message, source file, line).

#include "uresearch/searchqueryexception.h"

namespace ure {

class CSearchTermInvalidException : public CSearchQueryException {
 public:
  using CSearchQueryException::CSearchQueryException;
};

}  // namespace ure
