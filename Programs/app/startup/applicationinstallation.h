#pragma once
// CApplicationInstallation: how the program finds its installation and the
// user's favorites. The installation folder is the value named by the
// application id (Programs/app/startup/applicationedition.h) under the machine's location
// key of the language; the favorites folder lies in the user's data folder
// ($XDG_DATA_HOME, not made), or in the installation folder when there is
// none: Sorrelgate\Research Favorites\<language name>. On the first run of
// this edition in a language, the favorites of the edition before (2010,
// else 2009) are copied over and their old files (".slf" + language
// symbol, any case) take the favorites extension. The favorites file type
// counts as registered when the launcher's registration (its MIME package
// and desktop entry) is in one of the XDG data folders; otherwise the
// launcher is started with "/register", without a shell and without
// waiting.
//
// Paths are in the system's Windows form. User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

class CApplicationInstallation {
 public:
  // Starts a program (path, working folder, arguments); false when it
  // could not be started.
  using ProcessStarter =
      std::function<bool(const std::u16string&, const std::u16string&, const std::u16string&)>;

  // Folders below the old favorites folder that the renaming enters.
  static constexpr uint32_t kMaxFolderDepth = 64;

  explicit CApplicationInstallation(std::u16string languageSymbol);

  void SetLanguageSymbol(std::u16string symbol) { m_languageSymbol = std::move(symbol); }

  // Sets the first-run flag when the user has no key of this edition in
  // this language.
  void CheckEditionLanguageKey();
  bool IsFirstRun() const { return m_firstRun; }

  // Empty when not recorded or unreadable.
  std::u16string GetInstallFolder() const;
  // The user's data folder when it exists, else the installation folder.
  std::u16string GetFavoritesBase() const;
  // base\Sorrelgate\Research Favorites\<languageName>; also made the
  // current favorites folder.
  std::u16string SetFavoritesFolder(const std::u16string& languageName);
  const std::u16string& GetFavoritesFolder() const { return m_favoritesFolder; }

  // On a first run only: the 2010 edition's favorites, else the 2009
  // edition's. Never throws.
  void MigrateOldFavorites();
  // True when that edition's favorites folder existed and was copied (its
  // sub-folders too; symbolic links are copied as links, never followed).
  bool CopyPreviousEditionFavorites(const std::u16string& editionName);
  // Gives old favorites files the favorites extension in the folder and the
  // folders below it, to kMaxFolderDepth, following no symbolic link. A
  // file whose new name is taken keeps its old one; a file that cannot be
  // renamed throws sgutil::CException and ends it.
  void RenameOldFavoritesFiles(const std::u16string& folder);

  // Whether the launcher's registration is in an XDG data folder.
  static bool IsFavoritesFileTypeRegistered();
  // The launcher beside the installation: "tessary" in the installation
  // folder, else in the "launcher" folder beside it (a build tree); empty
  // when neither exists.
  std::u16string FindLauncher() const;
  // Starts the launcher's registration when the type is not registered and
  // the launcher is found; true when it was started.
  bool RegisterFavoritesFileType();

  void SetProcessStarter(ProcessStarter starter) { m_starter = std::move(starter); }
  // Starts a program through the process starter; false when it did not.
  bool StartProcess(const std::u16string& program, const std::u16string& folder,
                    const std::u16string& arguments) const {
    return m_starter(program, folder, arguments);
  }

 private:
  void RenameIn(const std::u16string& folder, uint32_t depth);

  std::u16string m_languageSymbol;
  bool m_firstRun = false;
  std::u16string m_favoritesFolder;
  ProcessStarter m_starter;
};

// The favorites file extension (with its dot).
inline constexpr char16_t kFavoritesExtension[] = u".sgfav";
