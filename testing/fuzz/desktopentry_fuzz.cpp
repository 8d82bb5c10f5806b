// Any bytes as a desktop application entry: what is read comes from the
// main group alone and is never longer than the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/desktop/desktopentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::SDesktopEntry entry = platform::ParseDesktopEntry(text);
  if (entry.name.size() > size || entry.program.size() > size) __builtin_trap();
  if ((!entry.name.empty() || !entry.program.empty()) &&
      text.find("[Desktop Entry]") == std::string_view::npos) {
    __builtin_trap();
  }
  return 0;
}
