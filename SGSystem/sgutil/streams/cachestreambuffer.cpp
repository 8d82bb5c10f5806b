/*
 * Caches another stream buffer in a fixed number of memory pages and lets it be edited without
 * changing it until Flush. The content is a list of blocks, m_blocks, whose bytes lie in the
 * source, a swap file or a page, or are plain zeros. Reads and edits locate a block with FindBlock
 * and load it with GetPage, which evicts the least recently used page, to the swap file if dirty.
 * Insertions and deletions change block sizes instead of shifting all later bytes, and Reindex
 * then corrects the starts. Flush writes the blocks in order to the source and rebuilds the list.
 */
#include "sgutil/streams/cachestreambuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

namespace {

constexpr char16_t kSourceFile[] = u"cachestreambuffer";
constexpr int32_t kLineDeletePastEnd = 683;

// Read, write, create always, delete on close, shared with nobody.
constexpr uint32_t kSwapFileFlags = 455;

// With pages of 4096 bytes, 5000 becomes 8192 and 0 becomes 4096; near 4 GB the largest multiple
// that fits 32 bits is used.
uint32_t RoundedBlockSize(uint32_t requested) {
  const uint64_t page = std::max<uint64_t>(GetPageSize(), 1);
  if (requested == 0) return static_cast<uint32_t>(page);
  const uint64_t rounded = (requested + page - 1) / page * page;
  if (rounded > std::numeric_limits<uint32_t>::max()) {
    return static_cast<uint32_t>(std::numeric_limits<uint32_t>::max() / page * page);
  }
  return static_cast<uint32_t>(rounded);
}

// A new, uniquely named file in the user's temporary folder.
std::u16string NewSwapFileName() { return CreateTempFile(GetTempDirectory()); }

}  // namespace

// There are at least two pages, because MergeWithNext needs two blocks in memory together. The
// source's length is taken here and relied on afterwards, so nobody else may shorten the source
// while the cache lives.
CCacheStreamBuffer::CCacheStreamBuffer(const TMngPointer<IStreamBuffer>& source, uint32_t blockSize,
                                       uint32_t pageCount)
    : m_blockSize(RoundedBlockSize(blockSize)),
      m_pageCount(std::max(pageCount, 2u)),
      m_source(source.Get()),
      m_swap(NewSwapFileName(), kSwapFileFlags),
      m_sourceReference(source) {
  m_source->Seek(0, kSeekFromBegin);
  m_length = m_source->GetLength();
  // Cleared, because pages go to the swap file whole.
  m_pageMemory = std::make_unique<char[]>(std::size_t{m_pageCount} * std::size_t{m_blockSize});
  m_scratch = std::make_unique_for_overwrite<char[]>(m_blockSize);
  m_pages.resize(m_pageCount);
  for (uint32_t i = 0; i < m_pageCount; ++i) {
    CPage& page = m_pages[i];
    page.data = m_pageMemory.get() + std::size_t{i} * m_blockSize;
    page.block = kNoBlock;
    page.dirty = false;
    page.previous = kNoPage;
    page.next = kNoPage;
    MoveToBack(i);
  }
  RebuildBlockMap();
}

CCacheStreamBuffer::~CCacheStreamBuffer() {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report; callers who need to know flush first.
  }
}

uint32_t CCacheStreamBuffer::Seek(int32_t offset, int32_t origin) {
  ValidateSeek(offset, origin);
  m_position = SeekTarget(m_position, m_length, offset, origin);
  return m_position;
}

uint32_t CCacheStreamBuffer::GetLength() const { return m_length; }

uint32_t CCacheStreamBuffer::GetPosition() const { return m_position; }

uint32_t CCacheStreamBuffer::ReadBytes(void* destination, uint32_t count) {
  // Needs m_position <= m_length. The early return matters: FindBlock must not be asked for the
  // end position, which lies in no block.
  const uint32_t total = std::min(count, m_length - m_position);
  if (total == 0) return 0;
  char* out = static_cast<char*>(destination);
  uint32_t block = FindBlock(m_position);
  for (uint32_t done = 0; done < total; ++block) {
    const CPage& page = GetPage(block);
    const CBlock& record = m_blocks[block];
    const uint32_t offset = m_position - record.start;
    const uint32_t piece = std::min(record.size - offset, total - done);
    std::memcpy(out + done, page.data + offset, piece);
    done += piece;
    m_position += piece;
  }
  return total;
}

void CCacheStreamBuffer::WriteBytes(const void* source, uint32_t count) {
  m_modified = true;
  StoreBytes(source, count);
}

// Writes over existing bytes first and then past the end: at 90 of 100, a write of 30 overwrites
// 10 and appends 20. The range is checked before a block is changed.
void CCacheStreamBuffer::StoreBytes(const void* source, uint32_t count) {
  CheckedEnd(m_position, count);
  const char* in = static_cast<const char*>(source);
  const uint32_t inPlace = std::min(count, m_length - m_position);
  Overwrite(in, inPlace);
  Append(in + inPlace, count - inPlace);
}

void CCacheStreamBuffer::InsertBytes(const void* source, uint32_t count) {
  if (count == 0) return;
  CheckedEnd(m_length, count);
  m_modified = true;
  const char* in = static_cast<const char*>(source);
  if (m_position == m_length) {
    Append(in, count);
    return;
  }
  const uint32_t block = FindBlock(m_position);
  CPage& page = GetPage(block);
  CBlock& record = m_blocks[block];
  const uint32_t offset = m_position - record.start;
  const uint32_t tail = record.size - offset;
  if (count <= m_blockSize - record.size) {
    std::memmove(page.data + offset + count, page.data + offset, tail);
    std::memcpy(page.data + offset, in, count);
    record.size += count;
    page.dirty = true;
    m_length += count;
    m_position += count;
    Reindex(block + 1);
    return;
  }
  // The block keeps its head and is filled up with the first inserted
  // bytes; the other inserted bytes and then the old tail go into new blocks
  // after it.
  std::memcpy(m_scratch.get(), page.data + offset, tail);
  // With full blocks of 4096, 5000 bytes inserted at offset 1000 give tail 3096, first 3096 and
  // rest 5000: two new blocks, of 4096 and 904 bytes. rest is above 0, since the bytes did not
  // fit.
  const uint32_t first = m_blockSize - offset;
  const uint64_t rest = uint64_t{count} + tail - first;
  const uint32_t newBlocks = static_cast<uint32_t>((rest + m_blockSize - 1) / m_blockSize);
  // Set before InsertZeroBlocks, which derives the new starts from this size and, by growing
  // m_blocks, can leave record dangling.
  record.size = m_blockSize;
  page.dirty = true;
  InsertZeroBlocks(block + 1, newBlocks, rest);
  m_length += count;
  const uint32_t position = m_position;
  // Both calls run on from m_position through the widened range; the saved tail survives because
  // fetching pages does not use m_scratch.
  Overwrite(in, count);
  Overwrite(m_scratch.get(), tail);
  m_position = position + count;
  MergeWithNext(block + newBlocks);
}

uint32_t CCacheStreamBuffer::CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition,
                                       uint32_t count) {
  if (count == 0) return 0;
  const uint32_t position = m_position;
  if (&source == static_cast<IRStreamBuffer*>(this)) {
    // From this very cache: the bytes are taken as they were before the
    // write, whatever the ranges' overlap.
    SeekToPosition(*this, sourcePosition);
    const uint32_t wanted = std::min(count, m_length - m_position);
    auto bytes = std::make_unique_for_overwrite<char[]>(wanted);
    const uint32_t read = ReadBytes(bytes.get(), wanted);
    m_position = position;
    WriteBytes(bytes.get(), read);
    return read;
  }
  SeekToPosition(source, sourcePosition);
  const uint32_t sourceLength = source.GetLength();
  const uint32_t available = sourceLength - std::min(source.GetPosition(), sourceLength);
  const uint32_t wanted = std::min(count, available);
  CheckedEnd(position, wanted);
  m_modified = true;
  // Piece by piece through the scratch block: memory stays bounded, and a
  // source that reads from this cache cannot change a page being filled.
  uint32_t copied = 0;
  while (copied < wanted) {
    const uint32_t piece = std::min(wanted - copied, m_blockSize);
    const uint32_t read = std::min(source.ReadBytes(m_scratch.get(), piece), piece);
    // Set anew for each piece, since a source that reads from this cache may have moved
    // m_position.
    m_position = position + copied;
    StoreBytes(m_scratch.get(), read);
    copied += read;
    if (read < piece) break;
  }
  m_position = position + copied;
  return copied;
}

void CCacheStreamBuffer::DeleteBytes(uint32_t count) {
  if (count == 0) return;
  if (count > m_length - m_position) {
    throw CStreamDeleteOutOfBoundsException(kSourceFile, kLineDeletePastEnd);
  }
  m_modified = true;
  uint32_t block = FindBlock(m_position);
  uint32_t left = count;
  // The bytes of the first block from the position on.
  const uint32_t offset = m_position - m_blocks[block].start;
  if (offset > 0) {
    const uint32_t size = m_blocks[block].size;
    const uint32_t piece = std::min(left, size - offset);
    if (offset + piece < size) {
      CPage& page = GetPage(block);
      std::memmove(page.data + offset, page.data + offset + piece, size - offset - piece);
      page.dirty = true;
    }
    // Cutting the end of a block needs none of its bytes.
    m_blocks[block].size -= piece;
    left -= piece;
    ++block;
  }
  // Whole blocks.
  uint32_t end = block;
  // Only sizes are compared, as the starts are out of date by now. The range check above keeps end
  // inside m_blocks while left is above 0.
  while (left > 0 && left >= m_blocks[end].size) {
    left -= m_blocks[end].size;
    ++end;
  }
  RemoveBlocks(block, end - block);
  // The front of the last block.
  if (left > 0) {
    CBlock& record = m_blocks[block];
    // A swapped block must be loaded, as its offset names a whole slot and cannot be moved
    // forward; a block in the source stays there and just starts later.
    if (record.page == kNoPage && record.state == CBlockState::kInSwap) GetPage(block);
    if (record.page != kNoPage) {
      char* data = m_pages[record.page].data;
      std::memmove(data, data + left, record.size - left);
    }
    // A clean page still equals the source's bytes, which now start later.
    if (record.state == CBlockState::kInSource) record.offset += left;
    record.size -= left;
  }
  m_length -= count;
  // The blocks on both sides of the position.
  const uint32_t before = block > 0 ? block - 1 : 0;
  // The block before the cut may have shrunk, but its own start is right, so recounting begins
  // there.
  Reindex(before);
  if (before < m_blocks.size()) MergeWithNext(before);
}

void CCacheStreamBuffer::SetByteLength(uint32_t length) {
  m_modified = true;
  if (length < m_length) {
    const uint32_t block = FindBlock(length);
    CBlock& record = m_blocks[block];
    // A cut exactly at the block's start leaves size 0, and then the block goes too, so that no
    // empty block remains.
    record.size = length - record.start;
    const uint32_t keep = record.size > 0 ? block + 1 : block;
    RemoveBlocks(keep, static_cast<uint32_t>(m_blocks.size()) - keep);
    m_length = length;
    m_position = std::min(m_position, length);
    return;
  }
  uint32_t left = length - m_length;
  if (left > 0 && !m_blocks.empty() && m_blocks.back().size < m_blockSize) {
    const uint32_t last = static_cast<uint32_t>(m_blocks.size() - 1);
    CBlock& record = m_blocks[last];
    const uint32_t piece = std::min(left, m_blockSize - record.size);
    // Zeros without a page are implied by the state, so growing such a block costs no page.
    if (record.page == kNoPage && record.state == CBlockState::kZeros) {
      record.size += piece;
    } else {
      CPage& page = GetPage(last);
      std::memset(page.data + record.size, 0, piece);
      record.size += piece;
      page.dirty = true;
    }
    m_length += piece;
    left -= piece;
  }
  if (left > 0) {
    const uint32_t blocks = static_cast<uint32_t>((uint64_t{left} + m_blockSize - 1) / m_blockSize);
    InsertZeroBlocks(static_cast<uint32_t>(m_blocks.size()), blocks, left);
    m_length += left;
  }
}

void CCacheStreamBuffer::Flush() {
  if (!m_modified) return;
  // Lengthened now so that each write below stays within the source, but shortened only after the
  // loop, because unread blocks may still lie beyond m_length.
  if (m_source->GetLength() < m_length) m_source->SetByteLength(m_length);

  // The blocks whose bytes are still only in the source, in the order of
  // their offsets there (blocks keep their order, and so do their offsets).
  std::vector<uint32_t> unread;
  for (uint32_t i = 0; i < m_blocks.size(); ++i) {
    const CBlock& record = m_blocks[i];
    if (record.state == CBlockState::kInSource &&
        (record.page == kNoPage || !m_pages[record.page].dirty)) {
      unread.push_back(i);
    }
  }
  // Each block is written at the write offset. Before that, every block whose
  // source bytes the write would overwrite is read into a page marked dirty,
  // so that making room spills it to the swap file instead of dropping it.
  std::size_t nextUnread = 0;
  uint32_t written = 0;
  for (uint32_t i = 0; i < m_blocks.size(); ++i) {
    const uint32_t size = m_blocks[i].size;
    // Example with blocks of 4096: 100 bytes inserted at the start of an 8192-byte source give
    // blocks of 4096 and 100 bytes, then one of 4096 still in the source at 4096. Writing the 100
    // bytes at 4096 would destroy the front of the third block, so it is fetched first.
    while (nextUnread < unread.size()) {
      const uint32_t candidate = unread[nextUnread];
      if (candidate >= i && m_blocks[candidate].offset >= uint64_t{written} + size) break;
      // A block written already needs nothing; this block is read before
      // its own write.
      if (candidate > i) GetPage(candidate).dirty = true;
      ++nextUnread;
    }
    CPage& page = GetPage(i);
    // The seek follows GetPage, which may itself read from the source and move its position.
    SeekToPosition(*m_source, written);
    m_source->WriteBytes(page.data, size);
    // The page now equals the source's bytes at their new place.
    m_blocks[i].state = CBlockState::kInSource;
    m_blocks[i].offset = written;
    page.dirty = false;
    written += size;
  }
  m_source->SetByteLength(m_length);
  m_source->Flush();

  // Each block lies in the source now, so the swap file can be emptied. The pages are dropped too,
  // as the rebuilt list may have other block boundaries.
  m_swap.SetLength(0);
  m_swapLength = 0;
  m_freeSlots.clear();
  for (uint32_t i = 0; i < m_pageCount; ++i) {
    if (m_pages[i].block != kNoBlock) FreePage(i);
  }
  RebuildBlockMap();
  // Cleared last: if a step above throws, the next Flush does not return early.
  m_modified = false;
}

// Describes the content as an unchanged source: 10000 bytes in blocks of 4096 give 4096, 4096 and
// 1808, each offset equal to its start. No page may be in use, since its block index would lose
// its meaning.
void CCacheStreamBuffer::RebuildBlockMap() {
  m_blocks.clear();
  m_blocks.reserve(std::max(m_length / m_blockSize, 1u) + 25);
  for (uint32_t start = 0; start < m_length;) {
    const uint32_t size = std::min(m_blockSize, m_length - start);
    m_blocks.push_back({start, size, start, kNoPage, CBlockState::kInSource});
    start += size;
  }
  m_lastFound = 0;
}

// Recounts the starts from first on; the block before it must already be right in start and size.
void CCacheStreamBuffer::Reindex(uint32_t first) {
  uint32_t start = first == 0 ? 0 : m_blocks[first - 1].start + m_blocks[first - 1].size;
  for (uint32_t i = first; i < m_blocks.size(); ++i) {
    m_blocks[i].start = start;
    start += m_blocks[i].size;
  }
}

// The position must lie inside a block. With starts 0, 4096 and 5000, position 4999 finds index 2
// as the first later start, so block 1 holds it. Edits do not adjust m_lastFound, which is why
// holds checks it against the list each time.
uint32_t CCacheStreamBuffer::FindBlock(uint32_t position) {
  auto holds = [&](uint32_t block) {
    return block < m_blocks.size() && position >= m_blocks[block].start &&
           position - m_blocks[block].start < m_blocks[block].size;
  };
  // Most accesses continue where the last one was.
  if (holds(m_lastFound)) return m_lastFound;
  if (holds(m_lastFound + 1)) return ++m_lastFound;
  const auto after =
      std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                       [](uint32_t value, const CBlock& record) { return value < record.start; });
  m_lastFound = static_cast<uint32_t>(after - m_blocks.begin()) - 1;
  return m_lastFound;
}

// Delivers exactly count bytes or throws. The length is checked up front in 64 bits, so position +
// count cannot wrap; short reads are continued until one gives 0 bytes.
template <class Readable>
void CCacheStreamBuffer::ReadFully(Readable& from, uint32_t position, char* destination,
                                   uint32_t count) {
  // The source changed behind the cache, or the swap file lost bytes.
  if (from.GetLength() < uint64_t{position} + count) {
    throw CUnexpectedEndOfDataException(kSourceFile, __LINE__);
  }
  SeekToPosition(from, position);
  uint32_t done = 0;
  while (done < count) {
    uint32_t read = 0;
    if constexpr (std::is_base_of_v<IRStreamBuffer, Readable>) {
      read = from.ReadBytes(destination + done, count - done);
    } else {
      read = from.Read(destination + done, count - done);
    }
    if (read == 0) break;
    done += std::min(read, count - done);
  }
  if (done < count) throw CUnexpectedEndOfDataException(kSourceFile, __LINE__);
}

// Makes the block's page the most recently used, loading it if needed. A caller that changes the
// bytes has to set dirty, or eviction drops the change. The reference serves only until later
// fetches evict the page.
CCacheStreamBuffer::CPage& CCacheStreamBuffer::GetPage(uint32_t block) {
  CBlock& record = m_blocks[block];
  if (record.page != kNoPage) {
    MoveToBack(record.page);
    return m_pages[record.page];
  }
  // Page and record are linked only after the bytes have been read, so if reading throws, the page
  // stays unused and the block keeps its old place.
  const uint32_t index = TakePage();
  CPage& page = m_pages[index];
  switch (record.state) {
    case CBlockState::kInSource:
      ReadFully(*m_source, record.offset, page.data, record.size);
      page.dirty = false;
      break;
    case CBlockState::kInSwap:
      ReadFully(m_swap, record.offset, page.data, record.size);
      ReleaseSlot(record.offset);
      // Only the page holds the bytes now.
      record.state = CBlockState::kZeros;
      // The slot has been given up, so without dirty the block would be dropped on eviction and
      // come back as zeros.
      page.dirty = true;
      break;
    case CBlockState::kZeros:
      std::memset(page.data, 0, record.size);
      page.dirty = false;
      break;
  }
  page.block = block;
  record.page = index;
  return page;
}

uint32_t CCacheStreamBuffer::TakePage() {
  const uint32_t index = m_leastRecent;
  Evict(index);
  MoveToBack(index);
  return index;
}

// A clean page is simply dropped, since the block's state and offset still say where to get its
// bytes. A dirty one goes to a free slot or a new one at the end; the slot bookkeeping and the
// record change only after the write has returned.
void CCacheStreamBuffer::Evict(uint32_t index) {
  CPage& page = m_pages[index];
  if (page.block == kNoBlock) return;
  CBlock& record = m_blocks[page.block];
  if (page.dirty) {
    const bool reuse = !m_freeSlots.empty();
    const uint32_t slot = reuse ? m_freeSlots.front() : m_swapLength;
    if (!reuse) CheckedEnd(m_swapLength, m_blockSize);
    SeekToPosition(m_swap, slot);
    // Whole blocks keep the swap file's length at the end of its last slot.
    m_swap.Write(page.data, m_blockSize);
    if (reuse) {
      m_freeSlots.pop_front();
    } else {
      m_swapLength += m_blockSize;
    }
    record.state = CBlockState::kInSwap;
    record.offset = slot;
  }
  record.page = kNoPage;
  page.block = kNoBlock;
  page.dirty = false;
}

// Discards the page's bytes without saving them, for blocks that are removed or already written,
// and puts the page first in line for reuse.
void CCacheStreamBuffer::FreePage(uint32_t index) {
  CPage& page = m_pages[index];
  if (page.block != kNoBlock) m_blocks[page.block].page = kNoPage;
  page.block = kNoBlock;
  page.dirty = false;
  MoveToFront(index);
}

// Also called for a page that is not in the list yet; comparing with the list's ends keeps such a
// page from altering them.
void CCacheStreamBuffer::Unlink(uint32_t index) {
  CPage& page = m_pages[index];
  if (page.previous != kNoPage) {
    m_pages[page.previous].next = page.next;
  } else if (m_leastRecent == index) {
    m_leastRecent = page.next;
  }
  if (page.next != kNoPage) {
    m_pages[page.next].previous = page.previous;
  } else if (m_mostRecent == index) {
    m_mostRecent = page.previous;
  }
  page.previous = kNoPage;
  page.next = kNoPage;
}

void CCacheStreamBuffer::MoveToBack(uint32_t index) {
  if (m_mostRecent == index) return;
  Unlink(index);
  CPage& page = m_pages[index];
  page.previous = m_mostRecent;
  if (m_mostRecent != kNoPage) m_pages[m_mostRecent].next = index;
  m_mostRecent = index;
  if (m_leastRecent == kNoPage) m_leastRecent = index;
}

void CCacheStreamBuffer::MoveToFront(uint32_t index) {
  if (m_leastRecent == index) return;
  Unlink(index);
  CPage& page = m_pages[index];
  page.next = m_leastRecent;
  if (m_leastRecent != kNoPage) m_pages[m_leastRecent].previous = index;
  m_leastRecent = index;
  if (m_mostRecent == kNoPage) m_mostRecent = index;
}

// With blocks of 4096 and m_swapLength 12288, releasing slot 8192 shortens the file to 8192, while
// slot 4096 is queued for reuse. Queued slots thus lie below m_swapLength.
void CCacheStreamBuffer::ReleaseSlot(uint32_t slot) {
  if (uint64_t{slot} + m_blockSize == m_swapLength) {
    m_swapLength = slot;
    m_swap.SetLength(m_swapLength);
  } else {
    m_freeSlots.push_back(slot);
  }
}

// Needs the whole range to lie in existing blocks; sizes and starts stay as they are. Blocks lie
// in m_blocks in content order, so one search is enough.
void CCacheStreamBuffer::Overwrite(const char* bytes, uint32_t count) {
  if (count == 0) return;
  uint32_t block = FindBlock(m_position);
  for (uint32_t done = 0; done < count; ++block) {
    CPage& page = GetPage(block);
    const CBlock& record = m_blocks[block];
    const uint32_t offset = m_position - record.start;
    const uint32_t piece = std::min(record.size - offset, count - done);
    std::memcpy(page.data + offset, bytes + done, piece);
    page.dirty = true;
    done += piece;
    m_position += piece;
  }
}

// Needs m_position == m_length, as both grow together. The last block is filled up first, so that
// small appends do not make a block each.
void CCacheStreamBuffer::Append(const char* bytes, uint32_t count) {
  uint32_t done = 0;
  if (count > 0 && !m_blocks.empty() && m_blocks.back().size < m_blockSize) {
    const uint32_t last = static_cast<uint32_t>(m_blocks.size() - 1);
    CPage& page = GetPage(last);
    CBlock& record = m_blocks[last];
    const uint32_t piece = std::min(count, m_blockSize - record.size);
    std::memcpy(page.data + record.size, bytes, piece);
    record.size += piece;
    page.dirty = true;
    done += piece;
    m_length += piece;
    m_position += piece;
  }
  while (done < count) {
    const uint32_t piece = std::min(count - done, m_blockSize);
    // The page is taken first: making room may fail, and must then leave no
    // empty block behind.
    const uint32_t index = TakePage();
    CPage& page = m_pages[index];
    const uint32_t block = static_cast<uint32_t>(m_blocks.size());
    // The state kZeros with a dirty page means that the page alone holds the bytes.
    m_blocks.push_back({m_length, piece, 0, index, CBlockState::kZeros});
    page.block = block;
    page.dirty = true;
    std::memcpy(page.data, bytes + done, piece);
    done += piece;
    m_length += piece;
    m_position += piece;
  }
}

// The new blocks hold the given bytes in total, and only the last may be short: 5000 bytes in two
// blocks of 4096 give 4096 and 904. Pages refer to blocks by index, so theirs are moved along;
// m_length is left to the caller.
void CCacheStreamBuffer::InsertZeroBlocks(uint32_t at, uint32_t count, uint64_t bytes) {
  if (count == 0) return;
  CBlock zeros{0, m_blockSize, 0, kNoPage, CBlockState::kZeros};
  m_blocks.insert(m_blocks.begin() + at, count, zeros);
  m_blocks[at + count - 1].size = static_cast<uint32_t>(bytes - uint64_t{count - 1} * m_blockSize);
  for (CPage& page : m_pages) {
    if (page.block != kNoBlock && page.block >= at) page.block += count;
  }
  Reindex(at);
}

// Drops the blocks' bytes wherever they are and gives back their pages and slots. Later starts are
// not recounted: DeleteBytes does that itself, and for the other callers no later start changes.
void CCacheStreamBuffer::RemoveBlocks(uint32_t first, uint32_t count) {
  if (count == 0) return;
  for (uint32_t i = first; i < first + count; ++i) {
    CBlock& record = m_blocks[i];
    if (record.page != kNoPage) {
      FreePage(record.page);
    } else if (record.state == CBlockState::kInSwap) {
      ReleaseSlot(record.offset);
    }
  }
  m_blocks.erase(m_blocks.begin() + first, m_blocks.begin() + first + count);
  for (CPage& page : m_pages) {
    if (page.block != kNoBlock && page.block >= first) page.block -= count;
  }
}

// Joins two neighbours that fit in one block, so that edits do not leave ever more small ones.
// Their total size stays the same, so later starts remain right without Reindex.
void CCacheStreamBuffer::MergeWithNext(uint32_t block) {
  if (block + 1 >= m_blocks.size()) return;
  if (m_blocks[block].size > m_blockSize - m_blocks[block + 1].size) return;
  // Two pages at least: fetching the second keeps the first.
  CPage& page = GetPage(block);
  const CPage& next = GetPage(block + 1);
  CBlock& record = m_blocks[block];
  std::memcpy(page.data + record.size, next.data, m_blocks[block + 1].size);
  record.size += m_blocks[block + 1].size;
  page.dirty = true;
  RemoveBlocks(block + 1, 1);
}

}  // namespace sgutil
