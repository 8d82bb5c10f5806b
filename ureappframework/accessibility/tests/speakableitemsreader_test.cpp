/*
 * Drives one speakable items reader against a fake speech engine and checks what it speaks, what
 * it writes to files and how often its owner hears an end. The reader's voices share the fixture's
 * engine, so one request list shows the texts in the order they were handed over. To move a spoken
 * reading on, a test marks the newest stream as started and ended and then pumps the message
 * queue, since the reader reacts while the queue is handled. The cases run from plain reading
 * through stopping, skipping and rewinding to blocking reads and saving to text and wave files.
 */
#include "ureappframework/accessibility/speakableitemsreader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/nullprogressmonitor.h"
#include "platform/messagequeue.h"
#include "platform/speech.h"
#include "platform/utf.h"
#include "sgutil/core/exception.h"
#include "speechfakes/fakevoice.h"
#include "speechfakes/listitemiterator.h"
#include "speechfakes/recordinglistener.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/accessibility/chainedtexttospeechitemiterator.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"

namespace ureappframework::accessibility {
namespace {

using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::CRecordingListener;
using sgctls::accessibility::testkit::SFakeEngine;
using testenvironment::CTemporaryFolder;
using testkit::CListItemIterator;
using Pointer = sgutil::TMngPointer<ITextToSpeechItemIterator>;

// Handles the messages already queued and returns once the queue is empty, without waiting for new
// ones. Engine events reach the reader this way, so checks made before the pump see the state
// before those events.
void PumpWaiting() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

Pointer List(std::vector<std::u16string> items) { return Pointer(new CListItemIterator(std::move(items))); }

// Binary mode keeps the bytes as written, so that CR LF pairs and a missing byte order mark can be
// checked. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A monitor that cancels itself after a number of items.
class CCancellingMonitor : public appframework::CNullProgressMonitor {
 public:
  // The count must be 1 or more: it is lowered before it is compared with 0, so 1 cancels at the
  // first Worked call, while 0 would go to -1 and not cancel.
  explicit CCancellingMonitor(int items) : m_left(items) {}
  // A call counts as one item, whatever amount it carries.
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
      // A purge reaches the engine as a request with an empty text, which is how it is told apart
      // here.
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }
  // The voice speaks its newest request to the end.
  void FinishNewest() {
    // Start must come before End, and the pump last: the reader asks for its next item while the
    // queued events are handled, so on return that item is already among the requests.
    m_engine->Start(m_engine->streams);
    m_engine->End(m_engine->streams);
    PumpWaiting();
  }
  // Counts the occurrences of "ended" in the listener's call log, which starts afresh at each
  // Clear. The search resumes one character after a hit; the word cannot overlap itself, so none
  // is counted twice.
  int EndsHeard() const {
    const std::string calls = m_owner.Calls();
    int count = 0;
    for (size_t at = calls.find("ended"); at != std::string::npos; at = calls.find("ended", at + 1)) ++count;
    return count;
  }

  std::shared_ptr<SFakeEngine> m_engine = std::make_shared<SFakeEngine>();
  CRecordingListener m_owner;
  // Declared after the engine and the listener because its initializer uses both. Members are
  // destroyed in reverse order, so the reader goes while the listener it points to still exists.
  CSpeakableItemsReader m_reader{&m_owner, [engine = m_engine] { return std::make_unique<CFakeVoice>(engine); }};
  CTemporaryFolder m_folder;
};

// The chain counts as one reading: "Intro" is requested at once, its end brings "Body", and the
// owner hears an end after the second text, not between the two.
TEST_F(SpeakableItemsReaderTest, ReadsAChainItemByItemAndTheOwnerHearsOneEnd) {
  m_reader.Read(Pointer(new CChainedTextToSpeechItemIterator(
      Pointer(new CPlainTextSpeakableItemIterator(u"Intro")), Pointer(new CPlainTextSpeakableItemIterator(u"Body")))));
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
  // Keeps the iterator alive past the reading, so that the raw pointer can still be asked for its
  // cursor moves.
  const Pointer held(empty);
  m_reader.Read(held);
  EXPECT_EQ(empty->cursorMoves, std::vector<int32_t>{-1});
  // Two texts and one end are the totals of the first reading; the empty one must add nothing to
  // them.
  EXPECT_EQ(Spoken().size(), 2u);
  EXPECT_EQ(EndsHeard(), 1);
}

TEST_F(SpeakableItemsReaderTest, StopWhileSpeakingTellsTheOwnerOnceWhetherOrNotTheEngineDeliversTheEnd) {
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
    // Set after the reading has begun normally, so that it is Stop that meets the hanging engine.
    m_engine->hangs = c.hangs;
    m_reader.Stop();
    EXPECT_EQ(EndsHeard(), 1);
    EXPECT_FALSE(m_reader.IsReading());
    EXPECT_FALSE(m_reader.IsStopped());
    m_engine->hangs = false;
    // Completes a purge that was held back. Events arriving this late must neither give the owner
    // a second end nor start item b.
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
  // The purge interrupts c before its end was delivered; that interruption must not count as c
  // being finished, or the reader would go on to d.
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

// ReadAll returns when its items are done, but their events may still be queued when the next Read
// begins. Taken for events of r1, they would push the second reading on too early.
TEST_F(SpeakableItemsReaderTest, EventsOfReadAllDoNotReachALaterReading) {
  m_engine->finishesOnWait = true;
  EXPECT_TRUE(m_reader.ReadAll(List({u"s1", u"s2", u"s3"}), {}));
  EXPECT_EQ(m_engine->waits >= 3, true);
  // From here an item ends through FinishNewest, so the three calls below stand for r1, r2 and r3.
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
  // The middle item checks the encoding: U+00F6 must come out as the two UTF-8 bytes C3 B6.
  m_reader.Read(List({u"one", u"zw\u00f6lf", u"three"}));
  EXPECT_FALSE(m_reader.IsReading());
  m_reader.CloseTextFile();
  EXPECT_EQ(ReadFile(path), "one\r\nzw\xc3\xb6lf\r\nthree\r\n");
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(SpeakableItemsReaderTest, SavingEndsWithTheOutputClosedOnCancelTimeoutAndBadText) {
  const std::filesystem::path path = m_folder.Native("reading.txt");
  const std::u16string name = platform::FromUtf8(path.string());

  // The monitor cancels at its first Worked call, when a is already written, so b and c do not
  // reach the file.
  EXPECT_FALSE(m_reader.ReadAllToTextFile(name, List({u"a", u"b", u"c"}),
                                          sgutil::TMngPointer<appframework::IProgressMonitor>(new CCancellingMonitor(1))));
  EXPECT_EQ(ReadFile(path), "a\r\n");

  // 0xDC00 is a low surrogate with no high one before it, so this text has no valid UTF-8 form.
  // The item written before it stays in the file.
  const std::u16string lone{u'x', char16_t{0xDC00}, u'y'};
  EXPECT_THROW(m_reader.ReadAllToTextFile(name, List({u"a", lone, u"c"}), {}), sgutil::CFormatException);
  EXPECT_EQ(ReadFile(path), "a\r\n");
  EXPECT_FALSE(m_reader.IsReading());

  // An engine that never finishes an item: the wait gives up, the engine
  // is stopped and the wave output closed.
  m_engine->hangs = true;
  EXPECT_FALSE(m_reader.ReadAllToWaveFile(platform::FromUtf8(m_folder.Native("r.wav").string()),
                                          List({u"a", u"b"}), {}));
  m_engine->hangs = false;
  EXPECT_EQ(m_engine->outputs.back(), "device");
  // The wait on a gives up and the save ends before b is requested. The text file saves above
  // handed nothing to the voice, so their items are missing here too.
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"a"}));

  // Each output is closed: the next reading is spoken.
  m_reader.Read(List({u"heard"}));
  EXPECT_EQ(Spoken().back(), u"heard");
}

}  // namespace
}  // namespace ureappframework::accessibility
