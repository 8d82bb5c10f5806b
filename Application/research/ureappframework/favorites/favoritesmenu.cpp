/*
 * Turns listings of the favorites folder into menu entries, at the moment a pop-up is about to
 * show. MenuAboutToShow directs the work: the top level goes to RebuildTopLevel, which edits the
 * native pop-up and the manager's item list side by side, while a sub-folder pop-up is emptied,
 * filled with fresh items and then built from them by its own Update. Both ways share the folder
 * manager's listing and FileEntryOf's choice of what a file shows. The changed flag, which the
 * top-level rebuild clears at its end, decides whether that level is listed again.
 */
#include "ureappframework/favorites/favoritesmenu.h"

#include <optional>
#include <set>

#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "platform/desktop/defaultapplication.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/researchfavoritesactionfactory.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework::favorites::win32 {

namespace {

using appframework::ext::win32::CMenuItemToContributionItemMapper;

// The fixed items of the top level: add to the root, explore, separator.
constexpr size_t kFixedItems = 3;

// Splits at the last slash of either kind. A path that ends in a slash gives an empty name, for
// which RebuildTopLevel shows the whole path instead.
std::u16string EntryNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The text is already escaped for a menu, so callers must not escape it again; the favorite flag
// picks the command id.
struct SFileEntry {
  std::u16string text;
  bool favorite = false;
};

// How a listed file shows: a favorites file (its extension equals the
// favorites extension, with case) by its title, another file by its name
// when it has an extension and a default application; none otherwise.
std::optional<SFileEntry> FileEntryOf(const std::u16string& path) {
  const std::u16string name = EntryNameOf(path);
  // With the extension ".sgfav", "Plan.sgfav" has its dot at 4 and shows as "Plan". "Plan.SGFAV"
  // fails the exact comparison and is treated as another file below. A name that is nothing but
  // the extension has its dot at 0, would leave an empty title, and is not shown.
  const size_t dot = name.rfind(u'.');
  const std::u16string extension = CFavoritesManager::GetInstance().GetExtension();
  if (dot != std::u16string::npos && dot > 0 && name.substr(dot) == extension) {
    return SFileEntry{EscapeMenuText(name.substr(0, dot)), true};
  }
  // No entry for "notes", ".notes" or "notes.": each lacks a name or an extension. The default
  // application is looked up last, for names that could show.
  if (dot == std::u16string::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  if (!platform::HasDefaultApplication(path)) return std::nullopt;
  return SFileEntry{EscapeMenuText(name), false};
}

// The pop-up and position of the first entry with the command id, depth
// first; false when none.
bool FindCommand(platform::MenuHandle menu, uint32_t command, platform::MenuHandle& found,
                 int32_t& position, int depth = 0) {
  // Bounds the recursion: the starting menu is depth 0, so menus down to depth 16 are searched.
  // The output arguments are written on a match and otherwise keep the caller's values.
  if (depth > 16) return false;
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    if (platform::GetMenuItemID(menu, i) == command) {
      found = menu;
      position = i;
      return true;
    }
    const platform::MenuHandle sub = platform::GetSubMenu(menu, i);
    if (sub != platform::kNoMenu && FindCommand(sub, command, found, position, depth + 1))
      return true;
  }
  return false;
}

// The second test also accepts an entry with command 0 and no pop-up, which is how RebuildTopLevel
// appends its separator.
bool IsSeparatorEntry(platform::MenuHandle menu, int32_t position) {
  return (platform::GetMenuState(menu, position) & platform::kMfSeparator) != 0 ||
         (platform::GetMenuItemID(menu, position) == 0 &&
          platform::GetSubMenu(menu, position) == platform::kNoMenu);
}

}  // namespace

std::u16string EscapeMenuText(const std::u16string& name) {
  std::u16string text;
  text.reserve(name.size());
  for (const char16_t c : name) {
    // A single "&" would vanish and underline the next character, so "R&D" becomes "R&&D" and
    // shows as "R&D". A tab would move the rest of the name into the shortcut column.
    if (c == u'&') {
      text += u"&&";
    } else if (c < 0x20 || c == 0x7F) {
      text.push_back(u' ');
    } else {
      text.push_back(c);
    }
  }
  return text;
}

// --- CFavoritesActionContributionItem -----------------------------------------

void CFavoritesActionContributionItem::Fill(platform::MenuHandle menu, int32_t position) {
  const sgutil::TMngPointer<appframework::IAction> action = GetAction();
  uint32_t flags = action->IsEnabled() ? 0 : platform::kMfGrayed | platform::kMfDisabled;
  if (action->IsChecked()) flags |= platform::kMfChecked;
  if (position == -1) {
    if (!platform::AppendMenu(menu, flags, m_commandId, action->GetText())) return;
    // The record needs a real position, not -1: after appending to a menu of two entries the count
    // is 3 and the position 2. When the entry could not be made, the method has returned before
    // recording anything.
    position = platform::GetMenuItemCount(menu) - 1;
  } else if (!platform::InsertMenu(menu, position, flags | platform::kMfByPosition, m_commandId,
                                   action->GetText())) {
    return;
  }
  CMenuItemToContributionItemMapper::GetInstance().Register(menu, position, this);
}

// --- CFavoritesFolderMenuManager ------------------------------------------------

CFavoritesFolderMenuManager::CFavoritesFolderMenuManager(
    const std::u16string& text, const std::u16string& folder,
    const sgutil::TMngPointer<IFavoritesSubfolderAction>& addAction,
    const FavoritesProviderPointer& provider, const std::u16string& editorId,
    const SFavoritesCommandIds& ids, appframework::IMenuListener* listener)
    : CMenuManager(text),
      m_folder(folder),
      m_addAction(addAction),
      m_provider(provider),
      m_editorId(editorId),
      m_ids(ids),
      m_listener(listener) {
  // Nested managers are given the same listener, so the mediator hears of pop-ups at any depth.
  if (m_listener != nullptr) AddMenuListener(m_listener);
  AddFixedEntries();
}

CFavoritesFolderMenuManager::~CFavoritesFolderMenuManager() { DisposeContents(); }

// Replaces m_addToThisFolder without disposing the previous action, so a refill must call
// DisposeContents first.
void CFavoritesFolderMenuManager::AddFixedEntries() {
  m_addToThisFolder = sgutil::TMngPointer<CAddToFavoritesFolderAction>(
      new CAddToFavoritesFolderAction(m_folder, m_addAction));
  Add(appframework::ContributionItemPtr(new CFavoritesActionContributionItem(
      sgutil::TMngPointer<appframework::IAction>(m_addToThisFolder), m_ids.anchor)));
  Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
}

void CFavoritesFolderMenuManager::Update() {
  const platform::MenuHandle menu = GetMenu();
  if (menu == platform::kNoMenu) {
    CMenuManager::Update();
    return;
  }
  // Every item in order, without the separator rule: the separator after
  // the add entry shows also in an empty folder's pop-up.
  const std::set<platform::MenuHandle> old = TakeOutEntries(menu);
  const std::vector<appframework::ContributionItemPtr> items = GetItems();
  for (const appframework::ContributionItemPtr& item : items) item->Fill(menu, -1);
  DestroyDroppedPopups(old, items);
  // The base class's Update is bypassed on this path, so the dirty mark is cleared here.
  SetDirty(false);
}

void CFavoritesFolderMenuManager::Dispose() {
  DisposeContents();
  if (m_listener != nullptr) RemoveMenuListener(m_listener);
  CMenuManager::Dispose();
}

// Each sub-folder manager disposes its own contents in turn, which takes down the whole tree
// below. Clearing the list keeps a later call from disposing them again; the add action stays
// referenced and must bear a repeated Dispose.
void CFavoritesFolderMenuManager::DisposeContents() {
  for (const auto& sub : m_subfolders) sub->Dispose();
  m_subfolders.clear();
  if (m_addToThisFolder != nullptr) m_addToThisFolder->Dispose();
}

// Adds without removing: the manager must be empty beforehand, or the entries appear twice.
void CFavoritesFolderMenuManager::FillFromFolder() {
  AddFixedEntries();
  std::vector<std::u16string> folders;
  std::vector<std::u16string> files;
  int32_t driveType = 0;
  CFavoritesManager::GetInstance().ListFolder(m_folder, folders, files, driveType);
  for (const std::u16string& folder : folders) {
    // The new manager gets its fixed entries but is not filled; its folder is read when its pop-up
    // opens. This keeps the listing one level deep, so a link leading back to a parent folder
    // cannot cause endless recursion.
    sgutil::TMngPointer<CFavoritesFolderMenuManager> sub(
        new CFavoritesFolderMenuManager(EscapeMenuText(EntryNameOf(folder)), folder, m_addAction,
                                        m_provider, m_editorId, m_ids, m_listener));
    Add(appframework::ContributionItemPtr(sub));
    // Kept here as well as among the items, so that DisposeContents can reach the managers.
    m_subfolders.push_back(sub);
  }
  for (const std::u16string& file : files) {
    const std::optional<SFileEntry> entry = FileEntryOf(file);
    if (!entry) continue;
    const sgutil::TMngPointer<appframework::IAction> open(
        new COpenFavoriteFileAction(entry->text, file, m_provider, m_editorId));
    Add(appframework::ContributionItemPtr(new CFavoritesActionContributionItem(
        open, entry->favorite ? m_ids.favoriteFile : m_ids.otherFile)));
  }
}

// --- CFavoritesMenuMediator -------------------------------------------------------

CFavoritesMenuMediator::CFavoritesMenuMediator(appframework::IWorkbenchWindow* window,
                                               const std::u16string& editorId,
                                               const SFavoritesCommandIds& ids,
                                               const FavoritesProviderPointer& provider)
    : m_window(window), m_editorId(editorId), m_ids(ids), m_provider(provider) {}

CFavoritesMenuMediator::~CFavoritesMenuMediator() { Dispose(); }

sgutil::TMngPointer<IFavoritesSubfolderAction> CFavoritesMenuMediator::GetAddFavoriteAction() {
  if (m_addAction == nullptr) m_addAction = kAddFavoriteFactory->CreateSubfolderAction(m_window);
  return m_addAction;
}

sgutil::TMngPointer<appframework::CMenuManager> CFavoritesMenuMediator::GetFavoritesMenu(
    const sgutil::TMngPointer<appframework::IAction>& exploreAction) {
  // Later calls return the same menu and ignore their explore action.
  if (m_menu != nullptr) return m_menu;
  m_menu = sgutil::TMngPointer<appframework::CMenuManager>(new appframework::CMenuManager(
      u"&Favorites", u"sg.ui.ureappframework.favorites.favoritesMenu"));
  m_menu->SetMenuBound(true);
  // The action is given the favorites folder as it stands at this first call.
  const sgutil::TMngPointer<appframework::IAction> addToRoot(new CAddToFavoritesFolderAction(
      CFavoritesManager::GetInstance().GetFavoritesFolder(), GetAddFavoriteAction()));
  m_menu->Add(addToRoot);
  if (exploreAction != nullptr) m_menu->Add(exploreAction);
  m_menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
  m_menu->AddMenuListener(this);
  return m_menu;
}

void CFavoritesMenuMediator::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  if (m_menu != nullptr) m_menu->RemoveMenuListener(this);
  // The sub-folder managers hold a plain pointer to this mediator as their listener; their Dispose
  // takes it off before the mediator goes.
  for (const auto& sub : m_subfolders) sub->Dispose();
}

platform::MenuHandle CFavoritesMenuMediator::MenuBar() const {
  if (m_window != nullptr) {
    if (appframework::ext::win32::CWin32Shell* shell = m_window->GetShell(); shell != nullptr) {
      const platform::MenuHandle bar = platform::GetMenu(shell->GetHandle());
      if (bar != platform::kNoMenu) return bar;
    }
  }
  // Also reached when the shell's window has no menu bar.
  return m_menuBar;
}

void CFavoritesMenuMediator::MenuAboutToShow(appframework::IMenuManager* manager) {
  if (m_disposed || m_menu == nullptr || manager == nullptr) return;
  if (manager == static_cast<appframework::IMenuManager*>(m_menu.Get())) {
    // The result is not needed: a rebuild that found no anchor leaves the flag set, so the next
    // opening tries again.
    if (CFavoritesManager::GetInstance().HasChanged()) RebuildTopLevel();
    return;
  }
  // A pop-up below the Favorites pop-up is a sub-folder's: refilled each
  // time it opens. Pop-ups of other menus are not ours.
  auto* shown = dynamic_cast<CFavoritesFolderMenuManager*>(manager);
  if (shown == nullptr) return;
  // Climbs until it meets the Favorites menu: for Favorites > A > B, the pop-up B passes A and
  // matches at the second step. The climb ends without a refill at a parent that is no menu
  // manager.
  for (appframework::IContributionManager* parent = shown->GetParent(); parent != nullptr;) {
    auto* menu = dynamic_cast<appframework::CMenuManager*>(parent);
    if (menu == m_menu.Get()) {
      // The order matters: old sub-folder managers are disposed before their items are dropped,
      // and the native pop-up is updated once the new items are in place.
      shown->DisposeContents();
      shown->RemoveAll();
      shown->FillFromFolder();
      shown->Update(false);
      return;
    }
    parent = menu != nullptr ? menu->GetParent() : nullptr;
  }
}

bool CFavoritesMenuMediator::RebuildTopLevel() {
  if (m_menu == nullptr) return false;
  platform::MenuHandle popup = platform::kNoMenu;
  int32_t anchor = -1;
  if (!FindCommand(MenuBar(), m_ids.anchor, popup, anchor)) return false;
  // The anchor may now sit in another native pop-up than the one the manager holds, so the manager
  // is moved to it before anything is edited.
  if (m_menu->GetMenu() != popup) m_menu->ReplaceMenu(popup);
  CMenuItemToContributionItemMapper& records = CMenuItemToContributionItemMapper::GetInstance();

  int32_t separator = -1;
  for (int32_t i = anchor + 1; i < platform::GetMenuItemCount(popup); ++i) {
    if (IsSeparatorEntry(popup, i)) {
      separator = i;
      break;
    }
  }
  std::vector<platform::MenuHandle> removedPopups;
  if (separator >= 0) {
    // Runs from the end, since removing an entry shifts those behind it. With the separator at 2
    // and five entries, 4 and then 3 go. The record and the sub pop-up are looked up by position,
    // so both come before the removal.
    for (int32_t i = platform::GetMenuItemCount(popup) - 1; i > separator; --i) {
      records.Remove(popup, i);
      const platform::MenuHandle sub = platform::GetSubMenu(popup, i);
      // RemoveMenu detaches a pop-up without destroying it, so the handle is kept for destruction
      // below.
      if (sub != platform::kNoMenu) removedPopups.push_back(sub);
      platform::RemoveMenu(popup, i);
    }
  }
  const std::vector<appframework::ContributionItemPtr> items = m_menu->GetItems();
  // The same cut in the item list: of five items, those at 4 and 3 go and the three fixed ones
  // stay.
  for (size_t i = items.size(); i > kFixedItems; --i) m_menu->Remove(items[i - 1]);
  for (const auto& sub : m_subfolders) sub->Dispose();
  m_subfolders.clear();
  // The pop-ups of removed sub-folders are nobody's now.
  for (const platform::MenuHandle sub : removedPopups) {
    // Checked because disposing the managers may already have destroyed the pop-up.
    if (platform::IsMenu(sub)) platform::DestroyMenu(sub);
  }

  std::vector<std::u16string> folders;
  std::vector<std::u16string> files;
  int32_t driveType = 0;
  CFavoritesManager& manager = CFavoritesManager::GetInstance();
  manager.ListFolder(manager.GetFavoritesFolder(), folders, files, driveType);
  std::vector<std::pair<std::u16string, SFileEntry>> entries;
  for (const std::u16string& file : files) {
    if (std::optional<SFileEntry> entry = FileEntryOf(file))
      entries.emplace_back(file, std::move(*entry));
  }
  // Counts what will show, not what was listed: a folder holding just files without an entry is
  // empty here.
  const bool empty = folders.empty() && entries.empty();
  // The native separator exists only while something follows it. An empty folder loses it, and the
  // next rebuild with entries finds none (-1) and appends it again before them.
  if (separator < 0 && !empty) {
    platform::AppendMenu(popup, platform::kMfSeparator, 0, u"");
  } else if (separator >= 0 && empty) {
    records.Remove(popup, separator);
    platform::RemoveMenu(popup, separator);
  }
  for (const std::u16string& folder : folders) {
    const std::u16string name = EntryNameOf(folder);
    sgutil::TMngPointer<CFavoritesFolderMenuManager> sub(new CFavoritesFolderMenuManager(
        EscapeMenuText(name.empty() ? folder : name), folder, GetAddFavoriteAction(), m_provider,
        m_editorId, m_ids, this));
    m_menu->Add(appframework::ContributionItemPtr(sub));
    // Appended at once, so that the native order follows the item order: folders first, then
    // files.
    sub->Fill(popup, -1);
    m_subfolders.push_back(sub);
  }
  for (const auto& [file, entry] : entries) {
    // Entry and action are added in step. Files share a command id, so the order is what ties an
    // entry to its action.
    platform::AppendMenu(popup, 0, entry.favorite ? m_ids.favoriteFile : m_ids.otherFile,
                         entry.text);
    m_menu->Add(sgutil::TMngPointer<appframework::IAction>(
        new COpenFavoriteFileAction(entry.text, file, m_provider, m_editorId)));
  }
  m_menu->Update();
  // Cleared last, so that a rebuild cut short by an exception is repeated at the next opening.
  manager.SetChanged(false);
  return true;
}

}  // namespace ureappframework::favorites::win32
