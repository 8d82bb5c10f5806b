/*
 * Computes a message's SHA-1 digest from bytes that arrive in pieces. Update counts them, gathers
 * partial blocks in m_buffer and hands whole ones to ProcessBlocks, which folds them into the five
 * words of m_state. Final pads the message, writes the words out big-endian and clears the object,
 * so Init has to run before another message starts. DigestStream does the whole sequence for a
 * stream and discards whatever was fed before.
 */
#include "sgutil/sha1digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "sgutil/exception.h"
#include "sgutil/istream.h"

namespace sgutil {

namespace {

// Goes through memcpy because p may have any alignment; the bytes 01 02 03 04 give 0x01020304 on
// either byte order.
inline uint32_t LoadBigEndian(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  return value;
}

inline void StoreBigEndian(uint32_t value, uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  std::memcpy(p, &value, sizeof value);
}

// Takes each bit from c where b has a 1 and from d where b has a 0.
inline uint32_t Choose(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
inline uint32_t Parity(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t Majority(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (d & (b | c)); }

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

// The 80 rounds written out, the message schedule kept in a ring of 16 words
// and the five working variables renamed from round to round instead of
// moved: this is the hot path of digesting whole files.
void CSHA1Digest::ProcessBlocks(const uint8_t* data, std::size_t blockCount) {
  uint32_t s0 = m_state[0], s1 = m_state[1], s2 = m_state[2], s3 = m_state[3], s4 = m_state[4];
  for (; blockCount > 0; --blockCount, data += kBlockSize) {
    uint32_t w[16];
    uint32_t a = s0, b = s1, c = s2, d = s3, e = s4;

#define SG_SHA1_LOAD(i) (w[i] = LoadBigEndian(data + 4 * (i)))
// Modulo 16, i+13, i+8 and i+2 mean i-3, i-8 and i-14, and slot i still holds word i-16, which the
// new word replaces. The words must therefore be produced strictly in order.
#define SG_SHA1_NEXT(i) \
  (w[(i)&15] = std::rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))
// The word argument is evaluated once per round, which matters because it also stores into w.
#define SG_SHA1_ROUND(v, x, y, z, t, f, k, word)    \
  t += std::rotl(v, 5) + f(x, y, z) + (k) + (word); \
  x = std::rotl(x, 30);
// Five rounds with the variables rotated one place per round.
#define SG_SHA1_FIVE(f, k, word, i)                 \
  SG_SHA1_ROUND(a, b, c, d, e, f, k, word(i))       \
  SG_SHA1_ROUND(e, a, b, c, d, f, k, word((i) + 1)) \
  SG_SHA1_ROUND(d, e, a, b, c, f, k, word((i) + 2)) \
  SG_SHA1_ROUND(c, d, e, a, b, f, k, word((i) + 3)) \
  SG_SHA1_ROUND(b, c, d, e, a, f, k, word((i) + 4))

    constexpr uint32_t k0 = 0x5A827999, k1 = 0x6ED9EBA1, k2 = 0x8F1BBCDC, k3 = 0xCA62C1D6;
    // After five rounds each name is back in its first role, so the groups can follow one another
    // with the same arguments. Rounds 15 to 19 are spelled out because the words stop coming from
    // the data at round 16, inside a group.
    SG_SHA1_FIVE(Choose, k0, SG_SHA1_LOAD, 0)
    SG_SHA1_FIVE(Choose, k0, SG_SHA1_LOAD, 5)
    SG_SHA1_FIVE(Choose, k0, SG_SHA1_LOAD, 10)
    SG_SHA1_ROUND(a, b, c, d, e, Choose, k0, SG_SHA1_LOAD(15))
    SG_SHA1_ROUND(e, a, b, c, d, Choose, k0, SG_SHA1_NEXT(16))
    SG_SHA1_ROUND(d, e, a, b, c, Choose, k0, SG_SHA1_NEXT(17))
    SG_SHA1_ROUND(c, d, e, a, b, Choose, k0, SG_SHA1_NEXT(18))
    SG_SHA1_ROUND(b, c, d, e, a, Choose, k0, SG_SHA1_NEXT(19))
    SG_SHA1_FIVE(Parity, k1, SG_SHA1_NEXT, 20)
    SG_SHA1_FIVE(Parity, k1, SG_SHA1_NEXT, 25)
    SG_SHA1_FIVE(Parity, k1, SG_SHA1_NEXT, 30)
    SG_SHA1_FIVE(Parity, k1, SG_SHA1_NEXT, 35)
    SG_SHA1_FIVE(Majority, k2, SG_SHA1_NEXT, 40)
    SG_SHA1_FIVE(Majority, k2, SG_SHA1_NEXT, 45)
    SG_SHA1_FIVE(Majority, k2, SG_SHA1_NEXT, 50)
    SG_SHA1_FIVE(Majority, k2, SG_SHA1_NEXT, 55)
    SG_SHA1_FIVE(Parity, k3, SG_SHA1_NEXT, 60)
    SG_SHA1_FIVE(Parity, k3, SG_SHA1_NEXT, 65)
    SG_SHA1_FIVE(Parity, k3, SG_SHA1_NEXT, 70)
    SG_SHA1_FIVE(Parity, k3, SG_SHA1_NEXT, 75)

#undef SG_SHA1_FIVE
#undef SG_SHA1_ROUND
#undef SG_SHA1_NEXT
#undef SG_SHA1_LOAD

    s0 += a;
    s1 += b;
    s2 += c;
    s3 += d;
    s4 += e;
  }
  m_state[0] = s0;
  m_state[1] = s1;
  m_state[2] = s2;
  m_state[3] = s3;
  m_state[4] = s4;
}

void CSHA1Digest::Update(const void* data, std::size_t count) {
  if (count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The fill of m_buffer is derived from the bit count, so it has to be taken before count is
  // added. With 10 bytes buffered and 200 arriving, 54 complete the block, 128 are digested
  // straight from the caller's memory and 18 stay in m_buffer.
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
  // Taken before the padding goes through Update, which adds it to m_bitCount as well.
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(m_bitCount >> (56 - 8 * i));
  // 0x80, then zeros up to 56 bytes into a block, then the length.
  static constexpr uint8_t kPadding[kBlockSize] = {0x80};
  const auto buffered = static_cast<std::size_t>((m_bitCount >> 3) % kBlockSize);
  // 3 buffered bytes get 53 of padding; 60 get another 60, since the length no longer fits in that
  // block: 60 + 60 + 8 = 128. The result lies between 1 and 64, so the 0x80 byte is written in
  // either case.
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
  // A short stream gets a buffer of just its length; an empty one skips the loop and yields the
  // digest of no bytes.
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
