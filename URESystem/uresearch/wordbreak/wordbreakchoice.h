#pragma once
// SWordbreakChoice: one word of a split being built, indexed by its depth
// in the split: a word of the word list (with its occurrence cursor, opened
// on demand for the context check), or the candidate set of a wildcard
// span, which stands for an OR of its words.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"
#include "ureformats/occurrences/occurrence.h"
#include "uresearch/wordbreak/wordnumberset.h"

namespace ure {

struct SWordbreakChoice {
  uint32_t word = 0;
  sgutil::TMngPointer<IOccurrenceInfo> occurrences;
  COccurrence current;
  int32_t kind = 0;
  CWordNumberSet candidates;
};

}  // namespace ure
