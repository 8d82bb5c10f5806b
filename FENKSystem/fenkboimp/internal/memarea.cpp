/*
 * Carves runs of 16-bit units from large blocks that are chained per list. A request is served
 * from the list's current block, then from a block of the free chain, and only then from malloc.
 * Releasing a list puts its normal blocks on the free chain, still counted in the total, while
 * large blocks go back to the system at once.
 */
#include "fenkboimp/internal/memarea.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace fenk {

namespace {

// The header counts as 4 units, as the pool's accounting has it; the data
// starts after the real header so that it stays aligned.
constexpr uint32_t kHeaderUnits = 4;
constexpr uint32_t kLargeThreshold = 4096;

uint16_t* DataOf(memarea::SBlock* block) { return reinterpret_cast<uint16_t*>(block + 1); }

memarea::SBlock* AllocateBlock(uint32_t data_units) {
  // Widened before doubling, so the byte count is not computed in 32 bits.
  void* raw = std::malloc(sizeof(memarea::SBlock) + std::size_t{data_units} * 2);
  return raw == nullptr ? nullptr : new (raw) memarea::SBlock{nullptr, 0};
}

}  // namespace

memarea::memarea(uint32_t block_units, uint32_t usable_units)
    : block_units_(block_units), usable_units_(usable_units) {}

memarea::~memarea() {
  while (free_blocks_ != nullptr) {
    SBlock* next = free_blocks_->next;
    std::free(free_blocks_);
    total_ -= block_units_ * 2;
    free_blocks_ = next;
  }
  total_ = 0;
}

memarea::memlist* memarea::CreateList() { return new (std::nothrow) memlist(); }

bool memarea::NewBlock(memlist* list, uint32_t units) {
  // The first test keeps the unsigned subtraction from wrapping.
  if (block_units_ < kHeaderUnits || block_units_ - kHeaderUnits < units) {
    return false;
  }
  SBlock* block = free_blocks_;
  if (block != nullptr) {
    // A reused block is already in the total and still holds old data, which is why Allocate
    // clears what it hands out.
    free_blocks_ = block->next;
  } else {
    block = AllocateBlock(block_units_ - kHeaderUnits);
    if (block == nullptr) {
      return false;
    }
    total_ += block_units_ * 2;
  }
  list->normal_bytes += block_units_ * 2;
  // A block from the free chain still points at the next free one, so the link must be cut.
  block->next = nullptr;
  block->count = 0;
  if (list->current != nullptr) {
    list->current->next = block;
  } else {
    list->first = block;
  }
  list->current = block;
  return true;
}

// Room is measured against usable_units_, which therefore must not exceed block_units_ - 4. With
// 32000 of 32764 units used, a request for 1000 opens a new block and the remaining 764 stay
// unused.
uint16_t* memarea::Take(memlist* list, uint32_t units) {
  if (list->current == nullptr || usable_units_ - list->current->count < units) {
    // A request that fits no block at all is refused before a block is
    // wasted on it.
    if (units > usable_units_ || !NewBlock(list, units)) {
      return nullptr;
    }
  }
  uint16_t* data = DataOf(list->current) + list->current->count;
  list->current->count += units;
  return data;
}

uint16_t* memarea::AllocateUncleared(memlist* list, uint32_t units) { return Take(list, units); }

uint16_t* memarea::Allocate(memlist* list, uint32_t units) {
  uint16_t* data = Take(list, units);
  if (data != nullptr) {
    std::memset(data, 0, std::size_t{units} * 2);
  }
  return data;
}

uint16_t* memarea::AllocateLarge(memlist* list, uint32_t units) {
  // The accounting is 32-bit: a block whose bytes it cannot count is
  // refused.
  if (units > (UINT32_MAX - 8) / 2 - total_ / 2) {
    return nullptr;
  }
  SBlock* block = AllocateBlock(units);
  if (block == nullptr) {
    return nullptr;
  }
  block->count = units;
  std::memset(DataOf(block), 0, std::size_t{units} * 2);
  // 5000 units count as 10008 bytes; ReleaseList works out the same figure from the block's count.
  const uint32_t bytes = units * 2 + 8;
  total_ += bytes;
  list->large_bytes += bytes;
  block->next = list->large;
  list->large = block;
  return DataOf(block);
}

// With 3000 units left in the current block, a request for 5000 gets its own block and the 3000
// stay available, while one for 4000 starts a new normal block.
uint16_t* memarea::AllocateAny(memlist* list, uint32_t units) {
  if (list->current != nullptr && usable_units_ - list->current->count >= units) {
    return Allocate(list, units);
  }
  if (units > kLargeThreshold) {
    return AllocateLarge(list, units);
  }
  return Allocate(list, units);
}

void memarea::ReleaseList(memlist* list) {
  if (list == nullptr) {
    return;
  }
  if (list->first != nullptr) {
    // The current block is the last of its chain, so one link hands over the whole chain.
    list->current->next = free_blocks_;
    free_blocks_ = list->first;
  }
  while (list->large != nullptr) {
    SBlock* next = list->large->next;
    total_ -= list->large->count * 2 + 8;
    std::free(list->large);
    list->large = next;
  }
  delete list;
}

}  // namespace fenk
