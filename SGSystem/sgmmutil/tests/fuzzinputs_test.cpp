// Replays the seeds and the inputs that once made the ATEC fuzz target fail
// (testing/fuzz/corpus/atec/) through the target's own body.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sgmmutil/tests/atecfuzzing.h"

namespace {

namespace fs = std::filesystem;

TEST(ATECFuzzInputs, DecodeOrFailCleanly) {
  const fs::path folder = fs::path(SG_FUZZ_CORPUS) / "atec";
  int replayed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    sgmmutil::fuzzing::FuzzATEC(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
