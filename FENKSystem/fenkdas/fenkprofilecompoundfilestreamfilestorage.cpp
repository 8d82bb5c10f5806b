/*
 * Ties the life of a temporary file to an object that reports two paths, the one to read from and
 * the one that was asked for.
 */
#include "fenkdas/fenkprofilecompoundfilestreamfilestorage.h"

#include "fenkbase/document/compoundfileentries.h"

namespace fenkdas {

CFENKProfileCompoundFileStreamFileStorage::CFENKProfileCompoundFileStreamFileStorage(
    const std::u16string& temporaryPath, const std::u16string& requestedPath)
    : m_temporaryPath(temporaryPath), m_requestedPath(requestedPath) {}

CFENKProfileCompoundFileStreamFileStorage::~CFENKProfileCompoundFileStreamFileStorage() {
  // The class cannot be copied, so no second object deletes this file; callers must hold the
  // storage while they use the path.
  fenk::DeleteFileQuietly(m_temporaryPath);
}

std::u16string CFENKProfileCompoundFileStreamFileStorage::GetPath() const {
  return m_temporaryPath;
}

std::u16string CFENKProfileCompoundFileStreamFileStorage::GetTitle() const {
  return m_requestedPath;
}

bool CFENKProfileCompoundFileStreamFileStorage::IsPersistable() const { return false; }

bool CFENKProfileCompoundFileStreamFileStorage::IsWritable() const { return false; }

void CFENKProfileCompoundFileStreamFileStorage::NoOperation() {}

}  // namespace fenkdas
