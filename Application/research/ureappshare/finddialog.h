#pragma once
// CFindDialog: the small modal dialog in which the user types the text to
// find in the document a research browser shows. It offers the texts found
// before in its history combo, newest on top, and leaves the accepted text
// in two process-wide values that the find commands read afterwards: the
// search pattern (the text as FENK text in the dialog's language) and the
// search text (as typed). The find history holds the last 12 texts, newest
// first and without duplicates; it lives as long as the process and is
// never stored. Cancelling changes nothing. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgctls/controls/dialog.h"

namespace sgctls {
class CSGHistoryCombo;
}

namespace ureappshare {

// The one template every caller passes, and its combo box.
inline constexpr char16_t kFindDialogTemplate[] = u"sg.ui.researchBrowserPlugin.findDialog";
inline constexpr int32_t kFindDialogCombo = 1146;
inline constexpr int32_t kFindDialogLabel = 1147;

class CFindDialog : public sgctls::controls::CDialog {
 public:
  static constexpr size_t kHistorySize = 12;
  // The longest text the combo box starts with, in UTF-16 units.
  static constexpr size_t kMaxInitialUnits = 255;

  // The initial text is FENK text of the language; only its first line is
  // offered. A template name other than kFindDialogTemplate, or a combo box
  // id the template does not have, gives a dialog that cannot be shown
  // (DoModal answers -1).
  CFindDialog(const std::u16string& templateName, int32_t comboId,
              const fenk::CFENKString& initialText, uint16_t language,
              platform::WindowHandle parent);
  ~CFindDialog() override;
  CFindDialog(const CFindDialog&) = delete;
  CFindDialog& operator=(const CFindDialog&) = delete;

  // Modal over the parent given: kIdOk when a text was accepted.
  intptr_t DoModal();

  static fenk::CFENKString GetSearchPattern();
  static std::u16string GetSearchText();
  // The find history, newest first.
  static std::vector<std::u16string> GetHistory();

  // The first line of a FENK text: cut before its first line-break code
  // (0xFB68, 0xFB93 or 0xFB72; one code earlier for a 0xFB72 after the
  // first position, which follows the code that ends its line).
  static fenk::CFENKString FirstLine(const fenk::CFENKString& text);
  // At most `units` UTF-16 units, never ending inside a surrogate pair.
  static std::u16string CutToUnits(const std::u16string& text, size_t units);
  // The history after accepting the text: an equal text moves to the
  // front; otherwise the oldest goes when the list is full.
  static void AddToHistory(std::vector<std::u16string>& history, const std::u16string& text);

  sgctls::CSGHistoryCombo* GetCombo() const { return m_combo.get(); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int32_t id, uint32_t code) override;

 private:
  struct SPrepared {
    sgctls::controls::SDialogTemplate dialogTemplate;
    platform::Rect comboRect{};
    bool valid = false;
  };
  static SPrepared Prepare(const std::u16string& templateName, int32_t comboId);
  CFindDialog(SPrepared prepared, int32_t comboId, const fenk::CFENKString& initialText,
              uint16_t language, platform::WindowHandle parent);
  void EnableAccept();

  int32_t m_comboId;
  fenk::CFENKString m_initialText;
  uint16_t m_language;
  platform::WindowHandle m_parent;
  platform::Rect m_comboRect;
  bool m_valid;
  std::unique_ptr<sgctls::CSGHistoryCombo> m_combo;
};

}  // namespace ureappshare
