// Any UTF-16 text through the macro parser (setting values from the
// registry carry macros), with a lookup that knows names of even length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sgutil/core/macroutil.h"

namespace {

class CEvenLookup : public sgutil::IMacroLookup {
 public:
  std::u16string GetValue(const std::u16string& name) override { return u"<" + name + u">"; }
  bool IsDefined(const std::u16string& name) override { return name.size() % 2 == 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  CEvenLookup lookup;
  std::u16string expanded;
  const bool replaced = sgutil::CMacroUtil::ExpandMacros(text, lookup, expanded);
  // Both passes walk the text alike.
  if (replaced != sgutil::CMacroUtil::ContainsMacros(text, lookup)) std::abort();
  return 0;
}
