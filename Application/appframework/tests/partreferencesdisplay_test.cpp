// An editor opened through its reference on a real display: its window
// shows inside the editor stack of the workbench window.

#include <gtest/gtest.h>

#include "appframework/layout/editorpane.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorreference.h"
#include "appframework/workbench/workbenchpage.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/screen.h"
#include "surfacecheck/surfacecheck.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

// Fills its pane with a warm colour.
class CColouredEditor : public CWorkbenchPart, public IEditorPart {
 public:
  // The colour's channels stand in the reverse order of a captured pixel: 0x0060A0E0 here is read
  // back from the image as 0xE0A060, the value the test expects.
  CColouredEditor() : m_window(0x0060A0E0) { SetPartName(u"Dokument"); }
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    m_site = site;
    m_input = input;
  }
  // The child starts at a provisional 10 by 10. Because the fill layout is set on the parent
  // first, Layout(true) can stretch the child over the whole pane. Without that last call the
  // pane's middle would not show the editor's colour.
  void CreatePartControl(ext::win32::CWin32Composite* parent) override {
    parent->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout()));
    m_window.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 10, 10},
                           parent->GetHWND(), 1);
    parent->Layout(true);
  }
  void SetFocus() override {}
  void Dispose() override { m_window.DestroyControl(); }
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override { return m_site; }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  CTestViewWindow m_window;
  sgutil::TMngPointer<IEditorSite> m_site;
  sgutil::TMngPointer<IEditorInput> m_input;
};

class CDisplayInput : public IEditorInput {
 public:
  // Equality is identity: two inputs that both answer "Dokument" still count as different
  // documents.
  bool Equals(IEditorInput* other) override { return other == this; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  bool Exists() override { return true; }
  std::u16string GetName() override { return u"Dokument"; }
  std::u16string GetToolTipText() override { return {}; }
};

constexpr char16_t kColouredEditor[] = u"t.editor.coloured";

class PartReferencesDisplayTest : public WorkbenchTest {};

TEST_F(PartReferencesDisplayTest, AnEditorOpenedThroughItsReferenceShowsInTheEditorStack) {
  testsupport::CTestDisplay display;
  // Having no named display skips the test, but a named display that fails to open is a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  // The registry is a process-wide instance and may already hold this id from an earlier run of
  // the test. An empty name means the id is still free, so the part is registered once.
  if (parts->GetName(kColouredEditor).empty()) {
    parts->RegisterPart(kColouredEditor, u"Dokument", u"",
                        ext::CWorkbenchPartExtensions::Instantiator(
                            new ext::TDynamicInstantiatorImpl<CColouredEditor, IWorkbenchPart>()));
  }

  CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor);
  const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  // The concrete page class is needed for GetCompositeWindow and GetEditorArea, which the test
  // uses to build the reference and find the stack.
  auto* page = dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get());
  ASSERT_NE(page, nullptr);
  // The reference is created directly, not by asking the page to open an editor. The test
  // therefore has to put the part into the stack itself and take it out again at the end.
  const auto reference = internal::CEditorReference::Create(
      page, page->GetCompositeWindow(), kColouredEditor, u"Dokument", {},
      sgutil::TMngPointer<IEditorInput>(new CDisplayInput()), u"");
  // The pane and its control are dereferenced further down without a check, so the test stops here
  // if no editor came into being.
  ASSERT_NE(reference->GetEditor(true).Get(), nullptr);
  const sgutil::TMngPointer<internal::CEditorStack> stack = page->GetEditorArea()->GetEditorStack();
  ASSERT_NE(stack.Get(), nullptr);
  stack->AddEditor(sgutil::TMngPointer<IPresentablePart>(reference->GetPresentablePart()));
  // The stack places its selected part when it is laid out.
  stack->SetBounds(stack->GetBounds());

  const platform::WindowHandle frame = window->GetShell()->GetHandle();
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(frame);
  ASSERT_GT(shown.width, 0u);
  testsupport::SaveSurface("appframework-editor-in-stack", shown);

  // The editor's colour is on the screen in the middle of its pane, and the
  // pane lies inside the editor stack.
  const platform::WindowHandle pane = reference->GetEditorPane()->GetExistingControl()->GetHWND();
  // Both rectangles are in screen coordinates, while the image begins at the frame's top left
  // corner, so the frame's origin is subtracted. A pane from 300 to 700 in a frame whose left edge
  // is at 100 gives x = 500 - 100 = 400.
  platform::Rect paneRect{};
  platform::GetWindowRect(pane, paneRect);
  platform::Rect frameRect{};
  platform::GetWindowRect(frame, frameRect);
  EXPECT_GT(paneRect.right - paneRect.left, 50);
  EXPECT_GT(paneRect.bottom - paneRect.top, 50);
  const uint32_t x = static_cast<uint32_t>((paneRect.left + paneRect.right) / 2 - frameRect.left);
  const uint32_t y = static_cast<uint32_t>((paneRect.top + paneRect.bottom) / 2 - frameRect.top);
  // These checks cover both sides: a middle left of or above the frame would be negative, and the
  // cast to unsigned turns it into a huge number that fails as well. At may only be asked for a
  // pixel inside the image.
  ASSERT_LT(x, shown.width);
  ASSERT_LT(y, shown.height);
  EXPECT_EQ(shown.At(x, y) & 0xFFFFFF, 0xE0A060u) << std::hex << shown.At(x, y);

  // Taken down in the reverse order of the setup: the stack gives up the part before the reference
  // releases the editor behind it.
  stack->RemoveEditor(sgutil::TMngPointer<IPresentablePart>(reference->GetPresentablePart()));
  reference->ReleaseEditor();
}

}  // namespace
}  // namespace appframework::workbenchtest
