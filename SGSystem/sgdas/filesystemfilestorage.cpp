/*
 * Answers from the values given at construction, except that writability is probed on the disk at
 * each call and so can change while the object does not.
 */
#include "sgdas/filesystemfilestorage.h"

#include <exception>

#include "sgutil/streams/filestreambuffer.h"

namespace sgdas {

CFileSystemFileStorage::CFileSystemFileStorage(const std::u16string& path,
                                               const std::u16string& title, bool writable)
    : m_path(path), m_title(title), m_writable(writable) {}

std::u16string CFileSystemFileStorage::GetPath() const { return m_path; }

std::u16string CFileSystemFileStorage::GetTitle() const { return m_title; }

bool CFileSystemFileStorage::IsPersistable() const { return true; }

bool CFileSystemFileStorage::IsWritable() const {
  if (!m_writable) return false;
  try {
    // Passes the write flag without the create or open-always flag, so the probe does not ask for
    // a missing file to be made.
    sgutil::CFileStreamBuffer(m_path, sgutil::kFileStreamWrite).Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CFileSystemFileStorage::NoOperation() {}

}  // namespace sgdas
