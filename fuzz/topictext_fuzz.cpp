// A topical reference work's raw text is read at the sample library's build
// time: any bytes must end in documents with a title, the title as first
// key and first paragraph, and whole, trimmed paragraphs, or in the
// reader's error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/topicreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  samplelibrary::CTopicReader reader(in);
  samplelibrary::SReferenceDocument document;
  try {
    while (reader.Next(document)) {
      if (document.title.empty() || document.keys.empty() ||
          document.keys.front() != document.title || document.paragraphs.empty() ||
          document.paragraphs.front().text != document.title) {
        std::abort();
      }
      for (const auto& paragraph : document.paragraphs) {
        if (paragraph.text.empty() || paragraph.book != 0 ||
            samplelibrary::NormalizeWhitespace(paragraph.text) != paragraph.text) {
          std::abort();
        }
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
