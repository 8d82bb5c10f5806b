// On the test display: a document without index in a bare research
// document browser is read aloud into text files, its selection and a
// range with a prelude. (The reading of a whole Bible chapter in the
// document editor is the research browser plug-in's test.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

namespace readingdisplay_test {

using namespace ureappframework;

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

// A document without index in a bare browser window: a reversed selection
// is turned around before it is read, and a range's prelude is read first.
TEST(ReadingDisplaySelection, AReversedSelectionIsTurnedAroundAndAPreludeReadFirst) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    map->SetFontInfo(9, variant, font);
  }
  const platform::WindowHandle frame =
      platform::CreateWindowEx(0, u"Static", u"Reading", platform::kWsPopup | platform::kWsVisible,
                               40, 40, 520, 220, platform::kNoWindow, 0, 0, nullptr);
  struct SFrame {
    platform::WindowHandle window;
    ~SFrame() { platform::DestroyWindow(window); }
  } frameGuard{frame};
  CResearchDocumentBrowser browser(false);
  ASSERT_TRUE(browser.Create(3, frame, {}, 10, false, platform::kWsVisible, 0,
                             sggui::CRect(0, 0, 520, 220), sggui::CRect(8, 6, 8, 6)));
  CResearchDocumentBrowser::SContent content;
  content.document.Reset(
      new printfixture::CTextDocument({u"First words here. Second words there. Third words."}));
  content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
      std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
  content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
      new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
  browser.SetContent(content);
  testsupport::ReadDisplayedWindowWhenPainted(frame);

  testenvironment::CTemporaryFolder folder;
  const CResearchDocumentBrowser::ReadingOptions options;
  // "Second words there." selected from its end back to its start.
  browser.GetView()->SetSelection(2 * 37, 2 * 18, true, false);
  browser.GetReader().SetOutputToTextFile(
      platform::FromUtf8(folder.Native("selection.txt").string()));
  browser.ReadSelection(options);
  browser.GetReader().CloseTextFile();
  int32_t anchor = 0;
  int32_t caret = 0;
  browser.GetView()->GetSelection(anchor, caret);
  EXPECT_EQ(std::make_pair(anchor, caret), std::make_pair(2 * 18, 2 * 37));
  const std::string selection = Words(ReadFile(folder.Native("selection.txt")));
  EXPECT_EQ(selection.find("First"), std::string::npos) << selection;
  EXPECT_EQ(selection.find("Third"), std::string::npos) << selection;
  EXPECT_NE(selection.find("Second words there."), std::string::npos) << selection;

  browser.GetReader().SetOutputToTextFile(platform::FromUtf8(folder.Native("range.txt").string()));
  browser.ReadRange(2 * 37, 2 * 50, u"The prelude", options);
  browser.GetReader().CloseTextFile();
  const std::string range = ReadFile(folder.Native("range.txt"));
  EXPECT_EQ(range.rfind("The prelude\r\n", 0), 0u) << range;
  EXPECT_NE(Words(range).find("Third words."), std::string::npos) << range;
}

}  // namespace readingdisplay_test
