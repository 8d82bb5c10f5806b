/*
 * Builds a file-system storage whose title comes from the shell's name for the path.
 */
#include "fenkdas/fenkprofilefilestreamfilestorage.h"

#include "sgutil/files/path.h"

namespace fenkdas {

CFENKProfileFileStreamFileStorage::CFENKProfileFileStreamFileStorage(const std::u16string& path)
    : sgdas::CFileSystemFileStorage(path, sgutil::CPath::GetShellFileTitle(path), true) {}

}  // namespace fenkdas
