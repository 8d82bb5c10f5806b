#pragma once
// The body of the fuzz target publicationreferences_fuzz (testing/fuzz/), shared
// with the test that replays its seeds: any text, as 16-bit codes, read for
// publication references over the library of referencelibrary.h. The parse
// answers without a fault, reports an error range that runs from inside
// the text to its end exactly when it stops, and answers true only with a
// citation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/references/publicationreferenceparser.h"
#include "ure/search/idocumentindex.h"

namespace ure::fuzzing {

inline void FuzzPublicationReferences(ure::ILibrary& library, const uint8_t* data, size_t size) {
  fenk::CFENKString text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  ure::CSimplePublicationCollectionObjectsProvider provider(library);
  ure::CPublicationReferenceParser parser(library, provider);
  std::vector<ure::CPublicationCitationInfo> citations;
  bool stop = false;
  int32_t position = -1;
  int32_t length = -1;
  const bool result = parser.ParseReferences(text, citations, stop, position, length);
  if (stop) {
    if (position < 0 || length < 0 ||
        static_cast<size_t>(position) + static_cast<size_t>(length) != text.size()) {
      std::abort();
    }
  } else if (position != 0 || length != 0 || (!result && !citations.empty())) {
    std::abort();
  }
  if (result && citations.empty()) std::abort();
}

}  // namespace ure::fuzzing
