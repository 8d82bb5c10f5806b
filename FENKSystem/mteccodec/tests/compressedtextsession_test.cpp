// A publication's compressed text read the way the library file readers
// read it: the file opened through the session's redirector under
// "FILE_SYSTEM", the MTEC3 context and the text decoded through the
// session's codec services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "codecwriters/mtec3encoder.h"
#include "codecwriters/sampletext.h"
#include "platform/files/filesystem.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgdas/sgdas.h"
#include "sgdas/tests/modules/testcreators.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/stream.h"
#include "testenvironment/temporaryfolder.h"

namespace mteccodec::tests::session {
namespace {

namespace fs = std::filesystem;

// Not zero, so a reader that ignored the offset would start in the filler bytes instead of the
// context.
constexpr uint32_t kContextAt = 100;

struct SPublication {
  std::string file;
  std::string text;  // the decompressed bytes: UTF-16, little-endian
  // Counted from the start of file, filler and context included.
  uint32_t itemAt;
};

// 100 bytes of something else, then an MTEC3 context (codec 2000 and its
// nibble-compressed blob), then 20,000 bytes of text coded with it.
SPublication MakePublication() {
  // 10,000 code units of two bytes each are the 20,000 bytes the test expects as the adapter's
  // length.
  const std::u16string text = codecwriters::SampleText(10000, 77);
  const codecwriters::CMtec3Dictionary dictionary = codecwriters::CMtec3Dictionary::FitTo(text);
  const std::string context = dictionary.Context();
  SPublication publication;
  publication.file = std::string(kContextAt, '\x33') + context + dictionary.Encode(text);
  publication.text = codecwriters::Utf16Bytes(text);
  // The item follows the context without a gap, so it starts at 100 plus the context's size.
  publication.itemAt = static_cast<uint32_t>(kContextAt + context.size());
  return publication;
}

// Reads from the adapter's current position until a read returns 0. After a seek it therefore
// gives just the tail: one byte from position 19999.
std::string ReadRest(sgcodec::CCODECDecompressorStreamAdapter& adapter) {
  std::string bytes;
  char piece[3000];
  while (const uint32_t read = adapter.ReadBytes(piece, sizeof piece)) bytes.append(piece, read);
  return bytes;
}

class CompressedTextSessionTest : public testing::Test {
 protected:
  // Open needs the session's redirector and the tests need its codec factories, so both sets of
  // services must be up before a test body runs.
  void SetUp() override {
    m_session = sgutil::CSessionManager::GetInstance().GetSession(u"compressed text");
    ASSERT_TRUE(sgdas::InitializeDataAccessServices(u"", m_session));
    ASSERT_TRUE(sgcodec::InitializeCodecServices(u"", m_session));
  }
  // Releases in the reverse order of SetUp. The contexts, decompressors and buffers are locals of
  // the test bodies, so they are gone before their services are.
  void TearDown() override {
    sgcodec::ReleaseCodecServices(m_session);
    sgdas::ReleaseDataAccessServices(m_session);
  }

  // Returns the path in the form Open hands to the redirector. The fixture, and with it the
  // folder, is made anew for each test, so the fixed name does not clash.
  std::u16string WriteFile(const std::string& bytes) const {
    m_folder.Put("text.pub", bytes);
    return m_folder.Windows("text.pub");
  }

  sgutil::TMngPointer<sgutil::IStreamBuffer> Open(const std::u16string& path, uint32_t flags) {
    return sgdas::GetRedirector(m_session)->CreateStreamBuffer(sgdas::kFileSystemAssociationKey,
                                                               path, flags);
  }

  testenvironment::CTemporaryFolder m_folder;
  // Obtained from the session manager and not deleted here; TearDown releases only its services.
  sgutil::CSession* m_session = nullptr;
};

TEST_F(CompressedTextSessionTest, ReadsBackExactlyThroughTheSessionsServices) {
  const SPublication publication = MakePublication();
  const std::u16string path = WriteFile(publication.file);
  // The file itself, the cached read-only opens that the library readers
  // use, and a cache opened for writing in front of the file.
  for (const uint32_t flags : {uint32_t{sgdas::OpenRead}, 0x3A1u, 0x2A1u, 0x83u}) {
    // Shown in decimal in a failure: 929 is 0x3A1, 673 is 0x2A1 and 131 is 0x83.
    SCOPED_TRACE(flags);
    // The stream below gets only a raw pointer, so this managed pointer has to be declared first
    // and outlive it.
    const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer = Open(path, flags);
    sgutil::TStream<char> stream(buffer.Get());
    const auto context = sgcodec::GetContextFactory(m_session)->CreateContext(stream, kContextAt);
    EXPECT_EQ(context->GetID(), sgcodec::kMtec3Codec);
    const auto decompressor =
        sgcodec::GetDecompressorFactory(m_session)->CreateDecompressor(context);
    sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream, publication.itemAt);
    ASSERT_EQ(adapter.GetLength(), 20000u);
    // With pieces of 3000 bytes this takes at least seven reads, so decoding has to carry on
    // correctly across calls.
    EXPECT_EQ(ReadRest(adapter), publication.text);

    // 20000 - 1 is 19999, the high byte of the last code unit, so the read starts in the middle of
    // a unit.
    EXPECT_EQ(adapter.Seek(-1, sgutil::kSeekFromEnd), 19999u);
    EXPECT_EQ(ReadRest(adapter), publication.text.substr(19999));
    // Goes back from the end to bytes already passed, which must come out the same a second time.
    EXPECT_EQ(adapter.Seek(0, sgutil::kSeekFromBegin), 0u);
    EXPECT_EQ(ReadRest(adapter), publication.text);
  }
}

TEST_F(CompressedTextSessionTest, AFileCutByOneByteIsInvalidData) {
  const SPublication publication = MakePublication();
  // The cut takes the last byte of the coded text. The context before it stays whole, so creating
  // it and the decompressor still succeeds.
  const std::u16string path = WriteFile(publication.file.substr(0, publication.file.size() - 1));
  const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer = Open(path, 0x3A1);
  sgutil::TStream<char> stream(buffer.Get());
  const auto context = sgcodec::GetContextFactory(m_session)->CreateContext(stream, kContextAt);
  const auto decompressor = sgcodec::GetDecompressorFactory(m_session)->CreateDecompressor(context);
  // Constructing the adapter is enough to throw; no byte has to be read first.
  EXPECT_THAT(
      [&] { sgcodec::CCODECDecompressorStreamAdapter(*decompressor, stream, publication.itemAt); },
      testing::ThrowsMessage<sgcodec::CCODECInvalidDataException>(
          testing::HasSubstr("CODEC Data Stream Invalid")));
}

}  // namespace
}  // namespace mteccodec::tests::session
