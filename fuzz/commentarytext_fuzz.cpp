// A Bible commentary's raw text is read at the sample library's build
// time: any bytes must end in documents with a title, the title as first
// key and first paragraph, whole and trimmed paragraphs, and sections of
// the 66 books whose verses run forwards, or in the reader's error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "samplelibrary/commentaryreader.h"
#include "samplelibrary/exportedmodulereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  samplelibrary::CCommentaryReader reader(in);
  samplelibrary::SReferenceDocument document;
  try {
    while (reader.Next(document)) {
      if (document.title.empty() || document.keys.empty() ||
          document.keys.front() != document.title || document.paragraphs.empty() ||
          document.paragraphs.front().text != document.title) {
        std::abort();
      }
      for (const auto& paragraph : document.paragraphs) {
        if (paragraph.text.empty() ||
            samplelibrary::NormalizeWhitespace(paragraph.text) != paragraph.text) {
          std::abort();
        }
        if (paragraph.book != 0 &&
            (paragraph.book > 66 || paragraph.chapter == 0 || paragraph.firstVerse == 0 ||
             paragraph.firstVerse > paragraph.lastVerse)) {
          std::abort();
        }
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
