/*
 * Opens a file, or wraps a buffer that is already open, in the form the open flags ask for. Both
 * OpenStreamBuffer overloads let CacheFor derive the cache shape from the content length, then
 * pick a cache object or, for small read-only content, a full copy made by ReadIntoMemory. The
 * path overload deals with shared memory and uncached opens first, as these need no length. A
 * standard exception raised on the way is replaced by one exception type, so callers do not learn
 * the original cause.
 */
#include "sgdas/istreambuffercreator.h"

#include <algorithm>
#include <exception>

#include "sgutil/core/platforminfo.h"
#include "sgutil/streams/cachedreadonlyfilestreambuffer.h"
#include "sgutil/streams/cachestreambuffer.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/globalfilestreambuffer.h"
#include "sgutil/streams/memstreambuffer.h"

namespace sgdas {

SG_DEFINE_EXCEPTION(CStreamBufferCreatorBufferNotAvailableException, sgutil::CLogicException)

namespace {

using sgutil::IRStreamBuffer;
using sgutil::IStreamBuffer;
using sgutil::TMngPointer;

constexpr char16_t kStreamBufferCreatorSource[] = u"istreambuffercreator";
constexpr uint32_t kMinimumBlockSize = 4096;

// Translates bit by bit; flags without a row are dropped. OpenRead | DenyWrite | OpenCached
// (0x0A1) becomes kFileStreamRead | kFileStreamNoWriteSharing.
uint32_t FileFlags(uint32_t flags) {
  static constexpr struct {
    uint32_t open;
    uint32_t file;
  } kTranslation[] = {
      {OpenRead, sgutil::kFileStreamRead},          {OpenWrite, sgutil::kFileStreamWrite},
      {OpenCreate, sgutil::kFileStreamCreate},      {OpenAlways, sgutil::kFileStreamOpenAlways},
      {DenyRead, sgutil::kFileStreamNoReadSharing}, {DenyWrite, sgutil::kFileStreamNoWriteSharing},
  };
  uint32_t fileFlags = 0;
  for (const auto& bit : kTranslation) {
    if ((flags & bit.open) != 0) fileFlags |= bit.file;
  }
  return fileFlags;
}

// How a cache is put in front of total bytes.
struct SCache {
  uint32_t blockSize;
  uint32_t blockCount;
  bool readOnly;
};

SCache CacheFor(uint32_t total, uint32_t flags) {
  SCache cache;
  cache.blockSize = static_cast<uint32_t>(
      std::max<std::size_t>(sgutil::GetPageSize(), std::size_t{kMinimumBlockSize}));
  // Rounds up, in 64 bits so that a total near the 32-bit limit cannot wrap. With 4096-byte
  // blocks, 10000 bytes give 14095 / 4096 = 3 blocks.
  const uint64_t blocks = (uint64_t{total} + cache.blockSize - 1) / cache.blockSize;
  cache.blockCount = 1;
  // FewerCacheBlocks alone changes nothing. With 4096-byte blocks, 100000 bytes need 25 blocks,
  // cut to 10, or to 3 when both flags are set.
  if ((flags & MoreCacheBlocks) != 0) {
    const uint64_t most = (flags & FewerCacheBlocks) != 0 ? 3 : 10;
    cache.blockCount = static_cast<uint32_t>(std::min(blocks, most));
  }
  cache.readOnly = (flags & (OpenWrite | OpenCreate | OpenAlways)) == 0;
  return cache;
}

// Must stay paired with the new char[] in ReadIntoMemory: the array form of delete on the same
// element type.
void DeleteBytes(void* bytes) { delete[] static_cast<char*>(bytes); }

// The next total bytes of the source in a memory buffer of their own, at
// position 0. A source that ends early is refused rather than padded.
TMngPointer<IStreamBuffer> ReadIntoMemory(IRStreamBuffer& source, uint32_t total) {
  TMngPointer<char> bytes(new char[total], &DeleteBytes);
  // ReadBytes may deliver less than asked, so the loop keeps asking for the rest: 5000 bytes may
  // arrive as 3000 and then 2000. A total of 0 skips the loop and gives an empty buffer.
  for (uint32_t done = 0; done < total;) {
    const uint32_t read = source.ReadBytes(bytes.Get() + done, total - done);
    if (read == 0) SG_THROW(sgutil::CUnexpectedEndOfDataException);
    done += read;
  }
  auto* memory = new sgutil::CMemStreamBuffer(bytes, total);
  // Takes ownership before the two calls below, so that an exception from them still releases the
  // buffer.
  TMngPointer<IStreamBuffer> result(memory);
  memory->SetByteLength(total);
  memory->Seek(0, sgutil::kSeekFromBegin);
  return result;
}

}  // namespace

TMngPointer<IStreamBuffer> IStreamBufferCreator::OpenStreamBuffer(const std::u16string& path,
                                                                  uint32_t flags) {
  try {
    if ((flags & OpenSharedMemory) != 0) {
      return TMngPointer<IStreamBuffer>(new sgutil::CGlobalFileStreamBuffer(path));
    }
    const uint32_t fileFlags = FileFlags(flags);
    TMngPointer<sgutil::CFileStreamBuffer> file(new sgutil::CFileStreamBuffer(path, fileFlags));
    if ((flags & OpenCached) == 0) return file;

    const uint32_t total = file->GetLength();
    const SCache cache = CacheFor(total, flags);
    if (!cache.readOnly) {
      return TMngPointer<IStreamBuffer>(
          new sgutil::CCacheStreamBuffer(file, cache.blockSize, cache.blockCount));
    }
    // Content of exactly one block goes to memory: with 4096-byte blocks, 4096 bytes are copied
    // and 4097 get the read-only file buffer.
    if (cache.blockSize < total) {
      // The next buffer opens the path again with the same flags. This handle has to go first,
      // since with DenyRead its own sharing mode could refuse that second open.
      file.Release();
      return TMngPointer<IStreamBuffer>(new sgutil::CCachedReadOnlyFileStreamBuffer(
          path, cache.blockSize, cache.blockCount, fileFlags));
    }
    return ReadIntoMemory(*file, total);
  } catch (const std::exception&) {
    throw CStreamBufferCreatorBufferNotAvailableException(kStreamBufferCreatorSource, 234);
  }
}

TMngPointer<IStreamBuffer> IStreamBufferCreator::OpenStreamBuffer(
    const TMngPointer<IStreamBuffer>& source, uint32_t flags) {
  try {
    // Thrown inside the try, so a null source reaches the caller as the same exception as every
    // other failure here.
    if (source.Get() == nullptr) SG_THROW(sgutil::CLogicException, u"No source buffer.");
    const uint32_t total = source->GetLength();
    const SCache cache = CacheFor(total, flags);
    // Larger read-only content also gets the general cache here, because there is no path from
    // which a read-only file buffer could be opened.
    if (!cache.readOnly || cache.blockSize < total) {
      return TMngPointer<IStreamBuffer>(
          new sgutil::CCacheStreamBuffer(source, cache.blockSize, cache.blockCount));
    }
    // The caller may have read from the source already, so it is rewound before the copy. It is
    // not closed, and the copy leaves it positioned after the content.
    source->Seek(0, sgutil::kSeekFromBegin);
    return ReadIntoMemory(*source, total);
  } catch (const std::exception&) {
    throw CStreamBufferCreatorBufferNotAvailableException(kStreamBufferCreatorSource, 279);
  }
}

}  // namespace sgdas
