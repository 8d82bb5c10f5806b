/*
 * Runs the print dialog: a window built from a template copies a CCustomPrintDialog's members into
 * its controls and, on OK, back again. DoModal makes the CWindow; its OnInitDialog fills the
 * controls, OnCommand enables the edits that depend on another choice, and OnOK checks the input.
 * The window writes to its owner only in OnOK and after the checks, so a cancel or a refusal
 * changes nothing. OfferSelection and SetPageLimits set starting values and take effect only
 * before DoModal.
 */
#include "sgappshare/printdialog.h"

#include <algorithm>
#include <string>

#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedtexts.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgappshare {
namespace {

namespace controls = sgctls::controls;

// Four digits, as many as the number edits accept; the cap also makes a typed copy count fit the
// int16_t that OnOK passes to the CDevMode.
constexpr int32_t kLargestNumber = 9999;

// The digits of an edit as a number; -1 when there are none.
int32_t NumberOf(const std::u16string& text) {
  // Starting at -1 tells empty text from a typed 0: OnOK takes an empty To as the end of the
  // document but refuses 0.
  int32_t value = -1;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') continue;
    // Capping at each digit keeps the product below 100000, so it cannot overflow: 12345 goes 1,
    // 12, 123, 1234, 9999.
    value = std::min((value < 0 ? 0 : value) * 10 + (unit - u'0'), kLargestNumber);
  }
  return value;
}

std::u16string FormatNumber(int32_t value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

// Rectangles are left, top, right, bottom within the 360 by 230 window. Edits and the printer list
// start empty and are filled by OnInitDialog.
controls::SDialogTemplate PrintTemplate() {
  using K = controls::EDialogItemKind;
  using D = CCustomPrintDialog;
  controls::SDialogTemplate result;
  result.title = SharedText(kTextPrint);
  result.width = 360;
  result.height = 230;
  result.items = {
      {K::kStaticText, 1093, {10, 12, 70, 30}, SharedText(kTextPrinter)},
      {K::kComboBox, D::kPrinterCombo, {74, 10, 350, 32}, u""},
      {K::kStaticText, 1075, {10, 44, 170, 62}, SharedText(kTextPrintRange)},
      {K::kRadioButton, D::kAllRadio, {14, 66, 170, 84}, SharedText(kTextAll)},
      {K::kRadioButton, D::kSelectionRadio, {14, 88, 170, 106}, SharedText(kTextSelection)},
      {K::kRadioButton, D::kPagesRadio, {14, 110, 80, 128}, SharedText(kTextPages)},
      {K::kStaticText, 1089, {30, 134, 62, 152}, SharedText(kTextFrom)},
      {K::kEdit, D::kFromEdit, {64, 132, 104, 154}, u""},
      {K::kStaticText, 1090, {110, 134, 130, 152}, SharedText(kTextTo)},
      {K::kEdit, D::kToEdit, {132, 132, 172, 154}, u""},
      {K::kStaticText, 1092, {190, 44, 350, 62}, SharedText(kTextCopies)},
      {K::kStaticText, 1091, {194, 68, 300, 86}, SharedText(kTextNumberOfCopies)},
      {K::kEdit, D::kCopiesEdit, {302, 66, 346, 88}, u""},
      {K::kCheckBox, D::kCollateCheck, {194, 96, 346, 114}, SharedText(kTextCollate)},
      {K::kStaticText, 1161, {10, 194, 40, 212}, SharedText(kTextFile)},
      {K::kEdit, D::kFileEdit, {44, 192, 180, 214}, u""},
      {K::kDefaultButton, controls::kIdOk, {190, 190, 266, 216}, SharedText(kTextOk)},
      {K::kButton, controls::kIdCancel, {274, 190, 350, 216}, SharedText(kTextCancel)},
  };
  return result;
}

// Backspace arrives as a character too, so without it here the number edits would lose that key.
bool AcceptsDigit(char16_t unit) { return (unit >= u'0' && unit <= u'9') || unit == u'\b'; }

}  // namespace

class CCustomPrintDialog::CWindow : public controls::CDialog {
 public:
  explicit CWindow(CCustomPrintDialog& owner) : CDialog(PrintTemplate()), m_owner(owner) {}

 protected:
  bool OnInitDialog() override {
    auto& printers = Item<controls::CComboBox>(kPrinterCombo);
    m_printers = m_owner.ListPrinters();
    const std::string chosen = m_owner.m_devMode.GetPrinterName();
    // The first queue is the fallback until a name equals the stored one; with no queues, -1
    // leaves nothing selected.
    int32_t selected = m_printers.empty() ? -1 : 0;
    for (size_t index = 0; index < m_printers.size(); ++index) {
      const std::string& name = m_printers[index];
      printers.AddString(std::u16string(name.begin(), name.end()));
      if (name == chosen) selected = static_cast<int32_t>(index);
    }
    // The last entry: the printer that writes a PDF file.
    printers.AddString(SharedText(kTextPdfFile));
    // An output file in the settings outranks the printer name. Its entry follows the queues, so
    // with 3 queues its index is 3.
    const std::string file = m_owner.m_devMode.GetOutputFile();
    if (!file.empty()) {
      selected = static_cast<int32_t>(m_printers.size());
      Item<controls::CEdit>(kFileEdit).SetText(platform::FromUtf8(file));
    }
    printers.SetCurSel(selected);
    // Must follow SetCurSel, since ToFile reads the current selection.
    EnableFileEdit();

    const int32_t radio = m_owner.m_range == ERange::kPages       ? kPagesRadio
                          : m_owner.m_range == ERange::kSelection ? kSelectionRadio
                                                                  : kAllRadio;
    CheckRadioButton(radio);
    platform::EnableWindow(GetDlgItem(kSelectionRadio), m_owner.m_selectionEnabled);
    for (const int32_t id : {kFromEdit, kToEdit, kCopiesEdit}) {
      auto& edit = Item<controls::CEdit>(id);
      edit.SetLimitText(4);
      edit.SetCharacterFilter(&AcceptsDigit);
    }
    Item<controls::CEdit>(kFromEdit).SetText(FormatNumber(m_owner.m_fromPage));
    // A last page of -1 leaves the edit empty, which OnOK reads back as -1.
    if (m_owner.m_toPage > 0)
      Item<controls::CEdit>(kToEdit).SetText(FormatNumber(m_owner.m_toPage));
    Item<controls::CEdit>(kCopiesEdit).SetText(FormatNumber(m_owner.m_copies));
    Item<controls::CCheckBox>(kCollateCheck).SetCheck(m_owner.m_collate);
    EnablePageEdits(radio == kPagesRadio);
    m_owner.OnInitDialog(GetHandle());
    return true;
  }

  bool OnCommand(int32_t id, uint32_t code) override {
    if (id == kPrinterCombo && code == controls::kCbnSelChange) {
      EnableFileEdit();
      return true;
    }
    if (id == kCopiesEdit && code == controls::kEnChange) {
      if (Item<controls::CEdit>(kCopiesEdit).GetText() == u"1") {
        platform::EnableWindow(GetDlgItem(kCollateCheck), true);
      }
      return true;
    }
    if (code == controls::kBnClicked &&
        (id == kAllRadio || id == kSelectionRadio || id == kPagesRadio)) {
      EnablePageEdits(id == kPagesRadio);
      return true;
    }
    return CDialog::OnCommand(id, code);
  }

  // A refusal focuses the field, selects its text, gives the reason and returns without EndDialog,
  // so the window stays open.
  void OnOK() override {
    const bool pages = Item<controls::CCheckBox>(kPagesRadio).GetCheck() != 0;
    int32_t from = 1;
    int32_t to = -1;
    if (pages) {
      from = NumberOf(Item<controls::CEdit>(kFromEdit).GetText());
      // An empty From or a 0 stands for the first page allowed and is not refused.
      if (from < 1) from = m_owner.m_minPage;
      to = NumberOf(Item<controls::CEdit>(kToEdit).GetText());
      const int32_t first = m_owner.m_minPage;
      const int32_t last = m_owner.m_maxPage;
      // With limits 3 to 10, From 2 is refused, and so is From 5 with To 4 or 11; an empty To is
      // -1 and passes. A last page limit of 0 or less means no upper bound.
      const bool badFrom = from < first || (last > 0 && from > last);
      if (badFrom || to == 0 || (to > 0 && to < from) || (last > 0 && to > last)) {
        auto& edit = Item<controls::CEdit>(badFrom ? kFromEdit : kToEdit);
        platform::SetFocus(edit.GetHandle());
        edit.SetSel(0, -1);
        // The user is told why, not left to guess from the selected field.
        const std::u16string low = FormatNumber(badFrom ? first : from);
        if (badFrom) {
          m_owner.ShowRefusal(
              GetHandle(), last > 0 ? SharedText(kTextFirstPageInRange, {low, FormatNumber(last)})
                                    : SharedText(kTextFirstPageFrom, {FormatNumber(first)}));
        } else {
          m_owner.ShowRefusal(GetHandle(),
                              last > 0 ? SharedText(kTextLastPageInRange, {low, FormatNumber(last)})
                                       : SharedText(kTextLastPageAfterFirst, {FormatNumber(from)}));
        }
        return;
      }
    }
    const bool toFile = ToFile();
    const std::u16string file = Item<controls::CEdit>(kFileEdit).GetText();
    if (toFile && file.find_first_not_of(u' ') == std::u16string::npos) {
      auto& edit = Item<controls::CEdit>(kFileEdit);
      platform::SetFocus(edit.GetHandle());
      edit.SetSel(0, -1);
      m_owner.ShowRefusal(GetHandle(), SharedText(kTextFileNeedsName));
      return;
    }
    m_owner.m_range = pages ? ERange::kPages
                      : Item<controls::CCheckBox>(kSelectionRadio).GetCheck() != 0
                          ? ERange::kSelection
                          : ERange::kAll;
    m_owner.m_fromPage = from;
    m_owner.m_toPage = to;
    // An empty edit (-1) and a 0 both become one copy.
    m_owner.m_copies = std::max(1, NumberOf(Item<controls::CEdit>(kCopiesEdit).GetText()));
    m_owner.m_collate = Item<controls::CCheckBox>(kCollateCheck).GetCheck() != 0 ? 1 : 0;
    const int32_t printer = Item<controls::CComboBox>(kPrinterCombo).GetCurSel();
    if (toFile) {
      // Printer name and output file exclude each other: choosing the file clears the name,
      // choosing a queue clears the file. A file left behind would select the file entry at the
      // next opening.
      m_owner.m_devMode.SetPrinterName({});
      m_owner.m_devMode.SetOutputFile(platform::ToUtf8(file));
    } else if (printer >= 0) {
      m_owner.m_devMode.SetPrinterName(m_printers[static_cast<size_t>(printer)]);
      if (!m_owner.m_devMode.GetOutputFile().empty()) m_owner.m_devMode.SetOutputFile({});
    }
    m_owner.m_devMode.SetCopies(static_cast<int16_t>(m_owner.m_copies));
    m_owner.m_devMode.SetCollate(m_owner.m_collate == 1);
    EndDialog(controls::kIdOk);
  }

 private:
  // The cast is unchecked: the id must be in PrintTemplate and T must fit its kind. Radio buttons
  // are read as CCheckBox.
  template <typename T>
  T& Item(int32_t id) const {
    return *static_cast<T*>(GetItem(id));
  }

  // Whether the file printer, the list's last entry, is chosen.
  bool ToFile() const {
    return Item<controls::CComboBox>(kPrinterCombo).GetCurSel() ==
           static_cast<int32_t>(m_printers.size());
  }

  void EnableFileEdit() { platform::EnableWindow(GetDlgItem(kFileEdit), ToFile()); }

  void EnablePageEdits(bool enable) {
    platform::EnableWindow(GetDlgItem(kFromEdit), enable);
    platform::EnableWindow(GetDlgItem(kToEdit), enable);
  }

  CCustomPrintDialog& m_owner;
  // Entry i of the printer list is element i here, and the size is the index of the file entry, so
  // order and length must match the list.
  std::vector<std::string> m_printers;
};

// m_devMode is declared first and so initialised first; the others read the member because the
// parameter has been moved from. Collation starts off only when its field is marked as set and its
// value is false.
CCustomPrintDialog::CCustomPrintDialog(CDevMode devMode)
    : m_devMode(std::move(devMode)),
      m_copies(m_devMode.GetCopies() > 0 ? m_devMode.GetCopies() : 1),
      m_collate((m_devMode.GetFields() & CDevMode::kCollate) == 0 || m_devMode.GetCollate() ? 1
                                                                                            : 0) {}

// Withdrawing the selection falls back to all pages only if it was the range chosen; a Pages
// choice stays.
void CCustomPrintDialog::OfferSelection(bool offered) {
  m_selectionEnabled = offered;
  if (offered) {
    m_range = ERange::kSelection;
  } else if (m_range == ERange::kSelection) {
    m_range = ERange::kAll;
  }
}

// Replaces pages accepted earlier but leaves the range alone. Limits 0 and 12 give From 1 and To
// 12.
void CCustomPrintDialog::SetPageLimits(int32_t minPage, int32_t maxPage) {
  m_minPage = std::max(minPage, 1);
  m_maxPage = maxPage;
  m_fromPage = m_minPage;
  m_toPage = maxPage;
}

// Each call makes a new window filled from the members, so a second call starts from the choices
// last accepted.
intptr_t CCustomPrintDialog::DoModal(platform::WindowHandle parent) {
  CWindow window(*this);
  return window.DoModal(parent);
}

std::vector<std::string> CCustomPrintDialog::ListPrinters() const {
  return platform::ListPrinterQueues();
}

void CCustomPrintDialog::ShowRefusal(platform::WindowHandle dialog, const std::u16string& text) {
  platform::MessageBox(dialog, text, SharedText(kTextPrint),
                       platform::kMbOk | platform::kMbIconExclamation);
}

}  // namespace sgappshare
