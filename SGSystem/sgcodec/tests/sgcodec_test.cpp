/*
 * Checks that starting the codec services fills a session's context, decompressor and compressor
 * factories from the built-in test modules. The first test starts a session of its own and asks
 * its factories for codecs 7, 8 and 9 through small Create helpers. A traits class then presents
 * the same services as static functions to the typed SessionServiceContract suite, which is
 * instantiated at the end. The factories belong to a session, so a session has to be started
 * before the helpers can create anything from it.
 */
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
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/text/unicodecodepageconvert.h"
#include "testenvironment/sessionservicecontract.h"
#include "testenvironment/throwsat.h"

namespace sgcodec::tests {
namespace {

using sgutil::CFactoryNoCreatorFoundException;
using sgutil::CSession;
using sgutil::CSessionManager;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;

CSession* NewSession(const char16_t* name) {
  // The session manager is a single shared object, so the prefix keeps these names apart from
  // those that other tests choose.
  return CSessionManager::GetInstance().GetSession(std::u16string(u"sgcodec_test ") + name);
}

TMngPointer<ICODECContext> CreateContext(CSession* session, CodecNumber number) {
  // The braces make a string of exactly these two characters, low byte first, zero bytes included:
  // 7 gives 07 00, which the context creator reads back as a 16-bit number. With parentheses the
  // first value would be taken as a length.
  CByteStream stream(std::string{static_cast<char>(number), static_cast<char>(number >> 8)});
  return GetContextFactory(session)->CreateContext(stream.Get(), 0);
}

// The context is built directly rather than with CreateContext, so the result depends on the
// decompressor factory alone.
TMngPointer<ICODECDecompressor> CreateDecompressor(CSession* session, CodecNumber number) {
  return GetDecompressorFactory(session)->CreateDecompressor(
      TMngPointer<ICODECContext>(new CNumberContext(number)));
}

TMngPointer<ICODECCompressor> CreateCompressor(CSession* session, CodecNumber number) {
  // For a session without services this lookup gives null, where the other two getters throw, so
  // the session must have been started.
  return internal::FindCompressorFactory(session)->CreateCompressor(
      TMngPointer<ICODECContext>(new CNumberContext(number)));
}

// The test modules: codec 7 is offered by a compatible module of version
// 1.2, codec 8 by one that is not compatible with the platform, codec 9 by
// one of version 1.1.
TEST(CodecServices, FillTheFactoriesFromTheModulesOfTheVersion) {
  CSession* session = NewSession(u"fill");
  ASSERT_TRUE(InitializeCodecServices(u"/nowhere", session));
  // Codec 8 belongs here although its module calls itself incompatible: that answer does not stop
  // contexts and decompressors.
  for (const CodecNumber number : {7, 8}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(CreateContext(session, number)->GetID(), number);
    EXPECT_NE(CreateDecompressor(session, number).Get(), nullptr);
  }
  EXPECT_NE(CreateCompressor(session, 7).Get(), nullptr);
  // The module of codec 9 is registered like the others, but its version 1.1 keeps all of its
  // creators out.
  EXPECT_THROW(CreateContext(session, 9), CFactoryNoCreatorFoundException);
  EXPECT_THROW(CreateDecompressor(session, 9), CFactoryNoCreatorFoundException);
  for (const CodecNumber number : {8, 9}) {
    SCOPED_TRACE(number);
    EXPECT_THROW(CreateCompressor(session, number), CFactoryNoCreatorFoundException);
  }
  EXPECT_TRUE(ReleaseCodecServices(session));
}

// The contract of the per-session services, over the three factories.
struct CCodecServiceTraits {
  static constexpr bool kRegistersWithoutModules = false;
  // Must differ from 7, 8 and 9, the numbers of the test modules, so that a creator found under it
  // can only come from Mark.
  static constexpr CodecNumber kMark = 99;

  static bool Start(CSession* session) { return InitializeCodecServices(u"", session); }
  static bool StartWithoutModules(CSession* session) {
    return internal::InitializeCodecServices(u"/plugins", session, {});
  }
  static bool Release(CSession* session) { return ReleaseCodecServices(session); }
  static const void* Find(CSession* session) { return GetContextFactory(session); }
  // Compares the sessions of two factories here and returns that of the third, so a caller
  // checking the one result covers all three.
  static CSession* ServedSession(CSession* session) {
    EXPECT_EQ(GetDecompressorFactory(session)->GetSession(), session);
    EXPECT_EQ(internal::FindCompressorFactory(session)->GetSession(), session);
    return GetContextFactory(session)->GetSession();
  }
  // A creator for a number of its own in each of the session's factories.
  static void Mark(CSession* session) {
    GetContextFactory(session)->AddCreator(
        kMark, TMngPointer<ICODECContextCreator>(new CNumberContextCreator));
    GetDecompressorFactory(session)->AddCreator(
        kMark, TMngPointer<ICODECDecompressorCreator>(new CCopyDecompressorCreator));
    internal::FindCompressorFactory(session)->AddCreator(
        kMark, TMngPointer<ICODECCompressorCreator>(new CNullCompressorCreator));
  }
  // Whether all three factories are marked; expects none to be when they
  // are not all.
  static bool IsMarked(CSession* session) {
    // Value tests a matcher without reporting a failure, so a missing creator becomes a plain
    // false here instead of failing the test.
    const auto lacksCreator = testing::Throws<CFactoryNoCreatorFoundException>();
    const bool context = !testing::Value([&] { CreateContext(session, kMark); }, lacksCreator);
    const bool decompressor =
        !testing::Value([&] { CreateDecompressor(session, kMark); }, lacksCreator);
    const bool compressor =
        !testing::Value([&] { CreateCompressor(session, kMark); }, lacksCreator);
    // A partly marked session, say true, false, true, fails here; that is why returning the
    // context's result alone is enough.
    EXPECT_EQ(context, decompressor);
    EXPECT_EQ(context, compressor);
    return context;
  }
  static void ExpectNotFound(CSession* session) {
    // Both getters throw the same type with the same text, and only the number tells which of them
    // it was.
    EXPECT_THAT([&] { GetContextFactory(session); },
                ThrowsAt<CSGCODECSessionNotFoundException>(
                    u"sgcodec", 511, "Requested codec supplier session was not found."));
    EXPECT_THAT([&] { GetDecompressorFactory(session); },
                ThrowsAt<CSGCODECSessionNotFoundException>(
                    u"sgcodec", 543, "Requested codec supplier session was not found."));
    EXPECT_EQ(internal::FindCompressorFactory(session), nullptr);
  }
};

}  // namespace
}  // namespace sgcodec::tests

namespace testenvironment {
// The macro refers to the suite's own registration names, so it has to stand in the namespace that
// defines the suite.
INSTANTIATE_TYPED_TEST_SUITE_P(Codec, SessionServiceContract, sgcodec::tests::CCodecServiceTraits);
}  // namespace testenvironment
