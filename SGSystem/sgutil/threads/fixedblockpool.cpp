#include "sgutil/threads/fixedblockpool.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sgutil/core/platforminfo.h"

namespace sgutil {

namespace {

// Links live in the first bytes of chunks and free blocks, which need not be
// aligned for a pointer (a block size of 52 places every other block at a
// 4-byte boundary); they are copied rather than dereferenced.
void* ReadLink(const void* at) {
  void* link;
  std::memcpy(&link, at, sizeof link);
  return link;
}

void WriteLink(void* at, void* link) { std::memcpy(at, &link, sizeof link); }

}  // namespace

CFixedBlockPool::CFixedBlockPool(uint32_t blockSize)
    : m_blockSize(std::max<uint32_t>(blockSize, sizeof(void*))),
      m_chunkSize(std::max<std::size_t>(GetPageSize(), kChunkHeader + m_blockSize)) {
  m_blocksPerChunk = static_cast<uint32_t>((m_chunkSize - kChunkHeader) / m_blockSize);
}

CFixedBlockPool::~CFixedBlockPool() {
  while (m_chunks != nullptr) {
    void* previous = ReadLink(m_chunks);
    ::operator delete(m_chunks);
    m_chunks = previous;
  }
}

void* CFixedBlockPool::Allocate() {
  if (m_freeBlocks == nullptr) {
    auto* chunk = static_cast<char*>(::operator new(m_chunkSize));
    WriteLink(chunk, m_chunks);
    m_chunks = chunk;
    // Linked in address order: the first block of the chunk comes first.
    char* block = chunk + kChunkHeader;
    for (uint32_t i = 0; i < m_blocksPerChunk; ++i, block += m_blockSize) {
      WriteLink(block, i + 1 < m_blocksPerChunk ? block + m_blockSize : nullptr);
    }
    m_freeBlocks = chunk + kChunkHeader;
  }
  void* block = m_freeBlocks;
  m_freeBlocks = ReadLink(block);
  return block;
}

void CFixedBlockPool::Free(void* block) {
  WriteLink(block, m_freeBlocks);
  m_freeBlocks = block;
}

}  // namespace sgutil
