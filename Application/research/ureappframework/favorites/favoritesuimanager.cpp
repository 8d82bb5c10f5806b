#include "ureappframework/favorites/favoritesuimanager.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "appframework/parts/ieditorpart.h"
#include "fenkbase/document/document.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/screen.h"
#include "sgutil/files/path.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/favoritetexts.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/favorites/favoritefile.h"

namespace ureappframework::favorites {

namespace {

constexpr uint32_t kFavoriteNoPosition = 0xFFFFFFFF;

// Shows the wait cursor while the favorite is read, re-anchored and saved.
class CFavoritesWaitCursor {
 public:
  CFavoritesWaitCursor()
      : m_previous(platform::SetCursor(platform::LoadCursor(0, platform::kIdcWait))) {}
  ~CFavoritesWaitCursor() { platform::SetCursor(m_previous); }
  CFavoritesWaitCursor(const CFavoritesWaitCursor&) = delete;
  CFavoritesWaitCursor& operator=(const CFavoritesWaitCursor&) = delete;

 private:
  platform::CursorHandle m_previous;
};

FavoritesInfoBar& FavoritesInfoBarSlot() {
  static FavoritesInfoBar bar;
  return bar;
}

FavoritesPrintHandler& FavoritesPrintSlot() {
  static FavoritesPrintHandler handler;
  return handler;
}

void ShowInFavoritesInfoBar(const std::u16string& key, const std::u16string& path) {
  if (FavoritesInfoBarSlot())
    FavoritesInfoBarSlot()(FormatFavoritesText(key, sgutil::CPath::GetFileTitle(path)));
}

// The input of the favorite's document, starting at its selection.
CFavoritesUIManager::InputPointer MakeFavoriteInput(
    ureapputil::CFavoriteFile& favorite, const CFavoritesUIManager::ProviderPointer& provider) {
  const ure::CDocumentTextReference reference(
      favorite.GetDocumentNumber(), favorite.GetPublicationIndex(), provider->GetLibraryId(),
      static_cast<int32_t>(favorite.GetSelectionStart()), 0);
  return CFavoritesUIManager::InputPointer(
      new CAnnotatedResearchDocumentReferenceEditorInput(provider, reference));
}

void MarkFavorite(IResearchAnnotationModel& model, ureapputil::CFavoriteFile& favorite) {
  if (favorite.GetSelectionStart() == kFavoriteNoPosition || favorite.GetSelectionLength() == 0)
    return;
  model.AddAnnotation(CreateSynchronizationAnnotation(),
                      PositionPointer(new appframework::CPosition(
                          static_cast<int32_t>(favorite.GetSelectionStart()),
                          static_cast<int32_t>(favorite.GetSelectionLength()))));
}

// Moves the highlight of an editor that shows the favorite's document to
// the favorite and brings its place into view.
void ShowFavoriteInEditor(appframework::IAdaptable& editor, ureapputil::CFavoriteFile& favorite) {
  if (favorite.GetSelectionStart() == kFavoriteNoPosition) return;
  // A favorite that could not be brought up to date shows the place its
  // file holds; one that no text position can express is not shown.
  const uint64_t end = uint64_t{favorite.GetSelectionStart()} + favorite.GetSelectionLength();
  if (end > static_cast<uint64_t>(INT32_MAX)) return;
  if (auto* model = static_cast<IResearchAnnotationModel*>(
          editor.GetAdapter(typeid(IResearchAnnotationModel)))) {
    model->RemoveAllAnnotations();
    MarkFavorite(*model, favorite);
  }
  if (auto* view =
          static_cast<fenk::IBrowserView*>(editor.GetAdapter(typeid(fenk::IBrowserView)))) {
    const auto start = static_cast<int32_t>(favorite.GetSelectionStart());
    view->ShowPosition(start, 2);
    view->SetSelection(start, start, false, true);
  }
}

bool KnowsDocument(ureapputil::CFavoriteFile& favorite, ure::ILibrary& library) {
  ure::ILibrarian* librarian = library.GetLibrarian();
  ure::CDocumentReference reference;
  return favorite.GetDocumentId() != 0xFFFFFFFF && librarian != nullptr &&
         librarian->GetDocumentReference(favorite.GetDocumentId(), reference);
}

}  // namespace

void SetFavoritesInfoBar(FavoritesInfoBar bar) { FavoritesInfoBarSlot() = std::move(bar); }

void ShowFavoritesInfo(const std::u16string& text) {
  if (FavoritesInfoBarSlot()) FavoritesInfoBarSlot()(text);
}

void SetFavoritesPrintHandler(FavoritesPrintHandler handler) {
  FavoritesPrintSlot() = std::move(handler);
}

CFavoritesUIManager::~CFavoritesUIManager() = default;

CFavoritesUIManager& CFavoritesUIManager::GetInstance() {
  static const std::unique_ptr<CFavoritesUIManager> instance(new CFavoritesUIManager());
  return *instance;
}

bool CFavoritesUIManager::OpenFavoriteFile(const std::u16string& path, uint16_t language,
                                           const ProviderPointer& provider,
                                           const std::u16string& editorId) {
  try {
    const CFavoritesWaitCursor wait;
    ureapputil::CFavoriteFile favorite(path);
    if (favorite.GetLanguage() != language) {
      ReportNotFoundInLibrary(path);
      return false;
    }
    return OpenFavorite(favorite, path, provider, editorId);
  } catch (const std::exception&) {
    ReportNotFoundInLibrary(path);
    return false;
  }
}

bool CFavoritesUIManager::UpdateFavorite(ureapputil::CFavoriteFile& favorite,
                                         ure::ILibrary& library) {
  sgutil::TMngPointer<ure::IPublication> publication;
  try {
    library.GetPublication(publication, static_cast<uint32_t>(favorite.GetPublicationIndex()));
  } catch (const ure::CPublicationNotAvailableException&) {
    return false;
  }
  if (publication == nullptr) return false;
  const auto number = static_cast<uint32_t>(favorite.GetDocumentNumber());
  const sgutil::TMngPointer<fenk::IDocument> document = publication->GetDocument(number);
  if (document == nullptr || !publication->HasDocumentIndex(number)) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = publication->GetDocumentIndex(number);
  if (index == nullptr) return false;
  favorite.Update(*document, *index, true);
  return true;
}

bool CFavoritesUIManager::OpenFavorite(ureapputil::CFavoriteFile& favorite,
                                       const std::u16string& path, const ProviderPointer& provider,
                                       const std::u16string& editorId) {
  try {
    std::optional<CFavoritesWaitCursor> wait(std::in_place);
    sgutil::TMngPointer<ure::ILibrary> library;
    if (provider != nullptr) library = provider->GetLibrary();
    if (library == nullptr || !favorite.ResolveInLibrary(*library)) {
      ReportNotFoundInLibrary(path);
      return false;
    }
    InputPointer input;
    if (KnowsDocument(favorite, *library)) input = MakeFavoriteInput(favorite, provider);
    if (input != nullptr && IsShownInActiveEditor(favorite, input, *library)) {
      // The document is in front already: move the highlight there. A
      // failed update still shows the place the file holds, but answers
      // false.
      const bool shown = library->GetLanguage() == favorite.GetLanguage() &&
                         (favorite.IsResolved() || favorite.ResolveInLibrary(*library)) &&
                         UpdateFavorite(favorite, *library);
      wait.reset();
      const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
      if (editor != nullptr) ShowFavoriteInEditor(*editor, favorite);
      return shown;
    }
    if (input == nullptr) {
      ReportNotFoundInLibrary(path);
      return false;
    }
    if (!PrepareFavorite(favorite, *input, *library)) {
      ReportNotFoundInLibrary(path);
      return false;
    }
    // The editor opens where the favorite is now, which the update may have
    // moved; the marks made on the first input go with it.
    InputPointer opened = MakeFavoriteInput(favorite, provider);
    opened->SetAnnotationModel(input->GetAnnotationModel());
    const sgutil::TMngPointer<appframework::IEditorPart> editor = OpenEditorInActivePage(opened, editorId);
    if (editor == nullptr) return false;
    // An editor that already showed the document (not the active one) was
    // brought forward instead of a new one; when it kept its own input, the
    // favorite is shown in it as in an active editor.
    if (editor->GetEditorInput().Get() != opened.Get()) ShowFavoriteInEditor(*editor, favorite);
    return true;
  } catch (const std::exception&) {
    ReportNotFoundInLibrary(path);
    return false;
  }
}

bool CFavoritesUIManager::IsShownInActiveEditor(ureapputil::CFavoriteFile& favorite,
                                                const InputPointer& input, ure::ILibrary& library) {
  if (input == nullptr || !KnowsDocument(favorite, library)) return false;
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return false;
  sgutil::TMngPointer<appframework::IEditorInput> shown;
  if (auto* part = static_cast<appframework::IEditorPart*>(
          editor->GetAdapter(typeid(appframework::IEditorPart)))) {
    shown = part->GetEditorInput();
  }
  return shown != nullptr && shown->Equals(input.Get());
}

bool CFavoritesUIManager::PrepareFavorite(ureapputil::CFavoriteFile& favorite,
                                          appframework::IAdaptable& adaptable,
                                          ure::ILibrary& library) {
  const CFavoritesWaitCursor wait;
  if (library.GetLanguage() != favorite.GetLanguage()) return false;
  if (!favorite.IsResolved() && !favorite.ResolveInLibrary(library)) return false;
  if (!UpdateFavorite(favorite, library)) return false;
  if (auto* model = static_cast<IResearchAnnotationModel*>(
          adaptable.GetAdapter(typeid(IResearchAnnotationModel)))) {
    MarkFavorite(*model, favorite);
  }
  return true;
}

bool CFavoritesUIManager::PrintFavoriteFile(const std::u16string& path, uint16_t language,
                                            const ProviderPointer& provider,
                                            const std::u16string& editorId) {
  // Opening reports its own failures; a favorite that opened but was not
  // printed is said to be so, never answered as printed.
  try {
    if (!OpenFavoriteFile(path, language, provider, editorId)) return false;
    const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
    if (editor != nullptr && FavoritesPrintSlot() && FavoritesPrintSlot()(*editor)) return true;
  } catch (...) {
    // The user is told below that it was not printed.
  }
  try {
    ShowInFavoritesInfoBar(u"FAVORITES_NOTPRINTED", path);
  } catch (...) {
    // No info bar to tell: nothing more can be done.
  }
  return false;
}

void CFavoritesUIManager::ReportNotFoundInLibrary(const std::u16string& path) {
  ShowInFavoritesInfoBar(u"FAVORITES_NOTFOUNDINLIBRARY", path);
}

}  // namespace ureappframework::favorites
