// The document editor on a real display: a book in its browser, the
// status line of the main window below it showing the editor's texts.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/nativewindow/statuslinemanager.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "surfacecheck/surfacecheck.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;
using editorfakes::Fenk;

// Draws the document editor in a real window and judges it from pictures of that window. Each test
// installs a maker that hands the editor a fake provider over a made-up text, builds a host with a
// shell and a composite, and then runs the editor through Init, CreatePartControl, Size and
// Dispose. The maker has to be in place before Init. The pictures are reduced to counts of dark or
// yellow pixels, which are compared with coarse bounds. The editor lives in an inner block so that
// it is gone before the host it draws in. Without a named display the tests skip.
class DocumentEditorDisplay : public plugintest::PluginTest {
 protected:
  // The maker holds the test's provider and stays set until it is replaced, so it is emptied here.
  // A destructor also runs after a skip or a failed ASSERT, which a last line in the test body
  // would not.
  ~DocumentEditorDisplay() override { SetExtractProviderMaker({}); }
};

// Pixels of the part of the picture that are darker than a light grey.
int DarkPixels(const platform::Image& image, uint32_t top, uint32_t bottom) {
  // The three channels are summed, so the limit is 384: 0x7F7F7F gives 381 and counts, 0x808080
  // gives 384 and does not. Rows past the picture's height are left out rather than read.
  int dark = 0;
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      const uint32_t red = (pixel >> 16) & 0xFF;
      const uint32_t green = (pixel >> 8) & 0xFF;
      const uint32_t blue = pixel & 0xFF;
      if (red + green + blue < 3 * 128) ++dark;
    }
  }
  return dark;
}

TEST_F(DocumentEditorDisplay, ABookShowsInTheEditorWithItsPlaceInTheStatusLine) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);

  std::vector<std::u16string> paragraphs;
  for (int verse = 1; verse <= 40; ++verse) {
    paragraphs.push_back(editorfakes::Text(
        {CFakeProvider::Number(verse),
         u" Blessed is the man that walketh not in the counsel of the ungodly, nor "
         u"standeth in the way of sinners."}));
  }
  sgutil::TMngPointer<CFakeProvider> provider(new CFakeProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  // These two names come back, joined by a space, at the front of the status line message expected
  // below.
  provider->documentFirst = Fenk(u"Bible");
  provider->documentSecond = Fenk(u"Psalms");
  // The lambda copies the managed pointer, so the provider lives as long as the maker does. It
  // ignores the site, the input and the monitor.
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });

  auto host = std::make_unique<editorfakes::CEditorHost>();
  auto* statusLine = dynamic_cast<appframework::CStatusLineManager*>(host->bars->statusLine.Get());
  statusLine->CreateControl(host->shell.GetHandle());
  // The status line takes rows 450 to 479 and the composite rows 0 to 449, so each can be measured
  // in a band of its own.
  platform::MoveWindow(statusLine->GetControl()->GetHandle(), 0, 450, 640, 30, true);
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 640, 450, true);
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CExtractEditorInput({}, {}, false));
  {
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    editor.Size(sggui::CSize(640, 450));
    // Checked before any picture is taken: the message is set by creating and sizing the editor,
    // not by painting it.
    EXPECT_EQ(host->bars->Message(), u"Bible Psalms\t\tL0-0");

    const platform::Image shot =
        testsupport::ReadDisplayedWindowWhenPainted(host->shell.GetHandle());
    std::cout << testsupport::SaveSurface("research-document-editor", shot) << "\n";
    // The bounds below presume this width, so a picture of another size ends the test here.
    ASSERT_EQ(shot.width, 640u);
    // Both bands keep clear of row 450, where browser and status line meet, so that the edge
    // between them is not counted as text.
    const int text = DarkPixels(shot, 20, 430);
    const int status = DarkPixels(shot, 452, 480);
    std::cout << "dark pixels: text " << text << ", status line " << status << "\n";
    EXPECT_GT(text, 2000) << "the book's text";
    EXPECT_GT(status, 50) << "the status line's texts";
    editor.Dispose();
  }
  // The control is a child of the shell, so it goes before the host takes the shell down.
  statusLine->DestroyControl();
  host.reset();
}

// Pixels of the picture in the yellow the synchronization mark is given.
int YellowPixels(const platform::Image& image) {
  // White has red and green above 220 as well; it is the low blue that tells yellow from the
  // background.
  int yellow = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      if (((pixel >> 16) & 0xFF) > 220 && ((pixel >> 8) & 0xFF) > 220 && (pixel & 0xFF) < 60)
        ++yellow;
    }
  }
  return yellow;
}

TEST_F(DocumentEditorDisplay, ThePublishedPlaceIsMarkedOnceInTheText) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  // Full red and green with no blue, which is what YellowPixels counts. It is put before the
  // editor is created.
  Put(u"SyncTextBackgroundColorRGB", 0xFFFF00);

  // All paragraphs are alike, so a mark covers about the same area whichever of them it lies on.
  std::vector<std::u16string> paragraphs(20,
                                         u"And God said, Let there be light: and there was light.");
  sgutil::TMngPointer<CFakeProvider> provider(new CFakeProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });
  auto host = std::make_unique<editorfakes::CEditorHost>();
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CExtractEditorInput({}, {}, false));
  {
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    editor.Size(sggui::CSize(640, 480));
    const int before =
        YellowPixels(testsupport::ReadDisplayedWindowWhenPainted(host->shell.GetHandle()));

    // The second paragraph (55 codes a paragraph), then the fourth: the
    // first mark goes.
    editor.MarkSynchronizedRange(110, 218);
    const platform::Image first =
        testsupport::ReadDisplayedWindowWhenPainted(host->shell.GetHandle());
    // The range is in bytes, two to a code. The fourth paragraph starts at code 3 * 55 = 165, byte
    // 330, and its 54 visible codes take 108 bytes, which gives 438; the paragraph end stays
    // unmarked.
    editor.MarkSynchronizedRange(330, 438);
    const platform::Image second =
        testsupport::ReadDisplayedWindowWhenPainted(host->shell.GetHandle());
    std::cout << testsupport::SaveSurface("research-document-editor-synchronized", second) << "\n";
    std::cout << "yellow pixels: " << before << ", " << YellowPixels(first) << ", "
              << YellowPixels(second) << "\n";
    // With no yellow beforehand, the later counts measure the mark alone.
    EXPECT_EQ(before, 0);
    EXPECT_GT(YellowPixels(first), 2000) << "one line of text under the mark";
    // One mark at a time: the same amount of yellow, elsewhere.
    EXPECT_NEAR(YellowPixels(second), YellowPixels(first), YellowPixels(first) / 2);
    // The topmost yellow row of each picture, -1 until one is found. A second picture without a
    // mark leaves secondTop at -1 and fails the comparison below; a first one without a mark has
    // already failed the count above.
    int firstTop = -1;
    int secondTop = -1;
    for (uint32_t y = 0; y < first.height && (firstTop < 0 || secondTop < 0); ++y) {
      // Made anew for each row because it captures y by value. It stops at the first yellow pixel
      // of the row.
      const auto yellowAt = [y](const platform::Image& image) {
        for (uint32_t x = 0; x < image.width; ++x) {
          const uint32_t pixel = image.At(x, y);
          if (((pixel >> 16) & 0xFF) > 220 && ((pixel >> 8) & 0xFF) > 220 && (pixel & 0xFF) < 60)
            return true;
        }
        return false;
      };
      if (firstTop < 0 && yellowAt(first)) firstTop = static_cast<int>(y);
      if (secondTop < 0 && yellowAt(second)) secondTop = static_cast<int>(y);
    }
    EXPECT_GT(secondTop, firstTop) << "the mark moved down to the fourth paragraph";
    editor.Dispose();
  }
  host.reset();
}

}  // namespace
}  // namespace researchbrowserplugin
