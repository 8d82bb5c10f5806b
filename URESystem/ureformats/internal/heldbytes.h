#pragma once
// CHeldBytes: the bytes of a stream kept in memory once read, a chunk at a
// time, and shared by every reader of the stream (the decoders of one
// occurrence list). A chunk is read from the stream the first time a reader
// asks for it; later readers, on any thread, read it from memory in place.
// Each chunk's memory also holds the first kOverlap bytes after it (zero
// past the stream's end), so that a record window starting anywhere in the
// chunk lies in it together with the decoder's read-ahead.
//
// The bytes held by all the objects that share one counter are added to
// it as chunks are read, and taken off when an object goes, so that their
// owner can bound them. Thread-safe; the stream is read under the object's
// lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace ure::internal {

class CHeldBytes {
 public:
  static constexpr uint32_t kChunkBytes = 16384;
  static constexpr uint32_t kOverlap =
      CRecordDecoder::kWindowBytes + CRecordDecoder::kReadAheadBytes;

  // Throws the caller's format exception with the text.
  using FailFunction = void (*)(const std::u16string& what);

  // Over the stream's bytes (its length as it is now); held adds to the
  // counter, which may be null.
  CHeldBytes(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream,
             std::shared_ptr<std::atomic<size_t>> held);
  ~CHeldBytes();
  CHeldBytes(const CHeldBytes&) = delete;
  CHeldBytes& operator=(const CHeldBytes&) = delete;

  uint32_t GetLength() const { return m_length; }

  // The memory of the chunk that holds the byte (byte <= GetLength()): the
  // stream's bytes from ChunkStart(byte), kChunkBytes + kOverlap of them,
  // or up to the stream's end and kOverlap zeros after it.
  // A stream that delivers fewer bytes than its length fails through fail,
  // which throws; the chunk is then read again by the next caller.
  const uint8_t* GetChunk(uint32_t byte, FailFunction fail);
  static uint32_t ChunkStart(uint32_t byte) { return byte / kChunkBytes * kChunkBytes; }

 private:
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_stream;
  std::shared_ptr<std::atomic<size_t>> m_held;
  uint32_t m_length;
  std::mutex m_mutex;
  // Chunk k, once read; the pointers are published under the lock and
  // read without it.
  std::unique_ptr<std::atomic<uint8_t*>[]> m_chunks;
  std::vector<std::unique_ptr<uint8_t[]>> m_owned;
  size_t m_ownedBytes = 0;
};

}  // namespace ure::internal
