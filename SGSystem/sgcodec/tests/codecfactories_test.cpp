/*
 * Tests the three codec factories directly, with creators added by hand and a null session, so no
 * module or session start is involved. The context factory is checked for how it reads a codec
 * number from a stream and which position it passes on. All three are checked for refusing a
 * second creator, for failing on unknown numbers and for being empty after Clear. Most failures
 * are matched together with the source name and line that the exception carries, so changing those
 * values in a factory breaks these tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sgcodec/codeccompressorfactory.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/text/unicodecodepageconvert.h"
#include "testenvironment/throwsat.h"

namespace sgcodec::tests {
namespace {

using sgutil::CFactoryDuplicateCreatorFoundException;
using sgutil::CFactoryNoCreatorFoundException;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;
using testing::HasSubstr;
using testing::ThrowsMessage;

TMngPointer<ICODECContext> Context(CodecNumber number) {
  return TMngPointer<ICODECContext>(new CNumberContext(number));
}

// A context creator that answers where it was asked to read.
class CPositionCreator : public ICODECContextCreator {
 public:
  // The position comes back as the context's number, so a test can read from GetID where the
  // factory told the creator to start.
  TMngPointer<ICODECContext> CreateContext(sgutil::TIRStream<char>&, uint32_t position) override {
    return Context(static_cast<CodecNumber>(position));
  }
};

TEST(ContextFactory, ReadsTheNumberAndLetsItsCreatorReadFromTheSamePosition) {
  CCODECContextFactory factory(nullptr);
  factory.AddCreator(0x0201, TMngPointer<ICODECContextCreator>(new CPositionCreator));
  factory.AddCreator(7, TMngPointer<ICODECContextCreator>(new CNumberContextCreator));
  // The length is given because the literal holds a zero byte, at which a plain C string would
  // end. Position 0 holds 07 00, the number 7; position 4 holds 01 02, low byte first, the number
  // 0x0201.
  CByteStream stream(std::string("\x07\x00zz\x01\x02", 6));
  // CNumberContextCreator must find the 7 itself, so the factory's own reading of the number must
  // not have moved the creator's start past it.
  EXPECT_EQ(factory.CreateContext(stream.Get(), 0)->GetID(), 7);
  EXPECT_EQ(factory.CreateContext(stream.Get(), 4)->GetID(), 4);  // the creator got position 4
}

TEST(ContextFactory, FailsOnUnknownNumbersAndUnreadableStreams) {
  CCODECContextFactory factory(nullptr);
  factory.AddCreator(7, TMngPointer<ICODECContextCreator>(new CPositionCreator));
  // Position 0 gives 08 00, the number 8, which has no creator. The last byte, 07, is there for
  // the short read at position 2.
  CByteStream stream(std::string("\x08\x00\x07", 3));
  EXPECT_THAT([&] { factory.CreateContext(stream.Get(), 0); },
              ThrowsAt<CFactoryNoCreatorFoundException>(u"icodeccontext", 127));
  // One byte left: the number is that byte alone (the creator of 7 answers
  // with the position).
  EXPECT_EQ(factory.CreateContext(stream.Get(), 2)->GetID(), 2);
  // Nothing left: number 0.
  EXPECT_THROW(factory.CreateContext(stream.Get(), 3), CFactoryNoCreatorFoundException);
  // Position 3 is exactly the end and still reads as number 0; position 4 lies beyond it, and the
  // stream itself is reported as invalid.
  EXPECT_THAT([&] { factory.CreateContext(stream.Get(), 4); },
              ThrowsAt<CCODECInvalidContextException>(u"icodeccontext", 118));
  EXPECT_THAT(
      [&] { factory.CreateContext(stream.Get(), 4); },
      ThrowsMessage<CCODECInvalidContextException>(HasSubstr("The context stream is invalid.")));
  // The read at position 2 succeeded above, so its failure now can only come from the emptied
  // table.
  factory.Clear();
  EXPECT_THROW(factory.CreateContext(stream.Get(), 2), CFactoryNoCreatorFoundException);
}

TEST(CodecFactories, ANumberTakesOneCreator) {
  CCODECContextFactory contexts(nullptr);
  CCODECDecompressorFactory decompressors(nullptr);
  CCODECCompressorFactory compressors(nullptr);
  // The same number goes into all three factories without a clash, since each keeps its own table;
  // only a repeat within one factory is a duplicate.
  contexts.AddCreator(7, TMngPointer<ICODECContextCreator>(new CNumberContextCreator));
  decompressors.AddCreator(7, TMngPointer<ICODECDecompressorCreator>(new CCopyDecompressorCreator));
  compressors.AddCreator(7, TMngPointer<ICODECCompressorCreator>(new CNullCompressorCreator));
  EXPECT_THAT(
      [&] { contexts.AddCreator(7, TMngPointer<ICODECContextCreator>(new CNumberContextCreator)); },
      ThrowsAt<CFactoryDuplicateCreatorFoundException>(u"icodeccontext", 152));
  EXPECT_THAT(
      [&] {
        decompressors.AddCreator(
            7, TMngPointer<ICODECDecompressorCreator>(new CCopyDecompressorCreator));
      },
      ThrowsAt<CFactoryDuplicateCreatorFoundException>(u"ICODECDecompressor", 152));
  EXPECT_THAT(
      [&] {
        compressors.AddCreator(7, TMngPointer<ICODECCompressorCreator>(new CNullCompressorCreator));
      },
      ThrowsAt<CFactoryDuplicateCreatorFoundException>(u"ICODECCompressor", 159));
}

TEST(CodecFactories, MakeDecompressorsAndCompressorsByTheContextsNumber) {
  CCODECDecompressorFactory decompressors(nullptr);
  CCODECCompressorFactory compressors(nullptr);
  decompressors.AddCreator(7, TMngPointer<ICODECDecompressorCreator>(new CCopyDecompressorCreator));
  compressors.AddCreator(7, TMngPointer<ICODECCompressorCreator>(new CNullCompressorCreator));
  // The context's number alone picks the creator: 7 is registered, while 8 below fails in the
  // lookup.
  EXPECT_NE(decompressors.CreateDecompressor(Context(7)).Get(), nullptr);
  EXPECT_NE(compressors.CreateCompressor(Context(7)).Get(), nullptr);
  EXPECT_THAT([&] { decompressors.CreateDecompressor(Context(8)); },
              ThrowsAt<CFactoryNoCreatorFoundException>(u"ICODECDecompressor", 125));
  EXPECT_THAT([&] { compressors.CreateCompressor(Context(8)); },
              ThrowsAt<CFactoryNoCreatorFoundException>(u"ICODECCompressor", 133));
  decompressors.Clear();
  compressors.Clear();
  // Number 7 worked before Clear, so this shows that the creators are gone while the factory can
  // still be called.
  EXPECT_THROW(decompressors.CreateDecompressor(Context(7)), CFactoryNoCreatorFoundException);
  EXPECT_THROW(compressors.CreateCompressor(Context(7)), CFactoryNoCreatorFoundException);
}

}  // namespace
}  // namespace sgcodec::tests
