// Questions to the verse citation index over a library of fake Bibles made
// from the input; the body and what it checks:
// Application/research/ureapputil/tests/versefuzzing.h.
//   build/fuzz/testing/fuzz/versecitationindex_fuzz -max_len=600 corpus/

#include <cstddef>
#include <cstdint>

#include "ureapputil/tests/versefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bibleindexwriter::CSmallBible* bible =
      new bibleindexwriter::CSmallBible(versefakes::SmallBibleBooks(), 0, {});
  static const fenkapputil::CBibleVerseTable* table = new fenkapputil::CBibleVerseTable(*bible);
  return versefuzzing::RunVerseQuestions(*table, data, size);
}
