// Any bytes as a menu template of the program's resources: a menu is made
// only from a whole template, and whatever is refused leaves no menu
// behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sgctls/menuresource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t before = platform::GetLiveMenuCount();
  const platform::MenuHandle menu =
      sgctls::CreateMenuFromTemplate(std::span<const uint8_t>(data, size));
  if (menu != platform::kNoMenu) {
    // Every record is at least six bytes: a menu never holds more items.
    if (static_cast<size_t>(platform::GetMenuItemCount(menu)) > size / 6) std::abort();
    platform::DestroyMenu(menu);
  }
  if (platform::GetLiveMenuCount() != before) std::abort();
  return 0;
}
