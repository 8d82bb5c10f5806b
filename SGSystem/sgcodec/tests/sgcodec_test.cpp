#include "sgcodec/sgcodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sgcodec/codeccompressorfactory.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/internal/codecfactoryloader.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/sessionmanager.h"
#include "sgutil/unicodecodepageconvert.h"
#include "testenvironment/throwsat.h"

namespace sgcodec::tests {
namespace {

using sgutil::CFactoryNoCreatorFoundException;
using sgutil::CSession;
using sgutil::CSessionManager;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;

CSession* NewSession(const char16_t* name) {
  return CSessionManager::GetInstance().GetSession(std::u16string(u"sgcodec_test ") + name);
}

TMngPointer<ICODECContext> CreateContext(CSession* session, CodecNumber number) {
  CByteStream stream(std::string{static_cast<char>(number), static_cast<char>(number >> 8)});
  return GetContextFactory(session)->CreateContext(stream.Get(), 0);
}

TMngPointer<ICODECDecompressor> CreateDecompressor(CSession* session, CodecNumber number) {
  return GetDecompressorFactory(session)->CreateDecompressor(
      TMngPointer<ICODECContext>(new CNumberContext(number)));
}

TMngPointer<ICODECCompressor> CreateCompressor(CSession* session, CodecNumber number) {
  return internal::FindCompressorFactory(session)->CreateCompressor(
      TMngPointer<ICODECContext>(new CNumberContext(number)));
}

// The test modules: codec 7 is offered by a compatible module of version
// 1.2, codec 8 by one that is not compatible with the platform, codec 9 by
// one of version 1.1.
TEST(CodecServices, FillTheFactoriesFromTheModulesOfTheVersion) {
  CSession* session = NewSession(u"fill");
  ASSERT_TRUE(InitializeCodecServices(u"/nowhere", session));
  for (const CodecNumber number : {7, 8}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(CreateContext(session, number)->GetID(), number);
    EXPECT_NE(CreateDecompressor(session, number).Get(), nullptr);
  }
  EXPECT_NE(CreateCompressor(session, 7).Get(), nullptr);
  EXPECT_THROW(CreateContext(session, 9), CFactoryNoCreatorFoundException);
  EXPECT_THROW(CreateDecompressor(session, 9), CFactoryNoCreatorFoundException);
  for (const CodecNumber number : {8, 9}) {
    SCOPED_TRACE(number);
    EXPECT_THROW(CreateCompressor(session, number), CFactoryNoCreatorFoundException);
  }
  EXPECT_TRUE(ReleaseCodecServices(session));
}

TEST(CodecServices, KeepOneSetOfFactoriesPerSession) {
  CSession* first = NewSession(u"first");
  CSession* second = NewSession(u"second");
  ASSERT_TRUE(InitializeCodecServices(u"", first));
  ASSERT_TRUE(InitializeCodecServices(u"", second));
  CCODECContextFactory* firstFactory = GetContextFactory(first);
  EXPECT_NE(firstFactory, GetContextFactory(second));
  EXPECT_EQ(GetContextFactory(first)->GetSession(), first);

  // A second start of a session replaces its factories.
  ASSERT_TRUE(InitializeCodecServices(u"", first));
  EXPECT_EQ(GetDecompressorFactory(first)->GetSession(), first);
  EXPECT_EQ(CreateContext(first, 7)->GetID(), 7);

  // A copy of a session's handle finds the same factories.
  CSession copy = *second;
  EXPECT_EQ(GetContextFactory(&copy), GetContextFactory(second));

  EXPECT_TRUE(ReleaseCodecServices(first));
  EXPECT_FALSE(ReleaseCodecServices(first));
  EXPECT_THAT([&] { GetContextFactory(first); },
              ThrowsAt<CSGCODECSessionNotFoundException>(u"sgcodec", 511));
  EXPECT_THAT([&] { GetDecompressorFactory(first); },
              ThrowsAt<CSGCODECSessionNotFoundException>(u"sgcodec", 543));
  EXPECT_EQ(internal::FindCompressorFactory(first), nullptr);
  // The other session keeps its own.
  EXPECT_EQ(CreateContext(second, 7)->GetID(), 7);
  EXPECT_TRUE(ReleaseCodecServices(second));
}

TEST(CodecServices, ASessionWithoutServicesHasNoFactories) {
  CSession* session = NewSession(u"never");
  EXPECT_THAT([&] { GetContextFactory(session); },
              testing::ThrowsMessage<CSGCODECSessionNotFoundException>(
                  testing::HasSubstr("Requested codec supplier session was not found.")));
  EXPECT_THROW(GetDecompressorFactory(session), CSGCODECSessionNotFoundException);
  EXPECT_FALSE(ReleaseCodecServices(session));
}

}  // namespace
}  // namespace sgcodec::tests
