#include "ureappframework/accessibility/speakableitemsreader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/nullprogressmonitor.h"
#include "fenksystem/sessionunit.h"
#include "platform/internal/speechmarkup.h"
#include "platform/media/speech.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "printfixture/printfixture.h"
#include "sgctls/accessibility/internal/speechmarkupconversion.h"
#include "sgutil/core/exception.h"
#include "speechfakes/fakevoice.h"
#include "speechfakes/listitemiterator.h"
#include "speechfakes/recordinglistener.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/accessibility/chainedtexttospeechitemiterator.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

namespace ureappframework::accessibility {
namespace {

using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::CRecordingListener;
using sgctls::accessibility::testkit::SFakeEngine;
using testenvironment::CTemporaryFolder;
using testkit::CListItemIterator;
using Pointer = sgutil::TMngPointer<ITextToSpeechItemIterator>;

void PumpWaiting() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

Pointer List(std::vector<std::u16string> items) {
  return Pointer(new CListItemIterator(std::move(items)));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A monitor that cancels itself after a number of items.
class CCancellingMonitor : public appframework::CNullProgressMonitor {
 public:
  explicit CCancellingMonitor(int items) : m_left(items) {}
  void Worked(int32_t) override {
    if (--m_left == 0) SetCanceled(true);
  }

 private:
  int m_left;
};

class SpeakableItemsReaderTest : public ::testing::Test {
 protected:
  // The texts handed to the voice, purges left out.
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const auto& request : m_engine->requests) {
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }
  // The voice speaks its newest request to the end.
  void FinishNewest() {
    m_engine->Start(m_engine->streams);
    m_engine->End(m_engine->streams);
    PumpWaiting();
  }
  int EndsHeard() const {
    const std::string calls = m_owner.Calls();
    int count = 0;
    for (size_t at = calls.find("ended"); at != std::string::npos; at = calls.find("ended", at + 1))
      ++count;
    return count;
  }

  std::shared_ptr<SFakeEngine> m_engine = std::make_shared<SFakeEngine>();
  CRecordingListener m_owner;
  CSpeakableItemsReader m_reader{
      &m_owner, [engine = m_engine] { return std::make_unique<CFakeVoice>(engine); }};
  CTemporaryFolder m_folder;
};

TEST_F(SpeakableItemsReaderTest, ReadsAChainItemByItemAndTheOwnerHearsOneEnd) {
  m_reader.Read(Pointer(
      new CChainedTextToSpeechItemIterator(Pointer(new CPlainTextSpeakableItemIterator(u"Intro")),
                                           Pointer(new CPlainTextSpeakableItemIterator(u"Body")))));
  EXPECT_TRUE(m_reader.IsReading());
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"Intro"}));
  FinishNewest();
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"Intro", u"Body"}));
  EXPECT_EQ(EndsHeard(), 0);
  FinishNewest();
  EXPECT_EQ(EndsHeard(), 1);
  EXPECT_FALSE(m_reader.IsReading());
  EXPECT_FALSE(m_reader.IsReadingRequested());

  // Nothing to read: the cursor is put and the reading ends unheard.
  auto* empty = new CListItemIterator({});
  const Pointer held(empty);
  m_reader.Read(held);
  EXPECT_EQ(empty->cursorMoves, std::vector<int32_t>{-1});
  EXPECT_EQ(Spoken().size(), 2u);
  EXPECT_EQ(EndsHeard(), 1);
}

TEST_F(SpeakableItemsReaderTest,
       StopWhileSpeakingTellsTheOwnerOnceWhetherOrNotTheEngineDeliversTheEnd) {
  struct SCase {
    const char* name;
    bool started;
    bool hangs;
  };
  const SCase cases[] = {{"the purge ends the item", true, false},
                         {"the engine gives up on a started item", true, true},
                         {"the engine gives up on an item not started: no event", false, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_owner.Clear();
    m_engine->hangs = false;
    m_reader.Read(List({u"a", u"b", u"c"}));
    const size_t spoken = Spoken().size();
    if (c.started) m_engine->Start(m_engine->streams);
    PumpWaiting();
    m_engine->hangs = c.hangs;
    m_reader.Stop();
    EXPECT_EQ(EndsHeard(), 1);
    EXPECT_FALSE(m_reader.IsReading());
    EXPECT_FALSE(m_reader.IsStopped());
    m_engine->hangs = false;
    m_engine->FinishPurge();
    PumpWaiting();
    EXPECT_EQ(EndsHeard(), 1);
    EXPECT_EQ(Spoken().size(), spoken);
  }
  // Stopping a silent reader tells nobody.
  m_owner.Clear();
  m_reader.Stop();
  EXPECT_EQ(m_owner.Calls(), "");
}

TEST_F(SpeakableItemsReaderTest, SkipAndRewindGoOnEvenWhenTheEngineDropsTheEndOfThePurgedItem) {
  m_reader.Read(List({u"a", u"b", u"c", u"d"}));
  // The engine gives up on the purge of an item it had not yet started:
  // no end event for it ever comes.
  m_engine->hangs = true;
  m_reader.SkipToNextItem();
  m_engine->hangs = false;
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"a", u"b"}));
  FinishNewest();
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"a", u"b", u"c"}));

  // Back while speaking c: b again, then on forward.
  m_engine->Start(m_engine->streams);
  PumpWaiting();
  m_reader.RewindToPreviousItem();
  EXPECT_EQ(Spoken().back(), u"b");
  FinishNewest();
  EXPECT_EQ(Spoken().back(), u"c");
  FinishNewest();
  EXPECT_EQ(Spoken().back(), u"d");
  EXPECT_EQ(EndsHeard(), 0);
  // Skipping past the last item ends the reading without a word.
  auto skipsAtEnd = Spoken().size();
  m_reader.SkipToNextItem();
  EXPECT_FALSE(m_reader.IsReadingRequested());
  EXPECT_EQ(Spoken().size(), skipsAtEnd);
}

// Single items of a view's own iterator: read once, the iterator left where
// the call put it and not kept; a running reading is stopped first.
TEST_F(SpeakableItemsReaderTest, ReadsOneItemOfAnotherIterator) {
  CListItemIterator view({u"first", u"second", u"third"});
  view.Next();
  m_reader.Read(List({u"r1", u"r2"}));
  m_engine->Start(m_engine->streams);
  PumpWaiting();
  m_reader.ReadCurrentItemOf(view);
  EXPECT_EQ(EndsHeard(), 1);  // the running reading was stopped
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"r1", u"first"}));
  EXPECT_EQ(view.GetCurrentItem(), u"first");
  FinishNewest();
  EXPECT_EQ(EndsHeard(), 2);
  EXPECT_FALSE(m_reader.IsReading());

  m_reader.ReadNextItemOf(view);
  EXPECT_EQ(Spoken().back(), u"second");
  EXPECT_EQ(view.GetCurrentItem(), u"second");
  FinishNewest();
  EXPECT_EQ(EndsHeard(), 3);
  EXPECT_FALSE(m_reader.HasNextItem());
  EXPECT_TRUE(view.cursorMoves.empty());

  // Into a text file the item is written and nothing waits for an end.
  const std::filesystem::path path = m_folder.Native("item.txt");
  m_reader.SetOutputToTextFile(platform::FromUtf8(path.string()));
  m_reader.ReadNextItemOf(view);
  m_reader.CloseTextFile();
  EXPECT_EQ(ReadFile(path), "third\r\n");
  EXPECT_FALSE(m_reader.IsReading());
  EXPECT_FALSE(m_reader.IsReadingRequested());
  EXPECT_EQ(Spoken().back(), u"second");
}

TEST_F(SpeakableItemsReaderTest, EventsOfReadAllDoNotReachALaterReading) {
  m_engine->finishesOnWait = true;
  EXPECT_TRUE(m_reader.ReadAll(List({u"s1", u"s2", u"s3"}), {}));
  EXPECT_GE(m_engine->waits, 3);
  // The owner hears nothing of the saved items, neither now nor later.
  PumpWaiting();
  EXPECT_EQ(m_owner.Calls(), "");
  m_engine->finishesOnWait = false;
  // The second reading starts at once, before the loop ran.
  m_reader.Read(List({u"r1", u"r2", u"r3"}));
  PumpWaiting();
  FinishNewest();
  FinishNewest();
  FinishNewest();
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"s1", u"s2", u"s3", u"r1", u"r2", u"r3"}));
  EXPECT_EQ(EndsHeard(), 1);
}

TEST_F(SpeakableItemsReaderTest, WritesItemsToATextFileWithoutByteOrderMark) {
  const std::filesystem::path path = m_folder.Native("reading.txt");
  const std::u16string name = platform::FromUtf8(path.string());
  EXPECT_TRUE(m_reader.ReadAllToTextFile(name, List({u"Intro", u"Body"}), {}));
  EXPECT_EQ(ReadFile(path), "Intro\r\nBody\r\n");

  // Read writes every item too, and the reading is over.
  m_reader.SetOutputToTextFile(name);
  m_reader.Read(List({u"one", u"zw\u00f6lf", u"three"}));
  EXPECT_FALSE(m_reader.IsReading());
  m_reader.CloseTextFile();
  EXPECT_EQ(ReadFile(path), "one\r\nzw\xc3\xb6lf\r\nthree\r\n");
  EXPECT_TRUE(Spoken().empty());

  // A text file set while a reading is spoken takes the rest of it, and
  // the reading ends as usual.
  m_reader.Read(List({u"spoken", u"second", u"third"}));
  m_reader.SetOutputToTextFile(name);
  FinishNewest();
  EXPECT_FALSE(m_reader.IsReading());
  EXPECT_EQ(EndsHeard(), 0);
  EXPECT_EQ(ReadFile(path), "second\r\nthird\r\n");

  // An item that cannot be written ends the reading too.
  const std::u16string lone{u'x', char16_t{0xDC00}};
  EXPECT_THROW(m_reader.Read(List({u"a", lone, u"c"})), sgutil::CFormatException);
  EXPECT_FALSE(m_reader.IsReading());
  EXPECT_FALSE(m_reader.IsReadingRequested());
  m_reader.CloseTextFile();
  EXPECT_EQ(Spoken(), std::vector<std::u16string>{u"spoken"});
}

TEST_F(SpeakableItemsReaderTest, SavingEndsWithTheOutputClosedOnCancelTimeoutAndBadText) {
  const std::filesystem::path path = m_folder.Native("reading.txt");
  const std::u16string name = platform::FromUtf8(path.string());

  EXPECT_FALSE(m_reader.ReadAllToTextFile(
      name, List({u"a", u"b", u"c"}),
      sgutil::TMngPointer<appframework::IProgressMonitor>(new CCancellingMonitor(1))));
  EXPECT_EQ(ReadFile(path), "a\r\n");

  const std::u16string lone{u'x', char16_t{0xDC00}, u'y'};
  EXPECT_THROW(m_reader.ReadAllToTextFile(name, List({u"a", lone, u"c"}), {}),
               sgutil::CFormatException);
  EXPECT_EQ(ReadFile(path), "a\r\n");
  EXPECT_FALSE(m_reader.IsReading());

  // An engine that never finishes an item: the wait gives up, the engine
  // is stopped and the wave output closed.
  m_engine->hangs = true;
  EXPECT_FALSE(m_reader.ReadAllToWaveFile(platform::FromUtf8(m_folder.Native("r.wav").string()),
                                          List({u"a", u"b"}), {}));
  m_engine->hangs = false;
  // The item's wait was given a bound (the fake answers at once).
  EXPECT_GT(m_engine->lastWaitMs, 0u);
  EXPECT_LT(m_engine->lastWaitMs, 0xFFFFFFFFu);
  EXPECT_EQ(m_engine->outputs.back(), "device");
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"a"}));

  // Each output is closed: the next reading is spoken.
  m_reader.Read(List({u"heard"}));
  EXPECT_EQ(Spoken().back(), u"heard");
}

// An owner may let go of the reader when it hears that a reading ended,
// also the end that the reader's own Stop brings about.
TEST(SpeakableItemsReaderLifetimeTest, TheOwnerMayDestroyTheReaderInsideTheEndOfAReading) {
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped while speaking" : "ran out");
    auto engine = std::make_shared<SFakeEngine>();
    CRecordingListener owner;
    auto* reader = new CSpeakableItemsReader(
        &owner, [engine] { return std::make_unique<CFakeVoice>(engine); });
    owner.onCall = [&reader](const std::string& call) {
      if (call != "ended") return;
      delete reader;
      reader = nullptr;
    };
    reader->Read(List({u"only"}));
    engine->Start(engine->streams);
    PumpWaiting();
    if (stopped) {
      reader->Stop();
    } else {
      engine->End(engine->streams);
      PumpWaiting();
    }
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(owner.Calls(), "requested started ended");
    delete reader;
  }
}

// A reader destroyed in the middle of an item: the engine's later events
// (queued, or made after) reach no one.
TEST(SpeakableItemsReaderLifetimeTest, DestroyedWhileSpeakingItTellsNoOneAnythingMore) {
  auto engine = std::make_shared<SFakeEngine>();
  CRecordingListener owner;
  {
    CSpeakableItemsReader reader(&owner, [engine] { return std::make_unique<CFakeVoice>(engine); });
    reader.Read(List({u"one", u"two"}));
    engine->Start(engine->streams);
  }
  PumpWaiting();
  EXPECT_EQ(owner.Calls(), "requested");
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Seconds of sound in a 22,050 Hz mono 16-bit WAV file, after checking its
// header; -1 when the header is not that.
double CheckedWaveSeconds(const std::string& wave) {
  EXPECT_GT(wave.size(), 44u);
  if (wave.size() <= 44) return -1;
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(LittleEndian(wave, 20, 2), 1u);      // PCM
  EXPECT_EQ(LittleEndian(wave, 22, 2), 1u);      // mono
  EXPECT_EQ(LittleEndian(wave, 24, 4), 22050u);  // Hz
  EXPECT_EQ(LittleEndian(wave, 34, 2), 16u);     // bits
  EXPECT_EQ(LittleEndian(wave, 40, 4), wave.size() - 44);
  return static_cast<double>(wave.size() - 44) / (22050.0 * 2);
}

// Through the system's synthesizer: the reading of three sentences as a
// wave file, checked while the reader still holds it open, lasts what the
// voice takes for the same text in one go.
TEST(SpeakableItemsReaderSynthesizerTest, ReadAllWritesAWaveOfTheItems) {
  testenvironment::CScopedWaveOutSetting device("null");
  CTemporaryFolder folder;
  CRecordingListener owner;
  CSpeakableItemsReader reader(&owner);
  const std::vector<std::u16string> sentences = {
      u"The first sentence is short.", u"A second one follows it.", u"And here the reading ends."};
  const std::filesystem::path path = folder.Native("reading.wav");
  ASSERT_EQ(reader.SetOutputToWaveFile(platform::FromUtf8(path.string())),
            sgctls::accessibility::S_OK);
  ASSERT_TRUE(reader.ReadAll(List(sentences), {}));
  EXPECT_EQ(owner.Calls().find("ended"), std::string::npos);
  const std::string wave = ReadFile(path);
  const double seconds = CheckedWaveSeconds(wave);
  bool sound = false;
  for (size_t i = 44; i + 1 < wave.size() && !sound; i += 2) sound = LittleEndian(wave, i, 2) != 0;
  EXPECT_TRUE(sound);
  reader.CloseOutputFile();
  EXPECT_EQ(ReadFile(path), wave);

  const std::filesystem::path reference = folder.Native("reference.wav");
  {
    std::unique_ptr<platform::SpeechVoice> voice = platform::SpeechVoice::Create();
    if (voice == nullptr) GTEST_SKIP() << "the synthesizer has no voice";
    ASSERT_EQ(voice->SetOutputToWaveFile(platform::FromUtf8(reference.string()),
                                         voice->GetOutputFormat()),
              0u);
    ASSERT_EQ(voice->Speak(sentences[0] + u" " + sentences[1] + u" " + sentences[2],
                           platform::kSpeakIsNotXml),
              0u);
    voice->SetOutputToDevice();
  }
  const double expected = CheckedWaveSeconds(ReadFile(reference));
  // Three requests pause between them where one does not, and voices of
  // other versions speak at other speeds: only the order of the length is
  // compared.
  EXPECT_GT(seconds, expected * 0.5);
  EXPECT_LT(seconds, expected * 2.0);
}

// The synthesizer's own program, where it is installed: the run's status,
// and its wave file in the folder when it made one.
bool RunSynthesizerProgram(const std::string& arguments) {
  return std::system(("espeak-ng " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

bool HasSynthesizerProgram() { return RunSynthesizerProgram("--version"); }

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// What the reader hands the synthesizer for a document range read with
// emphasis, as the engine turns it into SSML, is accepted by the program:
// it says the words (not the tags), in about the time of the plain words.
TEST(SpeakableItemsReaderSynthesizerTest,
     TheSynthesizersProgramAcceptsOurMarkupOfARangeWithEmphasis) {
  if (!HasSynthesizerProgram()) GTEST_SKIP() << "the synthesizer's program is missing";
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const std::u16string words =
      u"He sat. Now the reading goes on with a few words in the middle of it.";
  printfixture::CTextDocument document({words});
  CEnglishDocumentTextToSpeechPreprocessor preprocessor(true);
  // Emphasis over "reading goes on".
  const uint32_t from = 2 * static_cast<uint32_t>(words.find(u"reading"));
  const uint32_t to = 2 * static_cast<uint32_t>(words.find(u" with"));
  const uint32_t end = 2 * static_cast<uint32_t>(words.size());
  std::u16string markup = preprocessor.Preprocess(document, 0, from) + u"<tts:emph>" +
                          preprocessor.Preprocess(document, from, to) + u"</tts:emph>" +
                          preprocessor.Preprocess(document, to, end);
  ASSERT_NE(markup.find(u"<tts:bookmark"), std::u16string::npos);
  sgctls::accessibility::internal::ConvertSpeechMarkup(markup);
  const std::string ssml = platform::internal::TranslateSpeechMarkup(markup, true).ssml;
  ASSERT_EQ(ssml.rfind("<speak>", 0), 0u) << ssml;

  CTemporaryFolder folder;
  std::ofstream(folder.Native("range.ssml")) << ssml;
  std::ofstream(folder.Native("words.txt")) << platform::ToUtf8(words);
  ASSERT_TRUE(RunSynthesizerProgram("-m -w " + Quoted(folder.Native("range.wav")) + " -f " +
                                    Quoted(folder.Native("range.ssml"))));
  ASSERT_TRUE(RunSynthesizerProgram("-w " + Quoted(folder.Native("words.wav")) + " -f " +
                                    Quoted(folder.Native("words.txt"))));
  const double spoken = CheckedWaveSeconds(ReadFile(folder.Native("range.wav")));
  const double plain = CheckedWaveSeconds(ReadFile(folder.Native("words.wav")));
  EXPECT_GT(spoken, plain * 0.5);
  EXPECT_LT(spoken, plain * 2.0);
}

// The reader's wave file has the program's format (22,050 Hz, mono, 16
// bits) and about the length of the program's reading of the same text.
TEST(SpeakableItemsReaderSynthesizerTest, OurWaveFileHasTheFormatOfTheSynthesizersProgram) {
  if (!HasSynthesizerProgram()) GTEST_SKIP() << "the synthesizer's program is missing";
  if (platform::SpeechVoice::Create() == nullptr) GTEST_SKIP() << "the synthesizer has no voice";
  testenvironment::CScopedWaveOutSetting device("null");
  CTemporaryFolder folder;
  CRecordingListener owner;
  CSpeakableItemsReader reader(&owner);
  const std::vector<std::u16string> sentences = {
      u"The first sentence is short.", u"A second one follows it.", u"And here the reading ends."};
  ASSERT_TRUE(reader.ReadAllToWaveFile(platform::FromUtf8(folder.Native("reader.wav").string()),
                                       List(sentences), {}));
  std::ofstream(folder.Native("sentences.txt"))
      << platform::ToUtf8(sentences[0] + u" " + sentences[1] + u" " + sentences[2]);
  ASSERT_TRUE(RunSynthesizerProgram("-w " + Quoted(folder.Native("program.wav")) + " -f " +
                                    Quoted(folder.Native("sentences.txt"))));
  // Both checked for RIFF, PCM, mono, 22,050 Hz, 16 bits and a full data
  // chunk.
  const double ours = CheckedWaveSeconds(ReadFile(folder.Native("reader.wav")));
  const double program = CheckedWaveSeconds(ReadFile(folder.Native("program.wav")));
  EXPECT_GT(ours, program * 0.5);
  EXPECT_LT(ours, program * 2.0);
}

}  // namespace
}  // namespace ureappframework::accessibility
