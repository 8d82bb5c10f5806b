// Replays the seeds of this library's fuzz targets (testing/fuzz/corpus/<target>/)
// through the targets' own bodies, which end the process on a fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ure/tests/publicationreferencesfuzzing.h"
#include "ure/tests/publicationtablesfuzzing.h"
#include "ure/tests/referencelibrary.h"
#include "ure/tests/wavedecoderfuzzing.h"

namespace ure::tests {
namespace {

namespace fs = std::filesystem;

// Every seed of the target's corpus folder, in turn.
template <class Body>
int ReplaySeeds(const char* target, Body body) {
  const char* data = std::getenv("SG_TEST_DATA");
  EXPECT_NE(data, nullptr);
  if (data == nullptr) return 0;
  // This library's tests/data lies four levels below the source root (and
  // need not exist, so the path is resolved lexically).
  const fs::path corpus =
      (fs::path(data) / "../../../../testing/fuzz/corpus" / target).lexically_normal();
  int replayed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  return replayed;
}

TEST(PublicationTablesFuzzInputs, DecodeOrFailCleanly) {
  EXPECT_GT(ReplaySeeds("publicationtables", fuzzing::FuzzPublicationTables), 0);
}

TEST(WAVDecoderFuzzInputs, DecodeOrFailCleanly) {
  EXPECT_GT(ReplaySeeds("wavedecoder", fuzzing::FuzzWAVDecoder), 0);
}

TEST(PublicationReferencesFuzzInputs, ParseOrStopCleanly) {
  uretest::references::CReferenceLibrary library;
  EXPECT_GT(ReplaySeeds("publicationreferences",
                        [&](const uint8_t* data, size_t size) {
                          fuzzing::FuzzPublicationReferences(library.Library(), data, size);
                        }),
            0);
}

}  // namespace
}  // namespace ure::tests
