#pragma once
// CSearchTermInvalidException: a word, word id or wildcard of a query that
// cannot be searched, with the query text and the offending range in it.

#include "uresearch/queryparseexception.h"

namespace ure {

class CSearchTermInvalidException : public CQueryParseException {
 public:
  using CQueryParseException::CQueryParseException;
};

}  // namespace ure
