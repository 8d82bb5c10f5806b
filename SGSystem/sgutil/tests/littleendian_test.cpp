#include "sgutil/streams/littleendian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace sgutil;

// Every load at every byte address of a buffer gives the value its bytes
// spell lowest first, and writing that value back gives the same bytes.
TEST(LittleEndian, LoadsEveryWidthAtEveryByteAddressLowestByteFirst) {
  unsigned char bytes[24];
  for (unsigned i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(0x81 + 37 * i);
  const auto spelled = [&](unsigned at, unsigned size) {
    uint64_t value = 0;
    for (unsigned k = 0; k < size; ++k) value |= uint64_t{bytes[at + k]} << (8 * k);
    return value;
  };
  for (unsigned at = 0; at + 8 <= sizeof bytes; ++at) {
    SCOPED_TRACE(at);
    EXPECT_EQ(LoadU16(bytes + at), spelled(at, 2));
    EXPECT_EQ(LoadU32(bytes + at), spelled(at, 4));
    EXPECT_EQ(LoadI32(bytes + at), static_cast<int32_t>(spelled(at, 4)));
    EXPECT_EQ(LoadU64(bytes + at), spelled(at, 8));
    std::string written;
    AppendLittleEndian(written, LoadU64(bytes + at), 8);
    EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(bytes + at), 8));
  }
}

}  // namespace
