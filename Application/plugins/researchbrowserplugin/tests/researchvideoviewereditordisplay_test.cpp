// A workbench on the test display with the document editor and the video
// editor: the video plays in its editor, the document editor's history
// buttons name the places they lead to, and Back from the video (its
// Backspace) returns to the document at the selection it was left with.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/tests/workbenchfixture.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchvideoviewereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/tests/testclip.h"
#include "researchbrowserplugin/tests/viewerfakes.h"
#include "sgctls/controls/control.h"
#include "sgctls/sgnoncommandupdatingtoolbar.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {
namespace {

// The application's texts of the plug-in's bundle for the history tips.
class CHistoryTexts : public appframework::ext::CResourceBundle {
 public:
  // The bundle name passed here must be the one the plug-in looks its texts up under, or the tips
  // would not come from this class.
  CHistoryTexts()
      : CResourceBundle(sgutil::TMngPointer<appframework::ext::CLocale>(
                            new appframework::ext::CLocale(1252, 0x0407)),
                        u"sg.ui.researchBrowserPlugin.resourceBundle") {}
  std::u16string LookupString(const std::u16string& key) override {
    // The tool bar puts the name of the place where %1 stands. Other keys get an empty string, so
    // a tip without a place has to come from elsewhere.
    if (key == u"GO_BACKWARD_TO") return u"Zur\u00FCck nach %1 (Alt+Pfeil links)";
    if (key == u"GO_FORWARD_TO") return u"Vorw\u00E4rts nach %1 (Alt+Pfeil rechts)";
    return {};
  }
};

// Runs a whole workbench, which lives in process-wide state along with the registered parts and
// the provider maker. The destructor clears the workbench and the maker, so that the next test in
// this process can begin anew; the registered editors stay.
class VideoEditorDisplay : public plugintest::PluginTest {
 protected:
  VideoEditorDisplay() : session(fenksystem::kTestSessionName) {
    appframework::workbenchtest::RegisterTestParts();
  }
  ~VideoEditorDisplay() override {
    // A skipped test never created a workbench, so there may be nothing to shut down.
    if (appframework::CPlatformUI::GetWorkbench().Get() != nullptr)
      appframework::CPlatformUI::Shutdown(advisor);
    appframework::CPlatformUI::ReleaseForNextTest();
    // Drops the maker and the provider it captured. This happens in the destructor's body, while
    // the session whose font map the provider's styles use is still alive.
    SetExtractProviderMaker({});
  }

  static void RegisterEditors() {
    // Either may be registered already by another test of this process.
    auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
    // An empty name means that the id is not registered yet.
    if (parts->GetName(kDocumentEditorId).empty()) {
      parts->RegisterPart(
          kDocumentEditorId, kDocumentEditorName, kPluginId,
          appframework::ext::CWorkbenchPartExtensions::Instantiator(
              new appframework::ext::TDynamicInstantiatorImpl<CResearchDocumentBrowserEditor,
                                                              appframework::IWorkbenchPart>()));
    }
    // Leaves the function, so a further editor must be registered above this line or it would be
    // skipped whenever the video editor is already known.
    if (!parts->GetName(kVideoEditorId).empty()) return;
    parts->RegisterPart(
        kVideoEditorId, kVideoEditorName, kPluginId,
        appframework::ext::CWorkbenchPartExtensions::Instantiator(
            new appframework::ext::TDynamicInstantiatorImpl<CResearchVideoViewerEditor,
                                                            appframework::IWorkbenchPart>()));
  }

  // The tip the tool bar gives for the button.
  static std::u16string Tip(sgctls::CSGToolBar* bar, uint32_t command) {
    // Asks as a tip window would, with a notification that wants the text for a command.
    // SendMessage returns after the tool bar has answered, so the request can live on the stack.
    sgctls::NmTtDispInfoW request;
    request.hdr.idFrom = command;
    request.hdr.code = sgctls::kTtnNeedTextW;
    platform::SendMessage(bar->GetHandle(), platform::kWmNotify, command,
                          reinterpret_cast<platform::LParam>(&request));
    return request.text != nullptr ? std::u16string(request.text) : u"<none>";
  }

  // Declared first and so destroyed last, after the advisor.
  printfixture::CPrintSession session;
  sgutil::TMngPointer<appframework::workbenchtest::CRecordingAdvisor> advisor{
      new appframework::workbenchtest::CRecordingAdvisor()};
};

TEST_F(VideoEditorDisplay, BackFromTheVideoReturnsToTheDocumentAtItsSelection) {
  testsupport::CTestDisplay display;
  // A machine without a named display skips the test; a display that is named but does not open is
  // a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  ASSERT_FALSE(viewerfakes::TestClipUrl().empty()) << "the media pipeline made no clip";
  RegisterEditors();
  appframework::ext::CResourceBundle::RegisterBundle(
      sgutil::TMngPointer<appframework::ext::CResourceBundle>(new CHistoryTexts()));

  std::vector<std::u16string> paragraphs;
  // Each paragraph has 55 characters of text besides its number, so 30 of them reach far beyond
  // the selection from 180 to 240 made below.
  for (int verse = 1; verse <= 30; ++verse) {
    paragraphs.push_back(
        editorfakes::Text({editorfakes::CFakeProvider::Number(verse),
                           u" In the beginning God created the heaven and the earth."}));
  }
  sgutil::TMngPointer<editorfakes::CFakeProvider> provider(new editorfakes::CFakeProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  // The maker ignores the site and the input and hands out this one provider, which is why the
  // document can be opened below with an empty extract input. It holds the provider by value, so
  // the provider lives until the fixture clears the maker.
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });
  sgutil::TMngPointer<viewerfakes::CObjects> objects(new viewerfakes::CObjects());
  // Item 0 of the set; its title becomes the editor's name and later the place named in the
  // forward tip.
  objects->Manager(u"vid").data->items.push_back(
      {2, 2, 3, editorfakes::Fenk(u"Sch\u00F6pfung"), viewerfakes::TestClipUrl(), ""});

  // Both editors stay open: the video does not take the document's place.
  appframework::CScopedPreferenceStore workbenchStore(
      sgutil::TMngPointer<appframework::IScopeContext>(new appframework::CInstanceScope()),
      u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
  // Set before the workbench is created. If the editor were reused, the document would be gone and
  // Back would have no open editor to return to.
  workbenchStore.SetValue(u"REUSE_OPEN_EDITORS", false);
  appframework::CPlatformUI::CreateWorkbench(appframework::CPlatformUI::GetDefaultDisplay(),
                                             advisor);
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
      appframework::CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(window->GetActivePage().Get());
  ASSERT_NE(page, nullptr);
  const platform::WindowHandle shell = window->GetShell()->GetHandle();
  // A fixed size gives both saved pictures the same measures.
  platform::MoveWindow(shell, 0, 0, 900, 640, true);

  // The document, a selection in it, its place marked.
  const auto opened = page->OpenEditor(sgutil::TMngPointer<appframework::IEditorInput>(
                                           new ureappframework::CExtractEditorInput({}, {}, false)),
                                       kDocumentEditorId, true);
  // The cast also proves that the registered id led to this class. The raw pointer stays valid
  // because "opened" holds the editor.
  auto* document = dynamic_cast<CResearchDocumentBrowserEditor*>(opened.Get());
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->GetToolBar(), nullptr) << "the history tool bar";
  // Selected before the place is marked, since these two positions are what Back must bring back.
  document->GetBrowserView()->SetSelection(180, 240, true, false);
  page->GetNavigationHistory().MarkLocation(document);

  // The video opens in its editor and plays; its place is marked.
  const auto played = page->OpenEditor(
      sgutil::TMngPointer<appframework::IEditorInput>(new ureappframework::CMultimediaEditorInput(
          objects.DynamicCast<ureapputil::IResearchObjectsProvider>(), u"Film", u"vid", 0, -1)),
      kVideoEditorId, true);
  auto* video = dynamic_cast<CResearchVideoViewerEditor*>(played.Get());
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->IsPlaying());
  EXPECT_EQ(page->GetActiveEditor().Get(), played.Get());
  // Pumps messages until the position has moved on, which shows that the video runs and does not
  // merely report that it plays.
  ASSERT_TRUE(
      testsupport::PumpUntil([&] { return video->GetVideoViewer()->GetPosition() >= 5'000'000; }));
  // Paused so that the picture stands still while the window is painted and read.
  video->PlayPause();
  platform::InvalidateRect(shell, nullptr, true);
  const platform::Image playing = testsupport::ReadDisplayedWindowWhenPainted(shell);
  std::cout << testsupport::SaveSurface("research-video-editor", playing) << "\n";
  // The test pattern's first bar, light grey, inside the video window.
  platform::Rect shellRect{};
  platform::GetWindowRect(shell, shellRect);
  platform::Rect videoRect{};
  platform::GetWindowRect(video->GetVideoViewer()->GetHandle(), videoRect);
  ASSERT_GT(videoRect.right - videoRect.left, 40);
  // The picture is relative to the shell while both rectangles are in screen coordinates, hence
  // the subtraction. The point lies 10 to the right of the video's left edge and a third of the
  // way down.
  const uint32_t shown = playing.At(static_cast<uint32_t>(videoRect.left - shellRect.left + 10),
                                    static_cast<uint32_t>(videoRect.top - shellRect.top +
                                                          (videoRect.bottom - videoRect.top) / 3));
  // Light grey is high in both the red and the blue byte. A black window fails both checks, and
  // the yellow or cyan bar beside it fails one.
  EXPECT_GT((shown >> 16) & 0xFF, 0x80u) << std::hex << shown;
  EXPECT_GT(shown & 0xFF, 0x80u) << std::hex << shown;

  // The document's buttons name the places of their own page.
  sgctls::CSGToolBar* bar = document->GetToolBar();
  // The video is the current place, so the button 32786 leads back to the document.
  EXPECT_EQ(Tip(bar, 32786), u"Zur\u00FCck nach " + document->GetTitle() + u" (Alt+Pfeil links)");
  // With no place ahead, the tip of 32785 is the plain text without "nach", which CHistoryTexts
  // does not supply.
  EXPECT_EQ(Tip(bar, 32785), u"Vorw\u00E4rts (Alt+Pfeil rechts)") << "the video is the last place";

  // Backspace in the video goes back: the document, at its selection.
  platform::SendMessage(video->GetVideoViewer()->GetHandle(), platform::kWmKeyDown,
                        sgctls::controls::kVkBack, 0);
  // The key was sent, not posted, so the history has already moved when this line runs.
  EXPECT_EQ(page->GetActiveEditor().Get(), opened.Get());
  // Neither value can be a right answer, so a GetSelection that filled in nothing would fail
  // below.
  int32_t anchor = -1;
  int32_t caret = -1;
  document->GetBrowserView()->GetSelection(anchor, caret);
  EXPECT_EQ(anchor, 180);
  EXPECT_EQ(caret, 240);
  // Going back has made the video the next place, and the forward button now names it by its
  // item's title.
  EXPECT_EQ(Tip(bar, 32785), u"Vorw\u00E4rts nach Sch\u00F6pfung (Alt+Pfeil rechts)");
  platform::InvalidateRect(shell, nullptr, true);
  const platform::Image back = testsupport::ReadDisplayedWindowWhenPainted(shell);
  std::cout << testsupport::SaveSurface("research-document-editor-back-from-video", back) << "\n";
  // The change of editor must not have altered the size of the shell.
  ASSERT_EQ(back.width, playing.width);
}

}  // namespace
}  // namespace researchbrowserplugin
