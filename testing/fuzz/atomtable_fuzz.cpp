// Reads any bytes as the registered-names table of the runtime folder. What
// is read must agree with the text: the names are the whole lines after the
// header, in order, none holding a line break, and what follows the last
// whole line is no line at all.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/internal/atomtable.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> names;
  std::size_t end = 0;
  if (!platform::internal::ReadAtomTable(text, names, end)) {
    Check(names.empty() && end == 0);
    return 0;
  }
  Check(end <= text.size());
  Check(text.substr(end).find('\n') == std::string_view::npos);
  std::size_t at = end;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    Check(name->find('\n') == std::string_view::npos);
    Check(at >= name->size() + 1 && text.substr(at - name->size() - 1, name->size()) == *name);
    at -= name->size() + 1;
  }
  Check(text.substr(0, at) == "quillan atoms 1\n");
  return 0;
}
