/*
 * Turns text keys into the wording the user sees, and passes warnings and errors either to a box
 * or to a sink set in its place. A lookup asks the framework bundle first and the local table
 * second. The formatting functions build on that lookup and so share its fallback. The two sinks
 * live in separate static slots without locking, which is why everything here must stay on one
 * thread.
 */
#include "ureappframework/favorites/favoritetexts.h"

#include <map>

#include "appframework/dialogs/messagebox.h"
#include "platform/files/filesystem.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace ureappframework::favorites {

namespace {

// Texts for the favorites' keys until the framework bundle carries them.
const std::map<std::u16string, std::u16string>& OwnFavoritesTexts() {
  // Built on the first lookup that the bundle cannot answer, then kept for the rest of the
  // program. An entry has at most one "%s", because the formatting functions fill in a single
  // argument.
  static const std::map<std::u16string, std::u16string> texts = {
      {u"FAVORITES_NOTFOUNDINLIBRARY", u"Favorit konnte nicht geöffnet werden: %s"},
      {u"FAVORITES_NOTPRINTED", u"Favorit konnte nicht gedruckt werden: %s"},
      {u"ADD_TO_FAVORITES", u"&Zu Favoriten hinzufügen..."},
      {u"ADD_FAVORITE_DIALOG_TITLE", u"Favorit hinzufügen"},
      {u"ADD_FAVORITE_DIALOG_ADD_BUTTON", u"Hinzufügen"},
      {u"CANCEL", u"Abbrechen"},
      {u"FAVORITE_FILE_FILTER", u"Favoriten-Dateien (*.sgfav)|*.sgfav||"},
      {u"FAVORITES_DEFAULTNAME", u"Favorit"},
      {u"FAVORITES_DIRECTCREATE", u"Favorit hinzugefügt: %s"},
      {u"FAVORITES_FOLDERNOTOPENED", u"Kein Programm öffnet den Favoritenordner %s."},
      {u"FAVORITES_REPLACEQUESTION", u"%s ist bereits vorhanden.\nMöchtest du die Datei ersetzen?"},
      {u"ADD_FAVORITE_DIALOG_FOLDER", u"&Ordner:"},
      {u"ADD_FAVORITE_DIALOG_NAME", u"&Dateiname:"},
      {u"ADD_FAVORITE_DIALOG_TYPE", u"Datei&typ:"},
      {u"ERROR_CREATINGORRENAMINGFILETITLE", u"Favorit anlegen oder umbenennen"},
      {u"ERROR_CREATINGORRENAMINGFILE", u"Ein Dateiname darf keines dieser Zeichen enthalten: %s"},
      {u"ERROR_RENAMINGWITHEMPTYFILENAME", u"Bitte geben Sie einen Namen ein."},
      {u"ERROR_FILEPATHTOOLONGTOCREATE", u"Der Pfad ist zu lang, um die Datei anzulegen: %s"},
      {u"ERROR_FOLDERPATHTOOLONGTOCREATE", u"Der Pfad ist zu lang, um den Ordner anzulegen: %s"},
      {u"ERROR_DISKSPACEISFULL", u"Auf dem Datenträger ist kein Platz mehr für %s."},
      {u"ERROR_FILECANNOTBECREATED", u"Die Datei %s kann nicht angelegt werden"},
      {u"ERROR_DOCUMENTCANNOTBEAFAVORITE",
       u"Dieses Dokument kann nicht als Favorit gespeichert werden."},
      {u"FAVORITES_APPLICATIONNAME", u"Sorrelgate Library"},
  };
  return texts;
}

// The function-local static is built on first use, so a sink can be set even while other files'
// statics are still being initialised. Returning a reference lets the setter assign to the stored
// sink itself.
FavoritesWarningSink& FavoritesWarningSlot() {
  static FavoritesWarningSink sink;
  return sink;
}

FavoritesWarningSink& FavoritesErrorSlot() {
  static FavoritesWarningSink sink;
  return sink;
}

}  // namespace

// An empty bundle answer counts as a missing key, so the bundle cannot blank out a text of the
// table. A key found in neither place gives an empty string and no error.
std::u16string FavoritesText(const std::u16string& key) {
  std::u16string text = FrameworkBundleText(key);
  if (!text.empty()) return text;
  const auto own = OwnFavoritesTexts().find(key);
  return own == OwnFavoritesTexts().end() ? std::u16string() : own->second;
}

std::u16string FormatFavoritesText(const std::u16string& key, const std::u16string& argument) {
  std::u16string text = FavoritesText(key);
  // The search runs once, before the argument goes in, so a "%s" inside a file name stays as it
  // is. With the table's "Favorit hinzugefügt: %s" and "Miete", the match at 21 gives "Favorit
  // hinzugefügt: Miete". A text without "%s" drops the argument.
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, argument);
  return text;
}

std::u16string FormatFavoritesPathText(const std::u16string& key, const std::u16string& path) {
  return FormatFavoritesText(key, platform::ToNativePathText(path));
}

void ShowFavoritesWarning(platform::WindowHandle owner, const std::u16string& title,
                          const std::u16string& text) {
  // An empty std::function tests false here, and calling it would throw. A sink that is set takes
  // the box's place entirely.
  if (FavoritesWarningSlot()) {
    FavoritesWarningSlot()(owner, title, text);
    return;
  }
  appframework::OpenWarning(owner, title, text);
}

void SetFavoritesWarningSink(FavoritesWarningSink sink) {
  FavoritesWarningSlot() = std::move(sink);
}

void ShowFavoritesError(platform::WindowHandle owner, const std::u16string& title,
                        const std::u16string& text) {
  if (FavoritesErrorSlot()) {
    FavoritesErrorSlot()(owner, title, text);
    return;
  }
  appframework::OpenError(owner, title, text);
}

// The sink type is the one used for warnings, so one function can serve both, but it must be set
// for each, and its arguments do not tell which kind it received.
void SetFavoritesErrorSink(FavoritesWarningSink sink) { FavoritesErrorSlot() = std::move(sink); }

}  // namespace ureappframework::favorites
