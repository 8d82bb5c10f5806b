#include "researchbrowserplugin/win32/researchdocumentbrowsereditorfind.h"

#include "appframework/dialogs/messagebox.h"

namespace researchbrowserplugin {

namespace {

// The program's find dialog. The research layer's dialog with its history
// of searched texts is not part of the program yet: until it is, Find shows
// nothing and answers "cancelled", and no search is shared, so Find Next
// does nothing. This is the one place that shows it once it is there.
class CProgramFindDialog : public IEditorFindDialog {
 public:
  int32_t DoModal(const std::u16string&, int32_t, const fenk::CFENKString&, uint16_t,
                  platform::WindowHandle) override {
    return 2;
  }
  fenk::CFENKString GetSearchPattern() override { return {}; }
  fenk::CFENKString GetSearchText() override { return {}; }
  void ShowNothingFound(platform::WindowHandle parent, const std::u16string& message) override {
    // The caption is the program's: the title of the window the editor
    // sits in, up to the document it names.
    platform::WindowHandle root = parent;
    while (platform::GetParent(root) != platform::kNoWindow) root = platform::GetParent(root);
    std::u16string caption = platform::GetWindowText(root);
    if (const size_t dash = caption.rfind(u" - "); dash != std::u16string::npos) caption = caption.substr(dash + 3);
    appframework::OpenInformation(parent, caption, message);
  }
};

IEditorFindDialog* g_dialog = nullptr;

}  // namespace

IEditorFindDialog& GetEditorFindDialog() {
  static CProgramFindDialog program;
  return g_dialog != nullptr ? *g_dialog : program;
}

void SetEditorFindDialog(IEditorFindDialog* dialog) { g_dialog = dialog; }

}  // namespace researchbrowserplugin
