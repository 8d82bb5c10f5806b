/*
 * Turns the shown document and its selection into a favorites file, and opens such files again. An
 * add-favorite action tracks the active part and is enabled by CanStoreAsFavorite; folder entries
 * mirror it and pass it their folder. It then reads the place with GetFavoritePlace, proposes a
 * path, lets the dialog change it unless Shift is held, and writes through the folder manager. The
 * place source, dialog, Shift state and overwrite question each sit in a process-wide slot that a
 * setter can replace.
 */
#include "ureappframework/favorites/favoritesactions.h"

#include <algorithm>

#include "appframework/dialogs/messagebox.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/desktop/defaultapplication.h"
#include "platform/windows/screen.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/favorites/addfavoritedialog.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/favorites/favoritetexts.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework::favorites {

namespace {

// This slot and the three after it are function-local statics, built at first use, so a setter may
// run before anything else here has been used. An empty function in a slot means the built-in
// behaviour, which is why callers test the slot before calling it.
FavoritePlaceSource& PlaceSourceSlot() {
  static FavoritePlaceSource source;
  return source;
}
AddFavoriteDialogRunner& DialogSlot() {
  static AddFavoriteDialogRunner runner;
  return runner;
}
ShiftKeyState& ShiftSlot() {
  static ShiftKeyState state;
  return state;
}
OverwriteQuestion& OverwriteSlot() {
  static OverwriteQuestion question;
  return question;
}

bool IsShiftHeld() {
  if (ShiftSlot()) return ShiftSlot()();
  // The high bit of the key state means "down" and makes the signed value negative. The low bit is
  // only the toggle state, so a test for non-zero would also answer true for a key that is up.
  return platform::GetKeyState(platform::kVkShift) < 0;
}

template <class T>
T* AdapterOf(appframework::IAdaptable& adaptable) {
  // The adapter comes back untyped. The cast is right only because the type id asked for and the
  // cast target are the same T; a null answer stays null.
  return static_cast<T*>(adaptable.GetAdapter(typeid(T)));
}

IResearchDocumentReferenceEditorInput* ReferenceInputOf(appframework::IAdaptable* input) {
  return input == nullptr ? nullptr : AdapterOf<IResearchDocumentReferenceEditorInput>(*input);
}

platform::WindowHandle OwnerOf(appframework::IWorkbenchWindow* window) {
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  return shell != nullptr ? shell->GetHandle() : platform::kNoWindow;
}

std::u16string FileNameOf(const std::u16string& path) {
  // Either separator counts, so "fav/sub\Brief.sgfav" gives "Brief.sgfav". A path without a
  // separator is already a file name and comes back whole.
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The favorite in the folder, written through the folder manager, which
// reports its own failures; whether it was written.
bool WriteFavorite(const SFavoritePlace& place, const std::u16string& path,
                   platform::WindowHandle owner) {
  const sgutil::TMngPointer<ure::ILibrary> library = place.provider != nullptr
                                                         ? place.provider->GetLibrary()
                                                         : sgutil::TMngPointer<ure::ILibrary>();
  // A place without a provider or library fails without a message, unlike the failures inside
  // CreateFavorite.
  if (library == nullptr) return false;
  return win32::CFavoritesManager::GetInstance().CreateFavorite(path, place.documentId, place.start,
                                                                place.length, *library, owner);
}

}  // namespace

bool CanStoreAsFavorite(appframework::IAdaptable* input) {
  IResearchDocumentReferenceEditorInput* reference = ReferenceInputOf(input);
  if (reference == nullptr) return false;
  // The whole lookup stands inside the try, since an exception here would otherwise leave a mere
  // question about the enabled state and reach the part-activation code.
  try {
    const ResearchObjectsPointer provider = reference->GetResearchObjectsProvider();
    if (provider == nullptr) return false;
    const ure::CDocumentTextReference document = reference->GetDocumentReference();
    const sgutil::TMngPointer<ure::IDocumentIndex> index = provider->GetDocumentIndex(document);
    if (index == nullptr) return false;
    int32_t id = -1;
    // Two signs of "no id" are checked: the call answering false, and an id of -1 although it
    // answered true.
    if (!index->GetDocumentID(id) || id == -1) return false;
    // A document of the provider's own library needs no further lookup. One from another
    // collection counts only when the library's librarian can resolve the id; what it resolves to
    // is not used, only whether it did.
    if (document.GetCollection() == provider->GetLibraryId()) return true;
    const sgutil::TMngPointer<ure::ILibrary> library = provider->GetLibrary();
    ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
    ure::CDocumentReference resolved;
    return librarian != nullptr &&
           librarian->GetDocumentReference(static_cast<uint32_t>(id), resolved);
  } catch (const sgutil::CException&) {
    // A document whose index cannot be read cannot be a favorite.
    return false;
  }
}

std::optional<SFavoritePlace> GetFavoritePlace(appframework::IAdaptable& editor) {
  if (PlaceSourceSlot()) return PlaceSourceSlot()(editor);
  auto* part = AdapterOf<appframework::IEditorPart>(editor);
  // An editor may offer no adapter for IEditorPart and still be one itself, so the cast is the
  // second try.
  if (part == nullptr) part = dynamic_cast<appframework::IEditorPart*>(&editor);
  if (part == nullptr) return std::nullopt;
  const sgutil::TMngPointer<appframework::IEditorInput> input = part->GetEditorInput();
  // This is a bare pointer obtained from the input, so the managed pointer above must stay in
  // scope for as long as it is used.
  IResearchDocumentReferenceEditorInput* reference = ReferenceInputOf(input.Get());
  auto* model = AdapterOf<fenk::IBrowserModel>(editor);
  auto* view = AdapterOf<fenk::IBrowserView>(editor);
  auto* researchModel = AdapterOf<IResearchBrowserModel>(editor);
  if (reference == nullptr || model == nullptr || view == nullptr || researchModel == nullptr)
    return std::nullopt;

  SFavoritePlace place;
  place.provider = reference->GetResearchObjectsProvider();
  place.reference = reference->GetDocumentReference();
  if (place.provider == nullptr) return std::nullopt;
  const sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> supplier =
      place.provider->GetDocumentDescriptionSupplier(place.reference);
  if (supplier != nullptr) {
    fenk::CFENKString description;
    supplier->GetDescription(description, 3, supplier->GetDescriptionFormat(3), 0, -1);
    place.nameText = description;
  }
  // Added even when there is no description, so nameText is not empty from here on.
  // ProposeFavoritePath therefore tests the converted file name, not this text, for being blank.
  place.nameText.push_back(fenk::kRegularSpaceCode);
  if (fenk::IBrowserDocument* document = model->GetBrowserDocument(); document != nullptr) {
    if (fenk::IDocumentProperties* properties = document->GetProperties(); properties != nullptr) {
      // Without a document or its properties the name consists of the description alone and the
      // language stays 0.
      place.nameText += properties->GetTitle();
      place.language = properties->GetLanguage();
    }
  }
  int32_t anchor = 0;
  int32_t caret = 0;
  // The anchor is where the selection began and may lie behind the caret. Anchor 120 and caret 80
  // give start 80 and length 40, the same as a selection made forwards; equal ends give length 0.
  // Taking the smaller end first keeps the unsigned length from wrapping.
  view->GetSelection(anchor, caret);
  place.start = static_cast<uint32_t>(std::min(anchor, caret));
  place.length = static_cast<uint32_t>(std::max(anchor, caret) - std::min(anchor, caret));
  // The id comes from the index of the document the browser shows, while CanStoreAsFavorite asks
  // the provider for the index of the input's reference.
  if (const sgutil::TMngPointer<ure::IDocumentIndex> index = researchModel->GetDocumentIndex();
      index != nullptr) {
    int32_t id = -1;
    // When the call fails, documentId keeps its default 0xFFFFFFFF. A reported -1 is cast to the
    // same value, so both cases look alike to the code that reads the place.
    if (index->GetDocumentID(id)) place.documentId = static_cast<uint32_t>(id);
  }
  return place;
}

void SetFavoritePlaceSource(FavoritePlaceSource source) { PlaceSourceSlot() = std::move(source); }

std::u16string ProposeFavoritePath(const SFavoritePlace& place, const std::u16string& folder) {
  std::u16string name =
      win32::CFavoritesManager::FavoriteNameFromText(place.nameText, place.language);
  // A name without text would make a hidden file that no menu lists.
  if (name.empty() || name.find_first_not_of(u". ") == std::u16string::npos)
    name = FavoritesText(u"FAVORITES_DEFAULTNAME");
  // Made unique after the default name is put in, so several favorites without a usable name still
  // get different files: the second one ends in " (2)" before the extension.
  return win32::CFavoritesManager::MakeUniqueFavoritePath(folder, name, kFavoritesExtension);
}

std::u16string WithFavoritesExtension(const std::u16string& path) {
  const std::u16string name = FileNameOf(path);
  const std::u16string extension = kFavoritesExtension;
  // The size test comes first because the subtraction would wrap for a name shorter than the six
  // characters of ".sgfav". "Brief" becomes "Brief.sgfav", "Brief.txt" becomes "Brief.txt.sgfav",
  // and "Brief.SGFAV" gets a second extension because case counts.
  if (name.size() >= extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
    return path;
  }
  return path + extension;
}

void SetAddFavoriteDialogRunner(AddFavoriteDialogRunner runner) {
  DialogSlot() = std::move(runner);
}
void SetFavoritesShiftKeyState(ShiftKeyState state) { ShiftSlot() = std::move(state); }
void SetFavoritesOverwriteQuestion(OverwriteQuestion question) {
  OverwriteSlot() = std::move(question);
}

bool AskFavoritesOverwrite(platform::WindowHandle owner, const std::u16string& path) {
  // The replacement gets the full path, while the question box below shows only the file name.
  if (OverwriteSlot()) return OverwriteSlot()(owner, path);
  return appframework::OpenQuestion(
      owner, FavoritesText(u"ADD_FAVORITE_DIALOG_TITLE"),
      FormatFavoritesText(u"FAVORITES_REPLACEQUESTION", FileNameOf(path)));
}

// --- CFavoritesSubfolderPartEventAction ---------------------------------------

CFavoritesSubfolderPartEventAction::CFavoritesSubfolderPartEventAction(
    const std::u16string& id, const std::u16string& text, appframework::IWorkbenchWindow* window)
    : CPartEventAction(text), m_window(window) {
  SetId(id);
  // Starts disabled, so the action cannot be used before a part activation has shown that the
  // editor's input can be stored.
  SetEnabled(false);
  SetChecked(false);
}

// Catches up with a part that was activated before this action existed. It reaches the virtual
// SetActiveEditor through PartActivated, so it must not be called from this class's own
// constructor: the override of the derived class would not be in place yet and the empty one here
// would run.
void CFavoritesSubfolderPartEventAction::FollowActivePart() {
  if (m_window == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = m_window->GetActivePage();
  if (page == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPart> part = page->GetActivePart();
  if (part != nullptr) PartActivated(part.Get());
}

void CFavoritesSubfolderPartEventAction::PartActivated(appframework::IWorkbenchPart* part) {
  // The base class is told before the tests below, so it also hears of a null part and of
  // activations after Dispose. Only the change of the enabled state is skipped then.
  CPartEventAction::PartActivated(part);
  if (m_disposed || part == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = part->GetSite();
  // The kind of site decides. For an editor the derived class sets the enabled state in
  // SetActiveEditor; a view disables the action. A part whose site is neither leaves the state as
  // it was.
  if (dynamic_cast<appframework::IEditorSite*>(site.Get()) != nullptr) {
    SetActiveEditor(dynamic_cast<appframework::IEditorPart*>(part));
  } else if (dynamic_cast<appframework::IViewSite*>(site.Get()) != nullptr) {
    SetEnabled(false);
    SetChecked(false);
  }
}

void CFavoritesSubfolderPartEventAction::PartDeactivated(appframework::IWorkbenchPart* part) {
  CPartEventAction::PartDeactivated(part);
  // Disabled until the next activation decides again, so that no state of the part just left
  // remains in between.
  SetEnabled(false);
}

void CFavoritesSubfolderPartEventAction::Dispose() {
  SetEnabled(false);
  SetChecked(false);
  // The flag makes later calls of PartActivated stop early; without it the next editor to become
  // active could enable the action again.
  m_disposed = true;
}

// --- CAddFavoriteToSubfolderAction ----------------------------------------------

CAddFavoriteToSubfolderAction::CAddFavoriteToSubfolderAction(const std::u16string& id,
                                                             appframework::IWorkbenchWindow* window)
    : CFavoritesSubfolderPartEventAction(id, std::u16string(), window) {
  SetActionDefinitionId(id);
  FollowActivePart();
}

void CAddFavoriteToSubfolderAction::SetActiveEditor(appframework::IEditorPart* editor) {
  if (editor == nullptr) {
    SetEnabled(false);
    return;
  }
  const sgutil::TMngPointer<appframework::IEditorInput> input = editor->GetEditorInput();
  SetEnabled(CanStoreAsFavorite(input.Get()));
}

// Reads the place when a menu entry is run, so the selection stored is the one of that moment. The
// path is proposed first in either case; the dialog only gets a chance to change it.
void CAddFavoriteToSubfolderAction::AddFavoriteToSubfolder(const std::u16string& folder) {
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return;
  const std::optional<SFavoritePlace> place = GetFavoritePlace(*editor);
  if (!place) return;
  const std::u16string proposed = ProposeFavoritePath(*place, folder);
  const platform::WindowHandle owner = OwnerOf(GetWindow());
  std::u16string path = proposed;
  if (!IsShiftHeld()) {
    SAddFavoriteRequest request;
    request.folder = folder;
    // Folder and name are handed over apart, so the name field need not show the whole path, and
    // the name is the one already made unique in this folder.
    request.proposedName = FileNameOf(proposed);
    request.filter = FavoritesText(u"FAVORITE_FILE_FILTER");
    request.title = FavoritesText(u"ADD_FAVORITE_DIALOG_TITLE");
    request.owner = owner;
    const std::optional<std::u16string> chosen =
        DialogSlot() ? DialogSlot()(request) : RunAddFavoriteDialog(request);
    // No answer means the user cancelled, which must not fall back to the proposed path.
    if (!chosen) return;
    path = WithFavoritesExtension(*chosen);
    // The dialog asked about the name the user typed; a name that the
    // extension changed may name another existing file.
    if (path != *chosen && sgutil::FileExists(path) && !AskFavoritesOverwrite(owner, path)) return;
  }
  // With Shift held, path is still the proposed one, which named no existing file when it was
  // made, so no overwrite question is needed. The result is dropped because CreateFavorite reports
  // its own failures.
  WriteFavorite(*place, path, owner);
}

// --- CAddToFavoritesFolderAction ------------------------------------------------

CAddToFavoritesFolderAction::CAddToFavoritesFolderAction(
    const std::u16string& folder, const sgutil::TMngPointer<IFavoritesSubfolderAction>& action)
    : m_folder(folder), m_action(action) {
  // The same id for every folder's entry; what tells the entries apart is m_folder.
  SetId(kAddFavoriteToSubfolderId);
  if (m_action == nullptr) {
    SetEnabled(false);
    return;
  }
  SetEnabled(m_action->Action().IsEnabled());
  SetText(m_action->Action().GetText());
  // From here on the shared action holds a bare pointer to this entry, so Dispose has to take it
  // out before the entry is destroyed. The text was copied once above and is not followed.
  m_action->Action().AddPropertyChangeListener(this);
}

CAddToFavoritesFolderAction::~CAddToFavoritesFolderAction() { Dispose(); }

void CAddToFavoritesFolderAction::Run() {
  if (m_action != nullptr && IsEnabled()) m_action->AddFavoriteToSubfolder(m_folder);
}

void CAddToFavoritesFolderAction::Dispose() {
  // m_action is empty after the first call, so the destructor may call Dispose again after an
  // owner has done so.
  if (m_action == nullptr) return;
  m_action->Action().RemovePropertyChangeListener(this);
  // Released only after the listener is removed, since the removal still needs the action. Run and
  // PropertyChange test for the empty pointer and then do nothing.
  m_action = {};
}

void CAddToFavoritesFolderAction::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (m_action != nullptr && event.GetProperty() == appframework::kPropertyEnabled) {
    // The state is read from the action itself, not from the event, so the entry ends up with what
    // holds now.
    SetEnabled(m_action->Action().IsEnabled());
  }
}

// --- COpenFavoriteFileAction ------------------------------------------------------

COpenFavoriteFileAction::COpenFavoriteFileAction(const std::u16string& text,
                                                 const std::u16string& path,
                                                 const FavoritesProviderPointer& provider,
                                                 const std::u16string& editorId)
    : CAction(text), m_path(path), m_provider(provider), m_editorId(editorId) {}

void COpenFavoriteFileAction::Run() {
  const std::u16string extension = kFavoritesExtension;
  // The same test with case as in WithFavoritesExtension: "Brief.sgfav" goes to the UI manager,
  // while "Brief.SGFAV" and "Brief.txt" go to the default application.
  const bool favorite =
      m_path.size() >= extension.size() &&
      m_path.compare(m_path.size() - extension.size(), extension.size(), extension) == 0;
  if (!favorite) {
    platform::OpenWithDefaultApplication(m_path);
    return;
  }
  // Stays 0 without a provider or library, or when asking for the language throws; the file is
  // handed on in each of these cases.
  uint16_t language = 0;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library =
        m_provider != nullptr ? m_provider->GetLibrary() : sgutil::TMngPointer<ure::ILibrary>();
    if (library != nullptr) language = library->GetLanguage();
  } catch (const sgutil::CException&) {
    // The UI manager reports what it cannot open.
  }
  CFavoritesUIManager::GetInstance().OpenFavoriteFile(m_path, language, m_provider, m_editorId);
}

void CExploreFavoritesAction::Run() {
  const std::u16string folder = win32::CFavoritesManager::GetInstance().GetFavoritesFolder();
  // A desktop without a file manager for folders opens nothing: the user
  // is told where the favorites are instead of seeing nothing happen.
  if (!platform::OpenWithDefaultApplication(folder)) {
    ShowFavoritesInfo(FormatFavoritesPathText(u"FAVORITES_FOLDERNOTOPENED", folder));
  }
}

}  // namespace ureappframework::favorites
