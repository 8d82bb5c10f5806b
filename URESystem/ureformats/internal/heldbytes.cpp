/*
 * Serves a stream's bytes in chunks that are read at most once each and stay put until the object
 * goes, so pointers handed out live as long as it does. GetChunk first looks for a published
 * pointer without locking; only a miss takes the mutex, reads the stream and publishes the new
 * chunk.
 */
#include "ureformats/internal/heldbytes.h"

#include <algorithm>
#include <cstring>

#include "ureformats/reading/streamreading.h"

namespace ure::internal {

namespace {

// The extra chunk gives the position just past the end a slot: a length of 16384 makes 2 chunks,
// the second holding only the overlap's zeros.
uint32_t ChunkCount(uint32_t length) { return length / CHeldBytes::kChunkBytes + 1; }

}  // namespace

CHeldBytes::CHeldBytes(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream,
                       std::shared_ptr<std::atomic<size_t>> held)
    : m_stream(stream),
      m_held(std::move(held)),
      m_length(stream->GetLength()),
      m_chunks(new std::atomic<uint8_t*>[ChunkCount(m_length)]) {
  for (uint32_t k = 0; k < ChunkCount(m_length); ++k) m_chunks[k].store(nullptr);
}

CHeldBytes::~CHeldBytes() {
  if (m_held != nullptr) m_held->fetch_sub(m_ownedBytes);
}

const uint8_t* CHeldBytes::GetChunk(uint32_t byte, FailFunction fail) {
  // The callers keep positions within the stream's bytes.
  const uint32_t index = std::min(byte, m_length) / kChunkBytes;
  if (const uint8_t* chunk = m_chunks[index].load(std::memory_order_acquire)) return chunk;
  std::lock_guard lock(m_mutex);
  // Another thread may have read this chunk while this one waited for the lock.
  if (uint8_t* chunk = m_chunks[index].load(std::memory_order_relaxed)) return chunk;
  const uint32_t start = index * kChunkBytes;
  const uint32_t count = std::min(kChunkBytes + kOverlap, m_length - start);
  // The last chunk of a stream, or the only one of a short list, takes its
  // bytes and the overlap of zeros only.
  const uint32_t size = std::min(kChunkBytes, m_length - start) + kOverlap;
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[size]);
  if (!SeekTo(*m_stream, start) || !ReadExactly(*m_stream, chunk.get(), count)) {
    fail(u"The record stream delivered fewer bytes than its length of " + Decimal(m_length) +
         u" from byte " + Decimal(start) + u" on.");
  }
  std::memset(chunk.get() + count, 0, size - count);
  m_owned.push_back(std::move(chunk));
  m_ownedBytes += size;
  if (m_held != nullptr) m_held->fetch_add(size);
  // Published last, once the bytes are complete: the release pairs with the acquire load above.
  m_chunks[index].store(m_owned.back().get(), std::memory_order_release);
  return m_owned.back().get();
}

}  // namespace ure::internal
