#pragma once
// Stream-buffer creators of the tests.

#include <cstdint>
#include <string>

#include "sgdas/ifilestorage.h"
#include "sgdas/istreambuffercreator.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgdas::tests {

// A creator that answers every call with what it was given, so that a test
// sees which creator got the call and with which key and path: buffers and
// storages hold "key|path", names and paths are marked with the key and
// path, and a test passes only when the path says so ("present",
// "storable").
class CEchoCreator : public IStreamBufferCreator {
 public:
  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override;
  bool Exists(const std::u16string& key, const std::u16string& path) override;
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override;
  sgutil::TMngPointer<IFileStorage> GetFileStorage(const std::u16string& key,
                                                   const std::u16string& path,
                                                   bool mustBePersistable) override;
  bool IsWritable(const std::u16string& key, const std::u16string& path) override;
  void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                        std::u16string& relativeKey, std::u16string& relativePath) override;
  // One name, "key|path", then EnumerationFinished.
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            ISubKeyNameProcessor& processor) override;
  bool IsPersistable(const std::u16string& key, const std::u16string& path) override;
  // "critical:" + path, then an empty path.
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       IFilePathAdder& adder) override;
};

// The bytes of a buffer from its start, as 8-bit text.
std::string ReadAll(sgutil::IRStreamBuffer& buffer);

// UTF-16 text as 8-bit text (ASCII only).
std::string Narrow(const std::u16string& text);

}  // namespace sgdas::tests
