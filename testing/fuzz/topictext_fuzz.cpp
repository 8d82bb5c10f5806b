// A topical reference work's raw text is read at the sample library's build
// time (the checks in referencedocuments.h); no topic's paragraph comments
// on verses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "referencedocuments.h"
#include "samplelibrary/topicreader.h"

namespace {

// Hands the reader's documents on, and stops at a paragraph of verses.
class CNoVerses final : public samplelibrary::IReferenceSource {
 public:
  explicit CNoVerses(samplelibrary::IReferenceSource& source) : m_source(source) {}
  bool Next(samplelibrary::SReferenceDocument& document) override {
    if (!m_source.Next(document)) return false;
    for (const auto& paragraph : document.paragraphs) {
      if (paragraph.book != 0) std::abort();
    }
    return true;
  }

 private:
  samplelibrary::IReferenceSource& m_source;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  samplelibrary::CTopicReader reader(in);
  CNoVerses checked(reader);
  CheckReferenceDocuments(checked);
  return 0;
}
