/*
 * Joins a history combo, a search button with a tip and a drop-down menu, and a hidden label into
 * one bar that turns typed text into a query and reports it to the parent window. A commit in the
 * combo or a click on the button runs OnSearch, which takes the query from GetQuery and passes it
 * to NotifySearch, or falls back on the word list; both ways end in SendQuery. The library set
 * with SetLibrary gives the language for the conversion, and without it no search starts. The
 * history is loaded in Create and written back once when the window goes. The display text of the
 * last query is remembered, so that Escape can bring it back.
 */
#include "app/search/searchbarctrl.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/navigation/navigationactions.h"
#include "app/search/searchoptionactions.h"
#include "app/search/wordlistdlg.h"
#include "app/shell/runningapplication.h"
#include "app/startup/applicationedition.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "platform/graphics/devicecontext.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/menuresource.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/entrycleaners.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iwordset.h"
#include "urectls/iconresources.h"
#include "uresearch/booleanstrategy.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace {

namespace controls = sgctls::controls;

constexpr uint32_t kComboStyle = 0x50210042;  // child, visible, v-scroll, tab stop, drop-down
constexpr uint32_t kButtonStyle = 0x5003400B;
constexpr uint16_t kButtonIcon = 1439;
constexpr uint16_t kButtonTextId = 32169;
// The mark of a word number in history texts.
constexpr char16_t kNumberPrefix = u'#';
constexpr uint32_t kWmCopy = 0x0301;
constexpr int32_t kLabelTextId = 32161;
constexpr uint16_t kButtonTipId = 32171;
// The opening of the combo's accessible description.
constexpr uint16_t kDescriptionId = 32023;
constexpr uint32_t kWsExLayoutRtl = 0x00400000;
// The field is as high as its font's lines with room for its edges (two
// pixels above and below) and the caret, never lower than at the standard
// resolution, where the interface font's 15-pixel lines fill it; the bar
// leaves a margin above and below it.
constexpr int32_t kLeastFieldHeight = 22;
// Lines of 15 pixels plus 7 give exactly the least height of 22; a font with 20-pixel lines gives
// a field of 27.
constexpr int32_t kFieldRoom = 7;
constexpr int32_t kBarMargin = 4;

// The menu's entries as the resource holds them, or written out when it
// is missing.
std::vector<sgctls::controls::MenuEntry> ContextMenuTemplate() {
  std::vector<sgctls::controls::MenuEntry> entries;
  const platform::MenuHandle menu = sgctls::LoadMenuResource(CSearchBarCtrl::kContextMenuId);
  if (menu != platform::kNoMenu) {
    // The entries sit in the first submenu of the loaded menu.
    const platform::MenuHandle popup = platform::GetSubMenu(menu, 0);
    for (int32_t position = 0;
         popup != platform::kNoMenu && position < platform::GetMenuItemCount(popup); ++position) {
      if ((platform::GetMenuState(popup, position) & platform::kMfSeparator) != 0) {
        entries.push_back({0, platform::kMfSeparator, u""});
      } else {
        entries.push_back({platform::GetMenuItemID(popup, position), 0,
                           platform::GetMenuString(popup, position)});
      }
    }
    platform::DestroyMenu(menu);
  }
  if (entries.empty()) {
    // The order counts: MakeContextMenu pairs these entries, separators left out, with the actions
    // of ApplicationMenuActions by position. An entry added or moved here needs the same change
    // there and in the resource.
    entries = {{CSearchBarCtrl::kArticleScopeCommand, 0, u"&Artikelbereich"},
               {CSearchBarCtrl::kParagraphScopeCommand, 0, u"A&bsatzbereich"},
               {CSearchBarCtrl::kSentenceScopeCommand, 0, u"&Satzbereich"},
               {0, platform::kMfSeparator, u""},
               {CSearchBarCtrl::kClearHistoryCommand, 0, u"&Verlauf der Suche löschen"},
               {0, platform::kMfSeparator, u""},
               {CSearchBarCtrl::kWordListCommand, 0, u"&Wortliste...\tStrg+W"}};
  }
  return entries;
}

// The application's actions of the menu, in its order.
std::vector<sgutil::TMngPointer<appframework::CAction>> ApplicationMenuActions() {
  // New objects on each call, because MakeContextMenu writes the menu's texts into them.
  return {sgutil::TMngPointer<appframework::CAction>(new CSearchScopeAction(1)),
          sgutil::TMngPointer<appframework::CAction>(new CSearchScopeAction(3)),
          sgutil::TMngPointer<appframework::CAction>(new CSearchScopeAction(4)),
          sgutil::TMngPointer<appframework::CAction>(new CClearSearchHistoryAction()),
          sgutil::TMngPointer<appframework::CAction>(new CWordListAction())};
}

// Besides the ASCII blanks this takes the no-break space and the ideographic space, which pasted
// text or an input method can bring in.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0 || c == 0x3000;
}

// Takes blanks off both ends and leaves those inside. The end is cut first, so a text of blanks
// alone stops at end 0 and gives an empty string.
std::u16string Trimmed(const std::u16string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t start = 0;
  while (start < end && IsBlank(text[start])) ++start;
  return text.substr(start, end - start);
}

// The query's code units as the history keeps them: little-endian pairs.
std::vector<uint8_t> QueryBlock(const fenk::CFENKString& query) {
  std::vector<uint8_t> block;
  block.reserve(query.size() * 2);
  for (const char16_t code : query) {
    // The low byte goes first whatever the machine's own byte order: code unit 0x05D0 is kept as
    // D0 05, and BlockQuery puts it together the same way.
    block.push_back(static_cast<uint8_t>(code & 0xFF));
    block.push_back(static_cast<uint8_t>(code >> 8));
  }
  return block;
}

// A block of odd length (a damaged value) loses its last byte.
fenk::CFENKString BlockQuery(const std::vector<uint8_t>& block, uint32_t length) {
  // The smaller of the two sizes keeps the loop inside the block, and clearing the lowest bit
  // makes it even: 5 bytes become 4, which is two code units.
  const size_t bytes = std::min<size_t>(block.size(), length) & ~size_t{1};
  fenk::CFENKString query;
  query.reserve(bytes / 2);
  for (size_t i = 0; i < bytes; i += 2) {
    query.push_back(static_cast<char16_t>(block[i] | (block[i + 1] << 8)));
  }
  return query;
}

// The query language's mark of a word number (what "#" becomes in a
// query), which the word list takes for a typed word number.
fenk::CFENKString WordNumberMark() {
  ure::CStandardBooleanSearchOperatorSet operators(
      std::vector<ure::CStandardBooleanSearchOperatorSet::SScriptSpecials>{});
  fenk::CFENKString text;
  for (uint32_t index = 0; index < operators.GetCount(); ++index) {
    int32_t kind = 0;
    bool singleBlank = false;
    operators.GetOperator(text, index, kind, singleBlank);
    // The text is overwritten on each turn, so the loop has to stop at the marker for its text to
    // be the one returned.
    if (kind == ure::ISearchOperatorSet::kWordIdMarker) break;
  }
  return text;
}

// The running application's settings key gives each set of settings a history of its own; without
// a running application the key "Default" takes its place.
std::u16string DefaultHistoryKey() {
  const IRunningApplication* app = GetRunningApplication();
  const std::u16string settings =
      app != nullptr ? app->GetSettingsKey() : std::u16string(u"Default");
  return std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\" + settings +
         u"\\ResearchAreaView";
}

}  // namespace

// The history combo of the bar: it reports its focus to the bar, which
// tells the view.
class CSearchBarCtrl::CHistoryCombo : public sgctls::CSGHistoryCombo {
 public:
  // The combo keeps a reference to the bar that owns it and must not outlive it.
  explicit CHistoryCombo(CSearchBarCtrl& bar)
      : CSGHistoryCombo(kHistoryCapacity, true, false), m_bar(bar) {}

 protected:
  void OnSetFocus() override {
    // The base goes first, so the selection the bar sets on gaining the focus comes after the
    // base's own handling and is not undone by it.
    CSGHistoryCombo::OnSetFocus();
    m_bar.OnComboFocus(true);
  }
  void OnKillFocus() override {
    CSGHistoryCombo::OnKillFocus();
    m_bar.OnComboFocus(false);
  }
  // Reports a moved caret or a changed selection by comparing the selection before and after the
  // base has handled the key. The window is tested again in between, since handling the key may
  // have ended it. Whether the key was handled is left to the base.
  bool OnKeyDown(int32_t key) override {
    int32_t start = 0, end = 0;
    GetEditSel(start, end);
    const bool handled = CSGHistoryCombo::OnKeyDown(key);
    int32_t newStart = 0, newEnd = 0;
    GetEditSel(newStart, newEnd);
    if (GetHandle() != platform::kNoWindow && (newStart != start || newEnd != end)) {
      m_bar.SendCode(kEditSelectionCode);
    }
    return handled;
  }

 private:
  CSearchBarCtrl& m_bar;
};

// The search button, which shows its tip while the mouse is over it.
class CSearchBarCtrl::CSearchButton : public sgctls::CSGIconButton {
 public:
  explicit CSearchButton(CSearchBarCtrl& bar) : CSGIconButton(true), m_bar(bar) {}

 protected:
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override {
    // The base updates the hot state from this message, so it has to run before IsHot is asked. A
    // mouse message other than a move, such as a click, hides the tip.
    CSGIconButton::OnMouse(message, point, keys);
    if (GetHandle() == platform::kNoWindow) return;
    m_bar.ShowButtonTip(message == platform::kWmMouseMove && IsHot());
  }
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // Leaving the button brings no further mouse move, so the tip has to be taken down here.
    if (message == platform::kWmMouseLeave) m_bar.ShowButtonTip(false);
    return CSGIconButton::WindowProc(message, wParam, lParam);
  }
  // The view remembers which of its children had the focus last.
  void OnKillFocus() override {
    CSGIconButton::OnKillFocus();
    m_bar.SendCode(controls::kNmKillFocus);
  }

 private:
  CSearchBarCtrl& m_bar;
};

// The two owners hold objects of classes defined in this source, and the references beside them
// give direct access. Each owner has to be initialised before its reference; that follows the
// order of declaration in the class, not the order written here.
CSearchBarCtrl::CSearchBarCtrl()
    : m_comboOwner(std::make_unique<CHistoryCombo>(*this)),
      m_combo(*m_comboOwner),
      m_buttonOwner(std::make_unique<CSearchButton>(*this)),
      m_button(*m_buttonOwner) {}

// Defined here because the conversion to the base class needs the button's full definition.
sgctls::CSGIconButton& CSearchBarCtrl::GetButton() { return m_button; }

CSearchBarCtrl::~CSearchBarCtrl() {
  // A bar that goes before its window (its owner outlived by the parent
  // window) writes its history now: the window's destruction no longer
  // reaches it.
  if (GetHandle() != platform::kNoWindow) OnDestroyBar();
}

bool CSearchBarCtrl::Create(platform::WindowHandle parent, int32_t id, uint32_t style,
                            uint32_t exStyle) {
  // A bar created again after its window was destroyed has to write its history again at the next
  // end.
  m_historySaved = false;
  if (!CreateControl(exStyle, style, platform::Rect{}, parent, id)) return false;
  // The label names the field for screen readers; it is never shown.
  m_label = platform::CreateWindowEx(
      0, u"Static", sgutil::LoadApplicationString(kLabelTextId).value_or(u"Suchen").c_str(),
      platform::kWsChild, 0, 0, 0, 0, GetHandle(), kLabelId, 0, nullptr);
  // The first step that fails stops the chain. The cleanup then leaves the bar without a window,
  // so that Create can be called again; the label is a child window and goes with the bar, so its
  // handle just needs resetting.
  if (m_label == platform::kNoWindow ||
      !m_combo.Create(kComboStyle, platform::Rect{0, 0, 0, 1}, GetHandle(), kComboId) ||
      !m_button.Create(GetHandle(), kButtonId, platform::Rect{0, 0, 20, 20}) ||
      !m_toolTip.Create(GetHandle(), 0)) {
    m_toolTip.DestroyControl();
    m_combo.DestroyControl();
    DestroyControl();
    m_label = platform::kNoWindow;
    return false;
  }
  m_toolTip.AddTool(static_cast<uint32_t>(kButtonId),
                    sgutil::LoadApplicationString(kButtonTipId).value_or(u"Suchen").c_str());
  // The shared font is kept in a member for as long as the combo uses it. If none can be made, the
  // combo stays with the font it has.
  m_font = CApplicationDisplaySettings::CreateUIFont();
  if (m_font != nullptr) m_combo.SetFont(m_font, true);
  // The button's Create takes no style, so the style is set on the finished window.
  platform::SetWindowLongPtr(m_button.GetHandle(), platform::kGwlStyle, kButtonStyle);
  platform::SetWindowText(m_button.GetHandle(),
                          sgutil::LoadApplicationString(kButtonTextId).value_or(u"wortliste"));
  platform::Point need{20, 20};
  if (const auto icon = urectls::LoadSharedIcon(kButtonIcon); icon != nullptr)
    need = m_button.SetIcon(*icon, 16, 16);
  // Only the size matters here, as Layout reads it back and moves the button to its place. Without
  // the icon the start value of 20 by 20 gives a button of 36 by 22.
  platform::MoveWindow(m_button.GetHandle(), 0, 0, need.x + 16, need.y + 2, false);
  // A key set before Create is kept; the default one is worked out just when there is none.
  if (m_historyKey.empty()) m_historyKey = DefaultHistoryKey();
  // A history that cannot be read starts empty; the next save replaces it.
  try {
    m_combo.LoadHistory(m_historyKey, kHistoryValueName);
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The search history cannot be read: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The search history cannot be read: %s\n", failure.what());
  }
  // Until a query is set or searched for, Escape has nothing to bring back.
  m_rememberedText.clear();
  // Comes last, because it needs the button's final size and the height of the combo's font.
  Layout();
  return true;
}

void CSearchBarCtrl::SetLibrary(const sgutil::TMngPointer<ure::ILibrary>& library) {
  m_library = library;
}

// Gives 0 as the language while no library is set.
uint16_t CSearchBarCtrl::Language() const {
  return m_library.Get() != nullptr ? m_library->GetLanguage() : 0;
}

// Converts for the language of the interface and takes the library's language when there is no
// locale object. A query that cannot be converted gives an empty text, which AddToHistory takes as
// the sign to offer a word number instead.
std::u16string CSearchBarCtrl::ToDisplayText(const fenk::CFENKString& query) const {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  const uint16_t language =
      locale.Get() != nullptr ? static_cast<uint16_t>(locale->GetLanguage() & 0xFFFF) : Language();
  try {
    return fenk::FENKToWString(query, language, 1);
  } catch (const sgutil::CException&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
}

// The text is remembered as well as shown, so Escape returns to it after the user has typed over
// it. No search is reported.
void CSearchBarCtrl::SetQuery(const fenk::CFENKString& query) {
  m_rememberedText = ToDisplayText(query);
  m_combo.SetText(m_rememberedText);
}

std::u16string CSearchBarCtrl::GetSearchText() const { return m_combo.GetText(); }

// Converts the typed text, then looks for a history entry with the same text and prefers the query
// stored there if it really differs. Without a library there is no language to convert for, and
// the answer is empty.
fenk::CFENKString CSearchBarCtrl::GetQuery() {
  if (m_library.Get() == nullptr) return {};
  const uint16_t language = Language();
  const std::u16string typed = m_combo.GetText();
  fenk::CFENKString query;
  try {
    query = fenk::WStringToFENK(typed, language, 1);
  } catch (const sgutil::CException&) {
    // A failed conversion does not end the method, since a history entry may still supply the
    // query.
    query.clear();
  } catch (const std::exception&) {
    query.clear();
  }
  query.TrimSpaces();
  // A history entry searches for the query stored with it, also when its
  // text cannot give that query back (a "#" and a word number).
  const std::u16string text = Trimmed(typed);
  if (text.empty()) return query;
  // AddToHistory stores trimmed texts, so the search has to use the trimmed text too.
  const int32_t index = m_combo.FindStringExact(-1, text);
  if (index < 0 || index >= m_combo.GetEntryCount()) return query;
  std::u16string entryText;
  std::vector<uint8_t> data;
  uint32_t length = 0;
  m_combo.GetEntry(index, entryText, data, length);
  // Fewer than two bytes do not hold even one code unit, so the entry has no query of its own.
  if (length < 2) return query;
  const fenk::CFENKString stored = BlockQuery(data, length);
  if (stored.empty() || stored == query) return query;
  fenk::IStringCompare* collation = nullptr;
  try {
    collation = fenk::GetStringCompare(language);
  } catch (const sgutil::CException&) {
    collation = nullptr;
  }
  // Where the library's language sorts the two as equal, the typed form stays. The stored one is
  // for cases like "#123", whose typed characters do not lead back to the word that was saved
  // under that number.
  if (collation != nullptr &&
      collation->Compare(stored.data(), static_cast<uint32_t>(stored.size()), query.data(),
                         static_cast<uint32_t>(query.size())) == 0) {
    return query;
  }
  return stored;
}

void CSearchBarCtrl::OnSearch() {
  if (m_library.Get() == nullptr) return;
  const fenk::CFENKString query = GetQuery();
  if (!query.empty()) {
    NotifySearch(query);
  } else if (!Trimmed(m_combo.GetText()).empty()) {
    SearchWithWordList({});
  }
}

void CSearchBarCtrl::NotifySearch(const fenk::CFENKString& query) {
  m_rememberedText = ToDisplayText(query);
  // The field keeps the text as typed.
  SendQuery(kSearchCode, query);
}

// Sends the query to the parent as a notification with its own record. The header has to be the
// first member, because the parent receives the record's address as that of a header. SendMessage
// returns after the parent has handled it, so a record on the stack is enough, but the parent must
// not keep a pointer to it.
void CSearchBarCtrl::SendQuery(int32_t code, const fenk::CFENKString& query) {
  SQueryNotification record;
  record.hdr.from = GetHandle();
  record.hdr.idFrom = static_cast<uintptr_t>(GetId());
  record.hdr.code = code;
  record.query = query;
  const platform::WindowHandle parent = GetParentWindow();
  if (parent == platform::kNoWindow) return;
  platform::SendMessage(parent, platform::kWmNotify, record.hdr.idFrom,
                        reinterpret_cast<platform::LParam>(&record));
}

void CSearchBarCtrl::SendCode(int32_t code) {
  // The children can still report while the bar is being taken down, when there is no window left
  // to send from.
  if (GetHandle() == platform::kNoWindow) return;
  controls::NmHdr header;
  header.code = code;
  SendNotify(header);
}

// Returns true when words were chosen and puts them into the second argument as a query. A
// word-list function that has been set takes the place of the dialog. Cancelling, a missing
// library or librarian, and a failure all give false.
bool CSearchBarCtrl::RunWordList(const fenk::CFENKString& query, fenk::CFENKString& chosen) {
  if (m_wordList) return m_wordList(query, chosen);
  if (m_library.Get() == nullptr || m_library->GetLibrarian() == nullptr) return false;
  ure::ILibrarian& librarian = *m_library->GetLibrarian();
  // The library's query parser says which chosen words need quotation
  // marks (a word that reads as a Bible citation or holds an operator);
  // without one the words go in as they are.
  ure::CBooleanStrategy strategy;
  ure::IConditionClauseParser* parser = nullptr;
  try {
    parser = &librarian.GetConditionClauseParser(strategy);
  } catch (const sgutil::CException&) {
    parser = nullptr;
  } catch (const std::exception&) {
    parser = nullptr;
  }
  // The visible words are the library's words where it keeps no list of
  // them; a library without words has no list to show.
  try {
    CWordListDlg dialog(librarian, Language(), query, false, parser, GetHandle());
    dialog.SetNumberPrefix(WordNumberMark());
    // An answer other than OK counts as cancelled and leaves the chosen query untouched.
    if (dialog.DoModal() != controls::kIdOk) return false;
    chosen = dialog.GetQuery();
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The word list cannot be opened: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
    return false;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The word list cannot be opened: %s\n", failure.what());
    return false;
  }
  return true;
}

void CSearchBarCtrl::SearchWithWordList(const fenk::CFENKString& query) {
  fenk::CFENKString chosen;
  if (!RunWordList(query, chosen)) {
    // After a cancelled list the field keeps its text and gets the focus, so the user can go on
    // typing.
    FocusSearchField();
    return;
  }
  m_rememberedText = ToDisplayText(chosen);
  // Unlike a typed search, the field is rewritten here, because the chosen words are not what
  // stands in it. The separate code lets the parent tell the two kinds of search apart.
  m_combo.SetText(m_rememberedText);
  SendQuery(kWordListCode, chosen);
}

// Stores the query's code units beside its display text, so that GetQuery can later return exactly
// this query when the text is picked.
void CSearchBarCtrl::AddToHistory(const fenk::CFENKString& query) {
  if (query.empty() || m_combo.GetHandle() == platform::kNoWindow) return;
  std::u16string text = Trimmed(ToDisplayText(query));
  if (text.empty() && m_library.Get() != nullptr && m_library->GetLibrarian() != nullptr) {
    // A query the interface cannot show is offered as its word number.
    try {
      ure::ILibrarian& librarian = *m_library->GetLibrarian();
      ure::CWordSetWordCleaner cleaner(librarian.GetWordCleanerKind(), Language(), 0);
      ure::IWordSet& words = librarian.GetVisibleWordSet();
      uint32_t position = 0;
      // Finds the word's position in the visible words and offers its number instead: word number
      // 123 becomes the entry "#123".
      if (words.FindCleaned(query, cleaner, position)) {
        text = std::u16string(1, kNumberPrefix) +
               platform::FromUtf8(std::to_string(words.GetWordNumber(position)));
      }
    } catch (const sgutil::CException&) {
      text.clear();
    } catch (const std::exception&) {
      text.clear();
    }
  }
  // A query without a text to show cannot be picked again.
  if (text.empty()) return;
  const std::vector<uint8_t> block = QueryBlock(query);
  // The block's size is given in bytes, two for each code unit, and GetQuery reads the length in
  // the same way.
  m_combo.AddEntry(text, block.data(), static_cast<uint32_t>(block.size()));
}

void CSearchBarCtrl::ClearHistory() { m_combo.Clear(); }

void CSearchBarCtrl::FocusSearchField() {
  if (m_combo.GetHandle() != platform::kNoWindow) platform::SetFocus(m_combo.GetHandle());
}

bool CSearchBarCtrl::CanCopy() const {
  if (m_combo.GetHandle() == platform::kNoWindow || platform::GetFocus() != m_combo.GetHandle())
    return false;
  int32_t start = 0, end = 0;
  // An empty selection has equal start and end, and then there is nothing to copy.
  m_combo.GetEditSel(start, end);
  return start != end;
}

void CSearchBarCtrl::Copy() {
  // The combo does the copying itself on the standard copy message, so the bar does not touch the
  // clipboard.
  if (CanCopy()) platform::SendMessage(m_combo.GetHandle(), kWmCopy, 0, 0);
}

bool CSearchBarCtrl::CanSelectAll() const {
  return m_combo.GetHandle() != platform::kNoWindow &&
         platform::GetFocus() == m_combo.GetHandle() && !m_combo.GetText().empty();
}

void CSearchBarCtrl::SelectAll() {
  // From 0 to -1 is the edit field's way of saying the whole text.
  if (CanSelectAll()) m_combo.SetEditSel(0, -1);
}

void CSearchBarCtrl::OnComboFocus(bool gained) {
  // The input method keeps the "SearchIME" preference as it is: the
  // platform offers no switch to set.
  if (gained) {
    SendCode(kFocusCode);
    // With the whole text selected, the first character typed replaces the old query.
    m_combo.SetEditSel(0, -1);
  } else {
    SendCode(controls::kNmKillFocus);
  }
}

// Called after each edit change. It adds an invisible mark when the library's language runs from
// right to left and a colon, hyphen or slash has just been typed at the end.
void CSearchBarCtrl::MarkRightToLeftSeparator() {
  if (m_library.Get() == nullptr) return;
  bool rightToLeft = false;
  try {
    rightToLeft = fenk::IsRightToLeftLanguage(Language());
  } catch (const sgutil::CException&) {
    rightToLeft = false;
  }
  if (!rightToLeft) return;
  // A separator typed at the end of a right-to-left text would show on the
  // wrong side of it: a right-to-left mark after it keeps it in place.
  std::u16string text = m_combo.GetText();
  int32_t start = 0, end = 0;
  m_combo.GetEditSel(start, end);
  // Acts just for a caret at the very end with nothing selected; in the middle of the text the
  // following characters already fix the separator's place.
  if (text.empty() || start != end || end != static_cast<int32_t>(text.size())) return;
  const char16_t last = text.back();
  if (last != u':' && last != u'-' && last != u'/') return;
  // The text now ends with the mark and not with a separator, so a further edit change caused by
  // setting it finds nothing to do.
  text.push_back(u'\u200F');
  m_combo.SetText(text);
  // Setting the text does not keep the caret where typing goes on, so it is put behind the mark:
  // four characters become five, and the caret goes to 5.
  m_combo.SetEditSel(static_cast<int32_t>(text.size()), static_cast<int32_t>(text.size()));
}

// Keeps the button at its size on the right and gives the combo the width that is left, both
// centred in height. A bar without a window or without an area is left alone.
void CSearchBarCtrl::Layout() {
  platform::Rect client{};
  if (GetHandle() == platform::kNoWindow || !platform::GetClientRect(GetHandle(), client) ||
      client.IsEmpty()) {
    return;
  }
  platform::Rect button{};
  platform::GetWindowRect(m_button.GetHandle(), button);
  const int32_t buttonWidth = button.right - button.left;
  const int32_t buttonHeight = button.bottom - button.top;
  const int32_t height = client.bottom - client.top;
  // With a client area 400 wide, a button of 36 and margins of 4, the button starts at 360 and the
  // combo gets 356.
  const int32_t buttonX = client.right - m_rightMargin - buttonWidth;
  platform::MoveWindow(m_button.GetHandle(), buttonX, (height - buttonHeight) / 2, buttonWidth,
                       buttonHeight, true);
  // In a bar lower than the field, the field shrinks to the bar instead of sticking out.
  const int32_t comboHeight = std::min(height, FieldHeight());
  // Resizing a combo can change the selection in its edit field, hence the call that keeps it. A
  // bar too narrow for both gives a combo of width 0, not a negative one.
  m_combo.MoveWindowKeepSelection(client.left, (height - comboHeight) / 2,
                                  std::max(0, buttonX - m_leftMargin - client.left), comboHeight,
                                  true);
}

void CSearchBarCtrl::OnSize(int32_t, int32_t) { Layout(); }

int32_t CSearchBarCtrl::FieldHeight() const {
  // A context of one pixel is enough, since nothing is drawn; the font has to be selected before
  // its metrics are read.
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(m_combo.GetFont());
  platform::TextMetric metrics;
  if (!measure.GetTextMetrics(metrics)) return kLeastFieldHeight;
  return std::max(kLeastFieldHeight, metrics.height + kFieldRoom);
}

// The least field of 22 with a margin of 4 above and below gives a bar of 30.
int32_t CSearchBarCtrl::GetIdealHeight() const { return FieldHeight() + 2 * kBarMargin; }

// Takes up the current interface font after a change of the system's settings; if none can be
// made, the old one stays.
void CSearchBarCtrl::ApplySettings() {
  if (GetHandle() == platform::kNoWindow) return;
  m_font = CApplicationDisplaySettings::CreateUIFont();
  if (m_font != nullptr) m_combo.SetFont(m_font, true);
  Relayout();
}

// A font set here lasts until ApplySettings next puts the interface font in its place.
void CSearchBarCtrl::SetUIFont(std::shared_ptr<const platform::Font> font) {
  if (GetHandle() == platform::kNoWindow || font == nullptr) return;
  m_font = std::move(font);
  m_combo.SetFont(m_font, true);
  Relayout();
}

// Painted before returning: the lines of the old layout would otherwise
// stay on the screen until the next idle moment.
void CSearchBarCtrl::Relayout() {
  Layout();
  platform::InvalidateRect(GetHandle(), nullptr, true);
  platform::UpdateWindow(GetHandle());
}

void CSearchBarCtrl::ShowButtonTip(bool show) {
  if (m_toolTip.GetHandle() == platform::kNoWindow) return;
  if (!show) {
    m_toolTip.Hide();
    return;
  }
  // Mouse moves come in quick succession; a tip that is already up stays where it is instead of
  // following the pointer.
  if (m_toolTip.IsTipVisible()) return;
  // Below the pointer, clear of the cursor's picture.
  platform::Point cursor{};
  if (!platform::GetCursorPos(cursor)) return;
  // Placed before it is switched on, so it does not appear at its previous position first.
  m_toolTip.TrackPosition(platform::Point{cursor.x, cursor.y + 20});
  m_toolTip.TrackActivate(static_cast<uint32_t>(kButtonId), true);
}

// Works out a point in screen coordinates just inside the button's lower corner, its left one in a
// left-to-right bar. With the bar from 100 to 130 and a button 22 high, y is 100 + 4 + 22 - 1 =
// 125.
platform::Point CSearchBarCtrl::ContextMenuPoint() const {
  platform::Rect bar{};
  platform::GetWindowRect(GetHandle(), bar);
  platform::Rect button{};
  platform::GetClientRect(m_button.GetHandle(), button);
  const int32_t width = button.right - button.left;
  const int32_t height = button.bottom - button.top;
  const bool rightToLeft =
      (platform::GetWindowLongPtr(GetHandle(), platform::kGwlExStyle) & kWsExLayoutRtl) != 0;
  // A mirrored bar has its button at the left edge of the screen rectangle, so the x position is
  // counted from there. Otherwise a bar ending at 500, with a margin of 4 and a button of 36,
  // gives 461, one pixel inside the button.
  const int32_t x =
      rightToLeft ? bar.left + m_leftMargin + width - 1 : bar.right - m_rightMargin - width + 1;
  const int32_t y = bar.top + (bar.bottom - bar.top - height) / 2 + height - 1;
  return platform::Point{x, y};
}

// Builds the native popup and the manager's list of items side by side; each entry has to be added
// to both, or positions and commands would no longer agree. The result is empty when no popup can
// be created.
sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> CSearchBarCtrl::MakeContextMenu() {
  // A function that supplies actions, when set, replaces the application's own.
  const std::vector<sgutil::TMngPointer<appframework::CAction>> actions =
      m_menuActions ? m_menuActions() : ApplicationMenuActions();
  const platform::MenuHandle popup = platform::CreatePopupMenu();
  if (popup == platform::kNoMenu) return {};
  sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> menu(
      new appframework::ext::win32::CMFCMenuManager(popup, true, true));
  // The entries and the actions pair up in order, the entries' texts
  // becoming the actions' texts; separators stay separators.
  size_t next = 0;
  for (const sgctls::controls::MenuEntry& entry : ContextMenuTemplate()) {
    if ((entry.flags & platform::kMfSeparator) != 0) {
      platform::AppendMenu(popup, platform::kMfSeparator, 0, u"");
      menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
      continue;
    }
    platform::AppendMenu(popup, platform::kMfString, entry.id, entry.text);
    sgutil::TMngPointer<appframework::CAction> action =
        next < actions.size() ? actions[next] : sgutil::TMngPointer<appframework::CAction>();
    // Separators do not come this far, so they use up no action: in the written-out menu the
    // history entry is the fifth row but takes the fourth action.
    ++next;
    if (action.Get() == nullptr) {
      // An entry without its action shows, but does nothing.
      action.Reset(new appframework::CAction());
      action->SetEnabled(false);
    }
    // The action carries the entry's text with its access key and shortcut, since the manager
    // shows items by their actions.
    action->SetText(entry.text);
    menu->Add(action.DynamicCast<appframework::IAction>());
  }
  // Where extensions add their entries.
  menu->Add(appframework::ContributionItemPtr(new appframework::CGroupMarker(u"additions")));
  return menu;
}

// Builds a new menu for each showing and disposes of it afterwards. A host function, when set,
// shows the menu in the bar's place and has to be done with it when it returns.
void CSearchBarCtrl::ShowContextMenu() {
  if (GetHandle() == platform::kNoWindow || m_button.GetHandle() == platform::kNoWindow) return;
  platform::Rect bar{};
  platform::GetWindowRect(GetHandle(), bar);
  if (bar.IsEmpty()) return;
  const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> menu = MakeContextMenu();
  if (menu.Get() == nullptr) return;
  const platform::Point point = ContextMenuPoint();
  if (m_menuHost) {
    m_menuHost(menu, point);
  } else {
    TrackContextMenu(menu, point);
  }
  // Comes after the chosen action has run, because the action is found through the menu's items.
  menu->Dispose();
}

void CSearchBarCtrl::TrackContextMenu(
    const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>& menu,
    platform::Point screen) {
  if (menu.Get() == nullptr) return;
  const platform::MenuHandle popup = menu->GetMenu(GetParentWindow());
  // The native menu has to be brought up to date before it is shown or read, so that it carries
  // the actions' present texts and states.
  menu->Update(true);
  uint32_t command = 0;
  if (m_menuChooser) {
    std::vector<sgctls::controls::MenuEntry> entries;
    for (int32_t position = 0; position < platform::GetMenuItemCount(popup); ++position) {
      const uint32_t state = platform::GetMenuState(popup, position);
      if ((state & platform::kMfSeparator) != 0) {
        entries.push_back({0, platform::kMfSeparator, u""});
      } else {
        // The state goes along with each entry, so the chooser can see which ones are greyed.
        entries.push_back({platform::GetMenuItemID(popup, position), state,
                           platform::GetMenuString(popup, position)});
      }
    }
    command = m_menuChooser(entries, screen);
  } else {
    // The chosen command comes back as the return value, and its action is run below instead of
    // through a command message.
    command = sgctls::controls::TrackMenu(
        popup, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton, screen,
        GetParentWindow());
  }
  if (command == 0) return;
  // An unknown command, or an item that is not an action, leaves the pointer null, and then
  // nothing runs.
  auto* item =
      dynamic_cast<appframework::CActionContributionItem*>(menu->FindItemForCommand(command));
  const sgutil::TMngPointer<appframework::IAction> action =
      item != nullptr ? item->GetAction() : sgutil::TMngPointer<appframework::IAction>();
  // Checked here again because a command from a chooser function has not passed the native menu,
  // which refuses disabled entries.
  if (action.Get() != nullptr && action->IsEnabled()) action->Run();
}

// Puts the resource's opening words before the field's text; in accessibility mode or with an
// empty field there is no description.
std::u16string CSearchBarCtrl::GetAccessibleDescription() const {
  if (CApplicationDisplaySettings::GetInstance().IsAccessibilityMode()) return {};
  const std::u16string text = m_combo.GetText();
  if (text.empty()) return {};
  return sgutil::LoadApplicationString(kDescriptionId).value_or(std::u16string()) + u" " + text;
}

void CSearchBarCtrl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  // The background goes first, then a line one pixel high along the top and one along the bottom.
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  const uint32_t shadow = controls::GetControlColor(controls::kColorBtnShadow);
  controls::FillSolid(
      context, platform::Rect{client.left, client.top, client.right, client.top + 1}, shadow);
  controls::FillSolid(
      context, platform::Rect{client.left, client.bottom - 1, client.right, client.bottom}, shadow);
}

// Writes the history once for each created window, whether the window's destruction or the
// destructor gets here first.
void CSearchBarCtrl::OnDestroyBar() {
  if (m_historySaved || m_historyKey.empty()) return;
  // Set before the attempt, so a save that fails is not tried a second time from the destructor.
  m_historySaved = true;
  try {
    m_combo.SaveHistory(m_historyKey, kHistoryValueName);
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The search history cannot be written: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The search history cannot be written: %s\n", failure.what());
  }
}

platform::LResult CSearchBarCtrl::WindowProc(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  switch (message) {
    case platform::kWmCommand: {
      // The low word of a command message is the child's number, the high word its notification
      // code.
      const int32_t id = static_cast<int32_t>(wParam & 0xFFFF);
      const uint32_t code = static_cast<uint32_t>(wParam >> 16) & 0xFFFF;
      if (id == kButtonId && code == controls::kBnClicked) {
        OnSearch();
        return 0;
      }
      if (id == kComboId) {
        if (code == sgctls::kHistoryComboCommit) {
          // Picking or entering a text in the combo leads to the same search as the button.
          OnSearch();
        } else if (code == controls::kCbnEditChange) {
          // The parent hears of the edit before the right-to-left mark is added, so what it reads
          // at that moment is the text as typed.
          SendCode(kEditChangeCode);
          MarkRightToLeftSeparator();
        }
        // Other codes from the combo end here as well and do not reach the base class.
        return 0;
      }
      break;
    }
    case platform::kWmNotify: {
      if (lParam == 0) break;
      auto& header = *reinterpret_cast<controls::NmHdr*>(lParam);
      if (header.idFrom == static_cast<uintptr_t>(kButtonId) &&
          header.code == sgctls::kIconButtonDropDown) {
        // The tip would otherwise stay on the screen over the open menu.
        ShowButtonTip(false);
        ShowContextMenu();
        return 0;
      }
      break;
    }
    case platform::kWmKeyDown:
      // Escape reaches the bar when the combo leaves it (its list closed):
      // the text of the last search comes back. From the button it goes on
      // to the parent.
      if (wParam == static_cast<platform::WParam>(controls::kVkEscape) &&
          !m_rememberedText.empty() && m_combo.GetHandle() != platform::kNoWindow &&
          platform::GetFocus() == m_combo.GetHandle()) {
        // Puts the remembered text back and selects all of it, so it can be searched again or
        // typed over.
        m_combo.SetText(m_rememberedText);
        m_combo.SetEditSel(0, -1);
        return 0;
      }
      break;
    case platform::kWmSettingChange: {
      // The base handles the change first; its answer is kept and returned after the bar has taken
      // up the new font.
      const platform::LResult answer = CControl::WindowProc(message, wParam, lParam);
      ApplySettings();
      return answer;
    }
    case platform::kWmDestroy:
      // A window gets this message before its children are destroyed, so the combo still holds the
      // history that is written here.
      OnDestroyBar();
      m_label = platform::kNoWindow;
      break;
    default:
      break;
  }
  return CControl::WindowProc(message, wParam, lParam);
}
