/*
 * Drives the viewer with documents from a fake data set or a temporary folder and checks the shown
 * page, the pixels and the links its parent is sent. Render gives a picture at a chosen size at
 * once, while UpdateWindow and CaptureWindow show what the window itself has painted, which can
 * change only after messages are dispatched. The tests of the layout thread hold it or count its
 * drawings through one static hook, which has to be taken off again before the next test.
 */
#include "urectls/htmlviewer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stop_token>
#include <string_view>

#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "urectls/htmllayoutworker.h"
#include "urectls/mediaparameters.h"
#include "urectls/tests/documentfixtures.h"
#include "urectls/tests/picturefixtures.h"

namespace urectls {
namespace htmlviewer_test {

using tests::CFakeMultimediaData;

// The parent: the research links it is sent, copied as they arrive.
class Parent : public sgctls::controls::CControl {
 public:
  Parent() { CreateControl(0, platform::kWsPopup, {0, 0, 300, 300}, platform::kNoWindow, 0); }
  std::vector<std::u16string> links;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == kResearchLinkMessage) {
      // The string belongs to the sender and is read during the send; the copy is what the tests
      // compare later.
      links.push_back(*reinterpret_cast<const std::u16string*>(lParam));
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Gives what the command prints on standard output. The exit status is dropped and a pipe that
// cannot be opened gives an empty text, so a missing tool shows up as a failed search in the
// caller.
std::string RunText(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  return text;
}

// Shift 16 is red, 8 green and 0 blue: of 0x2050C0 they give 0x20, 0x50 and 0xC0.
uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

class HTMLViewerTest : public testing::Test {
 protected:
  HTMLViewerTest() {
    // An ASSERT cannot be used in a constructor, as it returns from the function, so a failed
    // creation is only recorded here and the test body still runs.
    EXPECT_TRUE(m_viewer.Create(platform::kWsVisible, m_parent.GetHandle(), 5506));
  }
  // Declared before the viewer: the parent's window must exist when the viewer is created in it,
  // and it is destroyed after the viewer.
  Parent m_parent;
  CHTMLViewer m_viewer;
};

TEST_F(HTMLViewerTest, AnEmbeddedPdfOpensAtItsNamedDestinationOrPage) {
  testenvironment::CTemporaryFolder folder;
  const std::string pdf = tests::TwoPagePdf();
  std::ofstream(folder.Native("two.pdf"), std::ios::binary) << pdf;
  // The writer's file as another reader sees it.
  const std::string dests = RunText("pdfinfo -dests '" + folder.Native("two.pdf").string() + "'");
  EXPECT_NE(dests.find("   2 [ Fit"), std::string::npos) << dests;
  EXPECT_NE(dests.find("\"d2\""), std::string::npos) << dests;

  CFakeMultimediaData data;
  data.items.push_back({1, 3, CHTMLViewer::kPdf, pdf, "", u""});
  // A known name wins over the page number, so "d2" with page=1 opens page 2. An unknown name or a
  // page that is no number falls back to page 1, and a page past the end becomes the last one, 99
  // giving 2.
  const struct {
    const char16_t* fragment;
    int32_t page;
  } rows[] = {{u"#nameddest=d2&page=1", 2},
              {u"#page=2", 2},
              {u"#page=1", 1},
              {u"#nameddest=none", 1},
              {u"#page=99", 2},
              {u"#page=x", 1},
              {u"", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(row.fragment));
    m_viewer.ShowMultimediaItem(&data, 0, row.fragment, 14);
    EXPECT_TRUE(m_viewer.HasContent());
    EXPECT_EQ(m_viewer.GetShownPage(), row.page);
  }
  m_viewer.ShowMultimediaItem(&data, 0, u"#nameddest=d2", 14);
  const platform::Image page2 = m_viewer.Render(200, 200);
  testsupport::SaveSurface("htmlviewer-pdf-page2", page2);
  // At 200 by 200 one pixel is one PDF unit. The red square covers 50 to 150 both ways, so (100,
  // 100) is its middle.
  EXPECT_EQ(page2.At(100, 100) & 0xFFFFFF, 0xFF0000u) << "page 2's red square";
  // PDF counts y from the bottom: page 1's blue square, 20 to 60 units up, would fill rows 140 to
  // 180 here, and (30, 170) lies in it.
  EXPECT_EQ(page2.At(30, 170) & 0xFFFFFF, 0xFFFFFFu) << "not page 1's blue one";

  // The same from the file, whose name needs escaping.
  std::ofstream(folder.Native("a#b %.pdf"), std::ios::binary) << pdf;
  // Left unescaped, the "#" in the name would end the path after "a" and begin the fragment.
  m_viewer.NavigateFile(
      DocumentFileUrl(platform::FromUtf8(folder.Native("a#b %.pdf").string()), false, 0, u"d2"),
      14);
  EXPECT_EQ(m_viewer.GetShownPage(), 2);
  m_viewer.ShowBlank();
  EXPECT_FALSE(m_viewer.HasContent());
  // Page numbers start at 1, so 0 stands for no page.
  EXPECT_EQ(m_viewer.GetShownPage(), 0);
}

// The dark pixels: the message's letters where the viewer shows no
// document (a PDF's background is a lighter grey).
size_t Ink(const platform::Image& image) {
  size_t ink = 0;
  for (const uint32_t pixel : image.pixels) {
    // All three channels must be dark: 0x404040 counts, while pure blue, 0x0000FF, does not.
    ink +=
        Channel(pixel, 0) < 0x60 && Channel(pixel, 8) < 0x60 && Channel(pixel, 16) < 0x60 ? 1 : 0;
  }
  return ink;
}

// A document that cannot be read shows the message; an item of no document
// kind, or none at all, shows white.
TEST_F(HTMLViewerTest, DamagedDocumentsShowTheMessageAndUnknownOnesNothing) {
  CFakeMultimediaData data;
  std::string pdf = tests::TwoPagePdf();
  // The first third of the bytes ends before the cross-reference table and the trailer, which
  // stand at the end of the file.
  data.items.push_back({1, 3, CHTMLViewer::kPdf, pdf.substr(0, pdf.size() / 3), "", u""});
  data.items.push_back({1, 3, CHTMLViewer::kSvg, "<svg", "", u""});
  data.items.push_back({1, 3, 3, "?", "", u""});
  // Runs one past the three items added, so that the last round asks for an item the data does not
  // have.
  for (uint32_t item = 0; item < 4; ++item) {
    SCOPED_TRACE(item);
    m_viewer.ShowMultimediaItem(&data, item, u"#page=1", 14);
    const platform::Image shown = m_viewer.Render(300, 40);
    if (item < 2) {
      testsupport::SaveSurface("htmlviewer-damaged-" + std::to_string(item), shown);
      EXPECT_GT(Ink(shown), 50u) << "the message";
    } else {
      EXPECT_EQ(Ink(shown), 0u);
    }
  }
}

// A page is drawn at the resolution that fits it into the window, however
// large its media box: below one dot per inch when it must, never cropped.
TEST_F(HTMLViewerTest, PdfPagesOfAnySizeAreScaledToFitNotCropped) {
  // The first page is 14400000 units, or 200000 inches, square. Fitted into 200 by 100 it becomes
  // a centred square of 100 pixels from x = 50 to 150, so 70 is in its red half and 130 in its
  // blue one. The second is scaled by 0.01 to a strip 200 wide and 10 high around row 50, with the
  // colours meeting at x = 100.
  const struct {
    const char* name;
    std::string pdf;
    uint32_t left, right, row;  // a red and a blue point of the shown page
  } rows[] = {
      {"a page of miles",
       tests::OnePagePdf(
           "0 0 14400000 14400000",
           "1 0 0 rg 0 0 7200000 14400000 re f 0 0 1 rg 7200000 0 7200000 14400000 re f\n"),
       70, 130, 50},
      {"a wide page",
       tests::OnePagePdf("0 0 20000 1000",
                         "1 0 0 rg 0 0 10000 1000 re f 0 0 1 rg 10000 0 10000 1000 re f\n"),
       80, 120, 50},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFakeMultimediaData data;
    data.items.push_back({1, 3, CHTMLViewer::kPdf, row.pdf, "", u""});
    m_viewer.ShowMultimediaItem(&data, 0, u"", 14);
    ASSERT_TRUE(m_viewer.HasContent());
    const platform::Image shown = m_viewer.Render(200, 100);
    testsupport::SaveSurface(std::string("htmlviewer-pdf-") + (row.left == 70 ? "huge" : "wide"),
                             shown);
    EXPECT_EQ(shown.At(row.left, row.row) & 0xFFFFFF, 0xFF0000u) << "the left half";
    EXPECT_EQ(shown.At(row.right, row.row) & 0xFFFFFF, 0x0000FFu) << "the right half, not cut off";
  }
}

// Pages and PDFs that once stopped or stalled the viewer (testing/fuzz/corpus/):
// each opens from disk and shows a page or the blank view.
TEST_F(HTMLViewerTest, DocumentsThatOnceStoppedTheViewerOpenFromDisk) {
  testenvironment::CTemporaryFolder copies;
  int opened = 0;
  for (const char* folder : {"htmlpage", "pdfpage", "svgpicture"}) {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SG_FUZZ_CORPUS) / folder)) {
      SCOPED_TRACE(entry.path().string());
      // Seeds of pages carry no extension; the viewer reads ".html" as HTML.
      const std::string name = entry.path().filename().string() +
                               (std::string_view(folder) == "htmlpage" ? ".html" : "");
      // Working on a copy lets the name gain an extension and leaves the corpus as it was.
      std::filesystem::copy_file(entry.path(), copies.Native(name));
      const std::u16string path = platform::FromUtf8(copies.Native(name).string());
      m_viewer.NavigateFile(DocumentFileUrl(path, false, 0, u""), u"", u"", 14);
      const platform::Image shown = m_viewer.Render(240, 160);
      testsupport::SaveSurface("htmlviewer-seed-" + entry.path().filename().string(), shown);
      // Only the size of the picture is checked, since a seed may show either a page or nothing;
      // the point is that opening and drawing it come to an end.
      EXPECT_EQ(shown.width, 240u);
      EXPECT_EQ(shown.pixels.size(), size_t(240) * 160);
      // Clears the view so that the next seed does not start with this one's document.
      m_viewer.ShowBlank();
      ++opened;
    }
  }
  // Without a lower bound, empty corpus folders would let the test pass having opened nothing.
  EXPECT_GE(opened, 10);
}

TEST_F(HTMLViewerTest, AnSvgItemShowsAsRsvgConvertDrawsIt) {
  testenvironment::CTemporaryFolder folder;
  const std::string svg = tests::CircleSvg();
  std::ofstream(folder.Native("circle.svg"), std::ios::binary) << svg;
  const std::string png = folder.Native("circle.png").string();
  // The reference is drawn at the picture's own 100 by 80, so that its pixels can be compared one
  // to one. An ASSERT, because everything below needs the file.
  ASSERT_EQ(std::system(("rsvg-convert -w 100 -h 80 -o '" + png + "' '" +
                         folder.Native("circle.svg").string() + "'")
                            .c_str()),
            0);
  cairo_surface_t* reference = cairo_image_surface_create_from_png(png.c_str());
  // Cairo answers a surface in an error state, not null, for a file it cannot read, so the status
  // has to be asked before the pixels are used.
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(reference), 100);

  CFakeMultimediaData data;
  data.items.push_back({1, 3, CHTMLViewer::kSvg, svg, "", u""});
  m_viewer.ShowMultimediaItem(&data, 0, u"#page=1", 14);
  ASSERT_TRUE(m_viewer.HasContent());
  const platform::Image shown = m_viewer.Render(100, 80);
  testsupport::SaveSurface("htmlviewer-svg", shown);
  const unsigned char* pixels = cairo_image_surface_get_data(reference);
  const int stride = cairo_image_surface_get_stride(reference);
  int differing = 0;
  for (uint32_t y = 0; y < 80; ++y) {
    for (uint32_t x = 0; x < 100; ++x) {
      // Rows are reached by the stride, which cairo may make longer than 4 bytes times the width.
      // Each pixel is a 32-bit word in native byte order, as the shifts of Channel expect.
      const uint32_t expected = *reinterpret_cast<const uint32_t*>(pixels + y * stride + x * 4);
      const uint32_t actual = shown.At(x, y);
      for (const int shift : {0, 8, 16}) {
        // A channel may be off by 8: 0x50 against 0x58 passes, against 0x59 it does not. The break
        // counts a pixel once however many channels differ; alpha is left out.
        if (std::abs(int(Channel(expected, shift)) - int(Channel(actual, shift))) > 8) {
          ++differing;
          break;
        }
      }
    }
  }
  cairo_surface_destroy(reference);
  EXPECT_EQ(differing, 0);
  // Two empty pictures would agree as well, so the circle's own fill is checked at its centre.
  EXPECT_EQ(shown.At(50, 40) & 0xFFFFFF, 0x2050C0u);
}

TEST_F(HTMLViewerTest, ResearchLinksAreSentInOrderAndNavigateNowhere) {
  CFakeMultimediaData data;
  data.items.push_back({1, 3, CHTMLViewer::kPdf, tests::TwoPagePdf(), "", u""});
  m_viewer.ShowMultimediaItem(&data, 0, u"#page=2", 14);
  m_viewer.Navigate(u"FENKRS:abc", 0);
  m_viewer.Navigate(u"fenkrs:second", 0);
  m_viewer.Navigate(u"FENKRS:", 0);
  // The prefix is taken in capitals or small letters, and the third link, with nothing behind the
  // prefix, is not sent.
  EXPECT_EQ(m_parent.links, (std::vector<std::u16string>{u"abc", u"second"}));
  EXPECT_EQ(m_viewer.GetLastResearchLink(), u"");
  EXPECT_EQ(m_viewer.GetShownPage(), 2) << "the page stays";
  // Sent, not posted: nothing of the viewer's waits in the queue.
  platform::Message message;
  EXPECT_FALSE(platform::PeekMessage(message, m_parent.GetHandle(), kResearchLinkMessage,
                                     kResearchLinkMessage, platform::kPmRemove));
}

TEST_F(HTMLViewerTest, AClickOnAResearchLinkInAPageIsSentAndTheViewerStays) {
  platform::MoveWindow(m_viewer.GetHandle(), 0, 0, 300, 200, true);
  CFakeMultimediaData data;
  data.items.push_back(
      {1, 3, CHTMLViewer::kHtmlText,
       "<html><body style=\"margin:0\"><a href=\"FENKRS:abc\" style=\"display:block;height:40px\">"
       "Research</a><p><a href=\"https://example.invalid/\">Web</a></p></body></html>",
       "", u""});
  m_viewer.ShowMultimediaItem(&data, 0, u"", 0);
  ASSERT_TRUE(m_viewer.HasPage());
  const platform::Image before = m_viewer.Render(300, 200);
  testsupport::SaveSurface("htmlviewer-page", before);
  // The body has no margin and the link is a block 40 pixels high, so (20, 10) falls inside it.
  platform::SendMessage(m_viewer.GetHandle(), platform::kWmLButtonDown, 0,
                        sgctls::controls::LParamFromPoint({20, 10}));
  platform::SendMessage(m_viewer.GetHandle(), platform::kWmLButtonUp, 0,
                        sgctls::controls::LParamFromPoint({20, 10}));
  EXPECT_EQ(m_parent.links, std::vector<std::u16string>{u"abc"});
  EXPECT_TRUE(m_viewer.HasPage()) << "navigates nowhere";
  // A web link in the page leads nowhere either.
  platform::SendMessage(m_viewer.GetHandle(), platform::kWmLButtonUp, 0,
                        sgctls::controls::LParamFromPoint({15, 70}));
  EXPECT_EQ(m_parent.links.size(), 1u);
  // Equal pixels show that neither click changed the page.
  EXPECT_EQ(m_viewer.Render(300, 200).pixels, before.pixels);
}

TEST_F(HTMLViewerTest, DocumentTextShowsAtOnceWithoutWaitingForAPage) {
  // Nothing is pumped: a message queued before the call is still there.
  platform::PostMessage(m_parent.GetHandle(), platform::kWmUser + 7, 0, 0);
  m_viewer.SetDocumentText(u"<html><body style=\"background:#00ff00\">Text</body></html>");
  EXPECT_TRUE(m_viewer.HasPage());
  EXPECT_EQ(m_viewer.Render(40, 30).At(35, 25) & 0xFFFFFF, 0x00FF00u);
  platform::Message message;
  EXPECT_TRUE(platform::PeekMessage(message, m_parent.GetHandle(), platform::kWmUser + 7,
                                    platform::kWmUser + 7, platform::kPmRemove));
}

TEST_F(HTMLViewerTest, AnMhtItemShowsItsPage) {
  // The body is quoted-printable: "=3D" has to be decoded to "=" before the style attribute, and
  // with it the background checked below, can be read.
  const std::string mht =
      "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/html\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\n<html><body "
      "style=3D\"background:#204080\">"
      "Page</body></html>\r\n--b--\r\n";
  CFakeMultimediaData data;
  data.items.push_back({1, 3, CHTMLViewer::kMht, mht, "", u""});
  data.items.push_back({1, 3, CHTMLViewer::kMht, "not mime", "", u""});
  m_viewer.ShowMultimediaItem(&data, 0, u"", 14);
  ASSERT_TRUE(m_viewer.HasPage());
  EXPECT_EQ(m_viewer.Render(100, 60).At(90, 50) & 0xFFFFFF, 0x204080u);
  // Shown after a good item, so this also checks that the earlier page does not stay behind when
  // the new one cannot be read.
  m_viewer.ShowMultimediaItem(&data, 1, u"", 14);
  EXPECT_FALSE(m_viewer.HasContent());
  EXPECT_FALSE(m_viewer.HasPage());
}

// Holds the layout thread with the page it is about to draw, until the test
// lets it go or the thread is stopped.
class CLayoutGate {
 public:
  // The hook keeps a pointer to this gate, so the gate must outlive any layout that can still call
  // it. It has to be in place before the document whose layout is to be held is given to the
  // viewer.
  CLayoutGate() {
    CHtmlLayoutWorker::SetBeforeDrawForTesting([this](std::stop_token stop) { Hold(stop); });
  }
  ~CLayoutGate() { CHtmlLayoutWorker::SetBeforeDrawForTesting(nullptr); }
  // Blocks the test's thread without a time limit. The condition looks at the flag, so a layout
  // that arrived before this call is not missed.
  void WaitUntilHeld() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_held; });
  }
  // The gate stays open from here on: later layouts pass through Hold without stopping. The lock
  // is released before the notification, so the woken thread need not wait for it.
  void Open() {
    {
      std::lock_guard lock(m_lock);
      m_open = true;
    }
    m_changed.notify_all();
  }
  bool WasStopped() {
    std::lock_guard lock(m_lock);
    return m_stopped;
  }

 private:
  // Runs on the layout thread, while the other methods are called from the test's.
  void Hold(std::stop_token stop) {
    std::unique_lock lock(m_lock);
    m_held = true;
    m_changed.notify_all();
    // The wait answers the condition's value when it ends, so false means that a stop was
    // requested with the gate still closed. A stop that comes once the gate is open does not count
    // as one.
    if (!m_changed.wait(lock, stop, [this] { return m_open; })) m_stopped = true;
  }
  std::mutex m_lock;
  // The plain condition variable has no wait that takes a stop token; this kind does.
  std::condition_variable_any m_changed;
  bool m_held = false;
  bool m_open = false;
  bool m_stopped = false;
};

// The link gives the tests something to click at the top, and the green fills the bottom right
// corner that PaintUntil looks at.
constexpr char16_t kGreenPageWithALink[] =
    u"<html><body style=\"margin:0;background:#00ff00\"><a href=\"FENKRS:abc\" "
    u"style=\"display:block;height:40px\">Research</a></body></html>";

// Handles the thread's messages until the window shows the colour at its
// bottom right corner.
void PaintUntil(platform::WindowHandle window, uint32_t color) {
  platform::Message message;
  // Paints and looks before waiting, so a window that already has the colour returns without
  // needing a message.
  for (;;) {
    platform::UpdateWindow(window);
    const platform::Image shown = platform::CaptureWindow(window);
    // In a window of 120 by 80 this is the point (100, 70), below the link's 40 rows. The mask
    // drops alpha.
    if ((shown.At(shown.width - 20, shown.height - 10) & 0xFFFFFF) == color) return;
    // Sleeps until a message comes, so the loop does not spin, but it has no time limit of its
    // own. A quit message or an error fails the assertion, which leaves only this function and not
    // the calling test.
    ASSERT_GT(platform::GetMessage(message, platform::kNoWindow, 0, 0), 0);
    platform::DispatchMessage(message);
  }
}

TEST_F(HTMLViewerTest, TheWindowPaintsAndAnswersWhileItsPageIsLaidOutElsewhere) {
  const platform::WindowHandle window = m_viewer.GetHandle();
  platform::MoveWindow(window, 0, 0, 120, 80, true);
  CLayoutGate gate;
  m_viewer.SetDocumentText(kGreenPageWithALink);
  platform::UpdateWindow(window);
  // From here until Open the page is certainly unfinished, so the checks between do not depend on
  // timing.
  gate.WaitUntilHeld();

  // The layout thread holds the page: the window paints white meanwhile,
  // and a click there follows nothing, without waiting.
  m_viewer.Invalidate();
  platform::UpdateWindow(window);
  EXPECT_EQ(platform::CaptureWindow(window).At(100, 70), 0xFFFFFFFFu);
  platform::SendMessage(window, platform::kWmLButtonUp, 0,
                        sgctls::controls::LParamFromPoint({20, 10}));
  EXPECT_TRUE(m_parent.links.empty());

  gate.Open();
  PaintUntil(window, 0x00FF00u);
  const platform::Image shown = platform::CaptureWindow(window);
  testsupport::SaveSurface("htmlviewer-laid-out-elsewhere", shown);
  // Both pictures are 120 by 80; a different size could lay the page out differently.
  EXPECT_EQ(shown.pixels, m_viewer.Render(120, 80).pixels) << "the same picture as drawn here";
  // The very click that was ignored above is followed now that the layout has arrived.
  platform::SendMessage(window, platform::kWmLButtonUp, 0,
                        sgctls::controls::LParamFromPoint({20, 10}));
  EXPECT_EQ(m_parent.links, std::vector<std::u16string>{u"abc"});
  // The layout went on because the gate opened, not because it was cancelled.
  EXPECT_FALSE(gate.WasStopped());
}

TEST_F(HTMLViewerTest, AWindowClosedOrGivenAnotherPageWhileItsPageIsLaidOutStopsThatLayout) {
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "closed" : "another page");
    // Declared before the viewer and so destroyed after it, which keeps the hook's pointer good
    // while this viewer can still have a layout running.
    CLayoutGate gate;
    // Each round takes its own viewer, since the first one destroys its window; the id differs
    // from that of the fixture's viewer under the same parent.
    CHTMLViewer viewer;
    ASSERT_TRUE(viewer.Create(platform::kWsVisible, m_parent.GetHandle(), 5507));
    const platform::WindowHandle window = viewer.GetHandle();
    platform::MoveWindow(window, 0, 0, 120, 80, true);
    viewer.SetDocumentText(kGreenPageWithALink);
    platform::UpdateWindow(window);
    gate.WaitUntilHeld();
    if (close) {
      // The gate never opens: closing does not wait for the layout, and
      // nothing of it arrives later.
      EXPECT_TRUE(platform::DestroyWindow(window));
      // The flag is set on the layout thread and read right after the window is destroyed, so by
      // then that thread must already have been told to stop and have left its wait.
      EXPECT_TRUE(gate.WasStopped());
      platform::Message message;
      // With no window given, the search covers the whole thread's queue, which is needed now that
      // the viewer's window is gone.
      EXPECT_FALSE(platform::PeekMessage(message, platform::kNoWindow, platform::kWmUser + 251,
                                         platform::kWmUser + 251, platform::kPmNoRemove));
    } else {
      // The first page's layout ends empty; the window shows the second.
      viewer.SetDocumentText(u"<html><body style=\"background:#0000ff\">Other</body></html>");
      // Lets the held layout go on and also lets the second page's layout straight through.
      gate.Open();
      // A green picture from the first page would not end this loop; only the second page's blue
      // does.
      PaintUntil(window, 0x0000FFu);
      EXPECT_EQ(platform::CaptureWindow(window).pixels, viewer.Render(120, 80).pixels);
    }
  }
}

// Documents that cost more than the renderers' budget (testing/fuzz/corpus/):
// the window goes on answering while each is drawn elsewhere, then shows
// the message, and paints again without drawing the document again;
// printing it gives nothing.
TEST_F(HTMLViewerTest, DocumentsOverTheBudgetShowTheMessageWhileTheWindowAnswers) {
  const auto seed = [](const char* path) {
    std::ifstream in(std::filesystem::path(SG_FUZZ_CORPUS) / path, std::ios::binary);
    // Reads the file byte for byte to its end; one that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  CFakeMultimediaData data;
  data.items.push_back({1, 3, CHTMLViewer::kPdf, seed("pdfpage/forms-drawn-tenfold.pdf"), "", u""});
  data.items.push_back({1, 3, CHTMLViewer::kSvg, seed("svgpicture/uses-tenfold.svg"), "", u""});
  data.items.push_back(
      {1, 3, CHTMLViewer::kHtmlText, seed("htmlpage/table-chains").substr(1), "", u""});
  // Atomic because the hook counts on the layout thread while the test resets and reads the number
  // on its own.
  std::atomic<int> draws = 0;
  CHtmlLayoutWorker::SetBeforeDrawForTesting([&draws](std::stop_token) { ++draws; });
  const platform::WindowHandle window = m_viewer.GetHandle();
  platform::MoveWindow(window, 0, 0, 300, 80, true);
  for (uint32_t item = 0; item < data.items.size(); ++item) {
    SCOPED_TRACE(item);
    // Counted anew for each document, so that the limit of one drawing below applies to each by
    // itself.
    draws = 0;
    m_viewer.ShowMultimediaItem(&data, item, u"", 14);
    // A message posted behind the paint is handled while the document is
    // drawn: the loop below handles the thread's messages in order.
    platform::PostMessage(m_parent.GetHandle(), platform::kWmUser + 9, 0, 0);
    platform::Image shown;
    platform::Message message;
    bool answered = false;
    for (;;) {
      platform::UpdateWindow(window);
      shown = platform::CaptureWindow(window);
      // The same measure as for damaged documents: more than 50 dark pixels are taken as the
      // message's letters, which the white window shown before it does not have.
      if (Ink(shown) > 50) break;
      ASSERT_GT(platform::GetMessage(message, platform::kNoWindow, 0, 0), 0);
      // Set only if the posted message is taken from the queue before the viewer's message has
      // been painted.
      if (message.message == platform::kWmUser + 9) answered = true;
      platform::DispatchMessage(message);
    }
    // The third document, the HTML page, is allowed to reach the message before the posted one is
    // handled.
    EXPECT_TRUE(answered || item == 2) << "the window answered before the drawing was given up";
    testsupport::SaveSurface("htmlviewer-over-budget-" + std::to_string(item), shown);
    m_viewer.Invalidate();
    platform::UpdateWindow(window);
    // The count below covers this second paint too, so it has to come from what the first one
    // left.
    EXPECT_EQ(platform::CaptureWindow(window).pixels, shown.pixels);
    EXPECT_LE(draws.load(), 1) << "a failed drawing is not tried again at the same size";
    EXPECT_EQ(m_viewer.RenderPrintPage(1, 300, 80), std::nullopt);
  }
  // The hook refers to the local counter, so it is removed before that goes out of scope.
  CHtmlLayoutWorker::SetBeforeDrawForTesting(nullptr);
}

}  // namespace htmlviewer_test
}  // namespace urectls
