#pragma once
// A typed query run over a library through its librarian with the boolean
// search strategy, answered per document: how the sample library's test and
// its builder's check search the library as the program will.

#include <cstdint>
#include <tuple>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {
class ILibrarian;
}

namespace samplelibrary {

// (publication, document, hits) of each document with hits, in order.
using DocumentRows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

// Throws std::runtime_error when the query does not parse (an unknown word
// among them) or is not evaluated.
DocumentRows SearchDocuments(ure::ILibrarian& librarian, const fenk::CFENKString& query);

}  // namespace samplelibrary
