// The document editor on a real display: a book in its browser, the
// status line of the main window below it showing the editor's texts.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/win32/statuslinemanager.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/win32/researchdocumentbrowsereditor.h"
#include "surfacecheck/surfacecheck.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;
using editorfakes::Fenk;

class DocumentEditorDisplay : public plugintest::PluginTest {
 protected:
  // The maker set by the test holds a reference to its provider; replacing it with an empty one
  // here, even after a failed assertion, keeps it from reaching the next test.
  ~DocumentEditorDisplay() override { SetExtractProviderMaker({}); }
};

// Pixels of the part of the picture that are darker than a light grey.
int DarkPixels(const platform::Image& image, uint32_t top, uint32_t bottom) {
  int dark = 0;
  // The bottom row is exclusive and clipped to the picture, so a picture shorter than expected
  // gives a lower count instead of a read past its end.
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      const uint32_t red = (pixel >> 16) & 0xFF;
      const uint32_t green = (pixel >> 8) & 0xFF;
      const uint32_t blue = pixel & 0xFF;
      // Dark means a channel sum below 384: 0x7F7F7F sums to 381 and counts, 0x808080 sums to
      // exactly 384 and does not. The top byte is ignored.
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
        {CFakeProvider::Number(verse), u" Blessed is the man that walketh not in the counsel of the ungodly, nor "
                                       u"standeth in the way of sinners."}));
  }
  sgutil::TMngPointer<CFakeProvider> provider(new CFakeProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentFirst = Fenk(u"Bible");
  provider->documentSecond = Fenk(u"Psalms");
  // Must be set before Init, which makes the editor's content provider. The capture by value
  // shares ownership of the provider with the maker.
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });

  auto host = std::make_unique<editorfakes::CEditorHost>();
  auto* statusLine = dynamic_cast<appframework::CStatusLineManager*>(host->bars->statusLine.Get());
  statusLine->CreateControl(host->shell.GetHandle());
  // The status line takes rows 450 to 479 and the browser's parent rows 0 to 449; the pixel counts
  // below depend on this split.
  platform::MoveWindow(statusLine->GetControl()->GetHandle(), 0, 450, 640, 30, true);
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 640, 450, true);
  const sgutil::TMngPointer<appframework::IEditorInput> input(new ureappframework::CExtractEditorInput({}, {}, false));
  {
    // The inner block destroys the editor while the host, its site and the status line still
    // exist.
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    editor.Size(sggui::CSize(640, 450));
    // The two document texts are joined by a space, and two tabs set the location text apart from
    // them.
    EXPECT_EQ(host->bars->Message(), u"Bible Psalms\t\tL0-0");

    const platform::Image shot = testsupport::ReadDisplayedWindowWhenPainted(host->shell.GetHandle());
    std::cout << testsupport::SaveSurface("research-document-editor", shot) << "\n";
    ASSERT_EQ(shot.width, 640u);
    // Rows 20 to 429 lie within the browser's area and rows 452 to 479 within the status line, so
    // neither count takes in the rows next to the boundary at 450.
    const int text = DarkPixels(shot, 20, 430);
    const int status = DarkPixels(shot, 452, 480);
    std::cout << "dark pixels: text " << text << ", status line " << status << "\n";
    EXPECT_GT(text, 2000) << "the book's text";
    EXPECT_GT(status, 50) << "the status line's texts";
    editor.Dispose();
  }
  // The control goes before the shell it was created in, and before the reset, after which the raw
  // statusLine pointer must not be used.
  statusLine->DestroyControl();
  host.reset();
}

}  // namespace
}  // namespace researchbrowserplugin
