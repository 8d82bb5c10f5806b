#pragma once
// CStringCompare: the standard collation of one FENK language. Its parts
// are nested classes with headers of their own under internal/: the
// dictionary's prefix code (minicode3) and the collation dictionary
// (diccontext), both carved from the collation's pool (memarea).

#include "sgutil/exception.h"

namespace fenk {

// A collation dictionary file whose structure is inconsistent: a zero
// bucket count, a region, bucket or context outside the bit stream, a key
// or variant longer than 32 codes, or bits that spell no symbol.
SG_DECLARE_EXCEPTION(CCollationDictionaryFormatException, sgutil::CFormatException);

class CStringCompare {
 public:
  class minicode3;
  class diccontext;
};

}  // namespace fenk
