// The progress dialog and the preference dialog as the X server shows them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "appframework/dialogs/messagebox.h"
#include "appframework/dialogs/preferencedialog.h"
#include "appframework/dialogs/progressmonitordialog.h"
#include "appframework/widgets/display.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "platform/processes/sync.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework {
namespace dialogs_display_test {

// Adapts a callable to the runnable type that RunLater takes. The display's message loop calls
// Run, so the step runs on the interface thread, where windows may be read and drawn.
class CScreenshotStep : public sgutil::CThread {
 public:
  explicit CScreenshotStep(std::function<void()> step) : CThread(1), m_step(std::move(step)) {}
  uint32_t Run() override {
    m_step();
    return 0;
  }

 private:
  std::function<void()> m_step;
};

// Adapts a callable to the job type of the progress dialog. The body gets the monitor by reference
// and uses it only during the call.
class CScreenshotJob : public IRunnableWithProgress {
 public:
  explicit CScreenshotJob(std::function<void(IProgressMonitor&)> body) : m_body(std::move(body)) {}
  void Run(const sgutil::TMngPointer<IProgressMonitor>& monitor) override { m_body(*monitor); }

 private:
  std::function<void(IProgressMonitor&)> m_body;
};

// The number of non-background pixels: a blank picture has none.
int CountDark(const platform::Image& picture) {
  // The three channels add up to 0 for black and 765 for white. With the limit at 200 a gray of
  // 0x42 counts (198) and one of 0x43 does not (201). The top byte of the pixel is left out.
  int dark = 0;
  for (const uint32_t pixel : picture.pixels) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (r + g + b < 200) ++dark;
  }
  return dark;
}

TEST(DialogsDisplayTest, TheProgressDialogMidRunShowsItsTaskBarAndCancel) {
  testsupport::CTestDisplay display;
  // Without a named display there is nothing to test on, so the test skips; a display that is
  // named but does not open is a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  // The system's own Static class needs no registration, which makes it a cheap parent for the
  // dialog.
  const platform::WindowHandle frame =
      platform::CreateWindowEx(0, u"Static", u"frame", platform::kWsPopup | platform::kWsVisible,
                               100, 100, 900, 600, platform::kNoWindow, 0, 0, nullptr);
  CProgressMonitorDialog dialog(frame);
  platform::Event taken(true);
  platform::Image picture;
  // The job blocks until the step below has run on the interface thread, so it needs a thread of
  // its own: on the thread that pumps the messages the wait would never end.
  dialog.Run(
      true, true,
      sgutil::TMngPointer<IRunnableWithProgress>(new CScreenshotJob([&](IProgressMonitor& monitor) {
        monitor.BeginTask(u"Reading the selection aloud...", 10);
        // Four of ten units leave the bar at 40 percent, neither empty nor full.
        for (int i = 0; i < 4; ++i) monitor.Worked(1);
        CDisplay::GetDefault()->RunLater(
            sgutil::TMngPointer<sgutil::CThread>(new CScreenshotStep([&] {
              // The job's calls to the monitor can still be queued here; flushing them first
              // brings the task's text and its four units into the picture.
              static_cast<CProgressMonitorImpl&>(*dialog.GetProgressMonitor()).FlushQueuedCalls();
              picture = testsupport::ReadDisplayedWindowWhenPainted(dialog.GetShell());
              testsupport::SaveSurface("progress-dialog-mid-run", picture);
              taken.Set();
            })));
        // Still running while the picture is taken.
        taken.Wait(platform::kInfinite);
      })));
  platform::DestroyWindow(frame);
  EXPECT_GT(picture.width, 200U);
  EXPECT_GT(CountDark(picture), 100);
}

// A page with one line of text.
class CLabelPage : public CPreferencePage {
 public:
  explicit CLabelPage(std::u16string title) : m_title(std::move(title)) {}
  bool IsValid() override { return true; }
  bool PerformOk() override { return true; }
  bool PerformCancel() override { return true; }
  void SetContainer(IPreferencePageContainer*) override {}
  std::u16string GetTitle() override { return m_title; }
  // The text names the page's title, so the picture tells which page is shown: for the node
  // "speech" it reads "Settings of Speech".
  void CreateControl(ext::win32::CWin32Composite& parent) override {
    m_label.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 200, 20},
                          parent.GetHWND(), 0, u"Settings of " + m_title);
  }

 private:
  std::u16string m_title;
  sgctls::controls::CStaticText m_label;
};

TEST(DialogsDisplayTest, ThePreferenceDialogShowsItsTreePageAndButtons) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  sgutil::TMngPointer<CPreferenceManager> manager(new CPreferenceManager);
  const auto node = [](const std::u16string& id, const std::u16string& title) {
    return sgutil::TMngPointer<IPreferenceNode>(
        new CPreferenceNode(id, sgutil::TMngPointer<IPreferencePage>(new CLabelPage(title))));
  };
  manager->AddToRoot(node(u"general", u"General"));
  manager->AddToRoot(node(u"reading", u"Reading"));
  // The node goes under "reading", which therefore has to be in the tree already.
  manager->AddTo(u"reading", node(u"speech", u"Speech"));
  CPreferenceDialog dialog(platform::kNoWindow, manager);
  // Chosen before the dialog has a window, so that it opens on the nested page and not on the
  // first root.
  dialog.SelectNode(u"speech");
  platform::Image picture;
  // DoModal returns only when the dialog closes, so the driver has to stand ready before the call.
  const testsupport::CWindowDriver driver(
      CPreferenceDialog::kTitle, [&](platform::WindowHandle window) {
        // Opens the branch of "reading", so that the nested row is in the picture too.
        dialog.GetTreeViewer()->ExpandAll();
        picture = testsupport::ReadDisplayedWindowWhenPainted(window);
        testsupport::SaveSurface("preference-dialog", picture);
        // The click ends the modal loop; without it DoModal would not return. Button 0 gives the
        // result 1 expected below.
        dialog.GetButton(0)->Click();
      });
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_GT(picture.width, 400U);
  EXPECT_GT(CountDark(picture), 100);
}

TEST(DialogsDisplayTest, AQuestionOverAMirroredParentReadsRightToLeft) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const platform::WindowHandle frame = platform::CreateWindowEx(
      platform::kWsExLayoutRtl, u"Static", u"frame", platform::kWsPopup | platform::kWsVisible, 100,
      100, 600, 400, platform::kNoWindow, 0, 0, nullptr);
  platform::Image picture;
  const testsupport::CWindowDriver driver(u"Question", [&](platform::WindowHandle box) {
    picture = testsupport::ReadDisplayedWindowWhenPainted(box);
    testsupport::SaveSurface("message-box-right-to-left", picture);
    // 0x0D is the Enter key, which picks the box's default button. It is posted, so the box's own
    // loop handles it after this callback, and OpenQuestion then answers true.
    platform::PostMessage(box, platform::kWmKeyDown, 0x0D, 0);
  });
  EXPECT_TRUE(OpenQuestion(frame, u"Question", u"Save the changes to the notes?"));
  platform::DestroyWindow(frame);
  EXPECT_GT(CountDark(picture), 100);
}

}  // namespace dialogs_display_test
}  // namespace appframework
