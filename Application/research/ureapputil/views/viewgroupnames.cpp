/*
 * Builds the table of group headings: three fixed texts first, then the library's category names.
 */
#include "ureapputil/views/viewgroupnames.h"

#include "ure/collections/ilibrary.h"

namespace ureapputil {

const fenk::CFENKString& DefaultCategoryText() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const fenk::CFENKString text(std::u16string{0x084E, 0x0827, 0x0828, 0x0827, 0x081E});
  return text;
}

std::vector<fenk::CFENKString> MakeViewGroupNames(ure::ILibrary& library) {
  std::vector<fenk::CFENKString> names;
  const uint32_t categories = library.GetGroupCount();
  names.reserve(3 + static_cast<size_t>(categories));
  names.push_back(DefaultCategoryText());
  names.emplace_back(
      std::u16string{0x020C, 0x0803, 0x0828, 0x081C, 0x0808, 0x081C, 0x0828, 0x0827});
  names.emplace_back(std::u16string{0x020C, 0x080C, 0x0822, 0x0831, 0x081E, 0x081D, 0x080F, 0x082E,
                                    0x081B, 0x082C, 0x0808, 0x081C, 0x0828, 0x0827});
  // Category k lands at index 3 + k, which callers must add when they index by category.
  for (uint32_t k = 0; k < categories; ++k) names.push_back(library.GetCategoryName(k));
  return names;
}

}  // namespace ureapputil
