/*
 * Makes the add-favorite actions on demand and keeps them attached to the part the user is working
 * in. Each factory caches up to two actions, and making one registers it with the window's active
 * page. The first registration also makes the factory a page listener, and its page callbacks then
 * carry the existing actions over to pages activated later. Both actions take the factory's id.
 */
#include "ureappframework/favorites/researchfavoritesactionfactory.h"

#include "appframework/actions/retargetactions.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "sgutil/core/exception.h"
#include "ureappframework/favorites/favoritesactions.h"
#include "ureappframework/favorites/favoritetexts.h"

namespace ureappframework::favorites {

namespace {
CAddFavoriteActionFactory addFavoriteFactory(u"sg.ui.ureappframework.addFavorite", u"Add Favorite");
CAddFavoriteActionFactory addFavoriteDirectFactory(u"sg.ui.ureappframework.addFavoriteDirect",
                                                   u"Add Favorite Direct");
}  // namespace

// The header's extern declaration gives these const pointers external linkage; without it they
// would be local to this file.
CAddFavoriteActionFactory* const kAddFavoriteFactory = &addFavoriteFactory;
CAddFavoriteActionFactory* const kAddFavoriteDirectFactory = &addFavoriteDirectFactory;

// A factory that does not override this offers no folder action, and callers see that as an
// exception, not as a null pointer.
sgutil::TMngPointer<IFavoritesSubfolderAction>
CResearchFavoritesActionFactory::CreateSubfolderAction(appframework::IWorkbenchWindow* /*window*/) {
  throw sgutil::CException(u"researchfavoritesactionfactory", 0);
}

CAddFavoriteActionFactory::CAddFavoriteActionFactory(const std::u16string& id,
                                                     const std::u16string& text)
    : CResearchFavoritesActionFactory(id), m_text(text) {}

CAddFavoriteActionFactory::~CAddFavoriteActionFactory() = default;

// Runs only when an action is made. It covers the page active at that moment; PageActivated covers
// the later ones. A null window registers nothing.
void CAddFavoriteActionFactory::Follow(appframework::IWorkbenchWindow* window,
                                       appframework::IPartListener* listener) {
  if (window == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = window->GetActivePage();
  if (page != nullptr) page->AddPartListener(listener);
  // The factory listens to the window once, whichever action came first.
  if (m_window == nullptr) {
    m_window = window;
    window->AddPageListener(this);
  }
}

sgutil::TMngPointer<appframework::IAction> CAddFavoriteActionFactory::Create(
    appframework::IWorkbenchWindow* window) {
  // The window matters only on the call that makes the action; later calls return the cached one
  // whatever window they pass.
  if (m_retargetAction == nullptr) {
    m_retargetAction = sgutil::TMngPointer<appframework::CRetargetAction>(
        new appframework::CRetargetAction(GetId(), m_text));
    Follow(window, m_retargetAction.Get());
    // Registering covers later activations only, so the part that is already active is handed over
    // here. Otherwise the action would have no part until the user switched.
    if (window != nullptr) {
      if (const auto page = window->GetActivePage(); page != nullptr) {
        if (const auto part = page->GetActivePart(); part != nullptr)
          m_retargetAction->PartActivated(part.Get());
      }
    }
  }
  return sgutil::TMngPointer<appframework::IAction>(m_retargetAction);
}

sgutil::TMngPointer<IFavoritesSubfolderAction> CAddFavoriteActionFactory::CreateSubfolderAction(
    appframework::IWorkbenchWindow* window) {
  if (m_subfolderAction == nullptr) {
    m_subfolderAction = sgutil::TMngPointer<CAddFavoriteToSubfolderAction>(
        new CAddFavoriteToSubfolderAction(GetId(), window));
    // The text is looked up once, when the action is made, and stays with the cached action.
    m_subfolderAction->SetText(FavoritesText(u"ADD_TO_FAVORITES"));
    Follow(window, m_subfolderAction.Get());
  }
  return sgutil::TMngPointer<IFavoritesSubfolderAction>(m_subfolderAction);
}

// Either action may still be null, since each is made only when asked for. If only Create has run,
// just the retarget action is attached. The active part is handed over after registering, as in
// Create.
void CAddFavoriteActionFactory::PageActivated(appframework::IWorkbenchPage* page) {
  if (page == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPart> part = page->GetActivePart();
  if (m_retargetAction != nullptr) {
    page->AddPartListener(m_retargetAction.Get());
    if (part != nullptr) m_retargetAction->PartActivated(part.Get());
  }
  if (m_subfolderAction != nullptr) {
    page->AddPartListener(m_subfolderAction.Get());
    if (part != nullptr) m_subfolderAction->PartActivated(part.Get());
  }
}

// Undoes the registration for a closing page, so that it no longer refers to the actions. The
// actions themselves stay cached for other pages.
void CAddFavoriteActionFactory::PageClosed(appframework::IWorkbenchPage* page) {
  if (page == nullptr) return;
  if (m_retargetAction != nullptr) page->RemovePartListener(m_retargetAction.Get());
  if (m_subfolderAction != nullptr) page->RemovePartListener(m_subfolderAction.Get());
}

}  // namespace ureappframework::favorites
