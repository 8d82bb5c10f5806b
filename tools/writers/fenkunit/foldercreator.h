/*
 * Maps a pair of association key and relative path to one file path under a root that is fixed at
 * construction. The overrides share that mapping through the private Full, so that reading,
 * storing, testing and enumerating agree on where a file lies. The root is the only state this
 * class adds.
 */
#pragma once
// CFolderCreator: the file-system stream-buffer creator with each path
// taken below a folder of its association key: "KEY\path" opens
// "<root>\KEY\path". Test data access serves data folders with it.

#include <string>

#include "sgdas/filestreambuffercreator.h"

namespace fenkunit {

class CFolderCreator : public sgdas::CFileStreamBufferCreator {
 public:
  explicit CFolderCreator(std::u16string root) : m_root(std::move(root)) {}

  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override;
  bool Exists(const std::u16string& key, const std::u16string& path) override;
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override;
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(const std::u16string& key,
                                                          const std::u16string& path,
                                                          bool mustBePersistable) override;
  bool IsWritable(const std::u16string& key, const std::u16string& path) override;
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            sgdas::ISubKeyNameProcessor& processor) override;
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       sgdas::IFilePathAdder& adder) override;

 private:
  // Plain joining, with no check or clean-up: root "C:\Data", key "UNIT" and path "A\B.DAT" give
  // "C:\Data\UNIT\A\B.DAT". An empty path leaves a trailing backslash, and ".." parts stay as they
  // are.
  std::u16string Full(const std::u16string& key, const std::u16string& path) const {
    return m_root + u'\\' + key + u'\\' + path;
  }

  // Given without a trailing backslash, since Full adds one itself.
  std::u16string m_root;
};

}  // namespace fenkunit
