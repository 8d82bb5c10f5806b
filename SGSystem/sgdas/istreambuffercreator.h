#pragma once
// IStreamBufferCreator: what stands behind an association key of the
// data-access redirector (sgdas/redirector.h). A creator opens, tests,
// stores and lists the files of one kind of storage; every operation gets
// the association key and the path the redirector was given. The shared
// OpenStreamBuffer turns the data-access open flags into a file buffer, a
// cache in front of one, a mapped read-only file or the whole file in
// memory, and is what the file-system creator opens with.
//
// Creators are shared through managed pointers; the redirector keeps them
// for the life of the session's data-access services. One creator is used
// by one thread at a time.

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgdas {

class IFileStorage;

// Open flags of the data-access services. The first six become the file
// open flags of sgutil/streams/filestreambuffer.h.
enum EOpenFlags : uint32_t {
  OpenRead = 0x001,
  OpenWrite = 0x002,
  // Create or replace; with OpenAlways open an existing file instead.
  OpenCreate = 0x004,
  OpenAlways = 0x008,
  // Others may not read, or may not write, the file while it is open.
  DenyRead = 0x010,
  DenyWrite = 0x020,
  // The file's content in named shared memory, shared by every opener of
  // the path (sgutil::CGlobalFileStreamBuffer); the other bits are ignored.
  OpenSharedMemory = 0x040,
  // A cache in front of the file: one block, up to 10 with MoreCacheBlocks,
  // up to 3 with both MoreCacheBlocks and FewerCacheBlocks.
  OpenCached = 0x080,
  MoreCacheBlocks = 0x100,
  FewerCacheBlocks = 0x200,
};

// A stream buffer that could not be opened; without a message from the
// shared OpenStreamBuffer, with "File failed to open: " and the path from
// the file-system creator.
SG_DECLARE_EXCEPTION(CStreamBufferCreatorBufferNotAvailableException, sgutil::CLogicException);

// The callback of EnumerateSubKeyNames.
class ISubKeyNameProcessor {
 public:
  virtual ~ISubKeyNameProcessor() = default;
  // One name found; false asks the creator to stop (the file-system creator
  // then stops listing the current folder only).
  virtual bool ProcessSubKeyName(const std::u16string& name) = 0;
  // An enumeration has ended (the file-system creator calls it once per
  // folder it visited, the outermost last). Callers do not use the answer.
  virtual bool EnumerationFinished() = 0;
};

// The callback of GetCriticalFile.
class IFilePathAdder {
 public:
  virtual ~IFilePathAdder() = default;
  virtual void AddFilePath(const std::u16string& path) = 0;
};

class IStreamBufferCreator {
 public:
  virtual ~IStreamBufferCreator() = default;

  // Opens the file with the open flags above. Throws
  // CStreamBufferCreatorBufferNotAvailableException when it cannot.
  virtual sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                        const std::u16string& path,
                                                                        uint32_t flags) = 0;
  // Whether the file exists and can be read now.
  virtual bool Exists(const std::u16string& key, const std::u16string& path) = 0;
  // Writes a copy of the whole source under the path; false when that
  // failed.
  virtual bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                           const std::u16string& path) = 0;
  // The storage of an existing file. Throws CFileStorageNotAvailableException
  // when there is none, CFileStorageNotPersistableException when
  // mustBePersistable is set and the file cannot be written.
  virtual sgutil::TMngPointer<IFileStorage> GetFileStorage(const std::u16string& key,
                                                           const std::u16string& path,
                                                           bool mustBePersistable) = 0;
  virtual bool IsWritable(const std::u16string& key, const std::u16string& path) = 0;
  // The key and path under which the file is to be remembered.
  virtual void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                                std::u16string& relativeKey, std::u16string& relativePath) = 0;
  // Hands the names of the files below the path to the processor.
  virtual void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                                    ISubKeyNameProcessor& processor) = 0;
  virtual bool IsPersistable(const std::u16string& key, const std::u16string& path) = 0;

  // Opens the file at a file-system path with the open flags (see
  // EOpenFlags): a named shared-memory buffer; else the file buffer itself
  // without OpenCached. With OpenCached, blocks of the larger of the memory
  // page size and 4096 bytes: a writable open gets a cache stream buffer in
  // front of the file, a read-only one a mapped read-only buffer, or, when
  // the file fits in one block, its bytes in memory and the file closed.
  // Every failure becomes CStreamBufferCreatorBufferNotAvailableException.
  virtual sgutil::TMngPointer<sgutil::IStreamBuffer> OpenStreamBuffer(const std::u16string& path,
                                                                      uint32_t flags);
  // The same cache choice over a buffer that is open already: a cache
  // stream buffer in front of it unless the flags ask for reading only and
  // its content fits in one block, which is then read into memory from the
  // start. Every failure becomes
  // CStreamBufferCreatorBufferNotAvailableException.
  virtual sgutil::TMngPointer<sgutil::IStreamBuffer> OpenStreamBuffer(
      const sgutil::TMngPointer<sgutil::IStreamBuffer>& source, uint32_t flags);

  // Hands the file that must be watched for the path to the adder; false
  // when there is none.
  virtual bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                               IFilePathAdder& adder) = 0;
};

}  // namespace sgdas
