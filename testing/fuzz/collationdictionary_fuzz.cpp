// libFuzzer target: a collation dictionary file, loaded and applied to a
// few texts made of the codes its keys are likely to use. Its code table is
// reached through the file, and on its own from the same bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fenkboimp/internal/diccontext.h"
#include "fenkboimp/internal/minicode3.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstreambuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fenk::CStringCompare::minicode3 table(bytes);
  if (table.IsLoaded()) {
    uint64_t position = 0;
    std::vector<char16_t> out;
    (void)table.Decode(bytes, position, out, 64);
  }
  sgutil::CMemStreamBuffer buffer;
  buffer.WriteBytes(data, static_cast<uint32_t>(size));
  buffer.Seek(0, 0);
  fenk::CStringCompare::diccontext dictionary;
  try {
    dictionary.Load(buffer);
  } catch (const fenk::CCollationDictionaryFormatException&) {
    return 0;
  }
  const std::u16string texts[] = {u"a", u"ab", u"abcabc", u"bca", u"\x0180\x0181xyz", u""};
  for (const auto& text : texts) {
    const char16_t* result = nullptr;
    uint32_t count = 0;
    dictionary.Segment(text.data(), static_cast<uint32_t>(text.size()), result, count);
  }
  return 0;
}
