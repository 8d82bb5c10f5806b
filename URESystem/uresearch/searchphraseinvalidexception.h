#pragma once
// CSearchPhraseInvalidException: a run of query text that cannot be split
// into indexed words, with the query text and the offending range in it;
// constructed from (text, position, length, message, source file, line).

#include "uresearch/searchqueryexception.h"

namespace ure {

class CSearchPhraseInvalidException : public CSearchQueryException {
 public:
  using CSearchQueryException::CSearchQueryException;
};

}  // namespace ure
