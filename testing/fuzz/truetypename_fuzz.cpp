// Font files come from installed units and compound files: any bytes must
// give a full name of at most 255 bytes, or a refusal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkres/internal/truetypename.h"
#include "sgutil/streams/basicstringstreambuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFF0u) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  sgutil::TBasicStringStreamBuffer<char> font(bytes);
  std::u16string name;
  if (fenkres::internal::ReadFullFontName(font, name) && name.size() > 255) std::abort();
  return 0;
}
