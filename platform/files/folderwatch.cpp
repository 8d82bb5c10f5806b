#include "platform/files/folderwatch.h"

#include <errno.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files/filesystem.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

constexpr uint32_t kFolderWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr int kFolderWatchMaxReads = 64;

}  // namespace

FolderWatch::~FolderWatch() { Close(); }

bool FolderWatch::Open(std::u16string_view folder) {
  Close();
  const std::string root = ResolvePath(folder);
  const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  const int watch = inotify_add_watch(descriptor, root.c_str(), kFolderWatchMask);
  if (watch < 0) {
    SetLastErrorFromErrno(errno);
    ::close(descriptor);
    return false;
  }
  m_descriptor = descriptor;
  m_root = root;
  m_folders[watch] = root;
  AddTree(root);
  return true;
}

void FolderWatch::Close() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
  m_folders.clear();
  m_root.clear();
}

void FolderWatch::AddTree(const std::string& folder) {
  std::error_code error;
  const int watch = inotify_add_watch(m_descriptor, folder.c_str(), kFolderWatchMask);
  if (watch >= 0) m_folders[watch] = folder;
  // A folder that goes while it is walked is simply not watched; its
  // parent's watch has seen it go.
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      const int below = inotify_add_watch(m_descriptor, it->path().c_str(), kFolderWatchMask);
      if (below >= 0) m_folders[below] = it->path().string();
    }
  }
}

bool FolderWatch::Poll(int timeoutMilliseconds) {
  if (m_descriptor < 0) return false;
  pollfd entry{m_descriptor, POLLIN, 0};
  if (::poll(&entry, 1, timeoutMilliseconds) <= 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[8192];
  // Events that keep coming while this runs wait for the next poll, so a
  // busy tree cannot hold the caller here.
  for (int reads = 0; reads < kFolderWatchMaxReads; ++reads) {
    const ssize_t count = ::read(m_descriptor, buffer, sizeof buffer);
    if (count <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      changed = true;
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were lost, folders made among them too.
        AddTree(m_root);
        continue;
      }
      if (event->mask & IN_IGNORED) {
        m_folders.erase(event->wd);
        continue;
      }
      if (!(event->mask & IN_ISDIR) || event->len == 0) continue;
      const auto parent = m_folders.find(event->wd);
      if (parent == m_folders.end()) continue;
      const std::string path = parent->second + "/" + event->name;
      if (event->mask & IN_MOVED_FROM) {
        // A folder that left its place is no longer part of the tree; one
        // that moved inside it is watched again at its new place below.
        RemoveTree(path);
      } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
        AddTree(path);
      }
    }
  }
  return changed;
}

void FolderWatch::RemoveTree(const std::string& folder) {
  const std::string below = folder + "/";
  for (auto it = m_folders.begin(); it != m_folders.end();) {
    if (it->second == folder || it->second.compare(0, below.size(), below) == 0) {
      inotify_rm_watch(m_descriptor, it->first);
      it = m_folders.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
