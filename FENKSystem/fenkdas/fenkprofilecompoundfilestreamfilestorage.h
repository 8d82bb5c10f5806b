#pragma once
// CFENKProfileCompoundFileStreamFileStorage: the storage of an entry that a
// compound-file key serves. Such an entry has no file of its own, so the
// storage holds a temporary copy of it, which lives exactly as long as the
// storage; the title is the path the entry was asked for. Neither
// persistable nor writable.

#include <string>

#include "sgdas/ifilestorage.h"

namespace fenkdas {

class CFENKProfileCompoundFileStreamFileStorage : public sgdas::IFileStorage {
 public:
  // Takes over the temporary copy at temporaryPath.
  CFENKProfileCompoundFileStreamFileStorage(const std::u16string& temporaryPath,
                                            const std::u16string& requestedPath);
  // Deletes the copy (a failure is ignored).
  ~CFENKProfileCompoundFileStreamFileStorage() override;
  CFENKProfileCompoundFileStreamFileStorage(const CFENKProfileCompoundFileStreamFileStorage&) =
      delete;
  CFENKProfileCompoundFileStreamFileStorage& operator=(
      const CFENKProfileCompoundFileStreamFileStorage&) = delete;

  // The temporary copy.
  std::u16string GetPath() const override;
  // The path asked for.
  std::u16string GetTitle() const override;
  bool IsPersistable() const override;
  bool IsWritable() const override;
  void NoOperation() override;

 private:
  std::u16string m_temporaryPath;
  std::u16string m_requestedPath;
};

}  // namespace fenkdas
