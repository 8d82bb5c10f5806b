// The module exporter's text is read at the sample library's build time:
// any bytes must end in verses of the 66 books with whole, trimmed texts,
// or in the reader's error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "samplelibrary/exportedmodulereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  samplelibrary::CExportedModuleReader reader(in);
  samplelibrary::SVerse verse;
  try {
    while (reader.Next(verse)) {
      if (verse.book < 1 || verse.book > 66 || verse.chapter == 0 || verse.verse == 0 ||
          verse.text.empty() || verse.text.front() == ' ' || verse.text.back() == ' ' ||
          samplelibrary::NormalizeWhitespace(verse.text) != verse.text) {
        std::abort();
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
