#pragma once
// FolderWatch: tells that entries were made, removed or renamed anywhere in
// a folder's tree (the change notification of a favorites folder). Built on
// inotify: one watch per folder of the tree, folders that appear are
// watched from the poll that sees them on, folders moved out of the tree are
// no longer watched. A queue overflow counts as a change, and the tree is
// looked at again. Symbolic links are not followed.
//
// Nothing is watched until Open; Close (or the destructor) ends the watch.
// One thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class FolderWatch {
 public:
  FolderWatch() = default;
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches the folder's tree; false, with the cause as last error, when
  // the folder cannot be watched (the previous watch is closed either way).
  bool Open(std::u16string_view folder);
  bool IsOpen() const { return m_descriptor >= 0; }
  void Close();
  // Waits up to timeoutMilliseconds (0: not at all) for changes and takes
  // all that are there; true when there was at least one. False when not
  // open.
  bool Poll(int timeoutMilliseconds);

 private:
  // Watches the folder and the folders below it.
  void AddTree(const std::string& folder);
  // Ends the watches of the folder and of the folders below it.
  void RemoveTree(const std::string& folder);

  int m_descriptor = -1;
  std::string m_root;
  std::unordered_map<int, std::string> m_folders;  // watch descriptor to folder
};

}  // namespace platform
