// Replays the seeds of imagemap_fuzz (testing/fuzz/corpus/imagemap/) and random
// variations of them through the fuzz target's body.

#include "urectls/tests/imagemapfuzzing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "urectls/tests/picturefixtures.h"

namespace urectls {
namespace {

// Reads each corpus file whole, in binary mode so that no byte is translated, because the first
// five bytes of a seed are control bytes.
std::vector<std::string> ImageMapSeeds() {
  std::vector<std::string> seeds;
  const std::filesystem::path folder = std::filesystem::path(SG_FUZZ_CORPUS) / "imagemap";
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

TEST(ImageMapFuzzing, SeedsAndTheirVariationsLoadHitAndFrameCleanly) {
  const std::vector<std::string> seeds = ImageMapSeeds();
  // An emptied corpus folder would leave the loop below with nothing to run and the test would
  // pass.
  ASSERT_GE(seeds.size(), 2u);
  std::mt19937 random(93);
  for (const std::string& seed : seeds) {
    fuzzing::FuzzImageMap(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    for (int round = 0; round < 150; ++round) {
      std::string input = seed;
      const int changes = 1 + int(random() % 6);
      // Changes pile up on one input, and an erase can empty it, so the empty check must come
      // before the remainder by input.size(), which would divide by zero.
      for (int k = 0; k < changes && !input.empty(); ++k) {
        const size_t at = random() % input.size();
        switch (random() % 4) {
          case 0:
            input[at] = char(random());
            break;
          case 1:
            input.erase(at, 1 + random() % 4);
            break;
          case 2:
            input.insert(at, 1, char(random() % 4));
            break;
          default:
            input.resize(at + 1);
            break;
        }
      }
      SCOPED_TRACE(round);
      // Variations cut below five bytes return at once from FuzzImageMap and exercise nothing
      // further.
      fuzzing::FuzzImageMap(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
  }
}

}  // namespace
}  // namespace urectls
