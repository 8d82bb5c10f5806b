// Any UTF-16 text as a document title made into the name of a saved
// reading: with the largest counter the name must still fit the file
// systems' 255 bytes of UTF-8 and hold no separator, zero or other
// control character, and the length the names are cut by must be the
// length the conversion at the file system gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/readaloud/audiofilename.h"
#include "platform/system/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string title(size / 2, u'\0');
  for (size_t i = 0; i < title.size(); ++i) {
    title[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::u16string base = audiofilename::MakeBaseName(title);
  if (audiofilename::Utf8Length(base) > audiofilename::kMaxBaseBytes) std::abort();
  for (const uint32_t counter : {1u, 2u, 4294967295u}) {
    const std::u16string name = audiofilename::MakeNumberedName(base, counter, u".wav");
    const std::string bytes = platform::ToUtf8(name);
    if (bytes.size() != audiofilename::Utf8Length(name)) std::abort();
    if (bytes.size() > audiofilename::kMaxFileNameBytes) std::abort();
    for (const char byte : bytes) {
      const auto code = static_cast<unsigned char>(byte);
      if (code == '/' || code == '\\' || code < 0x20 || code == 0x7F) std::abort();
    }
  }
  return 0;
}
