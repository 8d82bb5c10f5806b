#pragma once
// The Favorites pop-up of the main window's menu bar, mirroring the
// favorites folder. It starts with the add-to-favorites entry (the anchor
// command), the explore entry and a separator; behind them every
// sub-folder shows as a pop-up mirroring that sub-folder the same way and
// every favorites file as an entry that opens it, and, when the folder
// manager lists other files too, every other file that has a default
// application. The top level is rebuilt when it opens after the folder
// changed; a sub-folder pop-up is refilled each time it opens, and lists
// only its own folder. Favorites entries share one command id (other
// files another); entries are told apart by menu and position.
//
// CFavoritesMenuMediator keeps the top level in step; the window's
// action-bar advisor makes one per window and disposes it with the bars.
// CFavoritesFolderMenuManager is one sub-folder's pop-up;
// CFavoritesActionContributionItem one entry under a fixed command id.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/menumanager.h"
#include "platform/windows/menu.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/favorites/favoritesactions.h"

namespace appframework {
class IWorkbenchWindow;
}

namespace ureappframework::favorites::win32 {

struct SFavoritesCommandIds {
  uint32_t anchor = 30009;
  uint32_t favoriteFile = 30008;
  uint32_t otherFile = 32999;
};

// A file or folder name as menu text: "&" doubled (no mnemonic), a tab or
// another control character shown as a space.
std::u16string EscapeMenuText(const std::u16string& name);

class CFavoritesActionContributionItem : public appframework::CActionContributionItem {
 public:
  CFavoritesActionContributionItem(const sgutil::TMngPointer<appframework::IAction>& action,
                                   uint32_t commandId)
      : CActionContributionItem(action), m_commandId(commandId) {}
  // The action's text under the fixed command id, greyed when disabled,
  // checked when checked; the entry is recorded for this item.
  void Fill(platform::MenuHandle menu, int32_t position) override;
  using CActionContributionItem::Fill;
  uint32_t GetCommandId() const { return m_commandId; }

 private:
  uint32_t m_commandId;
};

class CFavoritesFolderMenuManager : public appframework::CMenuManager {
 public:
  // The pop-up holds its add-to-this-folder entry and a separator from
  // the start, so that it shows before it was ever opened; the listener
  // (the mediator) hears when it is about to show.
  CFavoritesFolderMenuManager(const std::u16string& text, const std::u16string& folder,
                              const sgutil::TMngPointer<IFavoritesSubfolderAction>& addAction,
                              const FavoritesProviderPointer& provider,
                              const std::u16string& editorId, const SFavoritesCommandIds& ids,
                              appframework::IMenuListener* listener);
  ~CFavoritesFolderMenuManager() override;

  bool IsVisible() const override { return true; }
  // Builds the own pop-up from the items in order, a separator after the
  // add entry even when the folder is empty.
  void Update() override;
  using appframework::CMenuManager::Update;
  void Dispose() override;

  // Disposes the sub-folder managers and the add-to-this-folder action.
  void DisposeContents();
  // Adds the add-to-this-folder entry, a separator, a pop-up per
  // sub-folder and an entry per listed file.
  void FillFromFolder();
  const std::u16string& GetFolder() const { return m_folder; }

 private:
  void AddFixedEntries();

  std::u16string m_folder;
  sgutil::TMngPointer<IFavoritesSubfolderAction> m_addAction;
  sgutil::TMngPointer<CAddToFavoritesFolderAction> m_addToThisFolder;
  std::vector<sgutil::TMngPointer<CFavoritesFolderMenuManager>> m_subfolders;
  FavoritesProviderPointer m_provider;
  std::u16string m_editorId;
  SFavoritesCommandIds m_ids;
  appframework::IMenuListener* m_listener;
};

class CFavoritesMenuMediator : public appframework::IMenuListener {
 public:
  CFavoritesMenuMediator(appframework::IWorkbenchWindow* window, const std::u16string& editorId,
                         const SFavoritesCommandIds& ids, const FavoritesProviderPointer& provider);
  ~CFavoritesMenuMediator() override;
  CFavoritesMenuMediator(const CFavoritesMenuMediator&) = delete;
  CFavoritesMenuMediator& operator=(const CFavoritesMenuMediator&) = delete;

  // The add-favorite action, made on the first call by the add-favorite
  // factory for the window.
  sgutil::TMngPointer<IFavoritesSubfolderAction> GetAddFavoriteAction();
  // The pop-up's manager, made on the first call: the add-to-root entry,
  // the explore action given, a separator; bound to the menu bar's pop-up.
  sgutil::TMngPointer<appframework::CMenuManager> GetFavoritesMenu(
      const sgutil::TMngPointer<appframework::IAction>& exploreAction);
  // Stops listening; the menu stays as it is.
  void Dispose();

  void MenuAboutToShow(appframework::IMenuManager* manager) override;

  // The menu bar searched for the anchor when the window has no shell.
  void SetMenuBar(platform::MenuHandle bar) { m_menuBar = bar; }
  // Rebuilds the top level now: false, changing nothing and leaving the
  // changed flag set, when the menu bar holds no anchor entry.
  bool RebuildTopLevel();

 private:
  platform::MenuHandle MenuBar() const;

  appframework::IWorkbenchWindow* m_window;
  std::u16string m_editorId;
  SFavoritesCommandIds m_ids;
  sgutil::TMngPointer<IFavoritesSubfolderAction> m_addAction;
  FavoritesProviderPointer m_provider;
  sgutil::TMngPointer<appframework::CMenuManager> m_menu;
  std::vector<sgutil::TMngPointer<CFavoritesFolderMenuManager>> m_subfolders;
  platform::MenuHandle m_menuBar = platform::kNoMenu;
  bool m_disposed = false;
};

}  // namespace ureappframework::favorites::win32
