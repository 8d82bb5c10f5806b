#pragma once
// The group-name table of the library view suppliers: the headings under
// which the publication lists group their rows.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {
class ILibrary;
}

namespace ureapputil {

// Entry 0: the default category, the first category of a publication that
// names none.
constexpr int32_t kDefaultCategoryGroup = 0;
// Entry 1: document rows.
constexpr int32_t kDocumentGroup = 1;
// Entry 2: sections whose publications fall into different categories;
// from here on the candidates for a publication's category.
constexpr int32_t kMixedCategoriesGroup = 2;

// The default category text.
const fenk::CFENKString& DefaultCategoryText();

// The three fixed entries, then the library's categories in its order.
std::vector<fenk::CFENKString> MakeViewGroupNames(ure::ILibrary& library);

}  // namespace ureapputil
