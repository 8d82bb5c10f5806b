/*
 * Stores the active editor's document and selection as a favorites file in the root folder,
 * without asking for a name. SetActiveEditor keeps the editor and sets the action's enabled state;
 * Run works on the editor kept last, so it does nothing before one is set. Run reads the place,
 * takes the library from the place's provider, and hands a proposed path to the folder manager. A
 * missing piece on the way ends it silently.
 */
#include "ureappframework/favorites/addfavoritedirectactiondelegate.h"

#include <optional>

#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "sgutil/files/path.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/favorites/favoritesactions.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/favorites/favoritetexts.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework::favorites {

void CAddFavoriteDirectActionDelegate::SetActiveEditor(appframework::IAction* action,
                                                       appframework::IEditorPart* editor) {
  // Kept before the action is tested, because Run needs the editor even when no action was passed.
  m_editor = editor;
  if (action == nullptr) return;
  const sgutil::TMngPointer<appframework::IEditorInput> input =
      editor != nullptr ? editor->GetEditorInput()
                        : sgutil::TMngPointer<appframework::IEditorInput>();
  action->SetEnabled(CanStoreAsFavorite(input.Get()));
}

void CAddFavoriteDirectActionDelegate::Run(appframework::IAction* /*action*/) {
  if (m_editor == nullptr) return;
  const platform::CWaitCursor wait;
  const std::u16string root = win32::CFavoritesManager::GetInstance().GetFavoritesFolder();
  const std::optional<SFavoritePlace> place = GetFavoritePlace(*m_editor);
  if (!place || place->provider == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = place->provider->GetLibrary();
  if (library == nullptr) return;
  // The path is made unique just before the write, so a favorite of the same name is not the
  // target: the new file gets a number, as in "Name (2).sgfav".
  const std::u16string path = ProposeFavoritePath(*place, root);
  appframework::ext::win32::CWin32Shell* shell =
      m_window != nullptr ? m_window->GetShell() : nullptr;
  const platform::WindowHandle owner = shell != nullptr ? shell->GetHandle() : platform::kNoWindow;
  if (!win32::CFavoritesManager::GetInstance().CreateFavorite(path, place->documentId, place->start,
                                                              place->length, *library, owner)) {
    return;
  }
  ShowFavoritesInfo(
      FormatFavoritesText(u"FAVORITES_DIRECTCREATE", sgutil::CPath::GetFileTitle(path)));
}

}  // namespace ureappframework::favorites
