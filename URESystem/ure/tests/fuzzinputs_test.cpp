// Replays the seeds of the publication tables' fuzz target
// (fuzz/corpus/publicationtables/) through the target's own body, which
// ends the process on a fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ure/tests/publicationtablesfuzzing.h"

namespace ure::tests {
namespace {

namespace fs = std::filesystem;

TEST(PublicationTablesFuzzInputs, DecodeOrFailCleanly) {
  const char* data = std::getenv("SG_TEST_DATA");
  ASSERT_NE(data, nullptr);
  // This library's tests/data lies four levels below the source root (and
  // need not exist, so the path is resolved lexically).
  const fs::path corpus =
      (fs::path(data) / "../../../../fuzz/corpus/publicationtables").lexically_normal();
  int replayed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    fuzzing::FuzzPublicationTables(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace ure::tests
