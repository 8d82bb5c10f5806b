/*
 * Exercises the codec module from two sides. The first test loads it by name like a dynamic
 * library and calls its exported procedures through casts to their function types. The second lets
 * the session's factories build contexts from encoded bytes, then asks the compressor factory what
 * it can do with each of them. The second test relies on CodecSession handing over factories that
 * already know both codecs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codecwriters/mtec3encoder.h"
#include "codecwriters/nibbleencoder.h"
#include "mteccodec/tests/codecsession.h"
#include "sgcodec/codeccompressorfactory.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/internal/codecfactoryloader.h"
#include "sgcodec/sgcodec.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"

namespace mteccodec::tests {
namespace {

using sgcodec::tests::CByteStream;
using sgutil::CDynamicModuleLoader;

TEST(MteccodecModule, IsABuiltInCodecModuleOfVersion12) {
  const auto names = CDynamicModuleLoader::GetStaticModuleNames();
  EXPECT_NE(std::find(names.begin(), names.end(), u"mteccodec"), names.end());
  CDynamicModuleLoader module(u"mteccodec");
  int32_t major = 0;
  int32_t minor = 0;
  reinterpret_cast<sgutil::FGetModuleVersion>(module.GetProcedure(u"GetCODECVersion"))(&major,
                                                                                       &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 2);
  const auto isCompatible =
      reinterpret_cast<sgutil::FIsSystemCompatible>(module.GetProcedure(u"IsSystemCompatible"));
  // The two calls pin the lower bound for major version 2: minor 4 is accepted and minor 3, one
  // below, is refused.
  EXPECT_EQ(isCompatible(2, 4), 1);
  EXPECT_EQ(isCompatible(2, 3), 0);
  for (const char16_t* name : {u"EnumerateContextCreators", u"EnumerateDecompressorCreators",
                               u"EnumerateCompressorCreators"}) {
    EXPECT_TRUE(module.HasProcedure(name));
  }
}

// The session's factories know both codecs; the nibble compressor compresses
// nothing and the MTEC3 one cannot be made.
TEST(MteccodecModule, OffersTheNibbleAndMtec3Codecs) {
  // Neither codec is named to the factory below; it has to find the right creator from the bytes
  // at position 0 of each stream.
  CByteStream nibble(codecwriters::NibbleContext("abc"));
  CByteStream mtec3(codecwriters::CMtec3Dictionary({1}, {{u"X", u"Y"}}).Context());
  sgcodec::CCODECContextFactory* contexts = sgcodec::GetContextFactory(&CodecSession());
  const auto nibbleContext = contexts->CreateContext(nibble.Get(), 0);
  const auto mtec3Context = contexts->CreateContext(mtec3.Get(), 0);
  EXPECT_EQ(nibbleContext->GetID(), sgcodec::kNibbleCodec);
  EXPECT_EQ(mtec3Context->GetID(), sgcodec::kMtec3Codec);

  sgcodec::CCODECCompressorFactory* compressors =
      sgcodec::internal::FindCompressorFactory(&CodecSession());
  // A fatal assertion, because the lines below dereference the pointer.
  ASSERT_NE(compressors, nullptr);
  uint32_t next = 0;
  // Null buffers of length 0 suffice here, since the expected result is 0 bytes written.
  EXPECT_EQ(compressors->CreateCompressor(nibbleContext)->Compress(nullptr, 0, nullptr, 0, 0, next),
            0u);
  EXPECT_THROW(compressors->CreateCompressor(mtec3Context), sgutil::CNotSupportedException);
}

}  // namespace
}  // namespace mteccodec::tests
