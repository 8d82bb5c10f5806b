#pragma once
// IFileStorage: what a stream-buffer creator hands out for one file: its
// full path, the title the file manager shows for it, and whether it can be
// written back. A storage holds no open file.

#include <string>

#include "sgutil/core/exception.h"

namespace sgdas {

// No storage for the path. Fixed text "The requested file storage is
// unavailable."
SG_DECLARE_EXCEPTION(CFileStorageNotAvailableException, sgutil::CLogicException);
// A storage that was asked to be persistable cannot be written. Fixed text
// "The requested file storage is unavailable." (the same).
SG_DECLARE_EXCEPTION(CFileStorageNotPersistableException, sgutil::CLogicException);

class IFileStorage {
 public:
  virtual ~IFileStorage() = default;
  virtual std::u16string GetPath() const = 0;
  virtual std::u16string GetTitle() const = 0;
  virtual bool IsPersistable() const = 0;
  virtual bool IsWritable() const = 0;
  // Does nothing in every storage.
  virtual void NoOperation() = 0;
};

}  // namespace sgdas
