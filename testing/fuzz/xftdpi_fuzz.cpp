// Reads any bytes as the server's resource-manager text: the resolution found
// is within 1 … 4800, and a text without "Xft.dpi" yields none.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/windows/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto dpi = platform::FindXftDpi(text);
  if (dpi && (*dpi < 1 || *dpi > 4800)) __builtin_trap();
  if (dpi && text.find("Xft.dpi") == std::string_view::npos) __builtin_trap();
  return 0;
}
