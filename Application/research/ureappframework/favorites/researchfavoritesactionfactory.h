#pragma once
// The add-favorite factories. CAddFavoriteActionFactory makes, each once,
// two actions that follow the active part of the window's active page: the
// retarget action of Create (which runs the active part's handler of the
// factory's id) and the add-to-folder action of CreateSubfolderAction
// (which the favorites menu asks to add favorites to its folders). The two
// are kept apart: asking for one never takes the other's place. The
// factories live for the whole program. User-interface thread only.

#include <string>

#include "appframework/actions/iaction.h"
#include "appframework/parts/ipartlistener.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class CRetargetAction;
class IWorkbenchWindow;
}  // namespace appframework

namespace ureappframework::favorites {

class CAddFavoriteToSubfolderAction;
class IFavoritesSubfolderAction;

class CResearchFavoritesActionFactory {
 public:
  explicit CResearchFavoritesActionFactory(std::u16string id) : m_id(std::move(id)) {}
  CResearchFavoritesActionFactory(const CResearchFavoritesActionFactory&) = delete;
  CResearchFavoritesActionFactory& operator=(const CResearchFavoritesActionFactory&) = delete;
  virtual ~CResearchFavoritesActionFactory() = default;

  virtual sgutil::TMngPointer<appframework::IAction> Create(
      appframework::IWorkbenchWindow* window) = 0;
  virtual std::u16string GetId() const { return m_id; }
  // sgutil::CException here; the add-favorite factory makes one.
  virtual sgutil::TMngPointer<IFavoritesSubfolderAction> CreateSubfolderAction(
      appframework::IWorkbenchWindow* window);

 private:
  std::u16string m_id;
};

class CAddFavoriteActionFactory : public CResearchFavoritesActionFactory,
                                  public appframework::IPageListener {
 public:
  CAddFavoriteActionFactory(const std::u16string& id, const std::u16string& text);
  ~CAddFavoriteActionFactory() override;

  // The retarget action, made on the first call.
  sgutil::TMngPointer<appframework::IAction> Create(
      appframework::IWorkbenchWindow* window) override;
  // The add-to-folder action, made on the first call; its text is the
  // bundle's "ADD_TO_FAVORITES".
  sgutil::TMngPointer<IFavoritesSubfolderAction> CreateSubfolderAction(
      appframework::IWorkbenchWindow* window) override;

  void PageActivated(appframework::IWorkbenchPage* page) override;
  void PageClosed(appframework::IWorkbenchPage* page) override;
  void PageOpened(appframework::IWorkbenchPage* /*page*/) override {}

 private:
  void Follow(appframework::IWorkbenchWindow* window, appframework::IPartListener* listener);

  sgutil::TMngPointer<appframework::CRetargetAction> m_retargetAction;
  sgutil::TMngPointer<CAddFavoriteToSubfolderAction> m_subfolderAction;
  std::u16string m_text;
  appframework::IWorkbenchWindow* m_window = nullptr;
};

// "sg.ui.ureappframework.addFavorite" ("Add Favorite") and
// "sg.ui.ureappframework.addFavoriteDirect" ("Add Favorite Direct").
extern CAddFavoriteActionFactory* const kAddFavoriteFactory;
extern CAddFavoriteActionFactory* const kAddFavoriteDirectFactory;

}  // namespace ureappframework::favorites
