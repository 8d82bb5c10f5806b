// Multimedia items as players use them: a stream over one item's content,
// and audio items as sounds for the wave-out device (a WAV file's format
// and samples, the same behind markers, ATEC-compressed audio), with sizes
// from the file that do not fit refused; and a set of a sound, a picture and
// a location as the players take it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "librarywriter/bytes.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/streams.h"
#include "mediawriters/atecencoder.h"
#include "platform/internal/wavefile.h"
#include "platform/media/waveformat.h"
#include "platform/windows/messagequeue.h"
#include "sgmmutil/atecaudiocodec.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/streamexceptions.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/multimedia/multimediadatatostreamadapter.h"
#include "ure/multimedia/wavedecoder.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediaexceptions.h"

namespace {

using namespace librarywriter;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

CMultimediaItem Item(uint8_t majorType, uint8_t minorType, std::string content) {
  CMultimediaItem item;
  item.majorType = majorType;
  item.minorType = minorType;
  item.content = std::move(content);
  return item;
}

struct CSet {
  // lengths: the content entries' lengths where they are not the items'.
  explicit CSet(const std::vector<CMultimediaItem>& items,
                const std::vector<uint32_t>& lengths = {}) {
    CMultimediaDataWriter writer;
    writer.chunks = MultimediaItemChunks(items, 2, lengths);
    stream = StreamOver(writer.Build());
    data = std::make_unique<ure::CMultimediaData>(*stream, u"");
  }
  sgutil::TMngPointer<sgutil::TIRStream<char>> stream;
  std::unique_ptr<ure::CMultimediaData> data;
};

// A WAV file of 16-bit stereo samples: the 44-byte header (its fmt chunk
// the first 16 bytes of the format record) and the samples.
struct CWaveFile {
  CWaveFile() {
    for (int i = 0; i < 200; ++i) samples.push_back(static_cast<char>(i * 37));
    format = {platform::kWaveFormatPcm, 2, 8000, 32000, 4, 16, 0};
    bytes = platform::internal::WaveFileHeader(format, 200) + samples;
  }
  // The format record and the samples as a minor-0 item holds them.
  std::string Content() const {
    return U32(18) + std::string(reinterpret_cast<const char*>(&format), 18) + U32(200) + samples;
  }
  platform::WaveFormatEx format;
  std::string samples;
  std::string bytes;
};

// Plays the sound on the wave-out device until it is done.
void PlayThrough(sgmmutil::CWaveOutDevice::IWaveSource& sound) {
  sgmmutil::CWaveOutDevice device;
  ASSERT_TRUE(device.Play(sound));
  platform::Message message;
  while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    platform::DispatchMessage(message);
    if (message.message == platform::kMmWomDone) break;
  }
}

TEST(MultimediaStreamAdapter, ReadsAndSeeksWithinItsItem) {
  CSet set({Item(2, 0, "0123456789"), Item(2, 0, "next")});
  ure::CMultimediaDataToStreamAdapter stream(set.data.get(), 0, 0, 10);
  char buffer[64] = {};
  EXPECT_EQ(stream.Seek(7, sgutil::kSeekFromBegin), 7u);
  // Never the next item's bytes.
  ASSERT_EQ(stream.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(stream.GetPosition(), 10u);
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(stream.Seek(-4, sgutil::kSeekFromEnd), 6u);
  EXPECT_EQ(stream.Seek(-6, sgutil::kSeekFromCurrent), 0u);
  EXPECT_EQ(stream.Seek(10, sgutil::kSeekFromCurrent), 10u);
  EXPECT_EQ(stream.SeekToBegin(), 0u);
  EXPECT_EQ(stream.Seek(10, sgutil::kSeekFromBegin), 10u);
  for (const auto& [offset, origin] :
       std::vector<std::pair<int32_t, int32_t>>{{11, sgutil::kSeekFromBegin},
                                                {-1, sgutil::kSeekFromBegin},
                                                {1, sgutil::kSeekFromEnd},
                                                {-11, sgutil::kSeekFromEnd},
                                                {1, sgutil::kSeekFromCurrent},
                                                {-11, sgutil::kSeekFromCurrent}}) {
    EXPECT_THROW(stream.Seek(offset, origin), sgutil::CStreamSeekOutOfBoundsException)
        << offset << " " << origin;
    EXPECT_EQ(stream.GetPosition(), 10u);
  }
  EXPECT_EQ(stream.Seek(3, 9), 10u);
  EXPECT_EQ(stream.SeekToEnd(), 10u);
  EXPECT_EQ(stream.GetLength(), 10u);

  struct SRefusal {
    std::function<void()> call;
    const char* name;
  };
  for (const SRefusal& refusal :
       std::vector<SRefusal>{{[&] { stream.Write(buffer, 2); }, "Write "},
                             {[&] { stream.Insert(buffer, 2); }, "Insert "},
                             {[&] { stream.Copy(stream, 0, 2); }, "Copy "},
                             {[&] { stream.Delete(2); }, "Delete "},
                             {[&] { stream.SetLength(2); }, "SetLength "}}) {
    SCOPED_TRACE(refusal.name);
    EXPECT_THAT(refusal.call,
                ThrowsMessage<sgutil::CNotSupportedException>(HasSubstr(refusal.name)));
  }
}

TEST(MarkupRuns, AreLeftOutOfTextReadAloud) {
  const std::u16string open = u"\xFBE4";
  const std::u16string close = u"\xFBE5";
  const std::u16string kind393(1, char16_t{393});
  const std::u16string kind2164(1, char16_t{2164});
  const struct {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"ab" + open + kind393 + u"xy" + close + u"cd" + open + kind2164 + u"z" + close + u"e",
       u"abcde"},
      // Without a closing code, another kind, or too near the end: text.
      {u"a" + open + kind393 + u"xyz", u"a" + open + kind393 + u"xyz"},
      {u"a" + open + u"qxy" + close, u"a" + open + u"qxy" + close},
      {u"a" + open + kind393 + u"x" + close, u"a" + open + kind393 + u"x" + close},
      // The run ends at the first closing code.
      {open + kind393 + close + u"x" + close + u"b", u"x" + close + u"b"},
      {u"", u""},
  };
  for (const auto& test : cases) EXPECT_EQ(ure::RemoveMarkupRuns(test.text), test.expected);
}

TEST(WAVDecoder, GivesAWaveFilesFormatAndSamplesAndPlaysThem) {
  const CWaveFile wave;
  // Minor 1: the same behind two 5-byte markers.
  CSet set({Item(0, 0, wave.Content()), Item(0, 1, U32(2) + "ABCDEabcde" + wave.Content())});
  for (const uint32_t index : {0u, 1u}) {
    SCOPED_TRACE(index);
    ure::CWAVDecoder decoder(set.data.get(), index);
    ASSERT_EQ(decoder.GetFormatSize(), 18u);
    std::string format(64, 'x');
    decoder.GetFormat(format.data(), static_cast<uint32_t>(format.size()));
    // The record and nothing past it; the file's fmt chunk is its first 16
    // bytes.
    EXPECT_EQ(format.substr(0, 16), wave.bytes.substr(20, 16));
    EXPECT_EQ(format.substr(18), std::string(46, 'x'));
    ASSERT_EQ(decoder.GetDataSize(), 200u);
    std::string samples(200, '\0');
    decoder.GetData(samples.data(), 200);
    EXPECT_EQ(samples, wave.bytes.substr(44));
  }

  // Through the wave-out device into a file: the same file again.
  const testenvironment::CTemporaryFolder folder;
  testenvironment::CScopedWaveOutSetting setting("file:" + folder.Native("sound.wav").string());
  ure::CWAVDecoder decoder(set.data.get(), 0);
  PlayThrough(decoder);
  EXPECT_EQ(folder.Get("sound.wav"), wave.bytes);
}

// A set of a WAV file's sound, a picture with its link map and a location
// under a path symbol, read and played as the players do.
TEST(MultimediaSet, GivesSoundPictureAndLocationOfOneSet) {
  const fenksystem::CConversionFENKSystem system(fenkunit::PrintableConversionTables());
  const auto F = [](const std::u16string& text) { return fenk::WStringToFENK(text, 0xFFFF, 0); };
  const CWaveFile wave;
  CMultimediaItem picture = Item(1, 2, "picture bytes");
  picture.storageKind = 1;
  picture.tagged = "MAP!";
  // The symbol's end (2124) and a separator (2125) after it.
  CMultimediaItem location =
      Item(1, 1, MultimediaText(F(u"$(MEDIA") + u"\x084C\x084D" + F(u"a.wav?z=1")));
  location.storageKind = 2;
  CMultimediaDataWriter writer;
  writer.chunks = MultimediaItemChunks({Item(0, 0, wave.Content()), picture, location});
  writer.placeholders = {{F(u"MEDIA"), F(u"D:\\media")}};
  const auto stream = StreamOver(writer.Build());
  ure::CMultimediaData set(*stream, u"C:\\lib");

  ure::CWAVDecoder decoder(&set, 0);
  std::string format(decoder.GetFormatSize(), '\0');
  decoder.GetFormat(format.data(), decoder.GetFormatSize());
  EXPECT_EQ(format.substr(0, 16), wave.bytes.substr(20, 16));  // the fmt chunk
  std::string samples(decoder.GetDataSize(), '\0');
  decoder.GetData(samples.data(), decoder.GetDataSize());
  EXPECT_EQ(samples, wave.bytes.substr(44));  // the data chunk

  std::string bytes(64, '\0');
  ASSERT_EQ(set.GetItemTaggedDataSize(1), 4u);
  bytes.resize(set.ReadItemTaggedData(1, 0, 64, bytes.data()));
  EXPECT_EQ(bytes, "MAP!");
  bytes.resize(64);
  bytes.resize(set.ReadItemData(1, 0, 64, bytes.data()));
  EXPECT_EQ(bytes, "picture bytes");

  const std::u16string url = fenk::FENKToWString(set.GetItemLocation(2), 0xFFFF, 0);
  EXPECT_EQ(url, u"file:///D:/media/a.wav?z=1");
  std::u16string path;
  ASSERT_TRUE(ure::CMultimediaData::GetFilePathFromUrl(url, path));
  EXPECT_EQ(path, u"D:\\media\\a.wav");

  const testenvironment::CTemporaryFolder folder;
  testenvironment::CScopedWaveOutSetting setting("file:" + folder.Native("sound.wav").string());
  PlayThrough(decoder);
  EXPECT_EQ(folder.Get("sound.wav"), wave.bytes);
}

TEST(WAVDecoder, DecodesCompressedAudio) {
  std::vector<int16_t> tone(384);
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
  }
  const std::string atec = mediawriters::EncodeATEC(tone, 2, 0).bytes;
  CSet set({Item(0, 2, U32(static_cast<uint32_t>(atec.size())) + atec)});
  ure::CWAVDecoder decoder(set.data.get(), 0);
  EXPECT_EQ(decoder.GetFormatSize(), 18u);
  ASSERT_EQ(decoder.GetDataSize(), 768u);
  platform::WaveFormatEx format{};
  // A short buffer gets only its size.
  decoder.GetFormat(&format, 2);
  EXPECT_EQ(format.formatTag, platform::kWaveFormatPcm);
  EXPECT_EQ(format.channels, 0);
  decoder.GetFormat(&format, sizeof format);
  EXPECT_EQ(format.channels, 2);
  std::vector<int16_t> pcm(384);
  decoder.GetData(pcm.data(), 768);
  // Lossy, but not silent.
  EXPECT_NE(pcm, std::vector<int16_t>(384));
}

// Silence packs tightest: its frames are the shortest the codec writes,
// and they still play.
TEST(WAVDecoder, DecodesCompressedSilenceOfTheLongestFrames) {
  const std::vector<int16_t> silence(20000);
  const std::string atec = mediawriters::EncodeATEC(silence, 1, 7).bytes;
  CSet set({Item(0, 2, U32(static_cast<uint32_t>(atec.size())) + atec)});
  ure::CWAVDecoder decoder(set.data.get(), 0);
  ASSERT_EQ(decoder.GetDataSize(), 40000u);
  std::vector<int16_t> pcm(20000, 1);
  decoder.GetData(pcm.data(), 40000);
  EXPECT_EQ(pcm, silence);
}

TEST(WAVDecoder, RefusesOtherItemsAndSizesPastTheContent) {
  const CWaveFile wave;
  const std::string content = wave.Content();
  const struct {
    CMultimediaItem item;
    const char* message;
  } cases[] = {
      {Item(1, 0, content), "Invalid Multimedia Major Type"},
      {Item(0, 3, content), "Invalid Multimedia Minor Type"},
      // A marker count whose 5-byte records would wrap 32 bits.
      {Item(0, 1, U32(0x40000000) + content), "Data corrupt. Invalid Length."},
      {Item(0, 0, U32(0xFFFFFFF0) + content.substr(4)), "Data corrupt. Invalid Length."},
      // Samples or compressed bytes past the end.
      {Item(0, 0, content.substr(0, content.size() - 1)), "Data corrupt. Invalid Length."},
      {Item(0, 2, U32(100) + std::string(99, 'a')), "Data corrupt. Invalid Length."},
      // Compressed sound whose header declares 4 GB of samples in 16 bytes.
      {Item(0, 2, U32(16) + "RON\x0F" + U32(0x7FFFFFFF) + std::string(8, '\x55')),
       "Data corrupt. Invalid Length."},
      {Item(0, 0, "ab"), "Data corrupt. Invalid Length."},
  };
  for (const auto& test : cases) {
    CSet set({test.item});
    EXPECT_THAT([&] { ure::CWAVDecoder decoder(set.data.get(), 0); },
                ThrowsMessage<ure::CMultimediaInvalidDataFormatException>(HasSubstr(test.message)))
        << test.message;
  }
  // A file that ends inside the samples or compressed bytes its entry
  // promises (here 64 MB of them): the set finds it corrupt.
  const struct {
    CMultimediaItem item;
    uint32_t length;
  } cutFiles[] = {
      {Item(0, 0, content.substr(0, content.size() - 1)), static_cast<uint32_t>(content.size())},
      {Item(0, 2, U32(0x4000000) + "RON\x0F" + U32(16) + std::string(8, '\x55')), 0x4000004},
  };
  for (const auto& cut : cutFiles) {
    CSet set({cut.item}, {cut.length});
    EXPECT_THAT([&] { ure::CWAVDecoder decoder(set.data.get(), 0); },
                ThrowsMessage<ure::CMultimediaInvalidDataFormatException>(
                    HasSubstr("Data corrupt. Invalid Length.")))
        << cut.length;
  }
  // Compressed bytes that are not the codec's audio.
  CSet set({Item(0, 2, U32(8) + "XYZ\x10" + U32(100))});
  EXPECT_THROW(ure::CWAVDecoder(set.data.get(), 0), sgmmutil::CATECAudioCodecInvalidInputException);
}

}  // namespace
