// Replays the fuzz targets' seeds (testing/fuzz/corpus/<target>/) and the inputs
// that once made a target fail (tests/data/fuzz/<target>/) through the
// targets' own bodies, which end the process on a fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ureformats/tests/formatfuzzing.h"
#include "ureformats/tests/multimediafuzzing.h"
#include "ureformats/tests/publicationfuzzing.h"
#include "ureformats/tests/sectionfuzzing.h"
#include "ureformats/tests/wordfuzzing.h"

namespace ure::tests {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FormatFuzzInputs, DecodeOrFailCleanly) {
  const char* data = std::getenv("SG_TEST_DATA");
  ASSERT_NE(data, nullptr);
  // This library's tests/data lies four levels below the source root (and
  // need not exist, so the path is resolved lexically).
  const fs::path corpus = (fs::path(data) / "../../../../testing/fuzz/corpus").lexically_normal();
  struct STarget {
    const char* name;
    void (*body)(const uint8_t*, size_t);
  };
  const STarget targets[] = {{"libraryindex", &fuzzing::FuzzLibraryIndex},
                             {"recorddecoder", &fuzzing::FuzzRecordDecoder},
                             {"occurrence", &fuzzing::FuzzOccurrenceDecoder},
                             {"btec", &fuzzing::FuzzBTEC},
                             {"titlesindex", &fuzzing::FuzzTitlesIndex},
                             {"titleinforecord", &fuzzing::FuzzTitleInfoRecord},
                             {"publication", &fuzzing::FuzzPublication},
                             {"volumeset", &fuzzing::FuzzVolumeSet},
                             {"indexsections", &fuzzing::FuzzIndexSections},
                             {"libraryinformation", &fuzzing::FuzzLibraryInformation},
                             {"wordlist", &fuzzing::ReplayWordList},
                             {"wordsections", &fuzzing::FuzzWordSections},
                             {"multimediafiles", &fuzzing::ReplayMultimediaFiles}};
  for (const STarget& target : targets) {
    int replayed = 0;
    for (const fs::path& folder : {corpus / target.name, fs::path(data) / "fuzz" / target.name}) {
      if (!fs::exists(folder)) continue;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadFile(entry.path());
        target.body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
      }
    }
    EXPECT_GT(replayed, 0) << target.name;
  }
}

}  // namespace
}  // namespace ure::tests
