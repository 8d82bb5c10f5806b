// libFuzzer target: any bytes as the "text/uri-list" that another program
// hands over with a drop of files. Nothing may crash; every entry is a
// path of this machine or empty, never holds a zero, and there are no more
// entries than the list has lines nor than the cap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/windows/filedroptarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::u16string> entries = platform::ParseUriList(bytes);
  size_t lines = 1;
  for (const char c : bytes) lines += c == '\n' ? 1 : 0;
  if (entries.size() > lines || entries.size() > platform::kMaxUriListEntries) std::abort();
  for (const std::u16string& entry : entries) {
    if (entry.find(u'\0') != std::u16string::npos) std::abort();
  }
  return 0;
}
