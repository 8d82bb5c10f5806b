#include "sgmmswin/directshowmemorystreamplayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mediawriters/atecencoder.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "sgmms/mmconductor.h"
#include "sgmms/sgmms.h"
#include "sgmmswin/tests/testwindow.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/filestream.h"
#include "sgutil/streams/memstream.h"

namespace sgmmswin {
namespace {

using tests::CMediaSamples;
using tests::CTestWindow;

std::string ReadAll(const std::u16string& path) {
  std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data file holding a media item between other bytes, as the library's
// data files do, and the item's place in it.
struct SDataFile {
  explicit SDataFile(const std::string& item, const char* name) {
    path = CMediaSamples::Get().Folder() / name;
    std::ofstream(path, std::ios::binary)
        << std::string(1000, 'x') << item << std::string(777, 'y');
    length = static_cast<uint32_t>(item.size());
  }
  std::filesystem::path path;
  uint32_t offset = 1000;
  uint32_t length;
};

// Through the session's conductor: a "wav" player over a byte range of a
// data file returns once the sound has played to its end.
TEST(DirectShowMemoryStreamPlayerTest, PlaysAByteRangeOfADataFileToItsEnd) {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(u"stream player");
  ASSERT_TRUE(sgmms::InitializeMultimediaServices(u"", session));
  const SDataFile data(ReadAll(CMediaSamples::Get().Tone()), "tone.dat");
  sgutil::TFileStream<char> file(CMediaSamples::Wide(data.path), sgutil::kFileStreamRead);
  const sgutil::TMngPointer<sgmms::IAudioStreamPlayer> player =
      sgmms::GetMMConductor(session)->CreateAudioStreamPlayer(u"wav");
  EXPECT_EQ(player->GetDuration(), 0) << "before the first start";
  ASSERT_TRUE(player->Open(&file, data.offset, data.length));
  EXPECT_TRUE(player->HasStarted());
  EXPECT_EQ(player->GetDuration(), 5'000'000);
  EXPECT_EQ(player->GetPosition(), 5'000'000) << "returned at the end";
  player->Close();
  EXPECT_FALSE(player->HasStarted());
  EXPECT_TRUE(sgmms::ReleaseMultimediaServices(session));
}

// A Close among the messages handled while Open waits ends the wait.
TEST(DirectShowMemoryStreamPlayerTest, ACloseWhileItPlaysEndsTheWait) {
  std::string wav = ReadAll(CMediaSamples::Get().Tone());
  sgutil::TMemStream<char> stream;
  stream.Attach(wav.data(), static_cast<uint32_t>(wav.size()), static_cast<uint32_t>(wav.size()));
  CDirectShowMemoryStreamPlayer player(u"wav");
  CTestWindow window;
  window.callback = [&] { player.Close(); };
  ASSERT_TRUE(platform::PostMessage(window.GetHandle(), tests::kRunCallbackMessage, 0, 0));
  EXPECT_FALSE(player.Open(&stream, 0, static_cast<uint32_t>(wav.size())));
  EXPECT_FALSE(player.HasStarted());
}

// Opened again after a pause, the player plays the new media to its end
// too, handing the thread's messages on while it waits.
TEST(DirectShowMemoryStreamPlayerTest, OpensAgainAfterAPauseAndWaits) {
  std::string wav = ReadAll(CMediaSamples::Get().Tone());
  sgutil::TMemStream<char> stream;
  stream.Attach(wav.data(), static_cast<uint32_t>(wav.size()), static_cast<uint32_t>(wav.size()));
  CDirectShowMemoryStreamPlayer player(u"wav");
  ASSERT_TRUE(player.Open(&stream, 0, static_cast<uint32_t>(wav.size())));
  player.PlayPause();
  CTestWindow window;
  bool handled = false;
  window.callback = [&] { handled = true; };
  ASSERT_TRUE(platform::PostMessage(window.GetHandle(), tests::kRunCallbackMessage, 0, 0));
  ASSERT_TRUE(player.Open(&stream, 0, static_cast<uint32_t>(wav.size())));
  EXPECT_TRUE(handled);
  EXPECT_TRUE(player.HasStarted());
}

// Each player has a pipeline of its own: closing one while another plays
// leaves the other playing to its end.
TEST(DirectShowMemoryStreamPlayerTest, ClosingOnePlayerLeavesAnotherPlaying) {
  std::string wav = ReadAll(CMediaSamples::Get().Tone());
  sgutil::TMemStream<char> stream;
  stream.Attach(wav.data(), static_cast<uint32_t>(wav.size()), static_cast<uint32_t>(wav.size()));
  CDirectShowMemoryStreamPlayer first(u"wav");
  CDirectShowMemoryStreamPlayer second(u"wav");
  ASSERT_TRUE(first.Open(&stream, 0, static_cast<uint32_t>(wav.size())));
  CTestWindow window;
  window.callback = [&] { first.Close(); };
  ASSERT_TRUE(platform::PostMessage(window.GetHandle(), tests::kRunCallbackMessage, 0, 0));
  EXPECT_TRUE(second.Open(&stream, 0, static_cast<uint32_t>(wav.size())));
  EXPECT_FALSE(first.HasStarted());
  EXPECT_TRUE(second.HasStarted());
}

// Whatever the pipeline recognises plays, whatever the extension ("wma"
// with WAV data); ATEC sound, which only the audio decoder reads, does not,
// and Open says so without an exception, leaving why in the last error.
TEST(DirectShowMemoryStreamPlayerTest, PlaysWhatThePipelineRecognises) {
  std::string wav = ReadAll(CMediaSamples::Get().Tone());
  std::string atec = mediawriters::EncodeATEC(std::vector<int16_t>(4000, 1000), 1, 0).bytes;
  const std::vector<std::tuple<const char16_t*, std::string*, bool>> cases = {
      {u"wma", &wav, true}, {u"atc", &atec, false}, {u"mp3", &atec, false}};
  for (const auto& [extension, bytes, plays] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(extension)));
    sgutil::TMemStream<char> stream;
    stream.Attach(bytes->data(), static_cast<uint32_t>(bytes->size()),
                  static_cast<uint32_t>(bytes->size()));
    CDirectShowMemoryStreamPlayer player(extension);
    platform::SetLastError(0);
    EXPECT_EQ(player.Open(&stream, 0, static_cast<uint32_t>(bytes->size())), plays);
    EXPECT_EQ(platform::GetLastError(), plays ? 0 : platform::kErrorInvalidData);
    EXPECT_EQ(platform::GetLastErrorCause(), plays ? u"" : u"Could not determine type of stream.");
  }
}

// The byte source that the pipeline reads: positions count from the range's
// first byte, and reads stop at its last.
TEST(DirectShowMemoryStreamPlayerTest, ReadsOnlyItsRange) {
  const std::string wav = ReadAll(CMediaSamples::Get().Tone());
  std::string block = "0123456789" + wav + "ABCDEFGHIJ";
  sgutil::TMemStream<char> stream;
  stream.Attach(block.data(), static_cast<uint32_t>(block.size()),
                static_cast<uint32_t>(block.size()));
  CDirectShowMemoryStreamPlayer player(u"wav");
  ASSERT_TRUE(player.Open(&stream, 10, static_cast<uint32_t>(wav.size())));
  EXPECT_EQ(player.Size(), wav.size());
  EXPECT_FALSE(player.SetPointer(wav.size() + 1));
  ASSERT_TRUE(player.SetPointer(wav.size() - 3));
  uint8_t buffer[16] = {};
  ASSERT_EQ(player.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), wav.substr(wav.size() - 3));
  EXPECT_EQ(player.Read(buffer, sizeof buffer), 0u);

  player.SetRate(1.0);
  player.ChangeRate(true);
  EXPECT_EQ(player.GetRate(), 1.25);
  player.ChangeRate(false);
  player.ChangeRate(false);
  EXPECT_EQ(player.GetRate(), 0.75);
  player.Close();
  ASSERT_TRUE(player.SetPointer(0));
  EXPECT_EQ(player.Read(buffer, sizeof buffer), 0u) << "nothing once closed";
}

}  // namespace
}  // namespace sgmmswin
