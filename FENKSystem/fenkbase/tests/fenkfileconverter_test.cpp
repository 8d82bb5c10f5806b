#include "fenkbase/fenkfileconverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenk::tests {
namespace {

TEST(FENKFileConverter, WithoutAModuleNothingConverts) {
  EXPECT_FALSE(IsFileConverterAvailable());
  EXPECT_THAT([] { ConvertFileToFENKDocument(u"a.fenk", u"a.fenk"); },
              ::testing::ThrowsMessage<CFENKFileConverterMissingCapabilityException>(
                  ::testing::HasSubstr("Missing necessary QONO components for conversion.")));
}

}  // namespace
}  // namespace fenk::tests
