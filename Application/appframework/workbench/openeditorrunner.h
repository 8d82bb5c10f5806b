#pragma once
// COpenEditorRunner: opens an editor later, on the user-interface thread.
// Callers wrap a new runner in a managed pointer and hand it to the
// display (CDisplay::RunLater); the editor opens when the runner runs. A
// runner whose page has closed meanwhile does nothing, and two runners for
// the same input open one editor when they match by input.
//
// GetActiveEditorInput and IsActiveEditorInput read the active editor of
// the active page of the workbench's active window; ToolBarCommandToIndex
// finds a button of a tool bar by its command. User-interface thread.

#include <cstdint>
#include <string>

#include "appframework/parts/iworkbenchpage.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"

namespace appframework::ext {

class COpenEditorRunner : public sgutil::CThread {
 public:
  // Activates the editor and finds an open one by its input.
  COpenEditorRunner(const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& editorId,
                    const sgutil::TMngPointer<IWorkbenchPage>& page);
  COpenEditorRunner(const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& editorId,
                    bool activate, int32_t matchFlags,
                    const sgutil::TMngPointer<IWorkbenchPage>& page);

  // Opens the editor. A failure to open is shown in an error box titled
  // "Fehler" (nobody who asked waits for the answer); nothing thrown
  // leaves. Always 0.
  uint32_t Run() override;

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  std::u16string m_editorId;
  sgutil::TMngPointer<IWorkbenchPage> m_page;
  bool m_activate;
  int32_t m_matchFlags;
};

// Shows what a runner threw in an error box titled "Fehler" over the
// active workbench window (without an owner when there is none). Only
// inside a catch block; nothing thrown leaves.
void ShowRunnerFailure();

// Empty when there is no active editor.
sgutil::TMngPointer<IEditorInput> GetActiveEditorInput();
// False when there is no active editor.
bool IsActiveEditorInput(IEditorInput* input);

}  // namespace appframework::ext

namespace appframework::ext::win32 {

// The index of the tool bar's first button with the command; false (index
// untouched) when no button has it or the window is no tool bar.
bool ToolBarCommandToIndex(platform::WindowHandle toolBar, uint32_t command, int32_t& index);

}  // namespace appframework::ext::win32
