// Replays the seeds of the picture decoders' fuzz targets and the inputs
// that once made them fail (testing/fuzz/corpus/bmp/, testing/fuzz/corpus/jpeg/) through the
// targets' own bodies.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tests/picturefuzzing.h"

namespace {

namespace fs = std::filesystem;

TEST(PictureFuzzInputs, DecodeOrFailCleanly) {
  const struct {
    const char* folder;
    void (*fuzz)(const uint8_t*, size_t);
  } targets[] = {{"bmp", &platform::fuzzing::FuzzBmp}, {"jpeg", &platform::fuzzing::FuzzJpeg}};
  for (const auto& target : targets) {
    int replayed = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(SG_FUZZ_CORPUS) / target.folder)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      target.fuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
    EXPECT_GT(replayed, 0) << target.folder;
  }
}

}  // namespace
