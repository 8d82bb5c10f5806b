#pragma once
// CFavoritesManager: the process-wide keeper of the favorites folder. It
// knows the folder and the favorites extension, watches the folder's tree
// for entries made, removed or renamed (polled from the idle handler, at
// most 10 ms), lists a folder's sub-folders and favorites files (following
// shortcuts, which are symbolic links here), and creates favorites files
// under unique names, telling the user in a warning box why one could not
// be made.
//
// The changed flag starts true, so that the first menu lists the folder;
// a new folder and every poll that saw a change set it again; only its
// users clear it. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/folderwatch.h"
#include "platform/windows/message.h"
#include "sgutil/core/collection.h"

namespace ure {
class ILibrary;
}

namespace ureappframework::favorites::win32 {

class CFavoritesManager {
 public:
  // Told after a poll that saw the folder's tree change.
  class IFavoritesListener {
   public:
    virtual ~IFavoritesListener() = default;
    virtual void FavoritesFolderChanged() = 0;
  };

  virtual ~CFavoritesManager();
  CFavoritesManager(const CFavoritesManager&) = delete;
  CFavoritesManager& operator=(const CFavoritesManager&) = delete;

  // Made on the first call, kept for the life of the process.
  static CFavoritesManager& GetInstance();

  // Makes the folder the favorites folder and watches its tree: true when a
  // new watch was opened; false, changing nothing, for the folder already
  // set (compared exactly). sgutil::CPathLogicException "Favorites folder
  // does not exist" for a path that is no folder; the previous folder and
  // watch stay then.
  bool SetFavoritesFolder(const std::u16string& path);
  std::u16string GetFavoritesFolder() const { return m_folder; }
  void SetExtension(const std::u16string& extension) { m_extension = extension; }
  std::u16string GetExtension() const { return m_extension; }
  void SetAcceptOtherFiles(bool accept) { m_acceptOtherFiles = accept; }
  bool HasChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }
  // Waits at most 10 ms for a change of the folder's tree; sets the changed
  // flag and tells the listeners when there was one. Nothing without a
  // watch.
  void PollChangeNotification();
  void CloseChangeNotification() { m_watch.Close(); }
  // Listeners are not owned; one must be removed before it goes. The menu
  // needs none (it asks HasChanged).
  void AddListener(IFavoritesListener* listener) { m_listeners.Add(listener); }
  void RemoveListener(IFavoritesListener* listener) { m_listeners.Remove(listener); }

  // The sub-folders and the files of a folder that count as favorites
  // (those with the extension, in any case, and with acceptOtherFiles every
  // file), never hidden entries, in the order the platform gives them. A
  // symbolic link adds its existing target: a folder to the folders, a file
  // the filter accepts to the files; a ".lnk" file is skipped. driveType is
  // 3 (a fixed drive). A path that is no folder gives empty lists.
  void ListFolder(const std::u16string& path, std::vector<std::u16string>& folders,
                  std::vector<std::u16string>& files, int32_t& driveType);
  // Writes a new favorite of the document's stretch at path. False, after
  // a warning box over owner (or the active window) naming the cause, when
  // it cannot: a path too long, a full disk, a file that cannot be made,
  // or a document the library cannot store as a favorite.
  bool CreateFavorite(const std::u16string& path, uint32_t documentId, uint32_t start,
                      uint32_t length, ure::ILibrary& library, platform::WindowHandle owner);

  // folder + name + extension, else with " (2)", " (3)" … before the
  // extension, the first that names neither a file nor a folder.
  static std::u16string MakeUniqueFavoritePath(const std::u16string& folder,
                                               const std::u16string& name,
                                               const std::u16string& extension);
  // A valid file name from a FENK text in its language: odd spaces made
  // plain, zero-width spaces dropped, invalid characters replaced by ".".
  static std::u16string FavoriteNameFromText(const std::u16string& text, uint16_t language);

 private:
  CFavoritesManager() = default;

  bool m_acceptOtherFiles = false;
  std::u16string m_folder;
  std::u16string m_extension = u".sgfav";
  sgutil::TCollection<IFavoritesListener> m_listeners;
  platform::FolderWatch m_watch;
  bool m_changed = true;
};

}  // namespace ureappframework::favorites::win32
