// On the test display, over a small library made by the sample library's
// builder (Genesis 1:1-3 and John 1:1 and 1:5 of the King James Version,
// and a topic LIGHT that cites "Ge 1:3; Joh 1:5"): the reading windows show
// Genesis and the topic with its two links; a click on "Joh 1:5" opens
// John with the caret at verse 5 and the verse marked; a second click
// raises that window and opens no other; Ctrl+C and Ctrl+Shift+C put the
// selection and its captioned copy on the display's clipboard; closing the
// last window ends the reading. A place another instance published moves
// the window that shows its document (raised, the caret at the place, the
// place marked) or opens one.

#include "readingwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkunit/fenkunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "platform/utf.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/referencesource.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sggui/win32/win32dataflavor.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researchbrowsereditor.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/standinpage.h"
#include "ureappframework/synchronization/synchronizationtargetinput.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureappframework/win32/researchdocumentbrowser.h"
#include "ureformats/internal/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace {

constexpr char16_t kSessionName[] = u"ReadingWindowsTest";
constexpr uint32_t kKeySymbolControl = 0xFFE3;
constexpr uint32_t kKeySymbolShift = 0xFFE1;
constexpr uint32_t kKeySymbolC = 0x63;

// What the server shows of the window once it and its children painted.
// The focused window's caret is on the screen but not in the window's own
// picture, so the two are not waited on to agree.
platform::Image Shown(platform::WindowHandle window) {
  testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(window); });
  platform::SyncDisplay();
  return platform::ReadDisplayedWindow(window);
}

class ReadingWindows : public testing::Test {
 protected:
  ReadingWindows() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    m_codecs = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~ReadingWindows() override {
    m_configuration.Reset();
    m_research.reset();
    if (m_codecs) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }
  static std::u16string Codes(const std::u16string& text) {
    return fenk::ConvertWStringToFENK(Session(), text, 0, 0);
  }

  // The library in the session's research folder, and its configuration.
  bool OpenLibrary() {
    samplelibrary::CVerseList kjv(
        {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
         {1, "Genesis", 1, 2, "And the earth was without form, and void."},
         {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
         {43, "John", 1, 1, "In the beginning was the Word, and the Word was with God."},
         {43, "John", 1, 5, "And the light shineth in darkness; and the darkness comprehended it not."}});
    samplelibrary::CReferenceList topics({{"LIGHT", {"LIGHT"}, {{"LIGHT"}, {"Ge 1:3; Joh 1:5"}}}});
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::internal::GetLanguageSymbol(0);
    for (const auto& [name, bytes] : samplelibrary::LibraryFiles(
             {{"KJV", "King James Version", &kjv}}, context, {{"NAVE", "Topics", &topics}})) {
      m_research->Put("RESEARCH", name, bytes);
    }
    m_configuration = sgutil::TMngPointer<ure::IResearchConfiguration>(
        new ure::CResearchConfiguration(Session(), true, false));
    return m_configuration->Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()));
  }

  static std::u16string TextOf(ureappframework::CResearchBrowserEditor& editor) {
    const auto document = editor.GetBrowser().GetDocument();
    std::u16string text(document->GetTextLength() / 2, u'\0');
    document->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
    return text;
  }

  // A click on the text at the position, as the user's pointer makes it.
  static void ClickAt(ureappframework::CResearchBrowserEditor& editor, int32_t position) {
    ureappframework::CResearchDocumentBrowser& browser = editor.GetBrowser();
    const sggui::CRect caret = browser.GetView()->GetCaretRect(position);
    platform::Point point{caret.x + 3, caret.y + caret.height / 2};
    platform::ClientToScreen(browser.GetHookedWindow(), point);
    platform::SynthesizePointerMove(point.x, point.y);
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
    // Away again, so that no tooltip covers the text.
    platform::SynthesizePointerMove(0, 0);
  }

  // Holds the modifiers down until the program sees them held, as a
  // user's slower hands do, types the key, and lets all go once `done`
  // holds; false when it never does.
  static bool TypeChord(const std::vector<std::pair<uint32_t, int32_t>>& modifiers, uint32_t key,
                        const std::function<bool()>& done) {
    for (const auto& [symbol, virtualKey] : modifiers) {
      platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(symbol), true);
    }
    const bool held = testsupport::PumpUntil([&] {
      return std::all_of(modifiers.begin(), modifiers.end(),
                         [](const auto& each) { return platform::GetKeyState(each.second) < 0; });
    });
    platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(key), true);
    platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(key), false);
    const bool typed = held && testsupport::PumpUntil(done);
    for (auto at = modifiers.rbegin(); at != modifiers.rend(); ++at) {
      platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(at->first), false);
    }
    testsupport::PumpUntil([&] {
      return std::none_of(modifiers.begin(), modifiers.end(),
                          [](const auto& each) { return platform::GetKeyState(each.second) < 0; });
    });
    return typed;
  }

  static std::u16string UnicodeOnClipboard() {
    if (!platform::OpenClipboard(platform::kNoWindow)) return {};
    const auto data =
        platform::GetClipboardData(sggui::win32::GetClipboardFormat(sggui::win32::GetUnicodeTextFlavor()));
    platform::CloseClipboard();
    if (!data) return {};
    std::u16string text(data->size() / 2, u'\0');
    std::memcpy(text.data(), data->data(), text.size() * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::IResearchConfiguration> m_configuration;
};

TEST_F(ReadingWindows, ACitationOfTheTopicOpensTheBibleAtTheVerseOnceAndCopiesGoToTheClipboard) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  ASSERT_TRUE(OpenLibrary());
  bool ended = false;
  CReadingWindows windows(Session(), m_configuration, u"Test", [&ended] { ended = true; });
  ASSERT_TRUE(windows.OpenFirstDocuments(stdout, stderr));
  ASSERT_EQ(windows.GetWindowCount(), 2u);

  // Genesis, and the topic with its two citations as links. The topic goes
  // to the right, where no window that opens covers what is clicked on, so
  // that a click never depends on how soon the server restacks windows.
  ureappframework::CResearchBrowserEditor& genesis = windows.GetWindow(0);
  ureappframework::CResearchBrowserEditor& topic = windows.GetWindow(1);
  platform::MoveWindow(topic.GetFrame(), 1000, 40, 760, 520, true);
  EXPECT_NE(TextOf(genesis).find(Codes(u"In the beginning God created")), std::u16string::npos);
  const std::u16string topicText = TextOf(topic);
  const size_t genesisCitation = topicText.find(Codes(u"Ge 1:3"));
  const size_t johnCitation = topicText.find(Codes(u"Joh 1:5"));
  ASSERT_NE(johnCitation, std::u16string::npos);
  std::vector<fenk::CTextLink> links;
  topic.GetBrowser().GetModel()->GetTextLinkProvider()->GetLinksOverlappingRange(
      0, static_cast<uint32_t>(2 * topicText.size()), links);
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (const fenk::CTextLink& link : links) ranges.emplace_back(link.GetStart(), link.GetEnd());
  EXPECT_EQ(ranges, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {2 * genesisCitation, 2 * genesisCitation + 12},
                        {2 * johnCitation, 2 * johnCitation + 14}}));
  std::cout << testsupport::SaveSurface(
                   "reading-genesis", testsupport::ReadDisplayedWindowWhenPainted(genesis.GetFrame()))
            << "\n";

  // A click on "Joh 1:5" opens John with the caret at verse 5's start and
  // the verse marked.
  platform::SetForegroundWindow(topic.GetFrame());
  const platform::Image topicPicture = testsupport::ReadDisplayedWindowWhenPainted(topic.GetFrame());
  std::cout << testsupport::SaveSurface("reading-topic", topicPicture) << "\n";
  // The links are teal, the research browser's colour of a link not yet
  // followed: smoothed glyph edges blend it with the ground, so any pixel
  // of equal green and blue well above its red counts.
  const auto teal = std::count_if(topicPicture.pixels.begin(), topicPicture.pixels.end(), [](uint32_t pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return green - red >= 40 && std::abs(green - blue) <= 8;
  });
  EXPECT_GT(teal, 0);
  // The two clicks go to either end of the link, further apart than a
  // double-click may be: a fast machine clicks twice within its time.
  const auto firstClick = static_cast<int32_t>(2 * johnCitation + 2);
  const auto secondClick = static_cast<int32_t>(2 * johnCitation + 12);
  ASSERT_GT(topic.GetBrowser().GetView()->GetCaretRect(secondClick).x -
                topic.GetBrowser().GetView()->GetCaretRect(firstClick).x,
            8);
  ClickAt(topic, firstClick);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return windows.GetWindowCount() == 3; }));
  ureappframework::CResearchBrowserEditor& john = windows.GetWindow(2);
  auto* input = dynamic_cast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput*>(
      john.GetEditorInput().Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 1);
  const std::u16string johnText = TextOf(john);
  // The verse starts with its printed number, raised.
  const size_t verse5 = johnText.find(u"\xFB56" + Codes(u"5 And the light shineth"));
  ASSERT_NE(verse5, std::u16string::npos);
  const auto verse5End = static_cast<int32_t>(2 * johnText.find(u'\xFB68', verse5));
  int32_t anchor = -1;
  int32_t caret = -1;
  john.GetBrowser().GetView()->GetSelection(anchor, caret);
  EXPECT_EQ(caret, static_cast<int32_t>(2 * verse5));
  EXPECT_EQ(anchor, caret);
  ASSERT_EQ(input->GetAnnotationModel()->GetAnnotationCount(), 1u);
  const auto& mark = *input->GetAnnotationModel()->GetAnnotationsBegin()->second.second;
  EXPECT_EQ(mark.GetOffset(), static_cast<int32_t>(2 * verse5));
  EXPECT_GE(mark.GetOffset() + mark.GetLength(), verse5End);
  std::vector<fenk::CTextAdornment> marks;
  john.GetBrowser().GetModel()->GetTextAdornmentsInRange(static_cast<uint32_t>(2 * verse5), 2, marks);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].start, static_cast<uint32_t>(2 * verse5));
  EXPECT_EQ(marks[0].end, static_cast<uint32_t>(mark.GetOffset() + mark.GetLength()));
  std::cout << testsupport::SaveSurface(
                   "reading-john-opened", Shown(john.GetFrame()))
            << "\n";

  // A second click raises John's window; no further window opens.
  platform::SetForegroundWindow(topic.GetFrame());
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    return platform::GetForegroundWindow() == topic.GetFrame() &&
           testsupport::HasPaintedAll(topic.GetFrame());
  }));
  ClickAt(topic, secondClick);
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return platform::GetForegroundWindow() == john.GetFrame(); }));
  EXPECT_EQ(windows.GetWindowCount(), 3u);
  std::cout << testsupport::SaveSurface(
                   "reading-john-raised", Shown(john.GetFrame()))
            << "\n";

  // Ctrl+C copies the selection; Ctrl+Shift+C its captioned copy, the
  // verse as citation text with omission marks where the selection cuts it.
  const size_t words = johnText.find(Codes(u"light shineth"));
  const size_t wordsEnd = johnText.find(Codes(u"; and the darkness"));
  ASSERT_NE(wordsEnd, std::u16string::npos);
  john.GetBrowser().GetView()->SetSelection(static_cast<int32_t>(2 * words),
                                            static_cast<int32_t>(2 * wordsEnd), true, false);
  john.GetBrowser().GetCanvas()->SetFocus();
  const std::pair<uint32_t, int32_t> control{kKeySymbolControl, platform::kVkControl};
  const std::pair<uint32_t, int32_t> shift{kKeySymbolShift, platform::kVkShift};
  sggui::win32::ClearClipboard();
  std::u16string plain;
  ASSERT_TRUE(TypeChord({control}, kKeySymbolC, [&] {
    plain = UnicodeOnClipboard();
    return !plain.empty();
  }));
  EXPECT_EQ(plain.rfind(u"light shineth in darkness", 0), 0u) << platform::ToUtf8(plain);
  EXPECT_EQ(plain.find(u"comprehended"), std::u16string::npos) << platform::ToUtf8(plain);
  sggui::win32::ClearClipboard();
  std::u16string captioned;
  ASSERT_TRUE(TypeChord({control, shift}, kKeySymbolC, [&] {
    captioned = UnicodeOnClipboard();
    return !captioned.empty();
  }));
  EXPECT_EQ(captioned.rfind(u"...light shineth in darkness", 0), 0u) << platform::ToUtf8(captioned);

  // Closing the windows one by one; the last one ends the reading.
  for (const platform::WindowHandle frame : {genesis.GetFrame(), topic.GetFrame()}) {
    platform::PostMessage(frame, platform::kWmClose, 0, 0);
  }
  ASSERT_TRUE(testsupport::PumpUntil([&] { return windows.GetWindowCount() == 1; }));
  EXPECT_FALSE(ended);
  platform::PostMessage(windows.GetWindow(0).GetFrame(), platform::kWmClose, 0, 0);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return ended; }));
  EXPECT_EQ(windows.GetWindowCount(), 0u);
}

// A verse as another instance publishes it: no document ids, the book,
// chapter and verse.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> VerseEvent(int32_t book, int32_t chapter, int32_t verse) {
  const sgutil::TMngPointer<ureapputil::ISynchronizable> from(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(new ureapputil::CSynchronizationEvent(from));
  event->SetValue1(-1);
  event->SetValue6(book);
  event->SetChapter(chapter);
  event->SetVerse(verse);
  event->SetLastChapter(chapter);
  event->SetLastVerse(verse);
  event->SetLanguage(0);
  return event;
}

TEST_F(ReadingWindows, AnotherInstancesPlaceMovesTheWindowOfItsDocumentOrOpensOne) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  ASSERT_TRUE(OpenLibrary());
  EXPECT_EQ(GetReadingObjects(), nullptr);
  CReadingWindows windows(Session(), m_configuration, u"Test", [] {});
  ASSERT_TRUE(windows.OpenFirstDocuments(stdout, stderr));
  ASSERT_EQ(windows.GetWindowCount(), 2u);
  ASSERT_NE(GetReadingObjects(), nullptr);
  ureappframework::CResearchBrowserEditor& genesis = windows.GetWindow(0);
  ureappframework::CResearchBrowserEditor& topic = windows.GetWindow(1);
  const std::u16string genesisText = TextOf(genesis);

  // As the receiver opens a place: the input over the windows' research
  // objects, posted to the stand-in page.
  const auto publish = [](int32_t book, int32_t chapter, int32_t verse) {
    const auto input = ureappframework::BuildSynchronizationTargetInput(*VerseEvent(book, chapter, verse), true,
                                                                        true, GetReadingObjects());
    return input != nullptr && ureappframework::CStandInPage::GetInstance().PostOpenEditor(input, kReadingEditorId);
  };
  const auto caretOf = [](ureappframework::CResearchBrowserEditor& editor) {
    int32_t anchor = -1;
    int32_t caret = -1;
    editor.GetBrowser().GetView()->GetSelection(anchor, caret);
    return anchor == caret ? caret : -1;
  };
  // The synchronized marks shown, as (start, end).
  const auto marksOf = [](ureappframework::CResearchBrowserEditor& editor) {
    std::vector<fenk::CTextAdornment> adornments;
    editor.GetBrowser().GetModel()->GetTextAdornmentsInRange(
        0, static_cast<uint32_t>(editor.GetBrowser().GetDocument()->GetTextLength()), adornments);
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    for (const fenk::CTextAdornment& each : adornments) {
      if (each.colors.GetBackground().GetRed() == 255 && each.colors.GetBackground().GetGreen() == 255 &&
          each.colors.GetBackground().GetBlue() == 0) {
        marks.emplace_back(each.start, each.end);
      }
    }
    return marks;
  };

  struct SCase {
    const char* what;
    int32_t verse;
    const char16_t* text;
  };
  // A verse starts with its printed number, raised.
  const std::vector<SCase> cases = {{"Genesis 1:3 raises Genesis", 3, u"3 And God said"},
                                    {"then 1:2 moves the caret and the mark", 2, u"2 And the earth was"}};
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.what);
    platform::SetForegroundWindow(topic.GetFrame());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::GetForegroundWindow() == topic.GetFrame(); }));
    const size_t verse = genesisText.find(u"\xFB56" + Codes(row.text));
    ASSERT_NE(verse, std::u16string::npos);
    ASSERT_TRUE(publish(1, 1, row.verse));
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      return platform::GetForegroundWindow() == genesis.GetFrame() && caretOf(genesis) == static_cast<int32_t>(2 * verse);
    })) << caretOf(genesis);
    EXPECT_EQ(windows.GetWindowCount(), 2u);
    const auto marks = marksOf(genesis);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].first, 2 * verse);
    EXPECT_GT(marks[0].second, 2 * verse + 2 * std::u16string(row.text).size());
  }
  std::cout << testsupport::SaveSurface("reading-synchronized-genesis", Shown(genesis.GetFrame())) << "\n";

  // A place in a document no window shows opens a window there, marked.
  ASSERT_TRUE(publish(43, 1, 5));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return windows.GetWindowCount() == 3; }));
  ureappframework::CResearchBrowserEditor& john = windows.GetWindow(2);
  const size_t verse5 = TextOf(john).find(u"\xFB56" + Codes(u"5 And the light shineth"));
  ASSERT_NE(verse5, std::u16string::npos);
  EXPECT_EQ(caretOf(john), static_cast<int32_t>(2 * verse5));
  const auto marks = marksOf(john);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].first, 2 * verse5);
  std::cout << testsupport::SaveSurface("reading-synchronized-john", Shown(john.GetFrame())) << "\n";
}

}  // namespace
