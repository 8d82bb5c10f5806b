/*
 * Shows a wizard whose two pages live in one window: OnInitDialog makes both lists and the arrow
 * buttons once, and ShowPage only shows one set and hides the other. Next or Finish on the first
 * page turns the checked kinds into options and has the provider fill m_items. The second page
 * presents that vector, so a row number in its list is also an index into m_items, and Move and
 * FinishWithCheckedItems depend on this. UpdateButtons derives the button states from page, checks
 * and selection, and does nothing while an extraction runs.
 */
#include "ureappframework/extraction/extractdialog.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "appframework/dialogs/messagebox.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/iconbutton.h"
#include "sgctls/stllistctrl.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/stringutil.h"

namespace ureappframework {

namespace extract_dialog {

using sgctls::controls::EDialogItemKind;
using sgctls::controls::SDialogItem;
using Items = std::vector<CExtractEditorInput::ItemPointer>;

constexpr int32_t kWidth = 440;
constexpr int32_t kHeight = 310;
constexpr int32_t kChooseLabelId = 1146;
constexpr int32_t kNoteId = 1147;
constexpr int32_t kItemsLabelId = 1148;
constexpr int32_t kNoteSecondLineId = 1149;
constexpr platform::Rect kKindsRect{12, 30, 428, 170};
// Starts at the same corner as the kinds list, as only one of the two shows at a time. It ends at
// 396 to leave room for the arrow buttons, which span 402 to 428.
constexpr platform::Rect kItemsRect{12, 30, 396, 250};

// The buttons draw no mnemonic underline: "&&" stays one "&", a single
// "&" goes.
std::u16string WithoutMnemonic(const std::u16string& text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps over the "&" and lets the next character be copied unseen: "&Next" gives "Next" and "A
    // && B" gives "A & B". An "&" at the very end has no successor and is kept.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

sgctls::controls::SDialogTemplate Template(const CExtractDialog::STexts& texts) {
  sgctls::controls::SDialogTemplate result;
  result.title = texts.caption;
  result.width = kWidth;
  result.height = kHeight;
  result.items = {
      {EDialogItemKind::kStaticText, kChooseLabelId, {12, 10, 300, 26}, u"Folgendes herausziehen:"},
      {EDialogItemKind::kCheckBox,
       CExtractDialog::kParagraphNumbersId,
       {12, 178, 300, 196},
       u"Absatzzahlen anzeigen"},
      {EDialogItemKind::kStaticText,
       kNoteId,
       {12, 206, 428, 222},
       u"BEACHTE: Das Dialogfenster wird nicht angezeigt, wenn bei dieser Funktion"},
      {EDialogItemKind::kStaticText,
       kNoteSecondLineId,
       {12, 224, 428, 240},
       u"                 die Umschalttaste gedrückt wird."},
      {EDialogItemKind::kStaticText,
       kItemsLabelId,
       {12, 10, 300, 26},
       u"Herausgezogen wird:",
       false},
      {EDialogItemKind::kButton,
       CExtractDialog::kIdBack,
       {110, 270, 190, 296},
       WithoutMnemonic(texts.back)},
      {EDialogItemKind::kButton,
       CExtractDialog::kIdNext,
       {194, 270, 274, 296},
       WithoutMnemonic(texts.next)},
      {EDialogItemKind::kDefaultButton,
       CExtractDialog::kIdFinish,
       {278, 270, 358, 296},
       WithoutMnemonic(texts.finish)},
      {EDialogItemKind::kButton,
       sgctls::controls::kIdCancel,
       {362, 270, 428, 296},
       WithoutMnemonic(texts.cancel)},
  };
  return result;
}

// A 16 × 16 arrow, pointing up or down, in the given colour on clear.
platform::Image Arrow(bool up, uint32_t colour) {
  platform::Image image{16, 16, std::vector<uint32_t>(256, 0)};
  for (uint32_t row = 0; row < 7; ++row) {
    const uint32_t y = up ? 4 + row : 11 - row;
    // Each row is two pixels wider than the one before: row 0 covers x 7 to 8, row 6 covers 1 to
    // 14. Pointing up, the rows run from y 4 down to 10; pointing down, from y 11 up to 5. With at
    // most 7 rows the unsigned start never falls below 1.
    for (uint32_t x = 8 - row - 1; x <= 8 + row && x < 16; ++x) image.pixels[y * 16 + x] = colour;
  }
  return image;
}

// Restores the buttons' enabled states however an extraction ends.
class CButtonStates {
 public:
  CButtonStates(CExtractDialog& dialog, std::initializer_list<int32_t> ids) : m_dialog(dialog) {
    for (const int32_t id : ids) {
      const platform::WindowHandle button = dialog.GetDlgItem(id);
      // The state has to be read before the button is disabled in the next step, or the destructor
      // would leave every button disabled.
      m_states.emplace_back(button, platform::IsWindowEnabled(button));
      platform::EnableWindow(button, false);
    }
  }
  ~CButtonStates() {
    for (const auto& [button, enabled] : m_states) platform::EnableWindow(button, enabled);
  }
  // A copy would restore the same buttons a second time when it is destroyed, perhaps after their
  // states were meant to change.
  CButtonStates(const CButtonStates&) = delete;
  CButtonStates& operator=(const CButtonStates&) = delete;

 private:
  CExtractDialog& m_dialog;
  std::vector<std::pair<platform::WindowHandle, bool>> m_states;
};

bool AnyChecked(const sgctls::CStlListCtrl& list) {
  for (int32_t row = 0; row < list.GetItemCount(); ++row) {
    if (list.GetCheck(row) != 0) return true;
  }
  return false;
}

}  // namespace extract_dialog

// The base class is initialised before the members, so the template is built from the texts before
// they are moved into m_texts.
CExtractDialog::CExtractDialog(IExtractItemProvider& provider, STexts texts, SOptions options,
                               bool questionsAndFootnotesOffered, bool paragraphNumbersOffered)
    : CDialog(extract_dialog::Template(texts)),
      m_provider(provider),
      m_texts(std::move(texts)),
      m_options(options),
      m_questionsAndFootnotesOffered(questionsAndFootnotesOffered),
      m_paragraphNumbersOffered(paragraphNumbersOffered) {
  // Kinds that are not offered get no row, so their options are cleared here; otherwise GetOptions
  // could report a kind the user can neither see nor switch off.
  if (!m_questionsAndFootnotesOffered) {
    m_options.questions = false;
    m_options.footnotes = false;
  }
}

CExtractDialog::~CExtractDialog() = default;

intptr_t CExtractDialog::DoModalWizard(platform::WindowHandle owner) {
  // The owner comes back as it was, whatever ends the wizard.
  const bool ownerEnabled = owner != platform::kNoWindow && platform::IsWindowEnabled(owner);
  intptr_t result = sgctls::controls::kIdCancel;
  try {
    result = DoModal(owner);
  } catch (...) {
    if (owner != platform::kNoWindow) platform::EnableWindow(owner, ownerEnabled);
    throw;
  }
  if (owner != platform::kNoWindow) platform::EnableWindow(owner, ownerEnabled);
  return result;
}

void CExtractDialog::ReportFailure(const std::u16string& message) {
  appframework::OpenError(GetHandle(), m_texts.caption, message);
}

void CExtractDialog::Enable(int32_t id, bool enable) {
  platform::EnableWindow(GetDlgItem(id), enable);
}

bool CExtractDialog::OnInitDialog() {
  using namespace sgctls::controls;
  const uint32_t style = platform::kWsChild | platform::kWsVisible | platform::kWsTabStop;
  m_kinds = std::make_unique<sgctls::CStlListCtrl>();
  // The row order is a fixed agreement: citations, references, questions, footnotes. The flags
  // below and the row numbers in ExtractFromFirstPage use the same order, so a new kind must be
  // added in all of these places.
  m_kindRows = {m_texts.kinds[0], m_texts.kinds[1]};
  if (m_questionsAndFootnotesOffered) {
    m_kindRows.push_back(m_texts.kinds[2]);
    m_kindRows.push_back(m_texts.kinds[3]);
  }
  m_kinds->SetItemSupplier(
      std::make_unique<sgctls::CStlListCtrl::CContainerSupplier<std::vector<std::u16string>>>(
          m_kindRows, [](const std::u16string& row, int32_t) { return row; }));
  if (!m_kinds->Create(style, extract_dialog::kKindsRect, GetHandle(), kKindsListId)) {
    SG_THROW(sgutil::CException, u"The kinds list of the extract dialog could not be made.");
  }
  m_kinds->SetExtendedStyle(kLvsExCheckBoxes);
  m_kinds->InsertColumn(0, u"",
                        extract_dialog::kKindsRect.right - extract_dialog::kKindsRect.left - 4);
  m_kinds->Refresh();
  const bool flags[] = {m_options.bibleCitations, m_options.publicationReferences,
                        m_options.questions, m_options.footnotes};
  // Bounded by the rows, not by the four flags: with two rows the last two flags are not used.
  for (size_t row = 0; row < m_kindRows.size(); ++row)
    m_kinds->SetCheck(static_cast<int32_t>(row), flags[row] ? 1 : 0);
  m_kinds->SetItemState(0, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);

  auto* paragraphs = dynamic_cast<CCheckBox*>(GetItem(kParagraphNumbersId));
  if (paragraphs != nullptr) {
    paragraphs->SetCheck(m_options.showParagraphNumbers ? 1 : 0);
    platform::EnableWindow(paragraphs->GetHandle(), m_paragraphNumbersOffered);
  }

  m_itemsList = std::make_unique<sgctls::CStlListCtrl>();
  if (!m_itemsList->Create(style, extract_dialog::kItemsRect, GetHandle(), kItemsListId)) {
    SG_THROW(sgutil::CException, u"The items list of the extract dialog could not be made.");
  }
  m_itemsList->SetExtendedStyle(kLvsExCheckBoxes);
  // Two equal columns, less 4 for the frame: (396 - 12 - 4) / 2 = 190 each.
  const int32_t half = (extract_dialog::kItemsRect.right - extract_dialog::kItemsRect.left - 4) / 2;
  m_itemsList->InsertColumn(0, u"", half);
  m_itemsList->InsertColumn(1, u"", half);
  m_up = std::make_unique<sgctls::CSGIconButton>();
  m_down = std::make_unique<sgctls::CSGIconButton>();
  m_up->Create(GetHandle(), kUpId, {402, 30, 428, 56});
  m_down->Create(GetHandle(), kDownId, {402, 62, 428, 88});
  m_up->SetIcons(extract_dialog::Arrow(true, 0xFF202020), extract_dialog::Arrow(true, 0xFFA0A0A0),
                 16, 16);
  m_down->SetIcons(extract_dialog::Arrow(false, 0xFF202020),
                   extract_dialog::Arrow(false, 0xFFA0A0A0), 16, 16);
  // Must come after both lists and both arrow buttons are made, as ShowPage uses all four.
  ShowPage(0);
  platform::SetFocus(m_kinds->GetHandle());
  // By the Windows dialog convention, false says that the focus has been set here and should stay
  // on the kinds list.
  return false;
}

// Callers turn to page 1 only after a successful extraction, because the rows and the language for
// their text come from it. Each turn to that page rebuilds the list, so checks and order set
// before going Back are not kept.
void CExtractDialog::ShowPage(int32_t page) {
  m_page = page;
  const int32_t first = page == 0 ? platform::kSwShow : platform::kSwHide;
  const int32_t second = page == 1 ? platform::kSwShow : platform::kSwHide;
  for (const int32_t id : {extract_dialog::kChooseLabelId, kParagraphNumbersId,
                           extract_dialog::kNoteId, extract_dialog::kNoteSecondLineId}) {
    platform::ShowWindow(GetDlgItem(id), first);
  }
  platform::ShowWindow(m_kinds->GetHandle(), first);
  for (const int32_t id : {extract_dialog::kItemsLabelId})
    platform::ShowWindow(GetDlgItem(id), second);
  platform::ShowWindow(m_itemsList->GetHandle(), second);
  platform::ShowWindow(m_up->GetHandle(), second);
  platform::ShowWindow(m_down->GetHandle(), second);
  if (page == 1) {
    // The rows are the sheet's items; every row starts checked.
    m_itemsList->SetItemSupplier(
        std::make_unique<sgctls::CStlListCtrl::CContainerSupplier<extract_dialog::Items>>(
            m_items,
            [this](const CExtractEditorInput::ItemPointer& item, int32_t column) -> std::u16string {
              if (column == 0) return fenk::FENKToWString(item->text, m_language, 0);
              // Item kinds count from 1 and the texts from 0, so kind 3 shows kinds[2]. A kind
              // outside 1 to 4 leaves the column empty.
              if (column == 1 && item->kind >= 1 && item->kind <= 4)
                return m_texts.kinds[item->kind - 1];
              return {};
            }));
    m_itemsList->Refresh();
    for (int32_t row = 0; row < m_itemsList->GetItemCount(); ++row) m_itemsList->SetCheck(row, 1);
    if (m_itemsList->GetItemCount() > 0) {
      m_itemsList->SetItemState(0, sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused,
                                sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused);
    }
    m_itemsList->Invalidate();
  }
  UpdateButtons();
  // What the hidden page's controls covered shows the dialog again.
  platform::InvalidateRect(GetHandle(), nullptr, true);
}

void CExtractDialog::UpdateButtons() {
  // List notifications that arrive during an extraction would otherwise enable buttons that
  // CButtonStates has just disabled.
  if (m_extracting) return;
  // This branch must not touch the items list or the arrows: a notification raised while
  // OnInitDialog checks the kinds could arrive before they are made.
  if (m_page == 0) {
    const bool any = extract_dialog::AnyChecked(*m_kinds);
    Enable(kIdBack, false);
    Enable(kIdNext, any);
    Enable(kIdFinish, any);
    return;
  }
  Enable(kIdBack, true);
  Enable(kIdNext, false);
  Enable(kIdFinish, extract_dialog::AnyChecked(*m_itemsList));
  // A negative row means no selection and disables both arrows. Among three items, row 0 allows
  // only Down, row 1 both, and row 2 only Up, since 2 + 1 is not below 3.
  const int32_t selected = m_itemsList->GetSelectedItem();
  platform::EnableWindow(m_up->GetHandle(), selected > 0);
  platform::EnableWindow(m_down->GetHandle(),
                         selected >= 0 && selected + 1 < m_itemsList->GetItemCount());
}

bool CExtractDialog::RunExtraction(const SOptions& options) {
  // Stored before the provider runs, so the options stay changed even when the extraction is
  // cancelled or fails.
  m_options = options;
  const bool done =
      m_provider.Extract(GetHandle(), options.bibleCitations, options.publicationReferences,
                         options.questions, options.footnotes, m_language, m_items);
  // The provider got this window as its parent; enabling it here makes the wizard usable again in
  // whatever state the provider returned it.
  platform::EnableWindow(GetHandle(), true);
  return done;
}

bool CExtractDialog::ExtractFromFirstPage() {
  SOptions options;
  // A row that does not exist counts as unchecked, so questions and footnotes come out false when
  // only two rows are shown.
  const auto checked = [this](int32_t row) {
    return row < m_kinds->GetItemCount() && m_kinds->GetCheck(row) != 0;
  };
  options.bibleCitations = checked(0);
  options.publicationReferences = checked(1);
  options.questions = checked(2);
  options.footnotes = checked(3);
  const auto* paragraphs = dynamic_cast<sgctls::controls::CCheckBox*>(GetItem(kParagraphNumbersId));
  // This choice is not passed to the provider; it is only kept in the options, where GetOptions
  // makes it available.
  options.showParagraphNumbers = paragraphs != nullptr && paragraphs->GetCheck() != 0;
  bool done = false;
  {
    m_extracting = true;
    // Lives only in this block, so the old button states are back before the caller turns the page
    // and UpdateButtons sets the final ones. In the failure case the buttons stay disabled until
    // the error box has been closed, because the destructor runs after ReportFailure.
    const extract_dialog::CButtonStates restored(
        *this, {kIdBack, kIdNext, kIdFinish, sgctls::controls::kIdCancel});
    try {
      done = RunExtraction(options);
    } catch (const std::exception& failure) {
      // The wizard stays usable: the user can try again or cancel.
      m_extracting = false;
      ReportFailure(sgutil::NarrowToWide(failure.what(), 65001));
      return false;
    }
    m_extracting = false;
  }
  return done;
}

bool CExtractDialog::OnCommand(int32_t id, uint32_t code) {
  if (code != sgctls::controls::kBnClicked) return CDialog::OnCommand(id, code);
  switch (id) {
    case kIdNext:
      // A cancelled or failed extraction answers false and leaves the first page showing.
      if (m_page == 0 && ExtractFromFirstPage()) ShowPage(1);
      return true;
    case kIdBack:
      if (m_page == 1) ShowPage(0);
      return true;
    case kIdFinish:
      // Finish here skips the choice on the second page: everything the provider found stays in
      // m_items.
      if (m_page == 0) {
        // Finished with nothing found: the caller tells the user so.
        if (ExtractFromFirstPage()) EndDialog(kIdFinish);
      } else {
        FinishWithCheckedItems();
      }
      return true;
    case kUpId:
      Move(-1);
      return true;
    case kDownId:
      Move(1);
      return true;
    default:
      return CDialog::OnCommand(id, code);
  }
}

platform::LResult CExtractDialog::OnNotify(sgctls::controls::NmHdr& header) {
  // Covers changed checks and selections as well as plain clicks, since the buttons depend on
  // both.
  if (header.code == sgctls::controls::kLvnItemChanged || header.code == sgctls::controls::kNmClick)
    UpdateButtons();
  return 0;
}

// Swaps the selected item with its neighbour, -1 for up and 1 for down. Without a selection, or at
// the end of the list, nothing happens.
void CExtractDialog::Move(int32_t by) {
  const int32_t row = m_itemsList->GetSelectedItem();
  const int32_t other = row + by;
  if (row < 0 || other < 0 || other >= static_cast<int32_t>(m_items.size())) return;
  std::swap(m_items[static_cast<size_t>(row)], m_items[static_cast<size_t>(other)]);
  // Checks belong to the list's rows, not to the items, so they are swapped separately. Moving a
  // checked A below an unchecked B gives B unchecked, then A checked; without this step B would
  // take over A's check.
  const int32_t checkRow = m_itemsList->GetCheck(row);
  m_itemsList->SetCheck(row, m_itemsList->GetCheck(other));
  m_itemsList->SetCheck(other, checkRow);
  using namespace sgctls::controls;
  // The selection follows the moved item, so repeated clicks carry the same item further.
  m_itemsList->SetItemState(row, 0, kLvisSelected | kLvisFocused);
  m_itemsList->SetItemState(other, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
  m_itemsList->EnsureVisible(other, false);
  m_itemsList->Invalidate();
  UpdateButtons();
  const platform::WindowHandle button = by < 0 ? m_up->GetHandle() : m_down->GetHandle();
  // Relies on UpdateButtons having run. When the item reaches the end, its arrow is now disabled
  // and cannot hold the keyboard focus, so the list takes it.
  platform::SetFocus(platform::IsWindowEnabled(button) ? button : m_itemsList->GetHandle());
}

void CExtractDialog::FinishWithCheckedItems() {
  // Runs from the last row to the first because erasing shifts the items behind it while the
  // list's checks stay put. With row 1 of 0 to 2 unchecked, erasing it moves only item 2, which
  // was already tested; going forward, later items would be judged by the wrong checks.
  for (int32_t row = static_cast<int32_t>(m_items.size()) - 1; row >= 0; --row) {
    if (m_itemsList->GetCheck(row) == 0) m_items.erase(m_items.begin() + row);
  }
  EndDialog(kIdFinish);
}

}  // namespace ureappframework
