#pragma once
// memarea: the pool that the collation's letter tables and dictionary carve
// their many small records from. It counts in 16-bit units, hands out
// zero-filled runs from large blocks, keeps blocks that a list gave back for
// the next list, and frees everything at once.
//
// A pool belongs to one owner, which uses it under the collation lock; it
// is not thread-safe. Allocations are never returned one by one: a memlist
// gives all its blocks back together (ReleaseList). An owner releases its
// lists before it destroys the pool; the pool's destructor frees only the
// blocks of its free chain. Data is aligned for 16-bit units only.

#include <cstdint>

namespace fenk {

class memarea {
 public:
  // A block: the next block of its chain and a count (units handed out so
  // far in a normal block, the block's size in units in a large one); the
  // data follows the header.
  struct SBlock {
    SBlock* next;
    uint32_t count;
  };

  // The blocks of one user of the pool. Created with every field zero.
  struct memlist {
    SBlock* first = nullptr;
    SBlock* current = nullptr;
    SBlock* large = nullptr;
    uint32_t normal_bytes = 0;
    uint32_t large_bytes = 0;
  };

  // Block units include the 4-unit header; usable units are what
  // allocations may take of a normal block. Every user passes 0x8000 and
  // 32764.
  memarea(uint32_t block_units, uint32_t usable_units);
  virtual ~memarea();
  memarea(const memarea&) = delete;
  memarea& operator=(const memarea&) = delete;

  // A new, empty list, owned by the caller until ReleaseList.
  memlist* CreateList();

  // Adds a normal block to the list and makes it current; false when a
  // request of `units` cannot fit a normal block or memory is refused.
  bool NewBlock(memlist* list, uint32_t units);
  // The next `units` of the current block (a new block first when it has no
  // room), zero-filled; null when they cannot fit a normal block.
  uint16_t* Allocate(memlist* list, uint32_t units);
  // As Allocate, without zero-filling.
  uint16_t* AllocateUncleared(memlist* list, uint32_t units);
  // A zero-filled block of its own, freed when the list is released.
  uint16_t* AllocateLarge(memlist* list, uint32_t units);
  // From the current block when it has room, a large block above 4096
  // units, a new normal block otherwise. Zero-filled.
  uint16_t* AllocateAny(memlist* list, uint32_t units);
  // Gives the list's normal blocks to the free chain, frees its large
  // blocks and deletes the list. Null is ignored.
  void ReleaseList(memlist* list);

  // Bytes obtained from the system through this pool and not yet freed, in
  // the pool's accounting (2 bytes a unit, 8 bytes a block header).
  uint32_t GetTotal() const { return total_; }

 private:
  uint16_t* Take(memlist* list, uint32_t units);

  uint32_t total_ = 0;
  SBlock* free_blocks_ = nullptr;
  uint32_t block_units_;
  uint32_t usable_units_;
};

using memlist = memarea::memlist;

}  // namespace fenk
