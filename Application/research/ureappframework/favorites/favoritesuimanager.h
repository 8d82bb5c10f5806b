#pragma once
// CFavoritesUIManager: opens a favorites file for the user. The favorite is
// read, checked against the open library's language, resolved, re-anchored
// against its document (the file rewritten when its place moved), and its
// stretch is marked: in the active editor when that already shows the
// document, else in a new document editor that opens at the favorite's
// place as it is now. A favorite that cannot be opened is reported in the
// information bar ("Favorit konnte nicht geöffnet werden: <title>"), never
// in a message box. The wait cursor shows while a favorite is read,
// re-anchored and saved. Stateless; user-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {
class IAdaptable;
}
namespace ure {
class ILibrary;
}
namespace ureapputil {
class CFavoriteFile;
class IResearchObjectsProvider;
}  // namespace ureapputil

namespace ureappframework {
class CAnnotatedResearchDocumentReferenceEditorInput;
}

namespace ureappframework::favorites {

class CFavoritesUIManager {
 public:
  using ProviderPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;
  using InputPointer = sgutil::TMngPointer<CAnnotatedResearchDocumentReferenceEditorInput>;

  virtual ~CFavoritesUIManager();
  CFavoritesUIManager(const CFavoritesUIManager&) = delete;
  CFavoritesUIManager& operator=(const CFavoritesUIManager&) = delete;

  static CFavoritesUIManager& GetInstance();

  // True when the favorite was shown. Every failure (not a favorite, another
  // library language, a document the library lacks or cannot index, any
  // exception) is reported in the information bar and answers false.
  bool OpenFavoriteFile(const std::u16string& path, uint16_t language,
                        const ProviderPointer& provider, const std::u16string& editorId);
  bool OpenFavorite(ureapputil::CFavoriteFile& favorite, const std::u16string& path,
                    const ProviderPointer& provider, const std::u16string& editorId);
  // Whether the active editor's input shows the favorite's document.
  bool IsShownInActiveEditor(ureapputil::CFavoriteFile& favorite, const InputPointer& input,
                             ure::ILibrary& library);
  // Resolves and updates the favorite (rewriting its file when it moved)
  // and marks its stretch in the adaptable's annotation model; false when
  // the favorite cannot be shown in this library.
  bool PrepareFavorite(ureapputil::CFavoriteFile& favorite, appframework::IAdaptable& adaptable,
                       ure::ILibrary& library);
  // The shell's "print" of a favorites file: opens it as OpenFavoriteFile
  // does, then runs the print handler on the editor that shows it. False,
  // reported in the information bar, when it does not open or nothing
  // printed it (no handler, or the handler declined). Never throws.
  bool PrintFavoriteFile(const std::u16string& path, uint16_t language,
                         const ProviderPointer& provider, const std::u16string& editorId);
  // The second half of PrintFavoriteFile, for a favorites file (path) that
  // OpenFavoriteFile showed already: runs the print handler on the active
  // editor; false, reported in the information bar, when nothing printed
  // it. Never throws.
  bool PrintShownFavorite(const std::u16string& path);
  // Puts the failure text with the file's title in the information bar.
  void ReportNotFoundInLibrary(const std::u16string& path);

 private:
  CFavoritesUIManager() = default;
  // Update of a resolved favorite against its document; false when the
  // publication, its document or the document's index is not there.
  bool UpdateFavorite(ureapputil::CFavoriteFile& favorite, ure::ILibrary& library);
};

// The information bar, which the application's bar plug-in provides: the
// text to show (the bar is opened with it). Without one, reports go
// nowhere.
using FavoritesInfoBar = std::function<void(const std::u16string& text)>;
void SetFavoritesInfoBar(FavoritesInfoBar bar);
// Puts the text in the information bar.
void ShowFavoritesInfo(const std::u16string& text);

// Prints what an editor shows (its print command, with the print dialog);
// true when it did. Editors gain a print command with their action bars;
// until the program installs one, a favorite cannot be printed.
using FavoritesPrintHandler = std::function<bool(appframework::IAdaptable& editor)>;
void SetFavoritesPrintHandler(FavoritesPrintHandler handler);

}  // namespace ureappframework::favorites
