#pragma once
// CFileSystemFileStorage: the file storage of the file-system creator. It
// keeps the path, the title and whether it may be written; it holds no open
// file.

#include <string>

#include "sgdas/ifilestorage.h"

namespace sgdas {

class CFileSystemFileStorage : public IFileStorage {
 public:
  CFileSystemFileStorage(const std::u16string& path, const std::u16string& title, bool writable);

  std::u16string GetPath() const override;
  std::u16string GetTitle() const override;
  // True.
  bool IsPersistable() const override;
  // False when made not writable; otherwise whether the file can be opened
  // for writing now (it is closed again at once).
  bool IsWritable() const override;
  void NoOperation() override;

 private:
  std::u16string m_path;
  std::u16string m_title;
  bool m_writable;
};

}  // namespace sgdas
