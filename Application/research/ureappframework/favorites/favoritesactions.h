#pragma once
// The actions behind the favorites menu and the favorites commands.
//
// CAddFavoriteToSubfolderAction is the add-favorite action: it follows the
// active part and is enabled while the active editor shows a library
// document that can be stored as a favorite (CanStoreAsFavorite); asked to
// add a favorite to a folder it proposes a unique file name, lets the user
// confirm it in the add-favorite dialog (or, while Shift is held, writes at
// once) and has the favorites folder manager write the file. It is never
// run directly: the menu's entries (CAddToFavoritesFolderAction, one per
// folder) ask it. COpenFavoriteFileAction opens one file of the favorites
// folder, CExploreFavoritesAction the folder itself in the desktop's file
// browser. User-interface thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "appframework/actions/action.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/retargetactions.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"

namespace appframework {
class IAdaptable;
class IEditorPart;
class IWorkbenchWindow;
}  // namespace appframework
namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework::favorites {

using FavoritesProviderPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;

inline constexpr char16_t kFavoritesExtension[] = u".sgfav";
inline constexpr char16_t kAddFavoriteToSubfolderId[] =
    u"sg.ui.ureappframework.addFavoriteToSubfolder";

// An action that adds a favorite of the active editor to a given folder.
// Not an IAction itself: Action() is the action that menus show.
class IFavoritesSubfolderAction {
 public:
  virtual ~IFavoritesSubfolderAction() = default;
  virtual void AddFavoriteToSubfolder(const std::u16string& folder) = 0;
  virtual appframework::IAction& Action() = 0;
};

// Whether the editor input names a library document that a favorite can
// keep: it adapts to IResearchDocumentReferenceEditorInput, its document
// has an index that reports a document id, and the document belongs to
// the provider's current library (directly, or as the library's
// librarian resolves that id).
bool CanStoreAsFavorite(appframework::IAdaptable* input);

// What a favorite of the active editor stores, and the text its name is
// made from.
struct SFavoritePlace {
  FavoritesProviderPointer provider;
  ure::CDocumentTextReference reference;
  // The document description (style 3), a FENK space, the shown document's
  // title; in the shown document's language.
  fenk::CFENKString nameText;
  uint16_t language = 0;
  // -1 when the shown document's index reports none.
  uint32_t documentId = 0xFFFFFFFF;
  // The selection: the smaller end and the distance of the two ends.
  uint32_t start = 0;
  uint32_t length = 0;
};
// The editor's place, asked of its input's IResearchDocumentReferenceEditorInput
// and its browser model, browser view and research browser model adapters;
// none when one of them is missing.
std::optional<SFavoritePlace> GetFavoritePlace(appframework::IAdaptable& editor);
// A test replaces the editor side; an empty function restores it.
using FavoritePlaceSource =
    std::function<std::optional<SFavoritePlace>(appframework::IAdaptable& editor)>;
void SetFavoritePlaceSource(FavoritePlaceSource source);
// The unique path in the folder that the place proposes; a text that gives
// no file name proposes "Favorit".
std::u16string ProposeFavoritePath(const SFavoritePlace& place, const std::u16string& folder);
// The path the dialog's answer is saved as: ".sgfav" is appended unless the
// file name (not the folder) already ends in it, compared with case.
std::u16string WithFavoritesExtension(const std::u16string& path);

// What the add-favorite dialog answers: the chosen full path, or none when
// the user cancelled. The program's own dialog unless a test put another.
struct SAddFavoriteRequest {
  std::u16string folder;
  std::u16string proposedName;
  std::u16string filter;
  std::u16string title;
  platform::WindowHandle owner = platform::kNoWindow;
};
using AddFavoriteDialogRunner =
    std::function<std::optional<std::u16string>(const SAddFavoriteRequest& request)>;
void SetAddFavoriteDialogRunner(AddFavoriteDialogRunner runner);
// Whether the Shift key is held; a test may decide instead.
using ShiftKeyState = std::function<bool()>;
void SetFavoritesShiftKeyState(ShiftKeyState state);
// Whether replacing an existing file is allowed; the question box unless a
// test answers.
using OverwriteQuestion =
    std::function<bool(platform::WindowHandle owner, const std::u16string& path)>;
void SetFavoritesOverwriteQuestion(OverwriteQuestion question);
bool AskFavoritesOverwrite(platform::WindowHandle owner, const std::u16string& path);

// A part-event action that adds favorites to folders: disabled while a view
// or no part is active, and for good once disposed.
class CFavoritesSubfolderPartEventAction : public appframework::CPartEventAction,
                                           public appframework::CActionFactory::IWorkbenchAction,
                                           public IFavoritesSubfolderAction {
 public:
  // Disabled and unchecked; when the workbench window given has an active
  // part it is handled at once as PartActivated would.
  CFavoritesSubfolderPartEventAction(const std::u16string& id, const std::u16string& text,
                                     appframework::IWorkbenchWindow* window);
  int32_t GetAccelerator() const override { return 0; }
  virtual void SetActiveEditor(appframework::IEditorPart* /*editor*/) {}

  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void Dispose() override;
  appframework::IAction& Action() override { return *this; }

 protected:
  bool IsDisposed() const { return m_disposed; }
  appframework::IWorkbenchWindow* GetWindow() const { return m_window; }
  // Run after construction by the most derived class.
  void FollowActivePart();

 private:
  appframework::IWorkbenchWindow* m_window;
  bool m_disposed = false;
};

class CAddFavoriteToSubfolderAction final : public CFavoritesSubfolderPartEventAction {
 public:
  CAddFavoriteToSubfolderAction(const std::u16string& id, appframework::IWorkbenchWindow* window);
  // Enabled while the editor's input can be stored as a favorite.
  void SetActiveEditor(appframework::IEditorPart* editor) override;
  // Proposes a name in the folder and asks the dialog (none with Shift);
  // nothing happens without an active research editor or when cancelled.
  void AddFavoriteToSubfolder(const std::u16string& folder) override;
};

// One menu entry adding a favorite to one folder through the add-favorite
// action; it copies that action's enabled state and text, and follows its
// enabled state until disposed. Over no action it stays disabled.
class CAddToFavoritesFolderAction final : public appframework::CAction,
                                          public appframework::CActionFactory::IWorkbenchAction,
                                          public appframework::IPropertyChangeListener {
 public:
  CAddToFavoritesFolderAction(const std::u16string& folder,
                              const sgutil::TMngPointer<IFavoritesSubfolderAction>& action);
  ~CAddToFavoritesFolderAction() override;
  void Run() override;
  void Dispose() override;
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;
  const std::u16string& GetFolder() const { return m_folder; }

 private:
  std::u16string m_folder;
  sgutil::TMngPointer<IFavoritesSubfolderAction> m_action;
};

// Opens one file of the favorites folder: a favorites file (extension
// ".sgfav" exactly) through the favorites UI manager, any other with the
// desktop's default application.
class COpenFavoriteFileAction final : public appframework::CAction {
 public:
  COpenFavoriteFileAction(const std::u16string& text, const std::u16string& path,
                          const FavoritesProviderPointer& provider, const std::u16string& editorId);
  void Run() override;
  const std::u16string& GetPath() const { return m_path; }

 private:
  std::u16string m_path;
  FavoritesProviderPointer m_provider;
  std::u16string m_editorId;
};

// Opens the favorites root folder in the desktop's file browser.
class CExploreFavoritesAction final : public appframework::CAction {
 public:
  CExploreFavoritesAction() = default;
  void Run() override;
};

}  // namespace ureappframework::favorites
