/*
 * Runs the modal find dialog and keeps what the user last accepted in values shared by the whole
 * process. Construction prepares the template first and takes the combo box out of it, so that
 * OnInitDialog can create a history combo in its place and fill it. While the dialog is open,
 * OnCommand keeps the accept button in step with the combo's text. OnOK stores history, pattern
 * and text before it ends the dialog, and the static getters return copies of them. The shared
 * values have no lock, so one thread must do all of this.
 */
#include "ureappshare/finddialog.h"

#include <algorithm>

#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/historycombo.h"

namespace ureappshare {

namespace {

using sgctls::controls::EDialogItemKind;

// The find values live as long as the process.
struct SFindValues {
  std::vector<std::u16string> history;
  fenk::CFENKString pattern;
  std::u16string text;
};

// Made at the first use and shared by every dialog object, which is how a new dialog finds the
// texts of earlier ones.
SFindValues& Values() {
  static SFindValues values;
  return values;
}

constexpr char16_t kLineBreak = 0xFB68;
constexpr char16_t kParagraphBreak = 0xFB93;
constexpr char16_t kLineEnd = 0xFB72;
// The conversion options of the pattern: the text as the user typed it.
constexpr int32_t kPatternConversion = 2;

// The dialog of that name, its combo box included; an empty template for
// any other name.
sgctls::controls::SDialogTemplate FindTemplate(const std::u16string& name) {
  sgctls::controls::SDialogTemplate result;
  // An empty template has no combo box, so TakeCombo fails on it and the dialog is marked invalid.
  if (name != kFindDialogTemplate) return result;
  result.title = u"Suche";
  result.width = 330;
  result.height = 84;
  result.items = {
      {EDialogItemKind::kStaticText, kFindDialogLabel, {10, 14, 90, 32}, u"&Suche nach:"},
      {EDialogItemKind::kComboBox, kFindDialogCombo, {94, 10, 320, 34}, u""},
      {EDialogItemKind::kDefaultButton,
       sgctls::controls::kIdOk,
       {126, 48, 226, 74},
       u"&Weitersuchen"},
      {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {234, 48, 320, 74}, u"Abbrechen"},
  };
  return result;
}

// The template without the combo box, which the dialog makes itself as a
// history combo at its place; the place is kept. False without it.
bool TakeCombo(sgctls::controls::SDialogTemplate& dialogTemplate, int32_t comboId,
               platform::Rect& rect) {
  auto& items = dialogTemplate.items;
  const auto combo = std::find_if(
      items.begin(), items.end(), [comboId](const sgctls::controls::SDialogItem& item) {
        return item.kind == EDialogItemKind::kComboBox && item.id == comboId;
      });
  // Items and rectangle stay untouched here; the false answer ends up in m_valid.
  if (combo == items.end()) return false;
  // Copied before the erase, which invalidates the iterator.
  rect = combo->rect;
  items.erase(combo);
  return true;
}

}  // namespace

// Static, because it runs before the CDialog base exists: the base must be given the template
// already without its combo box.
CFindDialog::SPrepared CFindDialog::Prepare(const std::u16string& templateName, int32_t comboId) {
  SPrepared prepared;
  prepared.dialogTemplate = FindTemplate(templateName);
  prepared.valid = TakeCombo(prepared.dialogTemplate, comboId, prepared.comboRect);
  return prepared;
}

CFindDialog::CFindDialog(const std::u16string& templateName, int32_t comboId,
                         const fenk::CFENKString& initialText, uint16_t language,
                         platform::WindowHandle parent)
    : CFindDialog(Prepare(templateName, comboId), comboId, initialText, language, parent) {}

// The constructor that the public one delegates to, so that one Prepare result serves both the
// base and the members. Only the template is moved from; the rectangle and the flag are read
// afterwards.
CFindDialog::CFindDialog(SPrepared prepared, int32_t comboId, const fenk::CFENKString& initialText,
                         uint16_t language, platform::WindowHandle parent)
    : CDialog(std::move(prepared.dialogTemplate)),
      m_comboId(comboId),
      m_initialText(initialText),
      m_language(language),
      m_parent(parent),
      m_comboRect(prepared.comboRect),
      m_valid(prepared.valid) {}

CFindDialog::~CFindDialog() {
  // The combo goes before the dialog's window.
  if (m_combo != nullptr) m_combo->DestroyControl();
}

intptr_t CFindDialog::DoModal() {
  if (!m_valid) return -1;
  return CDialog::DoModal(m_parent);
}

fenk::CFENKString CFindDialog::GetSearchPattern() { return Values().pattern; }
std::u16string CFindDialog::GetSearchText() { return Values().text; }
std::vector<std::u16string> CFindDialog::GetHistory() { return Values().history; }

// For the codes A, B, X, 0xFB72 the loop stops at index 3 and keeps two codes, A and B. A 0xFB72
// in first place gives an empty text, and a text without any of the codes comes back whole.
fenk::CFENKString CFindDialog::FirstLine(const fenk::CFENKString& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t code = text[i];
    if (code == kLineBreak || code == kParagraphBreak) return fenk::CFENKString(text.substr(0, i));
    if (code == kLineEnd) return fenk::CFENKString(text.substr(0, i == 0 ? 0 : i - 1));
  }
  return text;
}

std::u16string CFindDialog::CutToUnits(const std::u16string& text, size_t units) {
  if (text.size() <= units) return text;
  size_t end = units;
  // Never half a surrogate pair.
  if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return text.substr(0, end);
}

// Accepting a when the list is c, b, a gives a, c, b. A new text on a full list of 12 first cuts
// it to 11, so the limit holds after the insert. The text must not refer to an element of the
// list, because the erase shifts the elements.
void CFindDialog::AddToHistory(std::vector<std::u16string>& history, const std::u16string& text) {
  const auto equal = std::find(history.begin(), history.end(), text);
  if (equal != history.end()) {
    history.erase(equal);
  } else if (history.size() >= kHistorySize) {
    history.resize(kHistorySize - 1);
  }
  history.insert(history.begin(), text);
}

bool CFindDialog::OnInitDialog() {
  m_combo =
      std::make_unique<sgctls::CSGHistoryCombo>(static_cast<int32_t>(kHistorySize), false, false);
  if (!m_combo->Create(platform::kWsChild | platform::kWsVisible | platform::kWsTabStop,
                       m_comboRect, GetHandle(), m_comboId)) {
    // Ends with the same -1 that DoModal answers for an invalid template.
    EndDialog(-1);
    return false;
  }
  // Oldest first, so that the newest ends on top.
  const std::vector<std::u16string>& history = Values().history;
  for (auto text = history.rbegin(); text != history.rend(); ++text) {
    if (!text->empty()) m_combo->AddEntry(*text);
  }
  if (m_initialText.empty()) {
    if (m_combo->GetCount() > 0) {
      m_combo->SetCurSel(0);
      std::u16string newest;
      m_combo->GetLBText(0, newest);
      m_combo->SetText(newest);
    }
  } else {
    // The line is cut before the conversion, because the break codes are FENK codes, and the
    // length after it, because the limit counts UTF-16 units.
    const std::u16string shown = fenk::FENKToUnicode(FirstLine(m_initialText), m_language, 0);
    m_combo->SetText(CutToUnits(shown, kMaxInitialUnits));
  }
  // Comes after the text is set, since the button's state is read from it.
  EnableAccept();
  platform::SetFocus(m_combo->GetHandle());
  // Selects the whole text, so that typing replaces the offered one.
  m_combo->SetEditSel(0, -1);
  // False tells the dialog manager that the focus was already set here; true would let it choose
  // the control.
  return false;
}

void CFindDialog::EnableAccept() {
  const platform::WindowHandle accept = GetDlgItem(sgctls::controls::kIdOk);
  if (accept != platform::kNoWindow)
    platform::EnableWindow(accept, m_combo != nullptr && !m_combo->GetText().empty());
}

bool CFindDialog::OnCommand(int32_t id, uint32_t code) {
  // Every notification of the combo stops here and does not reach the base class.
  if (id == m_comboId) {
    if (code == sgctls::controls::kCbnEditChange || code == sgctls::controls::kCbnSelChange)
      EnableAccept();
    // The combo's own commit: the dialog accepts through its button.
    return true;
  }
  return CDialog::OnCommand(id, code);
}

void CFindDialog::OnOK() {
  if (m_combo == nullptr) return;
  const std::u16string text = m_combo->GetText();
  // An empty text leaves the dialog open and the shared values as they were.
  if (text.empty()) return;
  m_combo->AddEntry(text);
  SFindValues& values = Values();
  // All three shared values are updated before EndDialog, so a caller finds them in agreement once
  // DoModal returns.
  AddToHistory(values.history, text);
  values.pattern = fenk::UnicodeToFENK(text, m_language, kPatternConversion);
  values.text = text;
  EndDialog(sgctls::controls::kIdOk);
}

}  // namespace ureappshare
