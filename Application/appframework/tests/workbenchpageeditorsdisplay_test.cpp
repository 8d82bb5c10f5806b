// Editors on a real display: two editors opened in turn on the page (the
// second takes the first one's place), Back and Forward bring them back,
// and the page's layout survives closing the workbench and starting anew;
// with editors kept open, activating one brings it to the front.

#include <gtest/gtest.h>

#include "appframework/layout/editorpane.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorreference.h"
#include "appframework/parts/viewreference.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/workbench/workbenchpage.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "surfacecheck/surfacecheck.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

// Two inputs are the same when their colours are, whichever objects they are. The second test
// depends on this: it opens blue a second time with a new input object and expects the editor that
// is already open.
class CColourInput : public IEditorInput {
 public:
  explicit CColourInput(uint32_t colour) : colour(colour) {}
  // A null pointer or an input of another type makes the cast give null, so the answer is false
  // instead of a failure.
  bool Equals(IEditorInput* other) override {
    auto* same = dynamic_cast<CColourInput*>(other);
    return same != nullptr && same->colour == colour;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return u"Farbe"; }
  std::u16string GetToolTipText() override { return GetName(); }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  uint32_t colour;  // 0x00BBGGRR
};

// Fills its pane with the colour of its input.
class CColourEditor : public CWorkbenchPart, public IEditorPart {
 public:
  // Needs a CColourInput, since the colour is read straight from the cast. Only the window object
  // is made here; its native control waits for CreatePartControl, which has a parent to give it.
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
    m_window = std::make_unique<CTestViewWindow>(dynamic_cast<CColourInput*>(input.Get())->colour);
    SetPartName(u"Farbe");
  }
  // Must follow Init, which makes m_window. The control starts as a 10 by 10 child, and the fill
  // layout, run once the child exists, stretches it over the pane. Without that last Layout the
  // middle of the pane, where the tests read the colour, could show something else.
  void CreatePartControl(ext::win32::CWin32Composite* parent) override {
    parent->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout()));
    m_window->CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 10, 10},
                            parent->GetHWND(), 1);
    parent->Layout(true);
  }
  void SetFocus() override {}
  // Destroys the native control only; the window object stays with the editor until the editor
  // itself goes.
  void Dispose() override { m_window->DestroyControl(); }
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  // Init gave the site to the base class, which holds it under its general type, so the editor's
  // type is won back by a cast and no second pointer is kept.
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<IEditorSite>();
  }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  std::unique_ptr<CTestViewWindow> m_window;
  sgutil::TMngPointer<IEditorInput> m_input;
};

constexpr char16_t kColourEditor[] = u"t.editor.colour";
// Red is the low byte in this order: red F0, green A0, blue 40.
constexpr uint32_t kOrange = 0x0040A0F0;
constexpr uint32_t kBlue = 0x00F08030;

class WorkbenchPageEditorsDisplayTest : public WorkbenchTest {
 protected:
  // The registry is a single instance that outlives a test, and both tests call this. An empty
  // name is taken to mean that the id is still free, so the editor is registered once however many
  // tests run in the process.
  void RegisterColourEditor() {
    auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
    if (parts->GetName(kColourEditor).empty()) {
      parts->RegisterPart(kColourEditor, u"Farbe", u"",
                          ext::CWorkbenchPartExtensions::Instantiator(
                              new ext::TDynamicInstantiatorImpl<CColourEditor, IWorkbenchPart>()));
    }
  }
  sgutil::TMngPointer<IEditorPart> OpenColour(uint32_t colour) {
    return Page()->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CColourInput(colour)),
                              kColourEditor);
  }
  // Looked up anew on each call. After a shutdown and a new CreateWorkbench the page is another
  // object, so the result must not be kept across a restart.
  internal::CWorkbenchPage* Page() {
    return dynamic_cast<internal::CWorkbenchPage*>(
        CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetActivePage().Get());
  }
  // The frame on the screen, saved under the name; the colour in the middle
  // of the active editor's pane.
  uint32_t ShowAndSave(const std::string& name) {
    const platform::WindowHandle frame =
        CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetShell()->GetHandle();
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(frame);
    EXPECT_GT(shown.width, 0u);
    testsupport::SaveSurface(name, shown);
    const auto references = Page()->GetEditorReferences();
    // Without an editor there is no pane to sample. Zero matches neither test colour, so a
    // comparison with one of them still fails.
    if (references.empty()) return 0;
    // The first reference is only the fallback; the loop replaces it with the one whose editor is
    // the active one. This matters once two editors are open, as the list's order does not say
    // which is in front.
    auto* editor = dynamic_cast<internal::CEditorReference*>(references.front().Get());
    for (const auto& reference : references) {
      if (reference->GetEditor(false).Get() == Page()->GetActiveEditor().Get()) {
        editor = dynamic_cast<internal::CEditorReference*>(reference.Get());
      }
    }
    platform::Rect pane{};
    platform::GetWindowRect(editor->GetEditorPane()->GetExistingControl()->GetHWND(), pane);
    platform::Rect frameRect{};
    platform::GetWindowRect(frame, frameRect);
    // Both rectangles are in screen coordinates, while the image starts at the frame's corner, so
    // the frame's origin is taken off. A pane from 300 to 700 in a frame starting at 100 gives x =
    // 500 - 100 = 400.
    const auto x = static_cast<uint32_t>((pane.left + pane.right) / 2 - frameRect.left);
    const auto y = static_cast<uint32_t>((pane.top + pane.bottom) / 2 - frameRect.top);
    // A middle left of or above the frame turns into a huge unsigned number, so this one
    // comparison covers all four sides.
    if (x >= shown.width || y >= shown.height) return 0;
    // The top byte is dropped so that the value compares with OnScreen, which leaves that byte
    // zero.
    return shown.At(x, y) & 0xFFFFFF;
  }
  // Gives an empty rectangle when the view is not found or its pane is not in a stack. Two such
  // results are equal, so a caller comparing places must first check that the size is not zero.
  sggui::CRect StackOf(const std::u16string& viewId) {
    auto* reference =
        dynamic_cast<internal::CViewReference*>(Page()->FindViewReference(viewId).Get());
    if (reference == nullptr) return {};
    auto* stack = dynamic_cast<internal::CViewStack*>(reference->GetPane()->GetContainer());
    return stack != nullptr ? stack->GetBounds() : sggui::CRect{};
  }
};

// 0x00BBGGRR as the screen's 0xRRGGBB.
uint32_t OnScreen(uint32_t colour) {
  // Swaps the outer bytes and leaves green where it is: 0x0040A0F0 becomes 0xF0A040, and
  // 0x00F08030 becomes 0x3080F0.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

TEST_F(WorkbenchPageEditorsDisplayTest,
       EditorsComeBackThroughTheHistoryAndTheLayoutThroughARestart) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  RegisterColourEditor();
  advisor->saveAndRestore = true;
  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  Page()->ShowView(kBottomView);

  // Each editor is marked right after it is opened, which gives the history two places to move
  // between. The reference belongs to this page and must not be used after the window is closed
  // below.
  auto& history = Page()->GetNavigationHistory();
  const auto orange = Page()->OpenEditor(
      sgutil::TMngPointer<IEditorInput>(new CColourInput(kOrange)), kColourEditor);
  history.MarkLocation(orange.Get());
  const auto blue =
      Page()->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CColourInput(kBlue)), kColourEditor);
  history.MarkLocation(blue.Get());
  ASSERT_EQ(Page()->GetEditorReferences().size(), 1u);  // the orange one made way
  EXPECT_EQ(ShowAndSave("appframework-editors-second"), OnScreen(kBlue));

  // The orange editor is no longer among the page's references, so going back has to show it again
  // in the one place there is. The count stays at one because blue makes way in turn.
  history.Backward();
  ASSERT_EQ(Page()->GetEditorReferences().size(), 1u);
  EXPECT_EQ(ShowAndSave("appframework-editors-back"), OnScreen(kOrange));
  history.Forward();
  EXPECT_EQ(ShowAndSave("appframework-editors-forward"), OnScreen(kBlue));

  // Taken by value before the window closes, since the stacks themselves go with the page.
  const sggui::CRect left = StackOf(kLeftView);
  const sggui::CRect bottom = StackOf(kBottomView);
  // StackOf answers an empty rectangle for a missing view, and two of those would make the
  // comparison after the restart pass without proving anything.
  ASSERT_GT(left.width, 0);
  ASSERT_GT(bottom.height, 0);
  // Closing the window closes its page, which writes the state.
  platform::SendMessage(
      CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetShell()->GetHandle(),
      platform::kWmClose, 0, 0);
  CPlatformUI::Shutdown(advisor);
  // Read between the two workbenches, so what is found was written by the first one. The default
  // of 0 for the version makes a missing value fail too.
  IEclipsePreferences* saved = CInstanceScope().GetNode(u"WorkbenchPreferences");
  ASSERT_TRUE(saved->NodeExists(u"perspectives/perspective0"));
  EXPECT_FLOAT_EQ(saved->Node(u"perspectives/perspective0")->GetFloat(u"version", 0), 0.01f);

  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  // Called for the saved picture and for its wait until the frame is painted; the colour it
  // returns is not compared.
  ShowAndSave("appframework-editors-restored");
  EXPECT_EQ(StackOf(kLeftView), left);
  EXPECT_EQ(StackOf(kBottomView), bottom);
}

TEST_F(WorkbenchPageEditorsDisplayTest, ActivatingAnOpenEditorBringsItToTheFront) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  RegisterColourEditor();
  {
    // Every editor stays open.
    CScopedPreferenceStore store(sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                                 u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
    // Set before the workbench is created, so that it already holds when the first editor opens.
    // With reuse left on, blue would take orange's place, as in the test above, and the count of
    // two below would fail.
    store.SetValue(u"REUSE_OPEN_EDITORS", false);
  }
  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  const auto orange = OpenColour(kOrange);
  const auto blue = OpenColour(kBlue);
  ASSERT_EQ(Page()->GetEditorReferences().size(), 2u);
  EXPECT_EQ(ShowAndSave("appframework-editors-two-open"), OnScreen(kBlue));

  // Orange was opened first and lies behind blue. The active editor and the pixel are checked
  // separately, because a page could change the one without bringing the pane to the front.
  Page()->Activate(orange.Get());
  EXPECT_EQ(Page()->GetActiveEditor().Get(), orange.Get());
  EXPECT_EQ(ShowAndSave("appframework-editors-first-activated"), OnScreen(kOrange));
  // Opening an input that is open already shows its editor.
  EXPECT_EQ(OpenColour(kBlue).Get(), blue.Get());
  EXPECT_EQ(ShowAndSave("appframework-editors-second-found"), OnScreen(kBlue));
}

}  // namespace
}  // namespace appframework::workbenchtest
