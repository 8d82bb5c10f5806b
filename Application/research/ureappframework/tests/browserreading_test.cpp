// Reading aloud in the research document browser over a fake voice: the
// sentence at the caret, the preprocessors of the shown document's
// language, and the selection spoken into a wave file, also when the
// engine fails or stalls; through the system's synthesizer, the wave file
// of three sentences against the synthesizer's own program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/dialogs/progressmonitor.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/accessibility/texttospeechadapter.h"
#include "speechfakes/fakevoice.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

namespace ureappframework::browser_reading_test {
namespace {

using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::SFakeEngine;

// The sentences start at codes 0, 29 and 54 of 80. Positions count two per code, so 2 * 31 is the
// "s" of "second", and 2 * 79 = 158 falls just before the last full stop. Changing this text
// shifts the positions used in the tests below.
const std::u16string kThreeSentences =
    u"The first sentence is short. A second one follows it. And here the reading ends.";
constexpr uint16_t kGerman = 2;

// Counts the calls of a task and lets a test act in the middle of one. It never reports a cancel,
// so a writing that breaks off under it has ended for another reason.
class CRecordingMonitor : public appframework::IProgressMonitor {
 public:
  void BeginTask(const std::u16string& name, int32_t total) override {
    ++begun;
    task = name;
    this->total = total;
  }
  void Done() override { ++done; }
  void InternalWorked(double) override {}
  bool IsCanceled() override { return false; }
  void SetCanceled(bool) override {}
  void SetTaskName(const std::u16string&) override {}
  void SubTask(const std::u16string&) override {}
  void Worked(int32_t work) override {
    // The step is added before the callback runs, so a test that ends the writing from onWorked
    // still sees that step: worked is then 1, not 0.
    worked += work;
    if (onWorked) onWorked();
  }
  std::u16string task;
  int begun = 0;
  int done = 0;
  int32_t total = 0;
  int32_t worked = 0;
  std::function<void()> onWorked;
};

class BrowserReading : public ::testing::Test {
 protected:
  // The members with initializers, engine among them, are set before this body runs, so the voice
  // factory given to MakeBrowser already finds its engine.
  BrowserReading() : session(fenksystem::kTestSessionName), map(new fenk::CFontScriptMap()) {
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      map->SetFontInfo(9, variant, font);
    }
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      40, 40, 600, 200, platform::kNoWindow, 0, 0, nullptr);
    // The factory reads the engine member when it is called, and every voice it makes shares that
    // one engine. Tests can therefore set it up and read its requests without reaching into the
    // browser.
    MakeBrowser([this] { return std::make_unique<CFakeVoice>(engine); });
  }
  ~BrowserReading() override {
    // The browser goes before its parent window, while the window it was created in still exists.
    browser.reset();
    platform::DestroyWindow(parent);
  }

  // Replaces the fixture's browser by one speaking through the given factory. The last test calls
  // it again to exchange the fake voice for the system's.
  void MakeBrowser(sgctls::accessibility::CTextToSpeech::VoiceFactory voices) {
    // The old browser is gone before the new one is created under the same parent with the same
    // number.
    browser.reset();
    browser = std::make_unique<CResearchDocumentBrowser>(false, std::move(voices));
    EXPECT_TRUE(browser->Create(3, parent, {}, 10, false, platform::kWsVisible, 0,
                                sggui::CRect(0, 0, 600, 200), sggui::CRect(8, 6, 8, 6)));
  }
  // The text's FENK codes, ended by a paragraph end with endParagraph.
  void Show(const std::u16string& text, uint16_t language = 0, bool endParagraph = false) {
    // Setting new content is also how the tests swap the document under a running reading or
    // writing, so Show is called from a monitor's callback as well.
    CResearchDocumentBrowser::SSimpleContent content;
    std::u16string codes = fenk::UnicodeToFENK(text, 0, 1);
    if (endParagraph) codes += u'\xFB68';
    // The style number 27 has to match the one given to MakeStyle below, since the style source
    // holds that style alone.
    content.document.Reset(new compositefixtures::CMemoryDocument(codes, 27, language));
    content.links = printfixture::NoLinks();
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    browser->SetSimpleContent(content);
  }
  // Takes positions, two per code. An anchor greater than the caret makes a reversed selection,
  // and equal values a bare caret.
  void Select(int32_t anchor, int32_t caret) {
    browser->GetView()->SetSelection(anchor, caret, false, false);
  }
  // The texts the voice was asked to speak (purges left out).
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const auto& request : engine->requests) {
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }
  // Narrows code by code, which keeps the text only while it is ASCII, as the sentences and
  // preludes here are.
  static std::string Ascii(const std::u16string& text) {
    return std::string(text.begin(), text.end());
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  std::shared_ptr<SFakeEngine> engine = std::make_shared<SFakeEngine>();
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CResearchDocumentBrowser> browser;
  CResearchDocumentBrowser::ReadingOptions options{false, true, false, false, false, false, false};
};

TEST_F(BrowserReading, ASentenceIsReadFromTheWordAtTheCaretAfterItsPrelude) {
  Show(kThreeSentences);
  // Position 62 is the first letter of "second", two codes behind the "A" that opens the sentence,
  // so reading from the word and reading from the sentence's start give different texts.
  Select(2 * 31, 2 * 31);  // inside "second"
  browser->ReadSentence(u"Prelude");
  ASSERT_EQ(Spoken().size(), 1u);
  const std::string spoken = Ascii(Spoken()[0]);
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the prelude and its separator.
  EXPECT_EQ(spoken.rfind("Prelude. ", 0), 0u) << spoken;
  EXPECT_NE(spoken.find("second one follows it"), std::string::npos) << spoken;
  EXPECT_EQ(spoken.find("A second"), std::string::npos) << "from the word at the caret: " << spoken;
  EXPECT_EQ(spoken.find("reading ends"), std::string::npos) << spoken;

  engine->requests.clear();
  browser->ReadSentenceWithoutPrelude();
  ASSERT_EQ(Spoken().size(), 1u);
  // The separator ". " is spoken even when no prelude stands before it.
  EXPECT_EQ(Ascii(Spoken()[0]).rfind(". ", 0), 0u);
}

TEST_F(BrowserReading, NoSentenceBehindTheCaretReadsThePreludeAloneOrNothing) {
  const struct {
    const char* name;
    std::u16string text;
    int32_t caret;
  } rows[] = {
      {"the caret after the last sentence", kThreeSentences,
       static_cast<int32_t>(2 * kThreeSentences.size())},
      {"an empty document", u"", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The paragraph end gives the caret a place behind the last sentence: the text's 80 codes fill
    // positions 0 to 159, and the caret stands at 160. The empty document holds the paragraph end
    // alone.
    Show(row.text, 0, true);
    Select(row.caret, row.caret);
    engine->requests.clear();
    browser->ReadSentence(u"");
    // A search that finds no sentence must not move the caret either.
    EXPECT_EQ(browser->GetView()->GetSelectionCaret(), row.caret);
    EXPECT_TRUE(Spoken().empty());
    browser->ReadSentence(u"Prelude");
    // One request in all, since the call with the empty prelude added none. The prelude then comes
    // without the ". " that joins it to a sentence.
    ASSERT_EQ(Spoken().size(), 1u);
    EXPECT_EQ(Ascii(Spoken()[0]), "Prelude");
  }
}

TEST_F(BrowserReading, ThePreprocessorsFollowTheShownDocumentsLanguage) {
  Show(kThreeSentences);
  browser->ReadFromCursor(options);
  EXPECT_EQ(browser->GetReadingLanguage(), 0);
  // The first reading has not been stopped here. The language reported must change with the next
  // reading, not stay with the preprocessors made for the first.
  Show(u"Der erste Satz ist kurz.", kGerman);
  browser->ReadFromCursor(options);
  EXPECT_EQ(browser->GetReadingLanguage(), kGerman);
  browser->StopReading();
}

TEST_F(BrowserReading, ANewDocumentEndsTheReadingOfTheOldOne) {
  // Each step runs while the English reading is under way; under ASan a
  // reading that went on would walk the freed document and preprocessors.
  const struct {
    const char* name;
    // The step tried after the document was exchanged. It gets the browser as an argument, so a
    // row needs no capture for it.
    std::function<void(CResearchDocumentBrowser&)> next;
  } rows[] = {
      {"skipping", [this](CResearchDocumentBrowser& b) { b.SkipToNextItem(options); }},
      {"rewinding", [this](CResearchDocumentBrowser& b) { b.RewindToPreviousItem(options); }},
      {"saving the selection",
       [](CResearchDocumentBrowser& b) {
         // 48 is the end of the German sentence of 24 codes, which is the document shown by the
         // time this step runs.
         b.GetView()->SetSelection(0, 2 * 24, false, false);
         // This lambda captures nothing, so the fixture's reading options are spelt out with the
         // same values. The empty last argument means no monitor.
         b.ReadSelectionToAudioFile(u"/sandbox/reading.wav",
                                    {false, true, false, false, false, false, false}, {});
         b.SkipToNextItem({false, true, false, false, false, false, false});
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // An item that does not finish keeps the reading under way, which the assertion on IsReading
    // below depends on.
    engine->finishesOnWait = false;
    Show(kThreeSentences);
    Select(0, 0);
    browser->ReadFromCursor(options);
    ASSERT_TRUE(browser->IsReading());
    // Exchanging the document must end the reading at once, before the row's step is tried.
    Show(u"Der erste Satz ist kurz.", kGerman);
    EXPECT_FALSE(browser->IsReading());
    // Drops what the English reading asked for, so that only texts requested after the exchange
    // are looked at.
    engine->requests.clear();
    // The row that writes a file waits for its items, so from here on the engine must finish them.
    engine->finishesOnWait = true;
    row.next(*browser);
    // "sentence" occurs in the English text and not in the German one, so finding it would show
    // that the old document was still being read.
    for (const std::u16string& text : Spoken())
      EXPECT_EQ(Ascii(text).find("sentence"), std::string::npos);
    browser->StopReading();
  }
  // A new document while the selection is written into a file ends the
  // writing before its next item.
  engine->finishesOnWait = true;
  Show(kThreeSentences);
  Select(0, 2 * 79);
  sgutil::TMngPointer<CRecordingMonitor> monitor(new CRecordingMonitor);
  // Runs inside Worked, after the first item and before the second. The worked count of 1 below
  // shows that no further item was written.
  monitor->onWorked = [this] { Show(u"Der erste Satz ist kurz.", kGerman); };
  EXPECT_FALSE(browser->ReadSelectionToAudioFile(u"/sandbox/reading.wav", options, monitor));
  EXPECT_EQ(monitor->worked, 1);
  EXPECT_EQ(monitor->done, 1);
}

// The count is compared rather than expected to be zero, because starting a reading may itself
// report an end.
TEST_F(BrowserReading, ABrowserDestroyedWhileReadingTellsItsSpeechListenerNothing) {
  // The listener may be gone before the browser; it hears of readings it
  // started or stopped itself, not of the browser's end.
  struct SEnds : sgctls::accessibility::CTextToSpeechAdapter {
    void SpeakingEnded() override { ++ends; }
    int ends = 0;
  } listener;
  Show(kThreeSentences);
  Select(0, 0);
  browser->SetTextToSpeechListener(&listener);
  browser->ReadFromCursor(options);
  ASSERT_TRUE(browser->IsReading());
  // Taken once the reading is under way, so that only calls made by the browser's destruction
  // could change it.
  const int ends = listener.ends;
  // Done here and not left to the fixture, because the listener is a local and would be gone
  // before the fixture's destructor ran.
  browser.reset();
  EXPECT_EQ(listener.ends, ends);
}

TEST_F(BrowserReading, TheCaretFollowsTheVoiceFromWordMarkToWordMark) {
  Show(kThreeSentences);
  Select(0, 0);
  browser->ReadFromCursor(options);
  // Events carry a stream number. The engine's latest one is taken right after the start, so that
  // the marks count as belonging to this reading.
  const uint32_t stream = engine->streams;
  // Two marks inside the text, then one below it and one far above. 1 << 40 cut to 32 bits would
  // be 0, so a mark narrowed before its range is checked would move the caret to the start.
  for (const int64_t mark : {int64_t{2 * 31}, int64_t{2 * 35}, int64_t{-4}, int64_t{1} << 40}) {
    SCOPED_TRACE(mark);
    engine->Emit(platform::SpeechEventKind::kBookmark, stream, mark, u"");
    platform::Message message;
    // Empties the message queue, so that whatever the event posted has run before the caret is
    // looked at.
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    // Marks outside the text leave the caret at the last word reached.
    EXPECT_EQ(browser->GetView()->GetSelectionCaret(), mark == 2 * 31 ? 2 * 31 : 2 * 35);
  }
  browser->StopReading();
}

TEST_F(BrowserReading, TheSelectionIsSpokenIntoTheFileItemByItemAndTheFileClosed) {
  engine->finishesOnWait = true;
  Show(kThreeSentences);
  Select(2 * 79, 0);  // reversed: turned around first
  sgutil::TMngPointer<CRecordingMonitor> monitor(new CRecordingMonitor);
  EXPECT_TRUE(browser->ReadSelectionToAudioFile(u"/sandbox/reading.wav", options, monitor));
  // The file is opened once for all three items, and the output goes back to the device at the
  // end. A file opened anew for each item would show up as more entries.
  EXPECT_EQ(engine->outputs, (std::vector<std::string>{"wave:/sandbox/reading.wav", "device"}));
  // One request for each sentence. The third counts although the selection stops just short of its
  // full stop.
  EXPECT_EQ(Spoken().size(), 3u);
  EXPECT_EQ(monitor->worked, 3);
  // The number of items is not announced beforehand: the task begins with -1, not 3.
  EXPECT_EQ(monitor->total, -1);
  EXPECT_FALSE(monitor->task.empty()) << "the progress shows what is done";
  EXPECT_EQ(monitor->done, 1);
  int32_t anchor = 0;
  int32_t caret = 0;
  browser->GetView()->GetSelection(anchor, caret);
  // The selection was made from 158 to 0 and stays turned around after the writing, from 0 to 158.
  EXPECT_EQ(anchor, 0);
  EXPECT_EQ(caret, 2 * 79);
}

// Both failures must clean up alike, though they reach the caller differently: the engine's
// exception passes through, while a stall makes the call return false.
TEST_F(BrowserReading, AnEngineThatFailsOrStallsLeavesTheFileClosedAndLaterReadingsOutOfIt) {
  Show(kThreeSentences);
  for (const bool throws : {true, false}) {
    SCOPED_TRACE(throws ? "throws on the second item" : "never finishes an item");
    engine->outputs.clear();
    engine->requests.clear();
    engine->finishesOnWait = throws;
    int requests = 0;
    // Zero is the engine's normal answer here. In the first pass the second request throws, so the
    // failure comes when the file is already open.
    engine->answer = [&requests, throws](const std::u16string&) -> uint32_t {
      if (throws && ++requests == 2) throw std::runtime_error("the engine broke");
      return 0;
    };
    Select(0, 2 * 79);
    sgutil::TMngPointer<CRecordingMonitor> monitor(new CRecordingMonitor);
    if (throws) {
      EXPECT_THROW(browser->ReadSelectionToAudioFile(u"/sandbox/reading.wav", options, monitor),
                   std::runtime_error);
    } else {
      EXPECT_FALSE(browser->ReadSelectionToAudioFile(u"/sandbox/reading.wav", options, monitor));
      EXPECT_EQ(engine->waits > 0, true);
    }
    // Done has to be called on the way out even when an exception leaves the function, or the
    // progress display would stay open.
    EXPECT_EQ(monitor->done, 1);
    ASSERT_FALSE(engine->outputs.empty());
    EXPECT_EQ(engine->outputs.back(), "device") << "the file is closed";
    // Replaced before the pass ends, because the old answer holds a reference to the local count
    // of requests. It also lets the reading below start without a failure.
    engine->answer = [](const std::u16string&) { return 0u; };
    // With the device already restored, a later reading has no reason to change the output, so the
    // number of entries must stay the same.
    const size_t outputs = engine->outputs.size();
    browser->ReadFromCursor(options);
    browser->StopReading();
    EXPECT_EQ(engine->outputs.size(), outputs) << "a later reading goes to the device";
  }
}

TEST_F(BrowserReading, DestroyingTheWindowWhileTheFileIsWrittenEndsTheWriting) {
  engine->finishesOnWait = true;
  Show(kThreeSentences);
  Select(0, 2 * 79);
  sgutil::TMngPointer<CRecordingMonitor> monitor(new CRecordingMonitor);
  // Only the window goes here. The browser object lives on, and the writing has to notice between
  // two items that its window is gone.
  monitor->onWorked = [this] { platform::DestroyWindow(browser->GetHookedWindow()); };
  EXPECT_FALSE(browser->ReadSelectionToAudioFile(u"/sandbox/reading.wav", options, monitor));
  EXPECT_EQ(monitor->worked, 1) << "no item after the window went";
  EXPECT_EQ(monitor->done, 1);
}

// Unlike the test above, the object whose member function is running is deleted, so after each
// call to the monitor the writing may use only what it holds itself.
TEST_F(BrowserReading, DeletingTheBrowserWhileTheFileIsWrittenEndsTheWritingAndClosesTheFile) {
  // The monitor runs messages between items; one of them deletes the
  // browser object itself. Under ASan the writing must not touch it after.
  struct SEnds : sgctls::accessibility::CTextToSpeechAdapter {
    void SpeakingEnded() override { ++ends; }
    int ends = 0;
  } listener;
  engine->finishesOnWait = true;
  Show(kThreeSentences);
  Select(0, 2 * 79);
  browser->SetTextToSpeechListener(&listener);
  sgutil::TMngPointer<CRecordingMonitor> monitor(new CRecordingMonitor);
  monitor->onWorked = [this] { browser.reset(); };
  // The callback empties the fixture's pointer, so the call goes through a plain one. That pointer
  // dangles once the call returns and must not be used again.
  CResearchDocumentBrowser* writing = browser.get();
  EXPECT_FALSE(writing->ReadSelectionToAudioFile(u"/sandbox/reading.wav", options, monitor));
  EXPECT_EQ(browser, nullptr);
  EXPECT_EQ(monitor->worked, 1) << "no item after the browser went";
  EXPECT_EQ(monitor->done, 1);
  EXPECT_EQ(Spoken().size(), 1u);
  ASSERT_FALSE(engine->outputs.empty());
  EXPECT_EQ(engine->outputs.front(), "wave:/sandbox/reading.wav");
  EXPECT_EQ(engine->outputs.back(), "device") << "the file is closed";
  EXPECT_EQ(listener.ends, 0) << "nobody hears of the writing";
}

TEST_F(BrowserReading, AReadingSilencesTheProgramsOwnScreenReaderFirst) {
  // The screen reader speaks through a voice of its own; the browser's
  // reading stops it before speaking, and the browser's speech listener
  // still hears of the request.
  const std::shared_ptr<SFakeEngine> screenReaderVoice = std::make_shared<SFakeEngine>();
  // The factory is shared by the whole process. It holds the engine by shared pointer, so the
  // engine lasts as long as the factory or a voice needs it.
  sgctls::accessibility::CWin32ScreenReaderImpl::SetVoiceFactory(
      [screenReaderVoice] { return std::make_unique<CFakeVoice>(screenReaderVoice); });
  // The reader and its voice are the process's: they go however the test
  // ends, so that no later test of the program runs with them.
  struct SStopScreenReader {
    // Runs on a failed ASSERT too, which returns from the test early. The reader is stopped before
    // its factory is taken away.
    ~SStopScreenReader() {
      sgctls::accessibility::StopScreenReader();
      sgctls::accessibility::CWin32ScreenReaderImpl::SetVoiceFactory(nullptr);
    }
  } stopScreenReader;
  struct SRequests : sgctls::accessibility::CTextToSpeechAdapter {
    void SpeakRequested() override { ++requests; }
    int requests = 0;
  } listener;
  Show(kThreeSentences);
  Select(0, 0);
  browser->SetTextToSpeechListener(&listener);
  // Counts the requests without text that carry the purge flag, which is how a voice is silenced.
  // The flag is tested as a bit, since others may be set with it.
  const auto purges = [&] {
    return std::count_if(screenReaderVoice->requests.begin(), screenReaderVoice->requests.end(),
                         [](const SFakeEngine::SRequest& request) {
                           return request.text.empty() &&
                                  (request.flags & platform::kSpeakPurgeBeforeSpeak) != 0;
                         });
  };
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active ? "screen reader running" : "no screen reader");
    if (active) {
      ASSERT_TRUE(sgctls::accessibility::StartScreenReader());
      platform::SetFocus(parent);
      sgctls::accessibility::ReadFocusedControl();  // speaks, not finished
      ASSERT_FALSE(screenReaderVoice->requests.empty());
    }
    // Taken after the reader has spoken, because its own speaking may purge first. Only the purge
    // caused by the browser's reading is then counted.
    const auto before = purges();
    const int requests = listener.requests;
    browser->ReadFromCursor(options);
    EXPECT_EQ(purges() - before, active ? 1 : 0);
    EXPECT_GT(listener.requests, requests);
    // Ends the reading before the next pass, and before the local listener goes, which happens
    // earlier than the fixture's browser.
    browser->StopReading();
  }
}

// A file that cannot be opened gives an empty string, which WaveSeconds turns into -1.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes from the highest byte down: 22 56 00 00 (hex) gives 0x5622 = 22050. The cast keeps bytes
// from 0x80 up from being sign-extended. Nothing checks the bounds, so callers make sure that the
// bytes are there.
uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Seconds of sound in a PCM wave file with a 44-byte header; -1 for another.
double WaveSeconds(const std::string& wave) {
  // The size comes first, since the header fields are read without a bounds check. Bytes 20 and 21
  // hold the format, where 1 is PCM.
  if (wave.size() <= 44 || wave.substr(0, 4) != "RIFF" || LittleEndian(wave, 20, 2) != 1) return -1;
  const uint32_t bytesPerSecond = LittleEndian(wave, 28, 4);
  // Mono 16-bit sound at 22,050 Hz has 44,100 bytes a second, so a file of 88,244 bytes lasts
  // (88,244 - 44) / 44,100 = 2 seconds.
  return bytesPerSecond == 0 ? -1 : static_cast<double>(wave.size() - 44) / bytesPerSecond;
}

// What a command prints; empty when it fails.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* out = popen((command + " 2>/dev/null").c_str(), "r")) {
    char block[4096];
    for (size_t n; (n = fread(block, 1, sizeof block, out)) > 0;) text.append(block, n);
    // The exit status is known only now, so text already read is dropped again when the command
    // failed. A command that succeeds without printing gives an empty string as well.
    if (pclose(out) != 0) text.clear();
  }
  return text;
}

// Through the system's synthesizer: three sentences of the selection as a
// 22,050 Hz mono 16-bit wave file, about as long as the synthesizer's
// program makes them (other versions and voices speak at other speeds, so
// only the order of the length is compared).
TEST_F(BrowserReading, ThreeSentencesSavedAsAWaveLastAboutAsLongAsTheSynthesizersOwn) {
  if (Output("espeak-ng --version").empty()) GTEST_SKIP() << "the synthesizer's program is missing";
  testenvironment::CScopedWaveOutSetting device("null");
  testenvironment::CTemporaryFolder folder;
  const std::filesystem::path reference = folder.Native("reference.wav");
  // Writing a wave prints nothing even on success, so an empty output alone does not mean failure.
  // The left side runs the program first, and only then is the file looked for.
  if (Output("espeak-ng -w '" + reference.string() + "' '" +
             std::string(kThreeSentences.begin(), kThreeSentences.end()) + "'")
          .empty() &&
      !std::filesystem::exists(reference)) {
    GTEST_SKIP() << "the synthesizer's program has no voice";
  }
  const double expected = WaveSeconds(ReadFile(reference));
  // Covers both -1 for a file that is no PCM wave and 0 for one without a usable rate or sound.
  if (expected <= 0) GTEST_SKIP() << "the synthesizer's program wrote no wave";

  MakeBrowser([] { return platform::SpeechVoice::Create(); });
  Show(kThreeSentences);
  Select(0, 2 * 79);
  const std::filesystem::path path = folder.Native("reading.wav");
  ASSERT_TRUE(browser->ReadSelectionToAudioFile(platform::FromUtf8(path.string()), options, {}));
  const std::string wave = ReadFile(path);
  // Stops the test before the header fields are read from a file too short to hold them.
  ASSERT_GT(wave.size(), 44u);
  EXPECT_EQ(LittleEndian(wave, 22, 2), 1u);      // channels
  EXPECT_EQ(LittleEndian(wave, 24, 4), 22050u);  // samples a second
  EXPECT_EQ(LittleEndian(wave, 34, 2), 16u);     // bits a sample
  // A second opinion on the header from another program, asked only where it is installed: without
  // it the output is empty.
  const std::string soxi = Output("soxi '" + path.string() + "'");
  if (!soxi.empty()) {
    EXPECT_NE(soxi.find("22050"), std::string::npos) << soxi;
    EXPECT_NE(soxi.find("16-bit"), std::string::npos) << soxi;
  }
  const double seconds = WaveSeconds(wave);
  // A reference of 5 seconds would allow anything between 2.5 and 10.
  EXPECT_GT(seconds, expected * 0.5);
  EXPECT_LT(seconds, expected * 2.0);
}

}  // namespace
}  // namespace ureappframework::browser_reading_test
