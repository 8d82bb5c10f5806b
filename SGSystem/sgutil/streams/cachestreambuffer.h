#pragma once
// CCacheStreamBuffer: a read/write stream buffer in front of another one, the
// source, that keeps only a fixed number of fixed-size pages in memory. The
// content is a sequence of blocks, each holding up to one block size of
// bytes from its start; a block's bytes lie in the source (as they were when
// the cache read it), in a page, in a slot of a private swap file, or are
// zeros. Pages are reused least recently used first; a changed page that
// makes room is written to the swap file, whose freed slots are reused first
// in, first out, and which shrinks when its last slot is freed.
//
// Inserting and deleting never shift the content: they change the blocks
// around the position and add or remove whole blocks, so their cost does
// not grow with the distance to the end. Changes stay in the cache until
// Flush, which rewrites the source from the start in one sequential pass and
// cuts it to the length; the destructor flushes (a failure is lost there:
// call Flush to see it).
//
// The cache keeps its own reference to the source for its whole life. Nobody
// else may use the source meanwhile: the cache reads it at the offsets where
// it found the bytes, and Flush rewrites it. A source that turns out shorter
// than the bytes the cache expects there makes the read throw
// CUnexpectedEndOfDataException. Failures of the source or of the swap file
// pass through unchanged, and the content may be partly changed after them.
//
// SetByteLength keeps a position that lies inside the new length (else the
// position goes to the new end) and fills added bytes with zeros.
//
// One cache is used by one thread at a time.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/filestream.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

class CCacheStreamBuffer : public IStreamBuffer {
 public:
  // The block size is rounded up to a whole multiple of the memory page size
  // (0 gives one page), the page count raised to at least 2. The source's
  // length is the initial length. Throws the failure of naming or opening the
  // swap file in the user's temporary folder.
  CCacheStreamBuffer(const TMngPointer<IStreamBuffer>& source, uint32_t blockSize,
                     uint32_t pageCount);
  ~CCacheStreamBuffer() override;
  CCacheStreamBuffer(const CCacheStreamBuffer&) = delete;
  CCacheStreamBuffer& operator=(const CCacheStreamBuffer&) = delete;

  // Never moves the source.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;

  uint32_t ReadBytes(void* destination, uint32_t count) override;
  // Marks the cache changed even for a count of 0.
  void WriteBytes(const void* source, uint32_t count) override;
  void InsertBytes(const void* source, uint32_t count) override;
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override;
  // Throws CStreamDeleteOutOfBoundsException, changing nothing, when the
  // range passes the end.
  void DeleteBytes(uint32_t count) override;
  // Nothing unless something changed since the last Flush.
  void Flush() override;
  void SetByteLength(uint32_t length) override;

 protected:
  // Writes count bytes at the position over the content and past its end;
  // the position moves past them. The common path of the writing operations.
  virtual void StoreBytes(const void* source, uint32_t count);

 private:
  enum class CBlockState : uint8_t {
    kInSource,  // the source's bytes from offset on
    kInSwap,    // the swap slot at offset
    kZeros,     // zero bytes
  };

  struct CBlock {
    uint32_t start;  // logical offset of the block's first byte
    uint32_t size;   // bytes held, from the block's start; never 0
    uint32_t offset;
    uint32_t page;  // the page holding the block, or kNoPage
    // Where the bytes are when no page holds them, or when the page holding
    // them is clean.
    CBlockState state;
  };

  struct CPage {
    char* data;
    uint32_t block;  // kNoBlock when free
    // The page differs from the block's bytes where its state says.
    bool dirty;
    // The recency list, least recently used first.
    uint32_t previous;
    uint32_t next;
  };

  static constexpr uint32_t kNoPage = 0xFFFFFFFF;
  static constexpr uint32_t kNoBlock = 0xFFFFFFFF;

  // One block record per block-size piece of the source, nothing in memory.
  void RebuildBlockMap();
  // Recomputes the start of every block from index first on.
  void Reindex(uint32_t first);
  // The block holding the content byte at position (< length).
  uint32_t FindBlock(uint32_t position);

  // The page holding the block, read in when needed; it becomes the most
  // recently used one.
  CPage& GetPage(uint32_t block);
  // A free page, made by evicting the least recently used one; most recently
  // used.
  uint32_t TakePage();
  void Evict(uint32_t page);
  void FreePage(uint32_t page);
  void MoveToBack(uint32_t page);
  void MoveToFront(uint32_t page);
  void Unlink(uint32_t page);

  void ReleaseSlot(uint32_t slot);
  // Reads exactly count bytes from position on, from the source or the swap
  // stream; throws CUnexpectedEndOfDataException when they are not there.
  template <class Readable>
  void ReadFully(Readable& from, uint32_t position, char* destination, uint32_t count);

  // Overwrites content bytes from the position on (all of them inside the
  // length); the position moves past them.
  void Overwrite(const char* bytes, uint32_t count);
  // Adds bytes at the end of the content, where the position is.
  void Append(const char* bytes, uint32_t count);
  // Makes count new blocks of zeros after the block before index at, each of
  // a block size but the last, which holds the rest of bytes.
  void InsertZeroBlocks(uint32_t at, uint32_t count, uint64_t bytes);
  // Drops blocks with their pages and swap slots; the starts of the blocks
  // after them are left to the caller.
  void RemoveBlocks(uint32_t first, uint32_t count);
  // Joins the block with the next one when both fit into one block.
  void MergeWithNext(uint32_t block);

  uint32_t m_blockSize;
  uint32_t m_pageCount;
  uint32_t m_position = 0;
  uint32_t m_length = 0;
  IStreamBuffer* m_source;
  TFileStream<char> m_swap;
  uint32_t m_swapLength = 0;
  std::unique_ptr<char[]> m_pageMemory;
  // A block of room for bytes on their way between blocks or buffers.
  std::unique_ptr<char[]> m_scratch;
  std::vector<CPage> m_pages;
  uint32_t m_leastRecent = kNoPage;
  uint32_t m_mostRecent = kNoPage;
  std::deque<uint32_t> m_freeSlots;
  std::vector<CBlock> m_blocks;
  uint32_t m_lastFound = 0;
  TMngPointer<IStreamBuffer> m_sourceReference;
  bool m_modified = false;
};

}  // namespace sgutil
