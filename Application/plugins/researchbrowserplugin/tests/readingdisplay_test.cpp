// On the test display: John 3 of the King James Version, built into a
// sample library from the installed module, is opened in the document
// editor on a workbench page and read by its browser into a text file with the default reading
// switches: one line per item, no verse numbers (the chapter's number is announced once, where the
// chapter starts), and the caret moves from verse to verse as the items
// are read (a screenshot is saved at the third verse).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/kjvlibrary.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/collections/library.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/indexeddocumentspeakableitemiterator.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/speakableitems.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace researchbrowserplugin::readingdisplay_test {

using namespace ureappframework;

constexpr uint32_t kJohn = 43;
constexpr uint32_t kChapter = 3;

// The research objects of the sample library: its Bible's documents and
// indexes by document number.
class CLibraryObjects : public content_fakes::CObjects {
 public:
  CLibraryObjects(const sgutil::TMngPointer<ure::CLibrary>& library,
                  const sgutil::TMngPointer<ure::IBiblePublication>& bible)
      : m_bible(bible) {
    this->library = library.DynamicCast<ure::ILibrary>();
    configuration->collections[1] = library.DynamicCast<ure::IPublicationCollection>();
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    return m_bible->GetDocumentIndex(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override {
    return m_bible->GetDocument(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return m_bible; }

 private:
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

// John 3 from the installed King James module; empty (with the reason)
// when the module or its exporter is missing.
std::vector<samplelibrary::SVerse> JohnThree(std::string& why) {
  std::string text;
  if (FILE* out = popen("mod2imp engKJV2006eb -s 2>/dev/null", "r")) {
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, out)) > 0;) text.append(block, n);
    if (pclose(out) != 0) text.clear();
  }
  std::vector<samplelibrary::SVerse> verses;
  if (!text.empty()) {
    std::istringstream in(text);
    samplelibrary::CExportedModuleReader reader(in);
    for (samplelibrary::SVerse verse; reader.Next(verse);) {
      if (verse.book == kJohn && verse.chapter == kChapter) verses.push_back(verse);
    }
  }
  if (verses.empty())
    why = "the King James module (sword-text-kjv) or its exporter (mod2imp) is missing";
  return verses;
}

// Passes the items on to the browser and notes where its caret went; at the
// third verse's item it saves the window as it shows.
class CCaretWatch : public accessibility::ISpeakableItemsListener {
 public:
  CCaretWatch(CResearchDocumentBrowser& browser, platform::WindowHandle frame, int32_t thirdVerse)
      : m_browser(browser), m_frame(frame), m_thirdVerse(thirdVerse) {}
  void SpeakableItemReached(int32_t start, int32_t end) override {
    m_browser.SpeakableItemReached(start, end);
    carets.push_back(m_browser.GetView()->GetSelectionCaret());
    if (start == m_thirdVerse && screenshot.empty()) {
      screenshot = testsupport::SaveSurface("reading-john-3-third-verse",
                                            testsupport::ReadDisplayedWindowWhenPainted(m_frame));
    }
  }
  void MoveCursorTo(int32_t position) override { m_browser.MoveCursorTo(position); }
  std::vector<int32_t> carets;
  std::string screenshot;

 private:
  CResearchDocumentBrowser& m_browser;
  platform::WindowHandle m_frame;
  int32_t m_thirdVerse;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a line without its speech markup.
std::string Words(const std::string& line) {
  std::string words;
  bool inTag = false;
  for (const char c : line) {
    if (c == '<') inTag = true;
    if (!inTag) words += c;
    if (c == '>') inTag = false;
  }
  return words;
}

class ReadingDisplay : public plugintest::PluginTest {
 protected:
  ReadingDisplay() {
    RegisterDocumentEditor();
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~ReadingDisplay() override {
    m_library.Reset();
    m_research.reset();
    fenk::internal::ForgetClueFiles();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }

  void BuildLibrary(std::vector<samplelibrary::SVerse> chapter) {
    samplelibrary::CVerseList verses(std::move(chapter));
    plugintest::PutKingJamesLibrary(*m_research, Session(), verses);
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    m_library->GetBiblePublication(m_bible, 0);
  }

  printfixture::CPrintSession m_session{fenksystem::kTestSessionName};
  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

TEST_F(ReadingDisplay, JohnThreeReadIntoATextFileMovesTheCaretFromVerseToVerse) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  std::string why;
  std::vector<samplelibrary::SVerse> chapter = JohnThree(why);
  if (chapter.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display.Open()) << display.GetName();
  const size_t verseCount = chapter.size();
  BuildLibrary(std::move(chapter));
  ASSERT_NE(m_bible, nullptr);
  sgutil::TMngPointer<CLibraryObjects> objects(new CLibraryObjects(m_library, m_bible));
  workbencheditors::CTestWorkbench workbench;
  const platform::WindowHandle mainWindow = workbencheditors::ActiveShell()->GetHandle();
  platform::MoveWindow(mainWindow, 40, 40, 720, 420, true);
  auto* editor = workbencheditors::OpenEditorAs<CResearchDocumentBrowserEditor>(
      sgutil::TMngPointer<appframework::IEditorInput>(new CResearchDocumentReferenceEditorInput(
          objects, ure::CDocumentTextReference(0, 0, 1, -1, -1))),
      kDocumentEditorId);
  ASSERT_NE(editor, nullptr);
  CResearchDocumentBrowser& browser = *editor->GetBrowser();
  const sgutil::TMngPointer<ure::IDocumentIndex> index = browser.GetIndex();
  ASSERT_NE(index, nullptr);
  // Where each verse begins.
  std::vector<int32_t> verseStarts;
  for (uint32_t verse = 1; verse <= verseCount; ++verse) {
    std::vector<ure::IDocumentIndex::CVerseInfo> found;
    ASSERT_TRUE(index->FindVersesByNumber(kChapter, static_cast<int32_t>(verse), found)) << verse;
    verseStarts.push_back(found.front().GetTextStart());
  }
  testsupport::ReadDisplayedWindowWhenPainted(mainWindow);

  // The default switches: all on but the verse numbers.
  const CResearchDocumentBrowser::ReadingOptions defaults(true, true, false, true, true, true,
                                                          true);
  testenvironment::CTemporaryFolder folder;
  const std::filesystem::path path = folder.Native("john3.txt");

  // Read from the caret at the chapter's start through the browser.
  browser.GetView()->SetSelection(0, 0, true, false);
  browser.GetReader().SetOutputToTextFile(platform::FromUtf8(path.string()));
  browser.ReadFromCursor(defaults);
  browser.GetReader().CloseTextFile();
  EXPECT_FALSE(browser.IsReading());
  std::vector<std::string> lines;
  {
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t from = 0, at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
      lines.push_back(text.substr(from, at - from));
    }
  }
  // One line per item: at least one for each verse, each verse a paragraph.
  const size_t itemCount = lines.size();
  EXPECT_GE(itemCount, verseCount);
  // The printed verse numbers are not read; the chapter's number, printed
  // at its first verse, is read once after the chapter's prelude.
  const std::string announced =
      platform::ToUtf8(accessibility::speakable::BundleText(u"ACCESSIBILITY_CHAPTER_PRELUDE")) +
      " " + std::to_string(kChapter) + " ";
  for (size_t l = 0; l < lines.size(); ++l) {
    std::string words = Words(lines[l]);
    if (l == 0 && words.find(announced) != std::string::npos)
      words.erase(words.find(announced), announced.size());
    EXPECT_EQ(words.find_first_of("0123456789"), std::string::npos) << lines[l];
  }
  EXPECT_NE(Words(lines.front()).find(announced + "There was a man of the Pharisees"),
            std::string::npos)
      << lines.front();

  // The same reading, watched item by item: the caret stands at each item's
  // start as it is read, verse after verse.
  browser.GetView()->SetSelection(0, 0, true, false);
  CCaretWatch watch(browser, mainWindow, verseStarts[2]);
  // The browser's own preprocessors for an English document.
  accessibility::CEnglishIndexedTextToSpeechPreprocessor ranges(true, true);
  accessibility::CEnglishTextToSpeechPreprocessor texts(false);
  browser.GetReader().SetOutputToTextFile(
      platform::FromUtf8(folder.Native("watched.txt").string()));
  browser.GetReader().Read(accessibility::CSpeakableItemsReader::IteratorPointer(
      new accessibility::CIndexedDocumentSpeakableItemIterator(
          browser.GetDocument().Get(), index, browser.GetModel()->GetTextLinkProvider(), objects, 0,
          browser.GetDocument()->GetTextLength(), 0, -1, -1, &ranges, &texts, defaults, &browser,
          &watch)));
  browser.GetReader().CloseTextFile();
  for (size_t verse = 0; verse < verseStarts.size(); ++verse) {
    EXPECT_NE(std::find(watch.carets.begin(), watch.carets.end(), verseStarts[verse]),
              watch.carets.end())
        << "verse " << verse + 1;
  }
  EXPECT_TRUE(std::is_sorted(watch.carets.begin(), watch.carets.end()));
  ASSERT_FALSE(watch.screenshot.empty());
  std::cout << watch.screenshot << "\n";
  EXPECT_EQ(ReadFile(folder.Native("watched.txt")), ReadFile(path));
}

}  // namespace researchbrowserplugin::readingdisplay_test
