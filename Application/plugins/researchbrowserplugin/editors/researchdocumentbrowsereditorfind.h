#pragma once
// Where the document editor meets the find dialog: the dialog it shows, the
// search that all find dialogs share (so that Find Next in one editor goes
// on with what was searched in another), and the notice that nothing was
// found. The editor reaches them only through here; tests put their own in
// place of the program's. User-interface thread only.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/window.h"

namespace researchbrowserplugin {

class IEditorFindDialog {
 public:
  virtual ~IEditorFindDialog() = default;
  // Shows the dialog of the template modally over the parent, its combo box
  // holding the initial text; 1 when the user asked to search (the shared
  // search then holds the text), anything else when cancelled.
  virtual int32_t DoModal(const std::u16string& dialogTemplate, int32_t comboBoxId,
                          const fenk::CFENKString& initial, uint16_t language,
                          platform::WindowHandle parent) = 0;
  // The search of the last text accepted in any find dialog; both empty
  // before the first.
  virtual fenk::CFENKString GetSearchPattern() = 0;
  virtual fenk::CFENKString GetSearchText() = 0;
  // Tells the user, over the parent, that the search found nothing.
  virtual void ShowNothingFound(platform::WindowHandle parent, const std::u16string& message) = 0;
};

// The dialog in use; never null.
IEditorFindDialog& GetEditorFindDialog();
// Not owned; null restores the program's.
void SetEditorFindDialog(IEditorFindDialog* dialog);

}  // namespace researchbrowserplugin
