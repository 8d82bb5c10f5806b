#pragma once
// CFileStreamBufferCreator: the creator that every redirector installs
// first, under "FileSystemCreator" with the key "FILE_SYSTEM". It treats the
// path it is given as a plain file-system path and ignores the key. It
// keeps no state.

#include <cstdint>
#include <string>

#include "sgdas/istreambuffercreator.h"

namespace sgdas {

class CFileStreamBufferCreator : public IStreamBufferCreator {
 public:
  // OpenStreamBuffer; any failure becomes
  // CStreamBufferCreatorBufferNotAvailableException "File failed to open: "
  // and the path.
  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override;
  // Whether the file can be opened for reading now.
  bool Exists(const std::u16string& key, const std::u16string& path) override;
  // Makes the missing folders of the path, copies the whole source into a
  // new file beside the target and then renames it over the target, so that
  // a failure at any point leaves an existing target as it was (a source
  // read from the target itself included). False on any failure, among them
  // a source that delivers fewer bytes than its length and a target that
  // another handle holds without sharing deletion.
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override;
  // A CFileSystemFileStorage of an existing file.
  sgutil::TMngPointer<IFileStorage> GetFileStorage(const std::u16string& key,
                                                   const std::u16string& path,
                                                   bool mustBePersistable) override;
  // Whether the existing file can be opened for writing now.
  bool IsWritable(const std::u16string& key, const std::u16string& path) override;
  // ("FILE_SYSTEM", the path).
  void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                        std::u16string& relativeKey, std::u16string& relativePath) override;
  // Every file below the folder, as a path relative to it (b\c.txt), in the
  // order of the directory listings; nothing, not even EnumerationFinished,
  // when the folder does not exist.
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            ISubKeyNameProcessor& processor) override;
  // True.
  bool IsPersistable(const std::u16string& key, const std::u16string& path) override;
  // The path itself, when it is not empty.
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       IFilePathAdder& adder) override;
};

}  // namespace sgdas
