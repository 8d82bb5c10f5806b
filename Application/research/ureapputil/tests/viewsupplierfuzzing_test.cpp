// Generated inputs through the view supplier fuzz target's body, which
// ends the process on a fault.

#include "viewsupplierfuzzing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ureapputil_viewsupplierfuzzing_test {

TEST(ViewSupplierFuzzingTest, RandomViewsAndMovesStayWithinTheirLevels) {
  std::mt19937 random(102);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> input(static_cast<size_t>(random() % 400));
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    EXPECT_EQ(viewsupplierfuzzing::WalkViewSupplier(input.data(), input.size()), 0);
    EXPECT_EQ(viewsupplierfuzzing::WalkOccurrenceSupplier(input.data(), input.size()), 0);
  }
}

}  // namespace ureapputil_viewsupplierfuzzing_test
