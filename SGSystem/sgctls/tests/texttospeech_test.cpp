/*
 * Tests CTextToSpeech with a scripted engine in place of a real voice. The speaker's factory makes
 * fake voices that share an SFakeEngine with the test: it records the requests and outputs handed
 * over, and the test plays the engine's part through Start, Emit, End and the answer hook. Events
 * wait in a queue until the thread's messages are handled or the speaker stops the request, and
 * then reach the recording listener. The usual order is therefore to speak, raise events, pump the
 * messages and compare the listener's calls.
 */
#include "sgctls/accessibility/texttospeech.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/windows/messagequeue.h"
#include "speechfakes/fakevoice.h"
#include "speechfakes/recordinglistener.h"

namespace sgctls::accessibility {
namespace {

using platform::SpeechEventKind;
using testkit::CFakeVoice;
using testkit::CRecordingListener;
using testkit::SFakeEngine;

// Handles every message waiting on this thread.
void PumpWaiting() {
  platform::Message message;
  // PeekMessage returns false on an empty queue instead of waiting, so a test with nothing pending
  // comes back at once.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

class TextToSpeechTest : public ::testing::Test {
 protected:
  std::unique_ptr<CTextToSpeech> MakeSpeaker() {
    // The factory holds its own copy of the shared pointer, taken at this call. A test that
    // replaces m_engine therefore has to do so before it makes its speaker. voicesMade counts how
    // often the speaker asked for a voice.
    return std::make_unique<CTextToSpeech>(&m_listener, [engine = m_engine] {
      ++engine->voicesMade;
      return std::make_unique<CFakeVoice>(engine);
    });
  }

  std::shared_ptr<SFakeEngine> m_engine = std::make_shared<SFakeEngine>();
  CRecordingListener m_listener;
};

TEST_F(TextToSpeechTest, EventsReachTheListenerFromTheMessageLoopInOrder) {
  auto speaker = MakeSpeaker();
  EXPECT_FALSE(speaker->IsSpeaking());
  ASSERT_EQ(speaker->Speak(u"Say <tts:emph>this</tts:emph>."), S_OK);
  // "requested" comes from Speak itself; the engine's events need the message loop.
  EXPECT_EQ(m_listener.Calls(), "requested");
  EXPECT_TRUE(speaker->IsSpeaking());

  // Queued before the window looks: the first of the voice's notices
  // relays them all.
  m_engine->Start(1);
  m_engine->Emit(SpeechEventKind::kBookmark, 1, 0, u"m1");
  m_engine->End(1);
  EXPECT_EQ(m_listener.Calls(), "requested");
  platform::Message message;
  ASSERT_TRUE(platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove));
  platform::DispatchMessage(message);
  EXPECT_EQ(m_listener.Calls(), "requested started bookmark(0,m1) ended");
  EXPECT_FALSE(speaker->IsSpeaking());
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started bookmark(0,m1) ended");
}

TEST_F(TextToSpeechTest, IsSpeakingRunsFromTheHandOverToTheHandledEnd) {
  auto speaker = MakeSpeaker();
  ASSERT_EQ(speaker->SpeakPlainText(u"a < b"), S_OK);
  EXPECT_EQ(m_engine->requests.back().text, u"a < b");
  EXPECT_EQ(m_engine->requests.back().flags, platform::kSpeakAsync | platform::kSpeakIsNotXml);
  EXPECT_TRUE(speaker->IsSpeaking());
  m_engine->Start(1);
  PumpWaiting();
  EXPECT_TRUE(speaker->IsSpeaking());
  m_engine->End(1);
  PumpWaiting();
  EXPECT_FALSE(speaker->IsSpeaking());

  // Spoken while waiting: requested after the hand-over, speaking until its
  // queued events are handled.
  m_listener.Clear();
  ASSERT_EQ(speaker->SpeakPlainTextAndWait(u"now"), S_OK);
  // Without the async flag the voice speaks inside the call. The test gives no Start or End here:
  // the request leaves both events in the queue, and the pump below relays them.
  EXPECT_EQ(m_engine->requests.back().flags, platform::kSpeakIsNotXml);
  EXPECT_EQ(m_listener.Calls(), "requested");
  EXPECT_TRUE(speaker->IsSpeaking());
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started ended");
  EXPECT_FALSE(speaker->IsSpeaking());
}

// Both dropped marks carry number 0, one with a leading "$" and one with "<BOOKMARK" in its name;
// "$five" with number 5 gets through. A number too large for 32 bits is clamped: 2^40 arrives as
// 2147483647.
TEST_F(TextToSpeechTest, BookmarksTheEngineMakesForItselfAreDropped) {
  auto speaker = MakeSpeaker();
  ASSERT_EQ(speaker->Speak(u"x"), S_OK);
  m_engine->Emit(SpeechEventKind::kBookmark, 1, 0, u"$internal");
  m_engine->Emit(SpeechEventKind::kBookmark, 1, 0, u"x<BOOKMARK y");
  m_engine->Emit(SpeechEventKind::kBookmark, 1, 5, u"$five");
  m_engine->Emit(SpeechEventKind::kBookmark, 1, 0, u"m2");
  m_engine->Emit(SpeechEventKind::kBookmark, 1, int64_t{1} << 40, u"huge");
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(),
            "requested bookmark(5,$five) bookmark(0,m2) bookmark(2147483647,huge)");
}

TEST_F(TextToSpeechTest, MarkupIsConvertedForTheVoice) {
  struct SCase {
    const char* name;
    std::u16string_view markup;
    std::u16string_view handedOver;
  };
  // A say-as element gives way to its sub text. Quotes become entities only up to the last tag, so
  // those around the c behind it stay; text without tags is left alone, ampersand included. A
  // bookmark inside a pronunciation moves in front of it, while the space before the bookmark
  // stays inside.
  const SCase cases[] = {
      {"say-as", u"<tts:sayas sub=\"one two\">1 2</tts:sayas> three", u"one two three"},
      {"emphasis", u"a <tts:emph>b</tts:emph>", u"a <emph>b</emph>"},
      {"no markup, ampersand kept", u"R&D \"quoted\"", u"R&D \"quoted\""},
      {"quotes in text between tags", u"\"a\" <tts:emph>\"b\"</tts:emph> \"c\"",
       u"&quot;a&quot; <emph>&quot;b&quot;</emph> \"c\""},
      {"bookmark moved in front of a pronunciation",
       u"<tts:pron sym=\"x\"> <tts:bookmark mark=\"m\"/>word</tts:pron>",
       u"<bookmark mark=\"m\"/><pron sym=\"x\"> word</pron>"},
  };
  auto speaker = MakeSpeaker();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(speaker->Speak(c.markup), S_OK);
    EXPECT_EQ(m_engine->requests.back().text, c.handedOver);
    EXPECT_EQ(m_engine->requests.back().flags, platform::kSpeakAsync | platform::kSpeakIsXml);
  }
}

// Markup the voice refuses is offered again without "&amp;" entities, then
// without pronunciations; the last refusal clears the request.
TEST_F(TextToSpeechTest, RefusedMarkupIsSimplifiedAndOfferedAgain) {
  struct SCase {
    const char* name;
    std::u16string_view refused;  // the voice refuses texts holding this
    std::u16string_view markup;
    std::vector<std::u16string> handedOver;
    HRESULT result;
  };
  // The middle row takes all three offers: as converted, with the entity as a plain "&", then with
  // the pronunciation reduced to its text. The last row has no entity, yet its text is offered a
  // second time unchanged; with no pronunciation to remove there is no third offer.
  const SCase cases[] = {
      {"entities",
       u"&amp;",
       u"a &amp; <tts:emph>b</tts:emph>",
       {u"a &amp; <emph>b</emph>", u"a & <emph>b</emph>"},
       S_OK},
      {"pronunciations",
       u"<pron",
       u"<tts:pron sym=\"x\">a</tts:pron> &amp;",
       {u"<pron sym=\"x\">a</pron> &amp;", u"<pron sym=\"x\">a</pron> &", u"a &"},
       S_OK},
      {"nothing helps",
       u"<emph",
       u"<tts:emph>a</tts:emph>",
       {u"<emph>a</emph>", u"<emph>a</emph>"},
       E_INVALIDARG},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_engine = std::make_shared<SFakeEngine>();
    m_engine->answer = [refused = std::u16string(c.refused)](const std::u16string& text) {
      // 0 accepts. 87 is 0x57, the low word of E_INVALIDARG (0x80070057), which the last row
      // expects.
      return text.find(refused) == std::u16string::npos ? 0u : 87u;
    };
    auto speaker = MakeSpeaker();
    EXPECT_EQ(speaker->Speak(c.markup), c.result);
    std::vector<std::u16string> handedOver;
    for (const auto& request : m_engine->requests) handedOver.push_back(request.text);
    EXPECT_EQ(handedOver, c.handedOver);
    EXPECT_EQ(speaker->IsSpeaking(), c.result == S_OK);
  }
}

TEST_F(TextToSpeechTest, ANewRequestStopsTheOneBeforeAndItsEventsComeFirst) {
  auto speaker = MakeSpeaker();
  ASSERT_EQ(speaker->Speak(u"first"), S_OK);
  m_engine->Start(1);
  m_listener.onCall = [&](const std::string& call) {
    // The second request is handed over only after the first one ended.
    if (call == "requested" && m_engine->requests.size() > 1) {
      EXPECT_EQ(m_listener.Calls(), "requested started ended requested");
    }
  };
  ASSERT_EQ(speaker->Speak(u"second"), S_OK);
  EXPECT_EQ(m_listener.Calls(), "requested started ended requested");
  // The first text, the empty purge and the second text. The test never ends request 1 itself: the
  // purge does, and Speak relays that end before it announces the new request.
  ASSERT_EQ(m_engine->requests.size(), 3u);
  EXPECT_EQ(m_engine->requests[1].text, u"");
  EXPECT_EQ(m_engine->requests[1].flags, platform::kSpeakAsync | platform::kSpeakPurgeBeforeSpeak);
  EXPECT_EQ(m_engine->requests[2].text, u"second");
  // The purged request's events were taken by the stop, none is left for
  // the loop.
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started ended requested");
  EXPECT_TRUE(speaker->IsSpeaking());
}

TEST_F(TextToSpeechTest, StopGivesUpOnAnEngineThatDoesNotFinish) {
  m_engine->hangs = true;
  auto speaker = MakeSpeaker();
  ASSERT_EQ(speaker->Speak(u"stuck"), S_OK);
  m_engine->Start(1);
  PumpWaiting();
  // 0x800705B4 is the HRESULT of a Win32 timeout. The engine reported no end, so the "ended" the
  // listener gets is the speaker's own, and IsSpeaking turns false with it.
  EXPECT_EQ(speaker->Stop(), static_cast<HRESULT>(0x800705B4));
  EXPECT_EQ(m_listener.Calls(), "requested started ended");
  EXPECT_FALSE(speaker->IsSpeaking());
  // What the engine says of the abandoned request later is not passed on;
  // the next request is.
  m_engine->hangs = false;
  m_engine->End(1);
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started ended");
  ASSERT_EQ(speaker->Speak(u"next"), S_OK);
  m_engine->Start(2);
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started ended requested started");
}

TEST_F(TextToSpeechTest, StopWithNothingOutstandingDoesNothing) {
  auto speaker = MakeSpeaker();
  EXPECT_EQ(speaker->Stop(), S_OK);
  EXPECT_EQ(m_engine->requests.size(), 0u);
  EXPECT_EQ(m_listener.Calls(), "");
}

TEST_F(TextToSpeechTest, AListenerMayDeleteTheSpeakerInsideAnEvent) {
  auto speaker = MakeSpeaker();
  ASSERT_EQ(speaker->Speak(u"x"), S_OK);
  m_listener.onCall = [&](const std::string& call) {
    // Destroys the speaker while it is still relaying events. Once this returns, the relay may not
    // touch the speaker's members, and the late bookmark has to be dropped.
    if (call == "ended") speaker.reset();
  };
  m_engine->Start(1);
  m_engine->End(1);
  m_engine->Emit(SpeechEventKind::kBookmark, 1, 3, u"late");
  PumpWaiting();
  EXPECT_EQ(speaker, nullptr);
  EXPECT_EQ(m_listener.Calls(), "requested started ended");
}

TEST_F(TextToSpeechTest, AShutDownInsideAnEventEndsTheEngineAndALaterRequestMakesANewOne) {
  auto speaker = MakeSpeaker();
  ASSERT_EQ(speaker->Speak(u"x"), S_OK);
  m_listener.onCall = [&](const std::string& call) {
    // The end is already queued when the voice goes, so it is dropped: the listener hears no
    // "ended", though IsSpeaking is false.
    if (call == "started") speaker->Shutdown();
  };
  m_engine->Start(1);
  m_engine->End(1);
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started");
  EXPECT_FALSE(speaker->IsSpeaking());
  // Otherwise the second "started" would shut the new voice down as well.
  m_listener.onCall = nullptr;
  ASSERT_EQ(speaker->Speak(u"y"), S_OK);
  EXPECT_EQ(m_engine->voicesMade, 2);
  m_engine->Start(1);
  PumpWaiting();
  EXPECT_EQ(m_listener.Calls(), "requested started requested started");
}

TEST_F(TextToSpeechTest, ClosingAFileOutputPutsTheVoiceBackOnTheDevice) {
  auto speaker = MakeSpeaker();
  // Closing with no file open succeeds and leaves no entry: the outputs below begin with a.wav.
  // Going from a.wav to b.wav needs no close and does not pass through the device.
  EXPECT_EQ(speaker->CloseWaveFile(), S_OK);
  ASSERT_EQ(speaker->SetOutputToWaveFile(u"a.wav"), S_OK);
  ASSERT_EQ(speaker->SetOutputToWaveFile(u"b.wav"), S_OK);
  EXPECT_EQ(speaker->CloseWaveFile(), S_OK);
  ASSERT_EQ(speaker->SetOutputToTextFile(u"c.txt"), S_OK);
  EXPECT_EQ(speaker->CloseTextFile(), S_OK);
  EXPECT_EQ(m_engine->outputs, (std::vector<std::string>{"wave:a.wav", "wave:b.wav", "device",
                                                         "text:c.txt", "device"}));
}

TEST_F(TextToSpeechTest, RateAndPersistentMarkupGoToTheVoice) {
  auto speaker = MakeSpeaker();
  EXPECT_EQ(speaker->SetRate(-10), S_OK);
  EXPECT_EQ(speaker->GetRate(), -10);
  EXPECT_EQ(speaker->SetRate(11), E_INVALIDARG);
  EXPECT_EQ(speaker->GetRate(), -10);

  // A busy device: what is spoken stops and the settings are tried once
  // more.
  int refusals = 1;
  m_engine->answer = [&](const std::u16string& text) {
    // The counter drops only when the settings text is offered, so the first offer gets 170 and
    // the repeat gets 0.
    return text == u"<volume level=\"50\"/> " && refusals-- > 0 ? 170u : 0u;
  };
  EXPECT_EQ(speaker->SpeakPersistentMarkup(u"<volume level=\"50\"/>"), S_OK);
  std::vector<std::u16string> handedOver;
  for (const auto& request : m_engine->requests) handedOver.push_back(request.text);
  // The settings go over with a space added. The lone space between the two offers is the request
  // that stops what is spoken.
  EXPECT_EQ(handedOver, (std::vector<std::u16string>{u"<volume level=\"50\"/> ", u" ",
                                                     u"<volume level=\"50\"/> "}));
  EXPECT_EQ(m_engine->requests[0].flags, platform::kSpeakIsXml | platform::kSpeakPersistXml);
}

TEST_F(TextToSpeechTest, WithoutAnEngineEveryOperationFailsQuietly) {
  // The factory yields no voice. Speaking fails before anything is announced, so the listener
  // hears no "requested". Stop fails too, although with a working factory and nothing outstanding
  // it returns S_OK.
  CTextToSpeech speaker(&m_listener, [] { return std::unique_ptr<platform::SpeechVoice>(); });
  EXPECT_NE(speaker.Speak(u"x"), S_OK);
  EXPECT_NE(speaker.SpeakPlainText(u"x"), S_OK);
  EXPECT_NE(speaker.Stop(), S_OK);
  EXPECT_NE(speaker.SetOutputToWaveFile(u"a.wav"), S_OK);
  EXPECT_EQ(speaker.GetRate(), 0);
  EXPECT_FALSE(speaker.IsSpeaking());
  speaker.WaitUntilDone(10);
  speaker.Shutdown();
  EXPECT_EQ(m_listener.Calls(), "");
}

TEST(EscapeForSpeechMarkupTest, EscapesOnlyTheMarkupCharacters) {
  // Only "<" and "&" are replaced. An entity already in the text has its ampersand escaped again,
  // so text must pass through here once only.
  EXPECT_EQ(EscapeForSpeechMarkup(u"a<b&c>\"d'&lt;"), u"a&lt;b&amp;c>\"d'&amp;lt;");
  EXPECT_EQ(EscapeForSpeechMarkup(u""), u"");
}

}  // namespace
}  // namespace sgctls::accessibility
