/*
 * Keeps the favorites root folder, lists folders for the menus and creates the favorite files.
 * SetFavoritesFolder has to come first to give it a root and a watch; after that, changes on disk
 * are noticed only when PollChangeNotification is called, which marks the state as changed and
 * tells the listeners. ListFolder walks one folder through an item processor that asks
 * CFavoritesFilter about each candidate file. CreateFavorite turns each kind of failure it handles
 * into a false answer, with a message unless the user has already had one.
 */
#include "ureappframework/favorites/favoritesmanager.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/desktop/shortcut.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/text/stringutil.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/favorites/favoritesfilter.h"
#include "ureappframework/favorites/favoritetexts.h"
#include "ureapputil/collections/ureapputilexceptions.h"
#include "ureapputil/favorites/favoritefile.h"

namespace ureappframework::favorites::win32 {

namespace {

constexpr int kFavoritesWaitMilliseconds = 10;

// Sorts the entries of one folder walk into the two lists.
class CFavoritesItemProcessor : public sgutil::IDirectoryItemProcessor {
 public:
  // Holds references only: the two lists and the filter must outlive the processor, as they do in
  // ListFolder.
  CFavoritesItemProcessor(std::vector<std::u16string>& folders, std::vector<std::u16string>& files,
                          const CFavoritesFilter& filter)
      : m_folders(folders), m_files(files), m_filter(filter) {}

  bool ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) override {
    const std::u16string name = item.GetName();
    const std::u16string full = sgutil::CPath::Combine(item.GetDirectoryPath(), name);
    std::u16string target;
    // Asked before IsDirectory, because a link to a folder could otherwise be listed under the
    // link's own path. The two dot entries are left out before any attempt to resolve them.
    if (name != u"." && name != u".." && platform::ResolveShortcut(full, target)) {
      // A shortcut: its target is listed, never the link.
      if (sgutil::DirectoryExists(target)) {
        m_folders.push_back(target);
      } else if (!item.IsHidden() && m_filter.Accept(target, CFavoritesFilter::kFile) &&
                 sgutil::FileExists(target)) {
        m_files.push_back(target);
      }
      return true;
    }
    if (item.IsDirectory()) {
      // Listing "." or ".." would make a folder contain itself or its parent, and a menu built
      // from the lists could then descend without end. Hidden folders are listed, unlike hidden
      // files.
      if (name != u"." && name != u".." && m_filter.Accept(full, CFavoritesFilter::kFolder))
        m_folders.push_back(full);
      return true;
    }
    // A Windows shortcut file cannot be followed here.
    if (sgutil::CPath::GetExtension(full) == u".lnk") return true;
    if (!item.IsHidden() && m_filter.Accept(full, CFavoritesFilter::kFile)) m_files.push_back(full);
    return true;
  }
  void EnumerationFinished() override {}

 private:
  std::vector<std::u16string>& m_folders;
  std::vector<std::u16string>& m_files;
  const CFavoritesFilter& m_filter;
};

class FavoritesFolderChangedFirer
    : public sgutil::TCollection<CFavoritesManager::IFavoritesListener>::Functor {
 public:
  void operator()(CFavoritesManager::IFavoritesListener* listener) const override {
    listener->FavoritesFolderChanged();
  }
};

std::u16string FavoritesApplicationName() { return FavoritesText(u"FAVORITES_APPLICATIONNAME"); }

// A file that cannot be made or written, named by its own cause
// (permission, a folder gone, a locked file), never as a path too long.
void ReportUnwritable(const std::u16string& path, const sgutil::CException& failure,
                      platform::WindowHandle owner) {
  std::u16string text = FormatFavoritesText(u"ERROR_FILECANNOTBECREATED", path);
  // The cause is added after a colon only when there is one, so the text does not end in a bare
  // colon.
  if (!failure.GetNativeCause().empty()) text += u": " + failure.GetNativeCause();
  ShowFavoritesWarning(owner, FavoritesApplicationName(), text);
}

}  // namespace

CFavoritesManager::~CFavoritesManager() = default;

CFavoritesManager& CFavoritesManager::GetInstance() {
  static const std::unique_ptr<CFavoritesManager> instance(new CFavoritesManager());
  return *instance;
}

bool CFavoritesManager::SetFavoritesFolder(const std::u16string& path) {
  // Checked before anything is changed, so the old folder and its watch stay in use when this
  // throws.
  if (!sgutil::DirectoryExists(path))
    SG_THROW(sgutil::CPathLogicException, u"Favorites folder does not exist");
  // The paths are compared as written; another spelling of the same folder counts as a new one and
  // opens the watch again.
  if (path == m_folder) return false;
  m_folder = path;
  // Only the flag is set here. Listeners are not called for a new root, so the caller learns of it
  // from the true answer.
  m_changed = true;
  // A folder that cannot be watched is listed all the same; its changes
  // are then not seen.
  m_watch.Open(path);
  return true;
}

void CFavoritesManager::PollChangeNotification() {
  if (!m_watch.Poll(kFavoritesWaitMilliseconds)) return;
  // Set before the listeners are called, so one that looks at the state from within its callback
  // already finds it changed.
  m_changed = true;
  m_listeners.Fire(FavoritesFolderChangedFirer());
}

void CFavoritesManager::ListFolder(const std::u16string& path, std::vector<std::u16string>& folders,
                                   std::vector<std::u16string>& files, int32_t& driveType) {
  // Cleared before the folder is tested, so a missing folder gives empty lists and not the entries
  // of an earlier call. driveType is 3 whatever the path.
  folders.clear();
  files.clear();
  driveType = 3;
  if (!sgutil::DirectoryExists(path)) return;
  // No owner window is needed, as the walk uses only Accept, which shows no box. Files are always
  // taken here; m_acceptOtherFiles decides whether the extension matters.
  const CFavoritesFilter filter(platform::kNoWindow, true, m_acceptOtherFiles, m_folder,
                                m_extension);
  CFavoritesItemProcessor processor(folders, files, filter);
  try {
    sgutil::EnumerateDirectoryItems(path, processor, u"*.*", sgutil::kDirectoryItemAll);
  } catch (const sgutil::CPathLogicException&) {
    // What was found before the failure is listed.
  }
}

bool CFavoritesManager::CreateFavorite(const std::u16string& path, uint32_t documentId,
                                       uint32_t start, uint32_t length, ure::ILibrary& library,
                                       platform::WindowHandle owner) {
  // Handlers are tried from top to bottom, so the narrow ones, each with its own message, stand
  // before CLogicException, which would take any of them that derive from it. An exception of a
  // type not named here goes on to the caller.
  try {
    ureapputil::CFavoriteFile favorite;
    favorite.Create(path, library, library.GetLanguage(), documentId, start, length, {});
    return true;
  } catch (const sgutil::CPathTooLongException&) {
    ShowFavoritesWarning(owner, FavoritesApplicationName(),
                         FormatFavoritesText(u"ERROR_FILEPATHTOOLONGTOCREATE", path));
  } catch (const sgutil::CFileStreamDiskFullException&) {
    ShowFavoritesWarning(owner, FavoritesApplicationName(),
                         FormatFavoritesText(u"ERROR_DISKSPACEISFULL", m_folder));
  } catch (const ureapputil::CInvalidFavoriteFileException&) {
    // The favorite's own check told the user already.
  } catch (const sgutil::CFileStreamOpenFailedException& failure) {
    ReportUnwritable(path, failure, owner);
  } catch (const sgutil::CFileStreamLogicException& failure) {
    ReportUnwritable(path, failure, owner);
  } catch (const sgutil::CFileSystemLogicException& failure) {
    ReportUnwritable(path, failure, owner);
  } catch (const sgutil::CLogicException&) {
    // The library does not know the document, or it has no index.
    ShowFavoritesWarning(owner, FavoritesApplicationName(),
                         FavoritesText(u"ERROR_DOCUMENTCANNOTBEAFAVORITE"));
  }
  // Each handler ends here, so false means that the favorite was not created.
  return false;
}

std::u16string CFavoritesManager::MakeUniqueFavoritePath(const std::u16string& folder,
                                                         const std::u16string& name,
                                                         const std::u16string& extension) {
  std::u16string candidate = sgutil::CPath::Combine(folder, name + extension);
  // Counting starts at 2, since the plain name is the first. With "Brief.sgfav" and "Brief
  // (2).sgfav" present the answer is "Brief (3).sgfav". A folder of that name blocks it too.
  // Nothing is created, so the name is free only at the time of the test.
  for (uint32_t n = 2; sgutil::FileExists(candidate) || sgutil::DirectoryExists(candidate); ++n) {
    candidate = sgutil::CPath::Combine(
        folder, name + u" (" + sgutil::UIntToWString(n, 10) + u")" + extension);
  }
  return candidate;
}

std::u16string CFavoritesManager::FavoriteNameFromText(const std::u16string& text,
                                                       uint16_t language) {
  // The text is converted from FENK codes first, because only the resulting characters can be
  // checked against what a file name may hold. The result may be empty or nothing but dots and
  // spaces, which ProposeFavoritePath replaces.
  return sgutil::CPath::MakeValidFileName(
      fenk::FENKToWString(fenk::CFENKString(text), language, -1), u".");
}

}  // namespace ureappframework::favorites::win32
