// libFuzzer target: see ure/tests/publicationreferencesfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ure/tests/publicationreferencesfuzzing.h"
#include "ure/tests/referencelibrary.h"

// Runs each input through the shared publication references fuzz body, against one library built
// on the first call and kept for the whole process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static uretest::references::CReferenceLibrary* const library =
      new uretest::references::CReferenceLibrary();
  ure::fuzzing::FuzzPublicationReferences(library->Library(), data, size);
  return 0;
}
