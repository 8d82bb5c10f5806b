// Replays the seeds of this library's fuzz targets (fuzz/corpus/<target>/)
// through the targets' own bodies, which end the process on a fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ure/tests/publicationtablesfuzzing.h"
#include "ure/tests/wavedecoderfuzzing.h"

namespace ure::tests {
namespace {

namespace fs = std::filesystem;

TEST(FuzzInputs, DecodeOrFailCleanly) {
  const char* data = std::getenv("SG_TEST_DATA");
  ASSERT_NE(data, nullptr);
  // This library's tests/data lies four levels below the source root (and
  // need not exist, so the path is resolved lexically).
  const fs::path corpus = (fs::path(data) / "../../../../fuzz/corpus").lexically_normal();
  struct STarget {
    const char* name;
    void (*body)(const uint8_t*, size_t);
  };
  const STarget targets[] = {{"publicationtables", &fuzzing::FuzzPublicationTables},
                             {"wavedecoder", &fuzzing::FuzzWAVDecoder}};
  for (const STarget& target : targets) {
    int replayed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus / target.name)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      target.body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
    EXPECT_GT(replayed, 0) << target.name;
  }
}

}  // namespace
}  // namespace ure::tests
