#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"

#include "appframework/dialogs/messagebox.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "sgctls/controls/dialog.h"
#include "ureappshare/finddialog.h"

namespace researchbrowserplugin {

namespace {

// The program's find dialog: the research layer's dialog with the history
// of searched texts, whose accepted search all editors share.
class CProgramFindDialog : public IEditorFindDialog {
 public:
  int32_t DoModal(const std::u16string& dialogTemplate, int32_t comboBoxId,
                  const fenk::CFENKString& initial, uint16_t language,
                  platform::WindowHandle parent) override {
    ureappshare::CFindDialog dialog(dialogTemplate, comboBoxId, initial, language, parent);
    const intptr_t result = dialog.DoModal();
    if (result == sgctls::controls::kIdOk) m_language = language;
    return static_cast<int32_t>(result);
  }
  fenk::CFENKString GetSearchPattern() override {
    return ureappshare::CFindDialog::GetSearchPattern();
  }
  // The text as typed, in the language of the dialog that accepted it.
  fenk::CFENKString GetSearchText() override {
    return fenk::WStringToFENK(ureappshare::CFindDialog::GetSearchText(), m_language, 1);
  }
  void ShowNothingFound(platform::WindowHandle parent, const std::u16string& message) override {
    // The caption is the program's: the title of the window the editor
    // sits in, up to the document it names.
    platform::WindowHandle root = parent;
    while (platform::GetParent(root) != platform::kNoWindow) root = platform::GetParent(root);
    std::u16string caption = platform::GetWindowText(root);
    if (const size_t dash = caption.rfind(u" - "); dash != std::u16string::npos)
      caption = caption.substr(dash + 3);
    appframework::OpenInformation(parent, caption, message);
  }

 private:
  uint16_t m_language = 0;
};

IEditorFindDialog* g_dialog = nullptr;

}  // namespace

IEditorFindDialog& GetEditorFindDialog() {
  static CProgramFindDialog program;
  return g_dialog != nullptr ? *g_dialog : program;
}

void SetEditorFindDialog(IEditorFindDialog* dialog) { g_dialog = dialog; }

}  // namespace researchbrowserplugin
