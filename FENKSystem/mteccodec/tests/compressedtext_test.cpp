// A publication's compressed text as the library files store it: an MTEC3
// context at some offset of a file, and after it a text coded with it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "codecwriters/mtec3encoder.h"
#include "codecwriters/sampletext.h"
#include "mteccodec/tests/codecsession.h"
#include "platform/system/utf.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/streams/filestream.h"

namespace mteccodec::tests {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr uint32_t kContextAt = 100;

struct SPublication {
  std::string file;
  std::string text;  // the decompressed bytes: UTF-16, little-endian
  uint32_t itemAt;
};

// 100 bytes of something else, the context, then 20,000 bytes of text coded
// with it.
SPublication MakePublication() {
  const std::u16string text = codecwriters::SampleText(10000, 2024);
  const codecwriters::CMtec3Dictionary dictionary = codecwriters::CMtec3Dictionary::FitTo(text);
  const std::string context = dictionary.Context();
  SPublication publication;
  publication.file = std::string(kContextAt, '\x5A') + context + dictionary.Encode(text);
  publication.text = codecwriters::Utf16Bytes(text);
  publication.itemAt = static_cast<uint32_t>(kContextAt + context.size());
  return publication;
}

// Reads the text through the session's context and decompressor factories
// and the stream adapter: all of it, then the last byte alone after a seek
// from the end, then all of it again after seeking back to the start.
void ExpectText(sgutil::TIRStream<char>& stream, const SPublication& publication) {
  const auto context =
      sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream, kContextAt);
  EXPECT_EQ(context->GetID(), sgcodec::kMtec3Codec);
  const auto decompressor =
      sgcodec::GetDecompressorFactory(&CodecSession())->CreateDecompressor(context);
  sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream, publication.itemAt);
  ASSERT_EQ(adapter.GetLength(), 20000u);
  EXPECT_EQ(ReadAll(adapter, 777), publication.text);

  EXPECT_EQ(adapter.Seek(-1, sgutil::kSeekFromEnd), 19999u);
  char last = 0;
  EXPECT_EQ(adapter.ReadBytes(&last, 1), 1u);
  EXPECT_EQ(last, publication.text.back());
  EXPECT_EQ(adapter.ReadBytes(&last, 1), 0u);

  EXPECT_EQ(adapter.Seek(0, sgutil::kSeekFromBegin), 0u);
  EXPECT_EQ(ReadAll(adapter, 20000), publication.text);
}

TEST(CompressedText, ReadsBackExactlyFromMemory) {
  const SPublication publication = MakePublication();
  sgcodec::tests::CByteStream stream(publication.file);
  ExpectText(stream.Get(), publication);
}

TEST(CompressedText, ReadsBackExactlyFromAFile) {
  const SPublication publication = MakePublication();
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) /
                                     ("compressedtext-" + std::to_string(getpid()) + ".pub");
  std::ofstream(path, std::ios::binary) << publication.file;
  {
    sgutil::TFileStream<char> stream(platform::FromUtf8(path.string()), sgutil::kFileStreamRead);
    ExpectText(stream, publication);
  }
  std::filesystem::remove(path);
}

TEST(CompressedText, AFileCutByOneByteIsInvalid) {
  const SPublication publication = MakePublication();
  sgcodec::tests::CByteStream stream(publication.file.substr(0, publication.file.size() - 1));
  const auto context =
      sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream.Get(), kContextAt);
  const auto decompressor =
      sgcodec::GetDecompressorFactory(&CodecSession())->CreateDecompressor(context);
  EXPECT_THAT(
      [&] {
        sgcodec::CCODECDecompressorStreamAdapter(*decompressor, stream.Get(), publication.itemAt);
      },
      ThrowsMessage<sgcodec::CCODECInvalidDataException>(HasSubstr("CODEC Data Stream Invalid")));
}

}  // namespace
}  // namespace mteccodec::tests
