/*
 * Opens editors from posted runners, reports what they throw, and answers small questions about
 * the active editor and tool bars. A runner carries its input, editor id and page from posting to
 * running, and tests the page again before it opens anything. ShowRunnerFailure sorts the
 * exception in flight by type, so that any runner's catch-all block can hand its failure over
 * without knowing what it was; the navigation history's runner uses it too.
 */
#include "appframework/workbench/openeditorrunner.h"

#include <exception>

#include "appframework/dialogs/messagebox.h"
#include "appframework/widgets/frameworkresourcebundle.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/windows/window.h"
#include "sgctls/sgtoolbar.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/utfconvert.h"

namespace appframework::ext {

COpenEditorRunner::COpenEditorRunner(const sgutil::TMngPointer<IEditorInput>& input,
                                     const std::u16string& editorId,
                                     const sgutil::TMngPointer<IWorkbenchPage>& page)
    : COpenEditorRunner(input, editorId, true, internal::CWorkbenchPage::kMatchInput, page) {}

COpenEditorRunner::COpenEditorRunner(const sgutil::TMngPointer<IEditorInput>& input,
                                     const std::u16string& editorId, bool activate,
                                     int32_t matchFlags,
                                     const sgutil::TMngPointer<IWorkbenchPage>& page)
    : sgutil::CThread(1),
      m_input(input),
      m_editorId(editorId),
      m_page(page),
      m_activate(activate),
      m_matchFlags(matchFlags) {}

uint32_t COpenEditorRunner::Run() {
  // An empty page pointer and a page of another class both give null here and end the run quietly.
  auto* page = dynamic_cast<internal::CWorkbenchPage*>(m_page.Get());
  // The page may have closed between posting and running.
  if (page == nullptr || page->IsClosed()) return 0;
  try {
    page->OpenEditor(m_input, m_editorId, m_activate, m_matchFlags);
  } catch (...) {
    ShowRunnerFailure();
  }
  return 0;
}

void ShowRunnerFailure() {
  std::u16string message;
  try {
    // Throws the caller's exception again to learn its type. Without an exception being handled,
    // this statement would end the program.
    throw;
  } catch (const sgutil::CException& failure) {
    message = failure.GetMessage();
  } catch (const std::exception& failure) {
    // The text of a standard exception is read as UTF-8.
    message = sgutil::Utf8ToUtf16(failure.what());
  } catch (...) {
    // A failure of no known kind is shown with the general text below.
  }
  // The box itself may fail (no display left at the end of a session);
  // the runner then ends quietly.
  try {
    // Also covers a known exception that carries no text, so that the box is not blank.
    if (message.empty()) message = internal::win32::FrameworkText(u"COMMAND_FAILED");
    OpenError(platform::kNoWindow, internal::win32::FrameworkText(u"ERROR_TITLE"), message);
  } catch (...) {
    // No box can be shown: the runner ends quietly.
  }
}

namespace {

// Walks from workbench to window to page to editor; the first empty step ends the walk with an
// empty result.
sgutil::TMngPointer<IEditorPart> RunnerActiveEditor() {
  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return {};
  const sgutil::TMngPointer<IWorkbenchWindow> window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr) return {};
  const sgutil::TMngPointer<IWorkbenchPage> page = window->GetActivePage();
  return page.Get() != nullptr ? page->GetActiveEditor() : sgutil::TMngPointer<IEditorPart>();
}

}  // namespace

sgutil::TMngPointer<IEditorInput> GetActiveEditorInput() {
  const sgutil::TMngPointer<IEditorPart> editor = RunnerActiveEditor();
  return editor.Get() != nullptr ? editor->GetEditorInput() : sgutil::TMngPointer<IEditorInput>();
}

// Compares by Equals, so a different object for the same input can match. Without an active editor
// the answer is false, even for a null input.
bool IsActiveEditorInput(IEditorInput* input) {
  const sgutil::TMngPointer<IEditorInput> active = GetActiveEditorInput();
  return active.Get() != nullptr && active->Equals(input);
}

}  // namespace appframework::ext

namespace appframework::ext::win32 {

bool ToolBarCommandToIndex(platform::WindowHandle toolBar, uint32_t command, int32_t& index) {
  if (command == 0 || !platform::IsWindow(toolBar)) return false;  // 0 marks separators
  // By message, so that any tool bar window answers, whoever made it.
  const auto count = platform::SendMessage(toolBar, sgctls::kTbButtonCount, 0, 0);
  for (platform::LResult i = 0; i < count; ++i) {
    sgctls::TbButton button;
    // A zero answer means that the button could not be read; the search stops there and leaves the
    // index untouched.
    if (platform::SendMessage(toolBar, sgctls::kTbGetButton, static_cast<platform::WParam>(i),
                              reinterpret_cast<platform::LParam>(&button)) == 0) {
      return false;
    }
    if (button.command == command) {
      // The position counts separators too: with a button, a separator and a button, the last one
      // has index 2.
      index = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace appframework::ext::win32
