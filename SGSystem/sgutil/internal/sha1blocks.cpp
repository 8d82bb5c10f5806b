#include "sgutil/internal/sha1blocks.h"

#include <bit>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define SG_SHA1_X86 1
#endif

namespace sgutil::internal {

namespace {

constexpr std::size_t kBlockSize = 64;

inline uint32_t LoadBigEndian(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  return value;
}

inline uint32_t Choose(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
inline uint32_t Parity(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t Majority(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (d & (b | c)); }

}  // namespace

// The 80 rounds written out, the message schedule kept in a ring of 16 words
// and the five working variables renamed from round to round instead of
// moved.
void Sha1BlocksPortable(uint32_t state[5], const uint8_t* data, std::size_t blockCount) {
  uint32_t s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3], s4 = state[4];
  for (; blockCount > 0; --blockCount, data += kBlockSize) {
    uint32_t w[16];
    uint32_t a = s0, b = s1, c = s2, d = s3, e = s4;

#define SG_SHA1_LOAD(i) (w[i] = LoadBigEndian(data + 4 * (i)))
#define SG_SHA1_NEXT(i) \
  (w[(i)&15] = std::rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))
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
  state[0] = s0;
  state[1] = s1;
  state[2] = s2;
  state[3] = s3;
  state[4] = s4;
}

#ifdef SG_SHA1_X86

namespace {

bool DetectSha1Instructions() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = (ebx & bit_SHA) != 0;
  return ssse3 && sse41 && sha;
}

// Four rounds, group g of 20: sha1rnds4 does the rounds with the function
// and constant of g / 5; sha1nexte adds the fifth variable (the first
// variable four rounds back, rotated) to the group's message words; the
// message words of group g + 1 are finished (sha1msg2) and those of g + 2 and
// g + 3 begun (xor, sha1msg1) from the words of this group. The four message
// registers and the two for the fifth variable are used in turn.
template <int G>
[[gnu::always_inline, gnu::target("sha,ssse3,sse4.1")]] inline void Sha1Group(__m128i& abcd,
                                                                              __m128i (&e)[2],
                                                                              __m128i (&msg)[4]) {
  const __m128i words = msg[G % 4];
  if constexpr (G == 0) {
    e[0] = _mm_add_epi32(e[0], words);
  } else {
    e[G % 2] = _mm_sha1nexte_epu32(e[G % 2], words);
  }
  e[(G + 1) % 2] = abcd;
  if constexpr (G >= 3 && G <= 18) msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], words);
  abcd = _mm_sha1rnds4_epu32(abcd, e[G % 2], G / 5);
  if constexpr (G >= 1 && G <= 16) msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], words);
  if constexpr (G >= 2 && G <= 17) msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], words);
}

template <int... G>
[[gnu::always_inline, gnu::target("sha,ssse3,sse4.1")]] inline void Sha1Groups(
    __m128i& abcd, __m128i (&e)[2], __m128i (&msg)[4], std::integer_sequence<int, G...>) {
  (Sha1Group<G>(abcd, e, msg), ...);
}

}  // namespace

bool HasSha1Instructions() {
  static const bool present = DetectSha1Instructions();
  return present;
}

[[gnu::target("sha,ssse3,sse4.1")]] void Sha1BlocksHardware(uint32_t state[5], const uint8_t* data,
                                                            std::size_t blockCount) {
  // Big-endian words, and the state with a in the highest lane.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; blockCount > 0; --blockCount, data += kBlockSize) {
    const __m128i abcdBefore = abcd;
    const __m128i eBefore = e0;
    __m128i msg[4];
    for (int i = 0; i < 4; ++i) {
      msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)),
                                byteOrder);
    }
    __m128i e[2] = {e0, e0};
    Sha1Groups(abcd, e, msg, std::make_integer_sequence<int, 20>{});
    e0 = _mm_sha1nexte_epu32(e[0], eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

bool HasSha1Instructions() { return false; }

void Sha1BlocksHardware(uint32_t state[5], const uint8_t* data, std::size_t blockCount) {
  Sha1BlocksPortable(state, data, blockCount);
}

#endif

}  // namespace sgutil::internal
