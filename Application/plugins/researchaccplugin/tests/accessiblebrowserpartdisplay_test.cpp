// John 3 of a library built like the sample library, opened in the
// accessible browser: on the test display the synchronized range and a
// search hit marked under the text, the reading place on the status line,
// the strip behind the tool bar, and Ctrl+Shift+A reading from the caret
// with the caret following.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/nativewindow/statuslinemanager.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/processes/thread.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchaccplugin/browserpart/accessiblebrowserpart.h"
#include "researchaccplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "speechfakes/fakevoice.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace researchaccplugin {
namespace {

using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::SFakeEngine;

// Looks the session up by name on each call. The name is the one the fixture gives its session
// member, so that member has to be constructed before the first call.
sgutil::CSession* Session() {
  return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
}

// What the server shows of the window once it and its children painted.
platform::Image Shown(platform::WindowHandle window) {
  // The wait's result is dropped, so a window that never finishes painting still yields an image
  // and fails in the pixel checks. Painting has to come before the sync and the read, because the
  // pixels are taken from the display.
  testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(window); });
  platform::SyncDisplay();
  return platform::ReadDisplayedWindow(window);
}

// Counts exact matches in a half-open rectangle: left and top are inside, right and bottom are
// not, so rows 30 to 34 mean four rows. The rectangle is clipped to the image, and a smaller image
// gives a lower count instead of a read past its edge.
int PixelsOf(const platform::Image& image, uint32_t colour, uint32_t left, uint32_t top,
             uint32_t right, uint32_t bottom) {
  int count = 0;
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    // The mask drops the top byte, so only the three colour channels are compared; each match adds
    // 1.
    for (uint32_t x = left; x < right && x < image.width; ++x)
      count += (image.At(x, y) & 0xFFFFFF) == colour;
  }
  return count;
}

// Sets up the codec services and an in-memory set of research files, from which John() builds a
// library and opens it. The members hold what the returned input depends on, so the input is
// usable only while the fixture lives.
class AccessiblePartJohn : public plugintest::PluginTest {
 protected:
  AccessiblePartJohn() : session(fenksystem::kTestSessionName) {
    // Parse keys are unloaded here and again in the destructor, so keys loaded elsewhere do not
    // reach this library and its own do not outlast the test.
    ure::internal::UnloadParseKeys();
    codecs = sgcodec::InitializeCodecServices(u"", Session());
    research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~AccessiblePartJohn() override {
    // Configuration and file access are let go by hand, since members are otherwise destroyed only
    // after this body, which would be after the codec services were released. The configuration
    // goes first because it was opened over those files.
    configuration.Reset();
    research.reset();
    // Released only if the constructor's initialization succeeded.
    if (codecs) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }

  // John 3:1-8 of the King James Version as the library's only Bible; the
  // book from its start, or empty when the library does not open.
  sgutil::TMngPointer<appframework::IEditorInput> John() {
    // Each entry is book number, book name, chapter, verse and text; adjacent literals join into
    // one string. The list is passed on by address below, so it has to stay alive while the
    // library files are made.
    samplelibrary::CVerseList kjv({
        {43, "John", 3, 1,
         "There was a man of the Pharisees, named Nicodemus, a ruler of the Jews:"},
        {43, "John", 3, 2,
         "The same came to Jesus by night, and said unto him, Rabbi, we know that thou art a "
         "teacher come from God: "
         "for no man can do these miracles that thou doest, except God be with him."},
        {43, "John", 3, 3,
         "Jesus answered and said unto him, Verily, verily, I say unto thee, Except a man be born "
         "again, he cannot "
         "see the kingdom of God."},
        {43, "John", 3, 4,
         "Nicodemus saith unto him, How can a man be born when he is old? can he enter the second "
         "time into his "
         "mother's womb, and be born?"},
        {43, "John", 3, 5,
         "Jesus answered, Verily, verily, I say unto thee, Except a man be born of water and of "
         "the Spirit, he "
         "cannot enter into the kingdom of God."},
        {43, "John", 3, 6,
         "That which is born of the flesh is flesh; and that which is born of the Spirit is "
         "spirit."},
        {43, "John", 3, 7, "Marvel not that I said unto thee, Ye must be born again."},
        {43, "John", 3, 8,
         "The wind bloweth where it listeth, and thou hearest the sound thereof, but canst not "
         "tell whence it "
         "cometh, and whither it goeth: so is every one that is born of the Spirit."},
    });
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    // Every generated file is stored under "RESEARCH" before the configuration is opened, since
    // opening looks for the library there.
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &kjv}}, context)) {
      research->Put("RESEARCH", name, bytes);
    }
    // Kept in the fixture's member, not a local, so that the destructor can release it at a chosen
    // point.
    configuration = sgutil::TMngPointer<ure::IResearchConfiguration>(
        new ure::CResearchConfiguration(Session(), true, false));
    // A failed open gives an empty pointer, which the tests catch with their ASSERT_NE on the
    // input.
    if (!configuration->Open(
            sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()))) {
      return {};
    }
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
        new ureapputil::CCachedResearchObjectsProvider(configuration, u"Test"));
    const std::vector<ure::CPublicationReference> bibles = objects->GetBibleReferences();
    // Guards the calls to front() below; a library that opens without a Bible also gives the empty
    // pointer.
    if (bibles.empty()) return {};
    return sgutil::TMngPointer<appframework::IEditorInput>(
        new ureappframework::CResearchDocumentReferenceEditorInput(
            objects, ure::CDocumentTextReference(0, bibles.front().GetPublication(),
                                                 bibles.front().GetCollection(), -1, -1)));
  }

  // Declared first, so it is constructed before the constructor's body calls Session() and
  // destroyed after all the other members.
  printfixture::CPrintSession session;
  bool codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> research;
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration;
  // Shared between the fixture and each fake voice made by a part, which lets a test inspect the
  // requests and drive the speech from outside the part.
  std::shared_ptr<SFakeEngine> engine = std::make_shared<SFakeEngine>();
};

// Puts the marks and the reading place on one window, takes a single shot and checks it by
// counting pixels in fixed bands. The bands depend on the 640 by 480 layout set at the start, so
// moving a control means changing the row numbers below.
TEST_F(AccessiblePartJohn, TheSynchronizedRangeIsYellowASearchHitCyanAndThePlaceOnTheStatusLine) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const sgutil::TMngPointer<appframework::IEditorInput> input = John();
  ASSERT_NE(input, nullptr);

  // Created outside the inner block so that the part, which is sited in this host, is destroyed
  // before it.
  auto host = std::make_unique<researchbrowserplugin::editorfakes::CEditorHost>();
  auto* statusLine = dynamic_cast<appframework::CStatusLineManager*>(host->bars->statusLine.Get());
  statusLine->CreateControl(host->shell.GetHandle());
  // The status line takes rows 450 to 479 and the browser rows 0 to 449, so a colour found in one
  // band cannot come from the other.
  platform::MoveWindow(statusLine->GetControl()->GetHandle(), 0, 450, 640, 30, true);
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 640, 450, true);
  {
    // The init capture copies the shared pointer into the factory, so the factory does not depend
    // on the fixture's this pointer.
    CAccessibleBrowserPart part([engine = engine] { return std::make_unique<CFakeVoice>(engine); });
    part.Init(host->Site(), input);
    part.CreatePartControl(&host->composite);
    part.Size(sggui::CSize(640, 450));
    const int32_t length =
        static_cast<int32_t>(part.GetBrowserModel()->GetBrowserDocument()->GetTextLength());
    // The positions used below go up to 540, so the text has to be longer than that for them to be
    // real places.
    ASSERT_GT(length, 600);
    // A place inside the chapter: the status line names it.
    part.GetBrowserView()->SetSelection(300, 300, false, false);
    EXPECT_FALSE(part.GetStatusText().empty());
    // For the log only: each UTF-16 unit is narrowed to one char, so characters beyond that range
    // are not printed faithfully.
    const std::u16string shown = part.GetStatusText();
    std::cout << "shown: " << std::string(shown.begin(), shown.end()) << "\n";
    const std::u16string spoken = part.GetSpokenCitation();
    std::cout << "spoken: " << std::string(spoken.begin(), spoken.end()) << "\n";
    EXPECT_FALSE(spoken.empty());
    // Searching backwards from index 0 can match only at index 0, so this is a starts-with test;
    // any other text gives npos.
    EXPECT_EQ(host->bars->Message().rfind(u"\t\t", 0), 0u)
        << "the place at the status line's right end";
    // More than two characters means that something follows the two tabs.
    EXPECT_GT(host->bars->Message().size(), 2u);
    part.MarkSynchronizedRange(200, 320);
    part.GetAnnotationModel().AddAnnotation(
        ureappframework::CreateSearchAnnotation(),
        ureappframework::PositionPointer(new appframework::CPosition(420, 30)));
    const platform::Image shot = Shown(host->shell.GetHandle());
    std::cout << testsupport::SaveSurface("accessible-browser-john-3", shot) << "\n";
    // Checked before the counts, because the gap check below expects exactly 640 pixels in each
    // row.
    ASSERT_EQ(shot.width, 640u);
    // Rows 34 to 445 leave out the strip above the browser and the status line below it. The
    // limits are lower bounds, as the exact count depends on how the text is laid out and drawn.
    const int yellow = PixelsOf(shot, 0xFFFF00, 0, 34, 640, 446);
    const int cyan = PixelsOf(shot, 0x00FFFF, 0, 34, 640, 446);
    std::cout << "yellow " << yellow << ", cyan " << cyan << "\n";
    EXPECT_GT(yellow, 500) << "the synchronized range (red in the colour's high byte)";
    EXPECT_GT(cyan, 100) << "the search hit";
    int dark = 0;
    for (uint32_t y = 452; y < 480 && y < shot.height; ++y) {
      for (uint32_t x = 0; x < shot.width; ++x) {
        const uint32_t pixel = shot.At(x, y);
        // A pixel is dark when its channels add up to less than 384, an average below 128: black
        // gives 0 and counts, 0x808080 gives exactly 384 and does not.
        dark += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128;
      }
    }
    EXPECT_GT(dark, 20) << "the place's citation on the status line";
    // The strip behind the tool bar: the button face, and the shadow line
    // at its left edge beside the re-bar.
    const auto rgb = [](int32_t index) {
      // System colours carry red in the low byte while the image has it in the high byte, so the
      // outer bytes are swapped: 0x332211 becomes 0x112233.
      const uint32_t value = platform::GetSysColor(index);
      return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
    };
    // The area is one column of 30 rows, and 29 matches are expected because the last row is left
    // out by the line drawing.
    EXPECT_EQ(PixelsOf(shot, rgb(platform::kColorBtnShadow), 0, 0, 1, 30), 29)
        << "the line, its end point not drawn";
    EXPECT_EQ(PixelsOf(shot, rgb(platform::kColorBtnFace), 0, 30, 640, 34), 640 * 4)
        << "the gap above the browser";

    // The caret follows the reading: each unit the reader reaches.
    part.TextRangeReached(500, 540);
    int32_t anchor = 0;
    int32_t caret = 0;
    part.GetBrowserView()->GetSelection(anchor, caret);
    // Anchor and caret are equal, so the selection is collapsed, and it sits at the start of the
    // reached range, not at its end, 540.
    EXPECT_EQ(std::make_pair(anchor, caret), std::make_pair(500, 500));
    part.Dispose();
  }
  // The control goes once the part is gone, but while the host that holds its manager still
  // exists.
  statusLine->DestroyControl();
  host.reset();
}

// The verse at a position: the index's verse whose text holds it.
int32_t VerseStart(ure::IDocumentIndex& index, int32_t verse) {
  // Looks only in chapter 3. Gives the first match's text start, or -1 when the lookup fails or
  // finds nothing, which the caller's check for a position above 0 rejects.
  std::vector<ure::IDocumentIndex::CVerseInfo> found;
  if (!index.FindVersesByNumber(3, verse, found) || found.empty()) return -1;
  return found.front().GetTextStart();
}

// The window's shortcut for Read From Cursor, as the workbench window
// translates it: Ctrl+Shift+A runs the handler the active part registered
// under "ReadFromCursor" (the window's retarget action forwards to it).
researchbrowserplugin::editorfakes::CEditorHost* g_shortcutHost = nullptr;
// A hook procedure receives no user data, so it reaches the host and its own handle through these
// globals. The test sets both before sending keys.
platform::HookHandle g_shortcutHook{};

// Sees messages as the thread takes them from its queue, before they are dispatched. Acting only
// on removal keeps a message that is first peeked and then removed from running the handler twice.
platform::LResult ReadFromCursorShortcut(int32_t code, platform::WParam wParam,
                                         platform::LParam lParam) {
  auto* message = reinterpret_cast<platform::Message*>(lParam);
  if (code == platform::kHcAction && wParam == platform::kPmRemove && message != nullptr &&
      message->message == platform::kWmKeyDown && message->wParam == 'A' &&
      platform::GetKeyState(platform::kVkControl) < 0 &&
      platform::GetKeyState(platform::kVkShift) < 0 && g_shortcutHost != nullptr) {
    // Walks from the newest registration back, so the latest handler under the name wins. If that
    // one is disabled nothing runs, as the break keeps older ones from being tried.
    for (auto at = g_shortcutHost->bars->handlers.rbegin();
         at != g_shortcutHost->bars->handlers.rend(); ++at) {
      if (at->first != u"ReadFromCursor") continue;
      if (at->second->IsEnabled()) at->second->Run();
      break;
    }
    // Turns the key press into a null message, so the focused window does not also receive the A.
    // This happens whether or not a handler ran.
    message->message = 0;
  }
  return platform::CallNextHookEx(g_shortcutHook, code, wParam, lParam);
}

constexpr uint32_t kKeySymbolControl = 0xFFE3;
constexpr uint32_t kKeySymbolShift = 0xFFE1;
constexpr uint32_t kKeySymbolA = 0x61;

// Sends real key presses through the display and the message hook, then plays the speech engine's
// part by hand, item by item, and records where the caret stands after each.
TEST_F(AccessiblePartJohn, CtrlShiftAReadsFromTheCaretAndTheCaretFollowsTheReading) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  if (platform::KeyCodeOfKeySymbol(kKeySymbolA) == 0 ||
      platform::KeyCodeOfKeySymbol(kKeySymbolControl) == 0 ||
      platform::KeyCodeOfKeySymbol(kKeySymbolShift) == 0) {
    GTEST_SKIP() << "no key codes for Ctrl, Shift and A";
  }
  const sgutil::TMngPointer<appframework::IEditorInput> input = John();
  ASSERT_NE(input, nullptr);
  auto host = std::make_unique<researchbrowserplugin::editorfakes::CEditorHost>();
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 640, 480, true);
  {
    CAccessibleBrowserPart part([engine = engine] { return std::make_unique<CFakeVoice>(engine); });
    part.Init(host->Site(), input);
    part.CreatePartControl(&host->composite);
    part.Size(sggui::CSize(640, 480));
    const sgutil::TMngPointer<ure::IDocumentIndex> index = part.GetDocumentIndex();
    ASSERT_NE(index, nullptr);
    const int32_t verse2 = VerseStart(*index, 2);
    ASSERT_GT(verse2, 0);
    // The caret starts at verse 2 and not at the beginning, so a reading that ignored it would
    // show up in the first recorded position.
    part.GetBrowserView()->SetSelection(verse2, verse2, false, false);
    // Called for its wait until everything is painted; the image is not used.
    Shown(host->shell.GetHandle());
    platform::SetForegroundWindow(host->shell.GetHandle());
    part.SetFocus();
    // The keys go to whichever window has the focus, so none are sent until the browser's own
    // window holds it.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return platform::GetFocus() == part.GetBrowser()->GetHookedWindow(); }));
    // Emptied so that a request found after the shortcut can only come from the reading it
    // started.
    engine->requests.clear();

    g_shortcutHost = host.get();
    // Limited to the current thread, the one that pumps the messages in this test.
    g_shortcutHook = platform::SetWindowsHookEx(platform::kWhGetMessage, &ReadFromCursorShortcut, 0,
                                                platform::CurrentThreadId());
    const auto key = [](uint32_t symbol, bool down) {
      return platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(symbol), down);
    };
    // The first key press doubles as a probe for synthesized input. GTEST_SKIP returns from the
    // test, so the hook, the global and the part are cleaned up before it.
    if (!key(kKeySymbolControl, true)) {
      platform::UnhookWindowsHookEx(g_shortcutHook);
      g_shortcutHost = nullptr;
      part.Dispose();
      GTEST_SKIP() << "the display takes no synthesized keys";
    }
    key(kKeySymbolShift, true);
    // The hook checks the modifiers through GetKeyState, which changes only as the thread takes in
    // key messages, so both have to register before A is sent.
    const bool held = testsupport::PumpUntil([] {
      return platform::GetKeyState(platform::kVkControl) < 0 &&
             platform::GetKeyState(platform::kVkShift) < 0;
    });
    key(kKeySymbolA, true);
    key(kKeySymbolA, false);
    // Kept in a variable and asserted later, because a failing ASSERT returns at once and would
    // leave the modifiers pressed and the hook installed.
    const bool reading = held && testsupport::PumpUntil([&] { return part.IsReading(); });
    key(kKeySymbolShift, false);
    key(kKeySymbolControl, false);
    testsupport::PumpUntil([] {
      return platform::GetKeyState(platform::kVkControl) >= 0 &&
             platform::GetKeyState(platform::kVkShift) >= 0;
    });
    platform::UnhookWindowsHookEx(g_shortcutHook);
    g_shortcutHost = nullptr;
    ASSERT_TRUE(reading) << "Ctrl+Shift+A started no reading";
    ASSERT_FALSE(engine->requests.empty());

    // The voice speaks item after item; the caret stands at each one read,
    // moving on from verse 2.
    std::vector<int32_t> carets;
    // At most four items are played, fewer if the reading ends sooner. The stream number is taken
    // afresh on each round, and the caret is read only after the engine's queued events have been
    // handled.
    for (int item = 0; item < 4 && part.IsReading(); ++item) {
      engine->Start(engine->streams);
      engine->End(engine->streams);
      testsupport::PumpUntil([&] { return engine->events.empty(); });
      int32_t anchor = 0;
      int32_t caret = 0;
      part.GetBrowserView()->GetSelection(anchor, caret);
      carets.push_back(caret);
    }
    // Two positions are the least that can show movement.
    ASSERT_GE(carets.size(), 2u);
    EXPECT_GE(carets.front(), verse2);
    // Sorted order allows repeats, so positions 120, 120, 160 pass; the next check is what demands
    // real progress beyond verse 2.
    EXPECT_TRUE(std::is_sorted(carets.begin(), carets.end()));
    EXPECT_GT(carets.back(), verse2) << "the caret moved on with the reading";
    const platform::Image shot = Shown(host->shell.GetHandle());
    std::cout << testsupport::SaveSurface("accessible-browser-john-3-reading", shot) << "\n";
    std::cout << "carets:";
    for (const int32_t each : carets) std::cout << " " << each;
    std::cout << "\n";
    // The loop may stop after four items with the reading still going, so it is ended before the
    // part is disposed of.
    part.StopReading();
    part.Dispose();
  }
  host.reset();
}

}  // namespace
}  // namespace researchaccplugin
