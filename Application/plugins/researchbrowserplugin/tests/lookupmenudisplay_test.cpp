// On a real display, over a sample library of King James verses and a
// topical reference work: Genesis opened in the document editor on a
// workbench page, a double click on "light", as the browser takes it,
// offers the topic LIGHT in the look-up menu shown by the main window, and
// choosing it opens the topic in a second document editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "appframework/nativewindow/win32shell.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/lookup/tests/topiclibrary.h"
#include "ureappframework/tests/workbencheditors.h"

namespace researchbrowserplugin::lookup_menu_display_test {
namespace {

namespace controls = sgctls::controls;
using namespace ureappframework;

// The menu as it waited for input; then its first entry is chosen.
std::string g_menuShot;
platform::Image g_menuPicture;
bool ShootAndChooseFirst(uint32_t, platform::WindowHandle window, uint32_t message,
                         platform::WParam, platform::LParam lParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle || g_menuShot.empty()) return false;
  g_menuPicture =
      testsupport::ReadDisplayedWindowWhenPainted(static_cast<platform::WindowHandle>(lParam));
  testsupport::SaveSurface(g_menuShot, g_menuPicture);
  g_menuShot.clear();
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkDown, 0);
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkReturn, 0);
  return false;
}

class LookupMenuDisplay : public plugintest::PluginTest, protected topiclibrary::CTopicLibrary {
 protected:
  LookupMenuDisplay() { RegisterDocumentEditor(); }
  // The library goes while the session is open.
  ~LookupMenuDisplay() override { CloseLibrary(); }
  static fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::WStringToFENK(text, 0, 0);
  }
  static std::vector<CResearchDocumentBrowserEditor*> Editors() {
    return workbencheditors::OpenEditorsOf<CResearchDocumentBrowserEditor>();
  }

  printfixture::CPrintSession m_session{fenksystem::kTestSessionName};
};

TEST_F(LookupMenuDisplay, ADoubleClickOnLightInGenesisOffersTheTopicWhichOpens) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  ASSERT_NE(m_objects->bible, nullptr);

  workbencheditors::CTestWorkbench workbench;
  appframework::ext::win32::CWin32Shell& mainWindow = *workbencheditors::ActiveShell();
  platform::MoveWindow(mainWindow.GetHandle(), 40, 40, 700, 300, true);
  CResearchDocumentBrowserEditor* genesis =
      workbencheditors::OpenEditorAs<CResearchDocumentBrowserEditor>(
          sgutil::TMngPointer<appframework::IEditorInput>(new CResearchDocumentReferenceEditorInput(
              m_objects, {0, 0, m_objects->worksId + 1, -1, -1})),
          kDocumentEditorId);
  ASSERT_NE(genesis, nullptr);
  CResearchDocumentBrowser& browser = *genesis->GetBrowser();
  // The main window, the frame of the editor, shows the menu.
  mainWindow.SetMessageHook(&ShootAndChooseFirst);
  std::cout << testsupport::SaveSurface(
                   "lookup-menu-genesis",
                   testsupport::ReadDisplayedWindowWhenPainted(mainWindow.GetHandle()))
            << "\n";

  // "light" of verse 3, double-clicked.
  const sgutil::TMngPointer<fenk::IDocument> book = browser.GetDocument();
  std::u16string text(book->GetTextLength() / 2, u'\0');
  book->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
  const size_t at = text.find(Codes(u"light:"));
  ASSERT_NE(at, std::u16string::npos);
  const sggui::CRect caret = browser.GetView()->GetCaretRect(static_cast<int32_t>(2 * at + 4));
  platform::Point point{caret.x + 1, caret.y + caret.height / 2};
  platform::ClientToScreen(browser.GetHookedWindow(), point);
  g_menuShot = "lookup-menu-offered";
  platform::SynthesizePointerMove(point.x, point.y);
  for (int click = 0; click < 2; ++click) {
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
  }
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Editors().size() == 2; }));
  mainWindow.SetMessageHook(nullptr);
  // The browser looked up the word it selected.
  int32_t selectionAnchor = 0;
  int32_t selectionCaret = 0;
  browser.GetView()->GetSelection(selectionAnchor, selectionCaret);
  EXPECT_EQ(std::min(selectionAnchor, selectionCaret), static_cast<int32_t>(2 * at));
  EXPECT_EQ(std::max(selectionAnchor, selectionCaret), static_cast<int32_t>(2 * (at + 5)));
  EXPECT_TRUE(g_menuShot.empty()) << "the menu was shown";
  ASSERT_GT(g_menuPicture.width, 0u);

  // The topic LIGHT, document 1 of the reference work.
  CResearchDocumentBrowserEditor* opened = Editors()[1];
  auto* input =
      dynamic_cast<CResearchDocumentReferenceEditorInput*>(opened->GetEditorInput().Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 1);
  EXPECT_EQ(input->GetDocumentReference().GetCollection(), m_objects->worksId);
  std::cout << testsupport::SaveSurface(
                   "lookup-menu-topic-opened",
                   testsupport::ReadDisplayedWindowWhenPainted(mainWindow.GetHandle()))
            << "\n";
}

}  // namespace
}  // namespace researchbrowserplugin::lookup_menu_display_test
