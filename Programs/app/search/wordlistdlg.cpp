/*
 * Shows the words of an index in a modal dialog and builds a query text from the selected rows.
 * OnInitDialog sets up the list, its supplier and the first marked row. Typing then runs from
 * OnEditChange through ParseNumber or FindItem to MarkRow, while clicks and selection changes run
 * the other way, from the list into the edit. Checks of the keyboard focus keep the two directions
 * from setting each other off. OnOK walks the selection while still dispatching messages, and
 * m_building and m_cancelled let a cancel in that time stop it.
 */
#include "app/search/wordlistdlg.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/controls/applicationdisplaysettings.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgctls/controls/edit.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/entrycleaners.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iwordset.h"

namespace {

using sgctls::controls::EDialogItemKind;

constexpr uint16_t kIdsWordListFace = 32813;
constexpr uint16_t kIdsWordListStart = 32170;
constexpr char16_t kQueryOpeningQuote = 2161;
constexpr char16_t kQueryClosingQuote = 2162;
constexpr char16_t kWordLeftToRightMark = 0x200E;
constexpr char16_t kWordListImeKey[] = u"WordlistIME";

// The template in pixels of the dialog font (a dialog unit is 1.5 pixels
// across and 1.625 down).
constexpr platform::Rect kWordEditRect{6, 6, 396, 27};
// The list is not an item of the template: OnInitDialog creates it in this rectangle, between the
// edit, which ends at 27, and the buttons, which start at 289.
constexpr platform::Rect kWordListRect{6, 32, 396, 284};

sgctls::controls::SDialogTemplate WordListTemplate() {
  sgctls::controls::SDialogTemplate result;
  result.title = u"Wortliste";
  result.width = 402;
  result.height = 318;
  result.items = {
      {EDialogItemKind::kEdit, CWordListDlg::kEditId, kWordEditRect, u""},
      {EDialogItemKind::kDefaultButton, sgctls::controls::kIdOk, {241, 289, 316, 312}, u"OK"},
      {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {321, 289, 396, 312}, u"Abbrechen"},
  };
  return result;
}

std::u16string DecimalText(uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Turns a CException from the provider into null, which the callers take as a plain answer:
// IsWordNumberDigit then knows no digits, so ParseNumber treats a typed number as a word, and
// StartsRightToLeft says no.
fenk::IScriptsInfo* WordListScripts() {
  try {
    return fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  } catch (const sgutil::CException&) {
    return nullptr;
  }
}

bool IsWordNumberDigit(char16_t code) {
  fenk::IScriptsInfo* scripts = WordListScripts();
  if (scripts != nullptr) return scripts->IsDigitCode(code);
  return false;
}

sgutil::TMngPointer<appframework::IPreferenceStore> WordListPreferenceStore() {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  return plugin != nullptr ? plugin->GetPreferenceStore()
                           : sgutil::TMngPointer<appframework::IPreferenceStore>();
}

bool StartsRightToLeft(char16_t code) {
  fenk::IScriptsInfo* scripts = WordListScripts();
  if (scripts == nullptr) return false;
  const sgutil::TMngPointer<fenk::IScript> script =
      scripts->GetScript(scripts->GetScriptOfCode(code));
  return script != nullptr && script->IsRightToLeft();
}

}  // namespace

// --- The rows ------------------------------------------------------------------

CWordListVirtualListSupplier::CWordListVirtualListSupplier(ure::IWordSet& words,
                                                           std::u16string normalizerName,
                                                           uint16_t language)
    : m_words(words), m_normalizerName(std::move(normalizerName)), m_language(language) {}

// Rows are read straight from the word set when they are asked for, so there is nothing to load
// ahead.
void CWordListVirtualListSupplier::CacheHint(int32_t, int32_t) {}

int32_t CWordListVirtualListSupplier::GetItemCount() {
  // The set counts in uint32_t and the list in int32_t: 3,000,000,000 words are cut to
  // 2,147,483,647 rows instead of turning negative.
  return static_cast<int32_t>(
      std::min<uint32_t>(m_words.GetCount(), std::numeric_limits<int32_t>::max()));
}

std::u16string CWordListVirtualListSupplier::GetWordText(int32_t row) {
  if (row < 0 || row >= GetItemCount()) return {};
  const auto position = static_cast<uint32_t>(row);
  fenk::CFENKString word;
  m_words.GetWordText(word, position);
  fenk::CFontInfo font;
  font.SetFontByName(sgutil::LoadApplicationString(kIdsWordListFace).value_or(u""), 0);
  std::u16string shown = fenk::FENKToWStringWithSubstitute(word, font, m_language, 0);
  // The way back to FENK codes is tested because OnOK makes the query from the shown text: only
  // when the round trip gives the same word can the plain text stand for it.
  if (fenk::WStringToFENK(shown, m_language, 0) == word) return shown;
  // A word that Unicode cannot carry is named by its number as well, which
  // is what a chosen row then puts into the query.
  if (!word.empty() && StartsRightToLeft(word[0])) shown.push_back(kWordLeftToRightMark);
  // The number comes last because OnOK looks for a final "#" with nothing but digits after it;
  // word number 123 ends in "#123". The mark put before it keeps sign and digits from being drawn
  // as part of a right-to-left word.
  shown.push_back(u'#');
  shown += DecimalText(m_words.GetWordNumber(position));
  return shown;
}

void CWordListVirtualListSupplier::GetDispInfo(sgctls::controls::LvItem& item) {
  if ((item.mask & sgctls::controls::kLvifImage) != 0) item.image = 0;
  if ((item.mask & sgctls::controls::kLvifText) == 0) return;
  // Cleared first, so that a row outside the set or a column other than 0 and 1 gives an empty
  // text and not that of the cell asked for before.
  m_buffer.clear();
  if (item.item >= 0 && item.item < GetItemCount()) {
    if (item.subItem == 1) {
      const ure::IWordSet::CIterator at(m_words, static_cast<uint32_t>(item.item));
      m_buffer = DecimalText(m_words.GetWordValue(at));
    } else if (item.subItem == 0) {
      m_buffer = GetWordText(item.item);
    }
  }
  sgctls::controls::CopyCellText(item, m_buffer);
}

int32_t CWordListVirtualListSupplier::FindItem(int32_t, const sgctls::controls::LvFindInfo& find) {
  const int32_t count = GetItemCount();
  // The empty set must leave here, since count - 1 would be -1 and turn into a huge unsigned limit
  // in the last line.
  if (count == 0 || find.text == nullptr) return -1;
  const fenk::CFENKString typed = fenk::WStringToFENK(std::u16string(find.text), m_language, 1);
  fenk::CFENKString cleaned = typed;
  try {
    ure::CWordSetWordCleaner(m_normalizerName, m_language, 0).CleanWord(cleaned, typed);
  } catch (const sgutil::CException&) {
    // A cleaning table the system lacks: the text is looked up as typed.
    cleaned = typed;
  }
  bool exact = false;
  // The exact flag is not looked at, as a half-typed word should already lead to its
  // neighbourhood. The position can lie one past the end: with 500 words, 500 is cut to row 499.
  const uint32_t position = m_words.Find(cleaned, exact).GetPosition();
  // A text after every word finds the last word.
  return static_cast<int32_t>(std::min<uint32_t>(position, static_cast<uint32_t>(count - 1)));
}

// --- The dialog -----------------------------------------------------------------

CWordListDlg::CWordListDlg(ure::ILibrarian& librarian, uint16_t language,
                           const fenk::CFENKString& initialText, bool quotingOff,
                           ure::IConditionClauseParser* parser, platform::WindowHandle parent)
    : CDialog(WordListTemplate()),
      m_librarian(librarian),
      m_words(librarian.GetVisibleWordSet()),
      m_language(language),
      m_initialText(initialText),
      m_parent(parent),
      m_parser(parser),
      m_quotingOff(quotingOff) {}

CWordListDlg::~CWordListDlg() {
  // The list goes before the supplier it asks.
  DestroyControl();
  m_list.reset();
}

void CWordListDlg::OnEditSetFocus() {
  sgctls::controls::CEdit* edit = GetEdit();
  // Also called on each change typed into the edit, so the flag lets only the first call through;
  // a second one would record the dialog's own input state as the one to restore later.
  if (edit == nullptr || m_editFocused) return;
  m_editFocused = true;
  m_imeWasOpen = sggui::win32::GetImeOpenStatus(edit->GetHandle());
  const auto store = WordListPreferenceStore();
  sggui::win32::SetImeOpenStatus(edit->GetHandle(),
                                 store != nullptr && store->GetBoolean(kWordListImeKey));
}

void CWordListDlg::OnEditKillFocus() {
  sgctls::controls::CEdit* edit = GetEdit();
  // A list click followed by OnOK comes here twice; the second call finds the flag cleared and
  // leaves the stored preference alone.
  if (edit == nullptr || !m_editFocused) return;
  m_editFocused = false;
  if (const auto store = WordListPreferenceStore(); store != nullptr) {
    // Read before the earlier state is put back below, or the preference would record the state
    // from before the edit had the focus.
    store->SetValue(kWordListImeKey, sggui::win32::GetImeOpenStatus(edit->GetHandle()));
  }
  sggui::win32::SetImeOpenStatus(edit->GetHandle(), m_imeWasOpen);
}

void CWordListDlg::SetNumberPrefix(const fenk::CFENKString& prefix) { m_numberPrefix = prefix; }

intptr_t CWordListDlg::DoModal() { return CDialog::DoModal(m_parent); }

sgctls::controls::CEdit* CWordListDlg::GetEdit() const {
  // Null when the item does not exist or is not an edit, which is why the callers test the result.
  return dynamic_cast<sgctls::controls::CEdit*>(GetItem(kEditId));
}

void CWordListDlg::ApplyFonts() {
  m_font = CApplicationDisplaySettings::CreateDialogFont(false);
  if (m_font == nullptr) return;
  for (const int32_t id : {kEditId, sgctls::controls::kIdOk, sgctls::controls::kIdCancel}) {
    if (sgctls::controls::CControl* item = GetItem(id)) item->SetFont(m_font, true);
  }
  // A settings change can call this before OnInitDialog has made the list, hence the test.
  if (m_list != nullptr) m_list->SetFont(m_font, true);
}

// The return value tells whether the text has the form of a number, the position whether it names
// a word. With "#" as prefix, "#12" is read from index 1 as 12, while "#" alone or "#a" returns
// false, leaves the position untouched and is looked up as a word by the callers.
bool CWordListDlg::ParseNumber(const fenk::CFENKString& text, int32_t& position) {
  if (m_numberPrefix.empty() || text.size() < 2 || text[0] != m_numberPrefix[0] ||
      !IsWordNumberDigit(text[1])) {
    return false;
  }
  std::size_t consumed = 0;
  const int32_t number =
      fenk::FENKStringToLongAt(std::u16string_view(text.data(), text.size()), 1, consumed);
  // A number too long to be read names no word.
  if (consumed == 0 || number < 0) {
    position = -1;
    return true;
  }
  // Starts out equal to the number, so that an unchanged value can be told apart below. For number
  // 12 in a set of 500 words, a found position 7 gives 7, a failed lookup that leaves 12 gives 12,
  // and 500 or more gives -1.
  uint32_t visible = static_cast<uint32_t>(number);
  const bool found = m_librarian.GetVisibleWordNumber(static_cast<uint32_t>(number), visible);
  const uint32_t count = m_words.GetCount();
  // Only a word of the set is named: one the librarian found, or, without
  // a visible index, the word at the number itself.
  position = (found || visible == static_cast<uint32_t>(number)) && visible < count
                 ? static_cast<int32_t>(visible)
                 : -1;
  return true;
}

void CWordListDlg::MarkRow(int32_t row, bool select) {
  using namespace sgctls::controls;
  if (m_list == nullptr) return;
  if (m_markRow >= 0 && m_markRow < m_list->GetItemCount()) {
    m_list->SetItemState(m_markRow, 0, kLvisSelected | kLvisFocused);
  }
  // Forgotten before the range check, so a row of -1, as for a number that names no word, takes
  // the old mark away and sets no new one.
  m_markRow = -1;
  if (row < 0 || row >= m_list->GetItemCount()) return;
  m_markRow = row;
  if (select) m_list->SetItemState(row, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
  m_list->SetTopIndex(row);
  m_list->Invalidate();
}

void CWordListDlg::EnableOk(bool enable) {
  const platform::WindowHandle ok = GetDlgItem(sgctls::controls::kIdOk);
  platform::EnableWindow(ok, enable);
  platform::InvalidateRect(ok, nullptr, true);
}

std::u16string CWordListDlg::RowText(int32_t row) {
  return m_supplier == nullptr ? u"" : m_supplier->GetWordText(row);
}

// The steps build on each other: the list must exist before ApplyFonts can give it the font, the
// font must be there before the count column is measured, and the supplier must be set before the
// item count, after which the list can ask for rows.
bool CWordListDlg::OnInitDialog() {
  using namespace sgctls::controls;
  m_list = std::make_unique<sgctls::CSGVirtualListCtrl>();
  if (!m_list->Create(platform::kWsChild | platform::kWsVisible | platform::kWsTabStop,
                      kWordListRect, GetHandle(), kListId)) {
    throw sgutil::CException(u"The word list could not be made.", u"wordlistdlg", 0);
  }
  ApplyFonts();
  m_supplier = std::make_shared<CWordListVirtualListSupplier>(
      m_words, m_librarian.GetWordCleanerKind(), m_language);
  m_list->SetSupplier(m_supplier.get());
  m_list->SetItemCount(m_supplier->GetItemCount(), kLvsicfNoScroll);

  // Column 1 as wide as the widest nine-digit count, column 0 the rest.
  int32_t countWidth = 80;
  if (platform::DeviceContext* context = platform::GetDC(m_list->GetHandle())) {
    std::shared_ptr<const platform::Font> old;
    // The former font is kept and selected again before the context is released, so the context
    // does not go back holding the dialog's font.
    if (m_font != nullptr) old = context->SelectFont(m_font);
    countWidth = CApplicationDisplaySettings::GetMaxDigitStringExtent(*context, 9).cx + 12;
    if (old != nullptr) context->SelectFont(old);
    platform::ReleaseDC(m_list->GetHandle(), context);
  }
  platform::Rect client;
  platform::GetClientRect(m_list->GetHandle(), client);
  // Room for the vertical scroll bar is left free beside both columns. A client width of 390, a
  // count column of 80 and a scroll bar of 17 leave 293 for the words; a very narrow list still
  // gets 20.
  const int32_t wordWidth = std::max<int32_t>(
      client.right - client.left - countWidth - platform::GetSystemMetrics(platform::kSmCxVScroll),
      20);
  m_list->InsertColumn(0, u"", wordWidth);
  m_list->InsertColumn(1, u"", countWidth);
  m_list->SetColumnRightAligned(1, true);

  fenk::CFENKString start = m_initialText;
  if (start.empty())
    start = fenk::WStringToFENK(sgutil::LoadApplicationString(kIdsWordListStart).value_or(u"a"),
                                m_language, 1);
  int32_t row = -1;
  bool select = false;
  // The same order as in OnEditChange: the text is tried as a number first and searched as a word
  // only when it does not have that form.
  if (ParseNumber(start, row)) {
    m_typedNumber = row;
    select = row >= 0;
  } else {
    m_typedNumber = -1;
    LvFindInfo find;
    find.flags = kLvfiString | kLvfiPartial;
    const std::u16string shown = fenk::FENKToWString(start, m_language, 0);
    find.text = shown.c_str();
    // The supplier is asked directly. As the text is not null, -1 can only mean an empty set, and
    // then no row is marked.
    row = m_supplier->FindItem(0, find);
    select = row >= 0;
  }
  // Setting the text can raise a change notification, but the edit gets the focus only further
  // down, so OnEditChange stops at its focus check and the row is marked here.
  if (CEdit* edit = GetEdit()) edit->SetText(fenk::FENKToWString(start, m_language, 0));
  MarkRow(row, select);

  if (CEdit* edit = GetEdit()) {
    platform::SetFocus(edit->GetHandle());
    edit->SetSel(0, -1);
  }
  OnEditSetFocus();
  // By the convention of Windows dialogs, false says that the focus has already been placed; true
  // would let it move to the default control, away from the selected text.
  return false;
}

void CWordListDlg::OnEditChange() {
  using namespace sgctls::controls;
  CEdit* edit = GetEdit();
  if (edit == nullptr) return;
  const std::u16string shown = edit->GetText();
  const fenk::CFENKString text = fenk::WStringToFENK(shown, m_language, 1);
  int32_t position = -1;
  const bool number = ParseNumber(text, position);
  m_typedNumber = number ? position : -1;
  // An empty text normally turns OK off. A disabled edit is the exception: the list handlers empty
  // and disable it when several rows are selected, and those rows can still be confirmed.
  EnableOk(!text.empty() || !platform::IsWindowEnabled(edit->GetHandle()));
  // Text the list's handlers put into the edit does not search.
  if (m_list == nullptr || platform::GetFocus() != edit->GetHandle()) return;
  OnEditSetFocus();
  // A number without a word passes -1, which clears the mark; an empty text, further down, leaves
  // the mark where it is.
  if (number) {
    MarkRow(position, position >= 0);
    return;
  }
  if (shown.empty()) return;
  LvFindInfo find;
  find.flags = kLvfiString | kLvfiPartial;
  find.text = shown.c_str();
  const int32_t row = m_supplier->FindItem(0, find);
  if (row >= 0) MarkRow(row, true);
}

void CWordListDlg::OnListClick() {
  using namespace sgctls::controls;
  if (m_list == nullptr) return;
  OnEditKillFocus();
  // The focus moves before the edit's text is set, so that OnEditChange takes the new text as the
  // list's and does not start a search that would move the mark.
  platform::SetFocus(m_list->GetHandle());
  const int32_t first = m_list->GetNextItem(-1, kLvniSelected);
  CEdit* edit = GetEdit();
  // A click beside the rows can leave nothing selected, and without a selection OnOK would do
  // nothing.
  if (first < 0) {
    EnableOk(false);
    return;
  }
  // Looking on from the first selected row finds a second one if there is any, without counting
  // the whole selection.
  const bool several = m_list->GetNextItem(first, kLvniSelected) >= 0;
  if (edit != nullptr) {
    // Disabled before it is emptied: the change of text leads to OnEditChange, which keeps OK
    // enabled for an empty text only if the edit is disabled by then.
    platform::EnableWindow(edit->GetHandle(), !several);
    edit->SetText(several ? u"" : RowText(first));
  }
  EnableOk(true);
}

void CWordListDlg::OnListItemChanged(int32_t row) {
  using namespace sgctls::controls;
  // MarkRow changes the selection while the user types, and that also raises this notification.
  // Without the focus check the found word would overwrite the typed text after each key.
  if (m_list == nullptr || platform::GetFocus() != m_list->GetHandle()) return;
  const int32_t first = m_list->GetNextItem(-1, kLvniSelected);
  const bool several = first >= 0 && m_list->GetNextItem(first, kLvniSelected) >= 0;
  CEdit* edit = GetEdit();
  if (edit == nullptr) return;
  if (several) {
    platform::EnableWindow(edit->GetHandle(), false);
    edit->SetText(u"");
  } else if (row >= 0 && row < m_list->GetItemCount() && first >= 0) {
    platform::EnableWindow(edit->GetHandle(), true);
    edit->SetText(RowText(row));
  }
}

void CWordListDlg::OnListDblClk() {
  using namespace sgctls::controls;
  if (m_list == nullptr) return;
  const int32_t first = m_list->GetNextItem(-1, kLvniSelected);
  if (first < 0) return;
  // Only for display: OnOK builds the query from the selected rows, not from the edit.
  if (CEdit* edit = GetEdit()) edit->SetText(RowText(first));
  OnOK();
}

bool CWordListDlg::OnCommand(int32_t id, uint32_t code) {
  if (id == kEditId && code == sgctls::controls::kEnChange) {
    OnEditChange();
    return true;
  }
  return CDialog::OnCommand(id, code);
}

platform::LResult CWordListDlg::OnNotify(sgctls::controls::NmHdr& header) {
  using namespace sgctls::controls;
  if (header.idFrom != static_cast<uintptr_t>(kListId) || m_list == nullptr) return 0;
  switch (header.code) {
    case kNmClick:
    case kNmRClick:
      OnListClick();
      break;
    case kLvnItemChanged:
      // The cast relies on this code being sent with a larger item structure that begins with the
      // header, so it must stay under this case.
      OnListItemChanged(reinterpret_cast<NmItemActivate&>(header).item);
      break;
    case kNmDblClk:
      OnListDblClk();
      break;
    default:
      break;
  }
  return 0;
}

platform::LResult CWordListDlg::WindowProc(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  // The dialog font is made anew, since system settings can change it while the dialog is open.
  if (message == platform::kWmSettingChange) ApplyFonts();
  return CDialog::WindowProc(message, wParam, lParam);
}

bool CWordListDlg::PumpPendingMessages() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    if (message.message == platform::kWmQuit) {
      // The program's own loop must still see the quit.
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      // A quit counts as a cancel, so OnOK drops the query it has begun. The loop must be left
      // right away: the next PeekMessage would fetch the quit just posted again, and the loop
      // would not end.
      m_cancelled = true;
      break;
    }
    // PreTranslateMessage gets each message first and can use it up; only what it declines is
    // dispatched.
    if (!PreTranslateMessage(message)) platform::DispatchMessage(message);
  }
  return m_cancelled;
}

void CWordListDlg::OnOK() {
  using namespace sgctls::controls;
  // Enter pressed while the query is built must not build it again.
  if (m_building || IsEnded() || m_list == nullptr) return;
  if (m_list->GetNextItem(-1, kLvniSelected) < 0) return;
  // Done before the dialog ends, while the edit still exists and its input state can be read and
  // restored.
  OnEditKillFocus();
  // From here until the loop is done, OnCancel only sets m_cancelled and leaves ending the dialog
  // to this method.
  m_building = true;
  m_query.clear();
  for (int32_t row = m_list->GetNextItem(-1, kLvniSelected); row >= 0;) {
    // Pumping once per row keeps the dialog responsive during a long selection. A dispatched
    // message may cancel or end the dialog, so both are checked before the row is read.
    if (PumpPendingMessages() || IsEnded()) break;
    const std::u16string text = RowText(row);
    // Recognises the numbered form made by GetWordText: for "abc#123" the sign is at 3, and "#123"
    // alone goes into the query. A word such as "c#" stays a word because of the length test;
    // all_of is true for an empty range and would take it for a number.
    const std::size_t hash = text.rfind(u'#');
    const bool byNumber =
        hash != std::u16string::npos && hash + 1 < text.size() &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(hash) + 1, text.end(),
                    [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (byNumber) {
      m_query += fenk::WStringToFENK(text.substr(hash), m_language, 1);
    } else {
      const fenk::CFENKString word = fenk::WStringToFENK(text, m_language, 1);
      // Quotes are added only when quoting is on and the parser asks for them for this word; the
      // numbered form above goes in without them.
      if (!m_quotingOff && m_parser != nullptr && m_parser->RequiresQuotes(word)) {
        m_query += kQueryOpeningQuote;
        m_query += word;
        m_query += kQueryClosingQuote;
      } else {
        m_query += word;
      }
    }
    // The next row is fetched before the space is added, so spaces stand only between words: rows
    // "a" and "b" give "a b" with none at the end.
    row = m_list->GetNextItem(row, kLvniSelected);
    if (row >= 0) m_query += fenk::kRegularSpaceCode;
  }
  m_building = false;
  // A cancelled build may have stopped halfway, so the partial query is dropped. IsEnded is asked
  // because a pumped message may have ended the dialog already.
  if (m_cancelled) {
    m_query.clear();
    if (!IsEnded()) EndDialog(kIdCancel);
    return;
  }
  if (!IsEnded()) EndDialog(kIdOk);
}

void CWordListDlg::OnCancel() {
  // Set first, because this can run inside PumpPendingMessages, which hands the flag to the
  // waiting OnOK.
  m_cancelled = true;
  OnEditKillFocus();
  // A cancel while the query is built ends the dialog once the build
  // stopped, with kIdCancel.
  if (m_building) return;
  EndDialog(sgctls::controls::kIdCancel);
}

// --- The command ----------------------------------------------------------------

CWordListAction::CWordListAction() {
  SetId(kCmdWordList);
  SetActionDefinitionId(kCmdWordList);
}

void CWordListAction::Run() {
  // The view is looked up at each run, so the action holds on to no page that may have gone.
  if (const CResearchAreaViewOnPage view; view) view->OpenWordList();
}
