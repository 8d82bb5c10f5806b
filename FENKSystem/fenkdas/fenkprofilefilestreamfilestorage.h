#pragma once
// CFENKProfileFileStreamFileStorage: the storage of a file that a folder
// key serves: its full path, the title the file manager shows for it,
// persistable, and writable while the file opens for writing.

#include <string>

#include "sgdas/filesystemfilestorage.h"

namespace fenkdas {

class CFENKProfileFileStreamFileStorage : public sgdas::CFileSystemFileStorage {
 public:
  explicit CFENKProfileFileStreamFileStorage(const std::u16string& path);
};

}  // namespace fenkdas
