#pragma once
// CFixedBlockPool: hands out blocks of one size from page-sized chunks and
// takes them back, with one allocation per chunk and a pointer swap per
// block; the class-specific allocator of small objects made in great
// numbers. Chunks go back to the system only when the pool is destroyed,
// which makes every block still handed out invalid. Freeing a block that did
// not come from the pool is a caller error the pool does not detect. One
// thread at a time.

#include <cstddef>
#include <cstdint>

namespace sgutil {

class CFixedBlockPool {
 public:
  // Blocks of blockSize bytes, at least the size of a pointer (a free block
  // holds the link to the next). A chunk is a memory page, or larger when a
  // block would not fit in one.
  explicit CFixedBlockPool(uint32_t blockSize);
  ~CFixedBlockPool();
  CFixedBlockPool(const CFixedBlockPool&) = delete;
  CFixedBlockPool& operator=(const CFixedBlockPool&) = delete;

  // A block of GetBlockSize() bytes, contents undefined. Throws
  // std::bad_alloc when a new chunk cannot be had.
  void* Allocate();
  // Takes a block back; it is the next one handed out.
  void Free(void* block);

  uint32_t GetBlockSize() const { return m_blockSize; }
  uint32_t GetBlocksPerChunk() const { return m_blocksPerChunk; }

  // Bytes at the head of a chunk before its first block: the link to the
  // chunk made before it, padded so that the blocks start as aligned as
  // anything the allocator hands out.
  static constexpr std::size_t kChunkHeader = alignof(std::max_align_t);

 private:
  uint32_t m_blockSize;
  uint32_t m_blocksPerChunk;
  std::size_t m_chunkSize;
  void* m_chunks = nullptr;      // the newest chunk; each links to the one before
  void* m_freeBlocks = nullptr;  // each free block links to the next
};

}  // namespace sgutil
