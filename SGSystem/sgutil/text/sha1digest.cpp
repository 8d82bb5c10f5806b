#include "sgutil/text/sha1digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "sgutil/core/exception.h"
#include "sgutil/internal/sha1blocks.h"
#include "sgutil/streams/istream.h"

namespace sgutil {

namespace {

inline void StoreBigEndian(uint32_t value, uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  std::memcpy(p, &value, sizeof value);
}

}  // namespace

CSHA1Digest::CSHA1Digest() { Init(); }

void CSHA1Digest::Init() {
  m_state[0] = 0x67452301;
  m_state[1] = 0xEFCDAB89;
  m_state[2] = 0x98BADCFE;
  m_state[3] = 0x10325476;
  m_state[4] = 0xC3D2E1F0;
  m_bitCount = 0;
  std::memset(m_buffer, 0, sizeof m_buffer);
}

// Digesting whole files is the hot path: the processor's SHA instructions
// are used where it has them.
void CSHA1Digest::ProcessBlocks(const uint8_t* data, std::size_t blockCount) {
  if (blockCount == 0) return;
  if (internal::HasSha1Instructions()) {
    internal::Sha1BlocksHardware(m_state, data, blockCount);
  } else {
    internal::Sha1BlocksPortable(m_state, data, blockCount);
  }
}

void CSHA1Digest::Update(const void* data, std::size_t count) {
  if (count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::size_t buffered = static_cast<std::size_t>((m_bitCount >> 3) % kBlockSize);
  m_bitCount += static_cast<uint64_t>(count) << 3;
  if (buffered > 0) {
    const std::size_t take = std::min(count, kBlockSize - buffered);
    std::memcpy(m_buffer + buffered, bytes, take);
    bytes += take;
    count -= take;
    buffered += take;
    if (buffered < kBlockSize) return;
    ProcessBlocks(m_buffer, 1);
  }
  const std::size_t blocks = count / kBlockSize;
  ProcessBlocks(bytes, blocks);
  bytes += blocks * kBlockSize;
  count -= blocks * kBlockSize;
  if (count > 0) std::memcpy(m_buffer, bytes, count);
}

void CSHA1Digest::Final(std::span<uint8_t, kDigestSize> digest) {
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(m_bitCount >> (56 - 8 * i));
  // 0x80, then zeros up to 56 bytes into a block, then the length.
  static constexpr uint8_t kPadding[kBlockSize] = {0x80};
  const auto buffered = static_cast<std::size_t>((m_bitCount >> 3) % kBlockSize);
  const std::size_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
  Update(kPadding, padding);
  Update(length, sizeof length);
  for (std::size_t i = 0; i < 5; ++i) StoreBigEndian(m_state[i], digest.data() + 4 * i);
  std::memset(m_state, 0, sizeof m_state);
  m_bitCount = 0;
  std::memset(m_buffer, 0, sizeof m_buffer);
}

std::vector<uint8_t> CSHA1Digest::DigestStream(TIRStream<char>& stream) {
  Init();
  // Whole blocks at a time, many of them per read: a file stream pays for
  // every call.
  constexpr uint32_t kChunkBytes = 1024 * kBlockSize;
  uint32_t remaining = stream.GetLength();
  const uint32_t chunkBytes = std::min(remaining, kChunkBytes);
  const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(chunkBytes);
  while (remaining > 0) {
    const uint32_t wanted = std::min(remaining, chunkBytes);
    // Each chunk is read until full; a read that gives nothing (or more than
    // asked) means the stream no longer holds the length it reported, and
    // reading on would never end.
    uint32_t filled = 0;
    while (filled < wanted) {
      const uint32_t n = stream.Read(chunk.get() + filled, wanted - filled);
      if (n == 0 || n > wanted - filled) SG_THROW(CUnexpectedEndOfDataException);
      filled += n;
    }
    Update(chunk.get(), wanted);
    remaining -= wanted;
  }
  std::vector<uint8_t> digest(kDigestSize);
  Final(std::span<uint8_t, kDigestSize>(digest.data(), kDigestSize));
  return digest;
}

}  // namespace sgutil
