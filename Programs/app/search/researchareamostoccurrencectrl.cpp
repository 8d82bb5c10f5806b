/*
 * Adds pictures, a caption, a context menu and Shift+Enter to the ranked list of the base control.
 * A row can be opened in the group of all publications from the window procedure or from the
 * context menu, and both ways end in OpenInAllPublications, which notifies the parent. Menu
 * commands the control does not carry out itself are posted on to the parent window. Pictures are
 * chosen by position, so the tables below, the order in which Create collects the pictures and the
 * numbers GetItemImage gives have to stay in step.
 */
#include "app/search/researchareamostoccurrencectrl.h"

#include <algorithm>
#include <array>

#include "app/search/mostoccurrencesspeakableitemiterator.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkappframework/systemfonttext.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/menuresource.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/libraryfilenames.h"
#include "urectls/iconresources.h"

namespace {

// The category pictures, in pairs from picture 2 on (the second of each
// pair for a document already opened).
constexpr std::array<uint16_t, 20> kCategoryIcons = {1416, 1417, 1437, 1438, 1434, 1435, 1478,
                                                     1479, 1448, 1449, 1422, 1423, 1482, 1483,
                                                     1424, 1425, 1472, 1473, 1419, 1420};
// The pair of each of the library's publication categories 1 to 12.
constexpr std::array<int32_t, 12> kPairOfCategory = {2, 4, 6, 8, 8, 10, 12, 14, 16, 20, 18, 18};

// The fallback serves when the resource text is missing, so a caption can be built without the
// resources.
std::u16string MenuText(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

// Decimal digits and the minus sign are ASCII, so widening the string character by character is
// enough.
std::u16string RowNumber(int32_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// Empty when there is no plugin yet or any more; callers test the pointer before they use it.
sgutil::TMngPointer<appframework::IPreferenceStore> ApplicationStore() {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  return plugin != nullptr ? plugin->GetPreferenceStore()
                           : sgutil::TMngPointer<appframework::IPreferenceStore>();
}

// The menu's entries as the resource holds them, or the same entries
// written out when the resource is missing.
std::vector<sgctls::controls::MenuEntry> ContextMenuTemplate() {
  std::vector<sgctls::controls::MenuEntry> entries;
  const platform::MenuHandle menu =
      sgctls::LoadMenuResource(CResearchAreaMostOccurrenceCtrl::kContextMenuId);
  if (menu != platform::kNoMenu) {
    // The entries hang in the first submenu of the loaded menu, since a popup is stored in a
    // resource below a menu bar.
    const platform::MenuHandle popup = platform::GetSubMenu(menu, 0);
    for (int32_t position = 0;
         popup != platform::kNoMenu && position < platform::GetMenuItemCount(popup); ++position) {
      const uint32_t state = platform::GetMenuState(popup, position);
      if ((state & platform::kMfSeparator) != 0) {
        entries.push_back({0, platform::kMfSeparator, u""});
      } else {
        entries.push_back({platform::GetMenuItemID(popup, position), 0,
                           platform::GetMenuString(popup, position)});
      }
    }
    // Numbers and texts have been copied by now; destroying the loaded menu takes its submenu
    // along.
    platform::DestroyMenu(menu);
  }
  // This also covers a resource that loads but has no entries in its first submenu.
  if (entries.empty()) {
    entries = {
        {CResearchAreaMostOccurrenceCtrl::kOpenCommand, 0, u"&Öffnen\tEingabetaste"},
        {CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCommand, 0,
         u"Ö&ffnen in \"Alle Publikationen\"\tUmschalt+Eingabetaste"},
        {0, platform::kMfSeparator, u""},
        {CResearchAreaMostOccurrenceCtrl::kPreviousCommand, 0,
         u"Gehe zum &vorherigen Element\tMinus"},
        {CResearchAreaMostOccurrenceCtrl::kNextCommand, 0, u"Gehe zum &nächsten Element\tPlus"}};
  }
  return entries;
}

}  // namespace

CResearchAreaMostOccurrenceCtrl::CResearchAreaMostOccurrenceCtrl() = default;

// The description is taken off the list before the member that owns it goes, and the window is
// destroyed while the overrides of this class still answer its messages.
CResearchAreaMostOccurrenceCtrl::~CResearchAreaMostOccurrenceCtrl() {
  RemoveListListener(m_description.get());
  DestroyControl();
}

void CResearchAreaMostOccurrenceCtrl::SetResearchObjects(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  // The old description has to leave the list before the assignment below deletes it, or the list
  // would keep a pointer to a dead object.
  RemoveListListener(m_description.get());
  m_description = std::make_unique<CMostOccurrencesSpeakableItemIterator>(this, objects, false);
  SetListListener(m_description.get());
}

bool CResearchAreaMostOccurrenceCtrl::Create(const SCreateArgs& args) {
  // Cleared first, so that a second Create does not add to the pictures of the one before. Two
  // item icons and 20 category icons make the 22 of kImageCount.
  m_images.clear();
  m_images.push_back(args.itemIcons[0]);
  m_images.push_back(args.itemIcons[1]);
  for (const uint16_t id : kCategoryIcons) {
    // A skipped icon moves the later ones down by one place, which is why the count is checked
    // before the pictures are used.
    if (const auto icon = urectls::LoadSharedIcon(id); icon != nullptr) m_images.push_back(*icon);
  }
  if (!CMostOccurrenceCtrl::Create(args)) return false;
  // All or nothing: the pictures are chosen by position.
  if (m_images.size() == static_cast<size_t>(kImageCount) && args.itemIcons[0].width != 0 &&
      args.itemIcons[1].width != 0) {
    GetListCtrl().SetSmallImages(m_images);
  }
  return true;
}

// Looks the category up among the library's codes, starting at code 1 because code 0 has no pair.
// A match with code 4 is found at k = 3 and gives pair 8, thus pictures 8 and 9, icons 1478 and
// 1479. Categories 4 and 5 share a pair, as do 11 and 12.
int32_t CResearchAreaMostOccurrenceCtrl::GetCategoryPair(const std::u16string& category) {
  for (size_t k = 0; k < kPairOfCategory.size(); ++k) {
    const fenk::CFENKString& code = ure::kPublicationCategoryCodes[k + 1];
    if (std::u16string_view(code.data(), code.size()) == category) return kPairOfCategory[k];
  }
  return 0;
}

int32_t CResearchAreaMostOccurrenceCtrl::GetItemImage(const std::u16string& text1, bool visited) {
  const int32_t pair = GetCategoryPair(text1);
  // Without the category pictures the list has pictures 0 and 1 only.
  if (pair != 0 && m_images.size() != static_cast<size_t>(kImageCount)) return visited ? 1 : 0;
  // Category 10 has pair 20, so an opened document shows picture 21, the last of the 22. An
  // unknown category has pair 0 and ends at picture 0 or 1.
  return pair + (visited ? 1 : 0);
}

// The mark is the row from which a multiple selection extends, so it can differ from the first
// selected row; the caption and Shift+Enter go by the mark, the menu commands by the selection.
int32_t CResearchAreaMostOccurrenceCtrl::GetSelectionMark() {
  return static_cast<int32_t>(platform::SendMessage(GetListCtrl().GetHandle(),
                                                    sgctls::controls::kLvmGetSelectionMark, 0, 0));
}

// Starting at -1 makes the search include row 0.
int32_t CResearchAreaMostOccurrenceCtrl::GetFirstSelectedRow() {
  return GetListCtrl().GetNextItem(-1, sgctls::controls::kLvniSelected);
}

std::u16string CResearchAreaMostOccurrenceCtrl::GetSelectedRowCaption() {
  const int32_t mark = GetSelectionMark();
  if (mark < 0) return {};
  int32_t publication = 0;
  int32_t document = 0;
  int32_t count = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  fenk::CFENKString category;
  fenk::CFENKString title;
  fenk::CFENKString citation;
  fenk::CFENKString symbol;
  if (!GetItem(mark, publication, document, count, month, day, year, category, title, citation,
               symbol))
    return {};
  // "%d von %d", filled by hand: the string is a resource, and a resource
  // never becomes a format of its own.
  std::u16string caption = MenuText(30024, u"%d von %d");
  // Rows count from 0 inside the list but from 1 for the reader.
  const std::u16string values[2] = {RowNumber(mark + 1), RowNumber(GetListCtrl().GetItemCount())};
  size_t from = 0;
  for (const std::u16string& value : values) {
    const size_t at = caption.find(u"%d", from);
    if (at == std::u16string::npos) break;
    // Each value replaces the next placeholder, and the search goes on behind it. With the mark at
    // 2 of 15 rows, "%d von %d" becomes "3 von %d" and then "3 von 15".
    caption.replace(at, 2, value);
    from = at + value.size();
  }
  std::u16string source;
  try {
    source = fenkappframework::ToStatusFontText(citation, 0, 0);
  } catch (const sgutil::CException&) {
    // A citation that cannot be converted is shown with its own code units rather than dropped.
    source = std::u16string(citation.begin(), citation.end());
  }
  // The separator only before a citation: a row without one ends at its
  // count.
  if (!source.empty()) caption += MenuText(32164, u" \\ ") + source;
  return caption;
}

// A row outside the list is ignored. SelectItem fills in the document and its hits through the
// references passed to it.
void CResearchAreaMostOccurrenceCtrl::OpenInAllPublications(int32_t row) {
  if (row < 0 || row >= GetListCtrl().GetItemCount()) return;
  int32_t publication = -1;
  int32_t document = -1;
  Hits hits;
  SelectItem(row, publication, document, hits);
  GetListCtrl().Invalidate();
  SOpenInAllPublications record;
  record.hdr.code = kOpenInAllPublicationsCode;
  record.publication = publication;
  record.documentNumber = document;
  record.hits = std::move(hits);
  record.openDirectly = true;
  // The record lives on the stack, so a receiver has to copy or move out what it needs before it
  // returns. It is handed the header, which must stay the first member for the rest to be reached
  // from it.
  SendNotify(record.hdr);
}

// Brings back the input-method state that OnListKillFocus stored; without a store the state stays
// as it is.
void CResearchAreaMostOccurrenceCtrl::OnListSetFocus() {
  const auto store = ApplicationStore();
  if (store.Get() == nullptr) return;
  sggui::win32::SetImeOpenStatus(GetListCtrl().GetHandle(), store->GetBoolean(kPrefPubNaviFindIME));
}

void CResearchAreaMostOccurrenceCtrl::OnListKillFocus() {
  if (const auto store = ApplicationStore(); store.Get() != nullptr) {
    // Read while the focus is leaving, so that the user's last switch is what the next focus
    // restores.
    store->SetValue(kPrefPubNaviFindIME, sggui::win32::GetImeOpenStatus(GetListCtrl().GetHandle()));
  }
  // The view hears of the lost focus from this control, under its own id.
  sgctls::controls::NmHdr header;
  header.code = sgctls::controls::kNmKillFocus;
  SendNotify(header);
}

std::vector<sgctls::controls::MenuEntry> CResearchAreaMostOccurrenceCtrl::GetContextMenuEntries() {
  std::vector<sgctls::controls::MenuEntry> entries = ContextMenuTemplate();
  const bool selected = GetFirstSelectedRow() >= 0;
  const bool rows = GetListCtrl().GetItemCount() > 0;
  for (sgctls::controls::MenuEntry& entry : entries) {
    const bool open = entry.id == kOpenCommand || entry.id == kOpenInAllPublicationsCommand;
    const bool step = entry.id == kPreviousCommand || entry.id == kNextCommand;
    // Opening needs a selected row, stepping needs rows at all. In a filled list without a
    // selection both open entries are greyed and both step entries stay usable; separators have id
    // 0 and match neither group.
    if ((open && !selected) || (step && !rows))
      entry.flags |= platform::kMfGrayed | platform::kMfDisabled;
  }
  return entries;
}

platform::Point CResearchAreaMostOccurrenceCtrl::ContextMenuPoint(platform::Point screen) {
  sgctls::CSGVirtualListCtrl& list = GetListCtrl();
  platform::Point local = screen;
  platform::ScreenToClient(list.GetHandle(), local);
  const bool keyboard = screen.x == -1 && screen.y == -1;
  // A click on a row keeps its own point; the keyboard's (-1, -1) is no real position and must not
  // be tested against the rows.
  if (!keyboard && list.HitTest(local) >= 0) return screen;
  // No row under the point: the menu opens at the selected row.
  const int32_t row = std::max(0, GetSelectionMark());
  // Scrolling comes before the rectangle is read, because it moves the row. Without a mark, row 0
  // is used.
  list.EnsureVisible(row, false);
  platform::Rect bounds{};
  list.GetItemRect(row, bounds, 0);
  // Half way down the row, and 16 pixels in when the row starts at 0: a row from 40 to 60 gives
  // (16, 50).
  platform::Point point{bounds.left != 0 ? bounds.left : 16, (bounds.top + bounds.bottom) / 2};
  platform::Rect client{};
  platform::GetClientRect(list.GetHandle(), client);
  // A row scrolled sideways or cut off can put the point outside the list; it is then pulled to
  // the left edge and into the visible height.
  if (!sgctls::controls::RectContains(client, point)) {
    point.x = 0;
    point.y = std::clamp(point.y, client.top, client.bottom);
  }
  platform::ClientToScreen(list.GetHandle(), point);
  return point;
}

// The return flag makes the menu hand back the chosen command instead of sending it to the parent,
// so that OnContextMenuRequest can sort it out first.
uint32_t CResearchAreaMostOccurrenceCtrl::ChooseMenuCommand(
    const std::vector<sgctls::controls::MenuEntry>& entries, platform::Point screen) {
  return sgctls::controls::TrackPopupMenu(
      entries, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton, screen,
      GetParentWindow(), nullptr);
}

void CResearchAreaMostOccurrenceCtrl::OnContextMenuRequest(platform::WindowHandle,
                                                           platform::Point point) {
  const platform::Point screen = ContextMenuPoint(point);
  const uint32_t command = ChooseMenuCommand(GetContextMenuEntries(), screen);
  // Read after the menu has closed, since messages are handled while it is open and the selection
  // may have changed.
  const int32_t selected = GetFirstSelectedRow();
  if (command == kOpenCommand) {
    if (selected >= 0) ActivateItem(selected);
  } else if (command == kOpenInAllPublicationsCommand) {
    if (selected >= 0) OpenInAllPublications(selected);
  } else if (command != 0) {
    const platform::WindowHandle parent = GetParentWindow();
    if (parent != platform::kNoWindow) {
      // Posted, not sent, so the parent acts after this handler has returned. The high word stays
      // 0, which marks a command that comes from a menu.
      platform::PostMessage(parent, platform::kWmCommand,
                            static_cast<platform::WParam>(command & 0xFFFF), 0);
    }
  }
}

platform::LResult CResearchAreaMostOccurrenceCtrl::OnMessage1124(platform::WParam wParam,
                                                                 platform::LParam lParam) {
  OnContextMenuRequest(static_cast<platform::WindowHandle>(wParam),
                       sgctls::controls::PointFromLParam(lParam));
  return 0;
}

platform::LResult CResearchAreaMostOccurrenceCtrl::WindowProc(uint32_t message,
                                                              platform::WParam wParam,
                                                              platform::LParam lParam) {
  if (message == platform::kWmNotify && lParam != 0) {
    const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
    if (header->from == GetListCtrl().GetHandle()) {
      // Shift+Enter opens the marked row in the group of all publications;
      // without a mark the key goes on as a plain Enter.
      if (header->code == sgctls::controls::kNmReturn &&
          (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0) {
        const int32_t mark = GetSelectionMark();
        if (mark >= 0) {
          // Returning here keeps the base control from treating the same key press as a plain
          // Enter as well.
          OpenInAllPublications(mark);
          return 0;
        }
      }
    }
  }
  return CMostOccurrenceCtrl::WindowProc(message, wParam, lParam);
}
