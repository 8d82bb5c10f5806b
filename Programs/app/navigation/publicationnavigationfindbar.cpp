// The publication navigation list's find bar: an edit under the rows and a
// close button beside it. At the level of one publication's documents the
// text typed there is matched against the publication's cleaned titles in
// its table of contents, and the best matching row is selected; the view's
// find-next and find-previous step through the other matches.

#include <algorithm>
#include <string>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/navigation/publicationnavigationlistctrl.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/text/istringcompare.h"
#include "platform/media/beep.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/search/entrycleaners.h"
#include "ure/views/ilibraryview.h"
#include "ureapputil/views/librarycategoryview.h"
#include "ureapputil/views/librarypublicationsview.h"
#include "urectls/iconresources.h"

namespace {

constexpr uint32_t kWsExClientEdge = 0x00000200;
constexpr uint32_t kWmCopy = 0x0301;
// The gap between the find edit and the close button, and between the rows
// and the find bar.
constexpr int32_t kHorizontalGap = 4;
// LayoutFindBar uses half of this, so the rows and the bar stand 2 apart.
constexpr int32_t kVerticalGap = 4;
constexpr uint16_t kDescriptionPrefixId = 32022;

// Follows the system's caption height. LayoutFindBar takes the same number for both sides of the
// close button, which keeps the button square.
int32_t FindBarHeight() { return platform::GetSystemMetrics(platform::kSmCyCaption); }

// Null when there is no plugin; the input method preference then reads as open and is not written.
sgutil::TMngPointer<appframework::IPreferenceStore> ApplicationStore() {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  return plugin != nullptr ? plugin->GetPreferenceStore()
                           : sgutil::TMngPointer<appframework::IPreferenceStore>();
}

void PutTextOnClipboard(platform::WindowHandle owner, const std::u16string& text) {
  if (!platform::OpenClipboard(owner)) return;
  platform::EmptyClipboard();
  // One unit more than the text, left at zero, because Unicode clipboard text ends with a null
  // character. The units are stored low byte first: "ab" becomes the six bytes 61 00 62 00 00 00.
  std::vector<uint8_t> bytes((text.size() + 1) * sizeof(char16_t), 0);
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  platform::SetClipboardData(platform::kCfUnicodeText, std::move(bytes));
  platform::CloseClipboard();
}

}  // namespace

// --- the find edit ---

sgctls::accessibility::HRESULT
CPublicationNavigationListCtrl::CAccessibleFindEdit::GetAccessibleDescription(
    int32_t childId, std::u16string& description) {
  // Cleared before the tests, so a refused child id or accessibility mode leaves no old text with
  // the caller. Only the edit itself, child 0, has a description.
  description.clear();
  if (childId != 0) return sgctls::accessibility::E_INVALIDARG;
  if (CApplicationDisplaySettings::GetInstance().IsAccessibilityMode()) {
    return sgctls::accessibility::S_OK;
  }
  description = sgutil::LoadApplicationString(kDescriptionPrefixId).value_or(std::u16string()) +
                u" edit control, entered: " + GetText();
  return sgctls::accessibility::S_OK;
}

platform::LResult CPublicationNavigationListCtrl::CAccessibleFindEdit::WindowProc(
    uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::kWmSetFocus: {
      const platform::LResult result = CAccessibleEdit::WindowProc(message, wParam, lParam);
      SendCommand(kEnSetFocus);
      return result;
    }
    case platform::kWmKillFocus: {
      // The base class finishes the focus change before the list is told, because the list answers
      // kEnKillFocus by hiding this very window.
      const platform::LResult result = CAccessibleEdit::WindowProc(message, wParam, lParam);
      SendCommand(kEnKillFocus);
      return result;
    }
    case platform::kWmKeyDown:
      // A key the list has used up ends here; the others go on to the base class for normal
      // editing.
      if (m_owner.OnFindEditKey(static_cast<int32_t>(wParam))) return 0;
      break;
    // CPublicationNavigationListCtrl::Copy arrives by this message too. With nothing selected the
    // clipboard keeps its content, and in both cases the base class does not see the message.
    case kWmCopy: {
      int32_t start = 0;
      int32_t end = 0;
      GetSel(start, end);
      if (end > start) {
        PutTextOnClipboard(GetHandle(), GetText().substr(static_cast<size_t>(start),
                                                         static_cast<size_t>(end - start)));
      }
      return 0;
    }
    default:
      break;
  }
  return CAccessibleEdit::WindowProc(message, wParam, lParam);
}

// --- creation and layout ---

bool CPublicationNavigationListCtrl::CreateFindBar() {
  // The sizes given here are provisional: LayoutFindBar sets the real ones. The edit is created
  // without the visible style, and the ShowWindow calls below bring both controls into line with
  // m_findBarShown.
  if (!m_findEdit.CreateControl(kWsExClientEdge, platform::kWsChild | platform::kWsTabStop,
                                {0, 0, 0, 0}, GetHandle(), kFindEditId) ||
      !m_closeButton.CreateControl(
          0, platform::kWsChild | platform::kWsVisible | CCloseIconButton::kBsOwnerDraw,
          {0, 0, 20, 20}, GetHandle(), kCloseButtonId)) {
    return false;
  }
  // The size the button keeps when the icon cannot be loaded.
  platform::Point size{20, 20};
  if (const auto icon = urectls::LoadSharedIcon(kCloseIconId); icon != nullptr) {
    size = m_closeButton.SetIcon(*icon, 16, 16);
  }
  platform::MoveWindow(m_closeButton.GetHandle(), 0, 0, size.x, size.y, false);
  const int32_t show = m_findBarShown ? platform::kSwShow : platform::kSwHide;
  platform::ShowWindow(m_findEdit.GetHandle(), show);
  platform::ShowWindow(m_closeButton.GetHandle(), show);
  MakeFindFont();
  return true;
}

void CPublicationNavigationListCtrl::DestroyFindBar() {
  m_closeButton.DestroyControl();
  m_findEdit.DestroyControl();
}

void CPublicationNavigationListCtrl::MakeFindFont() {
  m_findFont = CApplicationDisplaySettings::CreateUIFont();
  // If no font could be made, the edit keeps the one it has.
  if (m_findFont != nullptr && m_findEdit.GetHandle() != platform::kNoWindow) {
    m_findEdit.SetFont(m_findFont, true);
  }
}

void CPublicationNavigationListCtrl::LayoutFindBar(int32_t width, int32_t height,
                                                   int32_t& listHeight) {
  // A hidden bar leaves the rows the full height, and its controls stay where they were.
  listHeight = height;
  if (!m_findBarShown) return;
  const int32_t bar = FindBarHeight();
  // With a width of 300, a height of 200 and a bar of 20, the rows get 178, the bar starts at 180,
  // the button stands at 280 and the edit is 276 wide. The max calls keep a very small window from
  // producing negative sizes.
  listHeight = std::max(0, height - (bar + kVerticalGap / 2));
  const int32_t top = listHeight + kVerticalGap / 2;
  const int32_t buttonLeft = std::max(0, width - bar);
  platform::MoveWindow(m_closeButton.GetHandle(), buttonLeft, top, bar, bar, true);
  platform::MoveWindow(m_findEdit.GetHandle(), 0, top, std::max(0, buttonLeft - kHorizontalGap),
                       bar, true);
}

// --- showing and hiding ---

bool CPublicationNavigationListCtrl::ShowFindBar(bool show, bool prefill) {
  const bool old = m_findBarShown;
  // Set before any window call. When hiding takes the focus off the edit, its kEnKillFocus comes
  // back through OnFindBarCommand, and the flag, already false, keeps that from calling this
  // method a second time. Layout reads the new value as well.
  m_findBarShown = show;
  const int32_t command = show ? platform::kSwShow : platform::kSwHide;
  // Asked before the controls are hidden, so that the test below still sees whether the focus
  // stood in the bar.
  const platform::WindowHandle focus = platform::GetFocus();
  platform::ShowWindow(m_findEdit.GetHandle(), command);
  platform::ShowWindow(m_closeButton.GetHandle(), command);
  // Hiding a window does not move the focus: the keys would go on into
  // the hidden bar. They go to the rows instead.
  if (!show && focus != platform::kNoWindow &&
      (focus == m_findEdit.GetHandle() || focus == m_closeButton.GetHandle())) {
    platform::SetFocus(GetHandle());
  }
  Layout();
  if (show && IsInPublication()) {
    const int32_t row = SupplierRow(SelectionMark());
    ure::CDocumentTextReference reference;
    if (prefill && row >= 0 && m_supplier->GetRowDocumentReference(row, reference)) {
      uint32_t collection = reference.GetCollection();
      // Collection 0 stands for the library. It is replaced by the real id so that the key agrees
      // with the one FindAsYouType uses and the cached publication serves both.
      if (collection == 0 && m_provider != nullptr) collection = m_provider->GetLibraryId();
      CachePublication(reference.GetPublication(), collection);
      if (m_cachedPublication != nullptr && reference.GetDocument() >= 0) {
        fenk::CFENKString title;
        try {
          m_cachedPublication->GetDocumentTitle(static_cast<uint32_t>(reference.GetDocument()),
                                                title);
        } catch (const sgutil::CException&) {
          // A title that cannot be read gives an empty edit; the bar is still shown and still
          // takes the focus.
          title.clear();
        }
        m_findEdit.SetText(ToDisplayText(title));
        // The whole title is selected, so the first character typed replaces it.
        m_findEdit.SetSel(0, -1);
      }
    }
    platform::SetFocus(m_findEdit.GetHandle());
  }
  if (const platform::WindowHandle parent = GetParentWindow(); parent != platform::kNoWindow) {
    platform::InvalidateRect(parent, nullptr, true);
    platform::UpdateWindow(parent);
  }
  if (show) NotifyHeader(kFindBarShownCode);
  return old;
}

bool CPublicationNavigationListCtrl::IsFindBarVisible() const {
  // Asks the window and not m_findBarShown: a bar that is meant to be shown still counts as not
  // visible while a window above it is hidden.
  return m_findEdit.GetHandle() != platform::kNoWindow &&
         platform::IsWindowVisible(m_findEdit.GetHandle());
}

bool CPublicationNavigationListCtrl::FindEditHasText() const {
  // The focus counts as well as the text, so SelectAllFindText does nothing while the user is
  // working elsewhere.
  return m_findBarShown && m_findEdit.GetHandle() != platform::kNoWindow &&
         platform::GetFocus() == m_findEdit.GetHandle() && !m_findEdit.GetText().empty();
}

void CPublicationNavigationListCtrl::SelectAllFindText() {
  if (FindEditHasText()) m_findEdit.SetSel(0, -1);
}

bool CPublicationNavigationListCtrl::CanCopy() const {
  if (!m_findBarShown || m_findEdit.GetHandle() == platform::kNoWindow ||
      platform::GetFocus() != m_findEdit.GetHandle()) {
    return false;
  }
  int32_t start = 0;
  int32_t end = 0;
  m_findEdit.GetSel(start, end);
  return end > start;
}

void CPublicationNavigationListCtrl::Copy() {
  // Goes through the edit's own WindowProc, so the menu command and a copy message sent to the
  // edit put the same text on the clipboard.
  if (CanCopy()) platform::SendMessage(m_findEdit.GetHandle(), kWmCopy, 0, 0);
}

// --- messages ---

bool CPublicationNavigationListCtrl::OnFindBarCommand(int32_t id, uint32_t code) {
  if (id == kFindEditId) {
    switch (code) {
      case sgctls::controls::kEnChange:
        FindAsYouType();
        return true;
      case kEnSetFocus:
        ApplyFindImeState();
        return true;
      case kEnKillFocus:
        // The input method is put back before the bar closes. Losing the focus is enough to close
        // it, so a click into the rows does so; the flag test stops the round trip when
        // ShowFindBar itself moved the focus.
        SaveFindImeState();
        if (m_findBarShown) ShowFindBar(false, true);
        return true;
      default:
        return false;
    }
  }
  if (id == kCloseButtonId && code == sgctls::controls::kBnClicked) {
    ShowFindBar(false, true);
    return true;
  }
  return false;
}

bool CPublicationNavigationListCtrl::OnFindEditKey(int32_t key) {
  if (key == sgctls::controls::kVkEscape && m_findBarShown) {
    ShowFindBar(false, true);
    // ShowFindBar has moved the focus from the edit to this control's window; from there it goes
    // on to the list inside, where the arrow keys work.
    platform::SetFocus(m_list.GetHandle());
    return true;
  }
  if (key == sgctls::controls::kVkReturn) {
    const int32_t row = SupplierRow(SelectionMark());
    // Without a row the key is not used up, and the edit handles it itself.
    if (row < 0 || m_supplier == nullptr) return false;
    // The high bit of the key state is set while the key is held down.
    const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
    if (shift) {
      // Shift on a row that is not a document opens nothing, yet the key is used up and the bar
      // closes.
      if (m_supplier->GetRowKind(row) == kDocumentRow) OpenRowInAllPublications(row);
    } else {
      EnterRow(row, true, true);
    }
    // If opening the row took the focus from the edit, the bar is closed already, hence the test.
    if (m_findBarShown) ShowFindBar(false, true);
    return true;
  }
  return false;
}

// --- the input method ---

bool CPublicationNavigationListCtrl::ReadFindImePreference() {
  const auto store = ApplicationStore();
  // Without a store the input method counts as open.
  return store == nullptr || store->GetBoolean(kPrefPubNaviFindIME);
}

void CPublicationNavigationListCtrl::WriteFindImePreference(bool open) {
  if (const auto store = ApplicationStore(); store != nullptr) {
    store->SetValue(kPrefPubNaviFindIME, open);
  }
}

void CPublicationNavigationListCtrl::ApplyFindImeState() {
  // The state found is kept before it is changed, because SaveFindImeState puts it back when the
  // edit loses the focus. The two calls belong together as a pair.
  m_savedImeOpen = sggui::win32::GetImeOpenStatus(GetHandle());
  m_imeApplied = ReadFindImePreference();
  sggui::win32::SetImeOpenStatus(GetHandle(), m_imeApplied);
}

void CPublicationNavigationListCtrl::SaveFindImeState() {
  // The platform has no input method that the user could open or close
  // here: the find bar's state is the one it was given, and the user's
  // preference stays as it was.
  WriteFindImePreference(m_imeApplied);
  sggui::win32::SetImeOpenStatus(GetHandle(), m_savedImeOpen);
}

// --- matching ---

fenk::CFENKString CPublicationNavigationListCtrl::FromDisplayText(const std::u16string& text) {
  try {
    return fenk::WStringToFENK(text, m_language, 1);
  } catch (const sgutil::CException&) {
    // Text that cannot be converted is searched for with its characters as they are, so typing
    // does not fail.
    return text;
  }
}

void CPublicationNavigationListCtrl::Beep() { platform::Beep(); }

sgutil::TMngPointer<ure::ILibraryView> CPublicationNavigationListCtrl::MakeLibraryView(
    const sgutil::TMngPointer<ure::ILibrary>& library) {
  sgutil::TMngPointer<ure::ILibraryView> view;
  // The library's own first view is preferred. Failing that, one is built: by category if the
  // library has groups, otherwise as a list of publications. FindAsYouType looks the supplier's
  // current item id up in this view, so the two must number their items alike.
  if (library->GetViewCount() > 0) view = library->GetView(0);
  if (view == nullptr) {
    if (library->GetGroupCount() > 0) {
      view.Reset(new ureapputil::CLibraryCategoryView(library.Get(), false, false));
    } else {
      view.Reset(new ureapputil::CLibraryPublicationsView(library.Get(), false));
    }
  }
  return view;
}

void CPublicationNavigationListCtrl::ForgetFindState() {
  // The publication goes together with both parts of its key, so the next CachePublication opens
  // it anew even for the same numbers. The same holds for the library view and the library it was
  // made for.
  m_cachedPublication.Reset();
  m_cachedPublicationIndex = -1;
  m_cachedCollection = 0;
  m_libraryView.Reset();
  m_libraryViewOf = nullptr;
  m_matches.clear();
  m_currentMatch = 0;
}

void CPublicationNavigationListCtrl::CachePublication(int32_t publication, uint32_t collection) {
  if (m_cachedPublication != nullptr && m_cachedPublicationIndex == publication &&
      m_cachedCollection == collection) {
    return;
  }
  // Emptied before the attempt, so every failure below leaves a null publication, which is what
  // callers test for, and not the previous one.
  m_cachedPublication.Reset();
  m_cachedPublicationIndex = -1;
  m_cachedCollection = 0;
  if (m_provider == nullptr || publication < 0) return;
  // A publication that cannot be had, for whatever reason (not in the
  // collection, its file missing or unreadable), leaves nothing to match.
  try {
    const auto objects = m_provider->GetCollectionObjectsProvider(collection);
    if (objects == nullptr) return;
    objects->GetPublication(m_cachedPublication, static_cast<uint32_t>(publication));
  } catch (const sgutil::CException&) {
    m_cachedPublication.Reset();
  }
  if (m_cachedPublication == nullptr) return;
  // The key is written only after success, so a publication that failed is tried again at the next
  // call.
  m_cachedPublicationIndex = publication;
  m_cachedCollection = collection;
}

void CPublicationNavigationListCtrl::SelectMatch(uint32_t supplierRow) {
  const int32_t displayed = DisplayedRow(static_cast<int32_t>(supplierRow));
  if (displayed < 0) return;
  MarkAndSelect(displayed, false);
  const int32_t top = m_list.GetTopIndex();
  // At least 1, so that a window lower than one row still has a page. With top 10 and a page of 8,
  // rows 10 to 17 leave the list unscrolled, while row 18 becomes the new top.
  const int32_t page = std::max(1, m_list.GetCountPerPage());
  if (displayed < top || displayed >= top + page) m_list.SetTopIndex(displayed);
}

// Runs on each change of the edit's text. It opens the publication behind the level's first row,
// works out a starting place in the table of contents from the library view, collects the matching
// rows and selects one. Once m_matches has been cleared, an early return leaves it empty, and
// GoToNextOrPreviousMatch then only beeps.
void CPublicationNavigationListCtrl::FindAsYouType() {
  if (!m_findBarShown || !IsInPublication()) return;
  m_matches.clear();
  // A level without rows has nothing to match (and no row 0 to start from).
  const int32_t rows = GetItemCount();
  if (rows <= 0 || m_provider == nullptr) return;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
    if (library == nullptr) return;
    const fenk::CFENKString typed = FromDisplayText(m_findEdit.GetText());
    const ure::CTOCEntryCleaner cleaner(m_language);
    ure::IPublicationTOC::CPosition position;

    ure::CDocumentTextReference first;
    // Row 0 speaks for the whole level, since at this level the rows are documents of one
    // publication.
    if (!m_supplier->GetRowDocumentReference(0, first)) return;
    uint32_t collection = first.GetCollection();
    // Noted before the 0 is replaced: such a reference is the library's by definition and needs no
    // import to prove it.
    const bool defaulted = collection == 0;
    if (defaulted) collection = m_provider->GetLibraryId();
    CachePublication(first.GetPublication(), collection);
    if (m_cachedPublication == nullptr) return;

    // The place in the table of contents is the library view's: a document
    // the library does not hold (a list's own publication) is matched from
    // the table's start.
    bool resolved = defaulted || collection == m_provider->GetLibraryId();
    if (!resolved) {
      const auto objects = m_provider->GetCollectionObjectsProvider(collection);
      ure::CDocumentReference own;
      // Only the yes or no of the import is used; the converted reference itself is dropped.
      resolved =
          objects != nullptr && first.GetPublication() >= 0 &&
          library->ImportDocumentReference(*objects, static_cast<uint32_t>(first.GetPublication()),
                                           first.GetDocument(), own);
    }
    if (resolved) {
      // The view is kept from one keystroke to the next and made again only when the provider
      // gives another library object.
      if (m_libraryView == nullptr || m_libraryViewOf != library.Get()) {
        m_libraryView = MakeLibraryView(library);
        m_libraryViewOf = library.Get();
      }
      // The ids the supplier adds after the view's own (its extra lists)
      // are no items of the view: no item, no place.
      const int32_t id = m_supplier->GetCurrentItemId();
      if (m_libraryView != nullptr && id >= 0 && id < m_libraryView->GetItemCount()) {
        ure::ILibraryView::CItem item;
        m_libraryView->GetItem(id, item);
        // A null item leaves the position as it was constructed, the same as for a document the
        // library does not hold.
        if (!item.IsNull()) {
          position.first = item.GetTOCGroup();
          position.second = item.GetTOCOrder();
          position.third = item.GetTOCSection();
        }
      }
    }

    ure::IPublicationTOC* toc = m_cachedPublication->GetTOC();
    if (toc == nullptr) return;
    std::vector<uint32_t> found;
    // The numbers that come back are used directly as supplier rows of this level.
    toc->FindCleanedTitles(typed, position, cleaner, found);
    // Only rows of this level can be selected.
    for (const uint32_t row : found) {
      if (row < static_cast<uint32_t>(rows)) m_matches.push_back(row);
    }
  } catch (const sgutil::CException&) {
    // A publication that cannot be read matches nothing.
    m_matches.clear();
    return;
  }
  if (m_matches.empty()) return;

  // The selected row stays when it matches; otherwise the lowest match.
  const int32_t selected = SupplierRow(SelectionMark());
  // For matches 7, 3, 9 and selected row 5, target moves from index 0 to 1 and row 3 is selected.
  // Were row 9 selected, the loop would end at index 2 and the selection would stay.
  size_t target = 0;
  for (size_t i = 0; i < m_matches.size(); ++i) {
    if (selected >= 0 && m_matches[i] == static_cast<uint32_t>(selected)) {
      target = i;
      break;
    }
    if (m_matches[i] < m_matches[target]) target = i;
  }
  SelectMatch(m_matches[target]);
  // Set after the selecting, so this index stands even if the change of selection has called
  // UpdateCurrentMatch.
  m_currentMatch = static_cast<int32_t>(target);
}

void CPublicationNavigationListCtrl::UpdateCurrentMatch(int32_t supplierRow) {
  if (m_matches.empty() || supplierRow < 0) return;
  // Becomes the last index whose row is not past the given one, or -1 if there is none. With
  // matches 3, 8, 12, row 10 gives index 1 and row 2 gives -1, the value GoToNextOrPreviousMatch
  // understands as standing before the first match.
  m_currentMatch = -1;
  for (size_t i = 0; i < m_matches.size(); ++i) {
    if (m_matches[i] <= static_cast<uint32_t>(supplierRow))
      m_currentMatch = static_cast<int32_t>(i);
  }
}

void CPublicationNavigationListCtrl::GoToNextOrPreviousMatch(bool next) {
  if (m_findBarShown) ShowFindBar(false, true);
  // A single match offers nowhere to step to, so it beeps just as none does.
  if (m_matches.size() < 2) {
    Beep();
    return;
  }
  const auto count = static_cast<int32_t>(m_matches.size());
  const int32_t selected = SupplierRow(SelectionMark());
  const int32_t current = std::clamp(m_currentMatch, -1, count - 1);
  // A selection between two matches steps back to the match before it,
  // not past it.
  const bool between = current < 0 || selected < 0 ||
                       m_matches[static_cast<size_t>(current)] != static_cast<uint32_t>(selected);
  // With matches 3, 8, 12 and row 10 selected, current is 1: next goes to 12, previous to 8. With
  // row 8 itself selected, previous goes to 3. In front of all matches current is -1: next takes
  // index 0, and previous reaches -2, which wraps to the last.
  int32_t index = next ? current + 1 : (between && current >= 0 ? current : current - 1);
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  SelectMatch(m_matches[static_cast<size_t>(index)]);
  m_currentMatch = index;
}

// --- typing in the rows ---

int32_t CPublicationNavigationListCtrl::FindRowByTitle(const fenk::CFENKString& typed) {
  const int32_t count = GetItemCount();
  if (count <= 0 || typed.empty()) return -1;
  const int32_t mark = SelectionMark();
  // A mark left from a longer level counts as none.
  if (mark < 0 || mark >= count) return 0;
  // A single character starts after the mark, so pressing the same key again moves on to the next
  // such row; longer text starts at the mark, so the row stays while it still fits. With 5 rows
  // and mark 4, one character starts at row 0 and tests the marked row last.
  int32_t row = typed.size() == 1 ? (mark + 1) % count : mark;
  fenk::IStringCompare* collation = GetCollation();
  const auto n = static_cast<uint32_t>(typed.size());
  // One round of the rows at most, whatever the supplier answers.
  for (int32_t step = 0; step < count; ++step, row = (row + 1) % count) {
    const int32_t supplierRow = SupplierRow(row);
    if (supplierRow < 0) continue;
    ure::CResearchDocumentProperties properties;
    fenk::CFENKString title;
    fenk::CFENKString second;
    GetRowTexts(supplierRow, properties, title, second);
    if (m_supplier->GetRowKind(supplierRow) == kDocumentRow) {
      const size_t blanks = title.find_first_not_of(u' ');
      // Leading blanks of a document title would defeat the comparison with typed text; a title of
      // blanks alone becomes empty.
      title.erase(0, blanks == fenk::CFENKString::npos ? title.size() : blanks);
    }
    // No more of the title takes part than was typed, so "Ge" finds "Genesis". Without a collation
    // the characters must be identical, and a title shorter than the typed text cannot match.
    const auto length = static_cast<uint32_t>(std::min<size_t>(title.size(), n));
    const bool equal =
        collation != nullptr
            ? collation->CompareByMode(typed.data(), n, title.data(), length, 3) == 0
            : std::u16string_view(title).substr(0, length) == std::u16string_view(typed);
    if (equal) return row;
  }
  // A full round found nothing, so the mark stays where it was.
  Beep();
  return mark;
}

int32_t CPublicationNavigationListCtrl::FindItem(int32_t /*start*/,
                                                 const sgctls::controls::LvFindInfo& find) {
  if (m_supplier == nullptr || find.text == nullptr) return -1;
  const std::u16string text = find.text;
  if (IsInPublication()) {
    // From here on the user types into the find bar.
    if (!IsFindBarVisible()) ShowFindBar(true, false);
    platform::SetFocus(m_findEdit.GetHandle());
    m_findEdit.SetText(text);
    const auto end = static_cast<int32_t>(m_findEdit.GetText().size());
    // The caret goes behind the text, so the next character is added to it. The length is read
    // back from the edit, whose content is what counts.
    m_findEdit.SetSel(end, end);
    // Asked last, so that a row selected by FindAsYouType in the meantime is the one returned.
    return SelectionMark();
  }
  // Row titles are compared in their stored form, so the typed text is converted to it first.
  return FindRowByTitle(FromDisplayText(text));
}
