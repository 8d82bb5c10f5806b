#pragma once
// SHA-1 (FIPS 180-1), used to tell whether a file's content changed. Feed
// the message with Update after Init (a new object starts initialised), then
// take the 20-byte digest with Final, which wipes the state; or digest a
// whole stream with DigestStream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sgutil {

template <class T>
class TIRStream;

class CSHA1Digest {
 public:
  static constexpr std::size_t kDigestSize = 20;
  static constexpr std::size_t kBlockSize = 64;

  CSHA1Digest();

  void Init();
  void Update(const void* data, std::size_t count);
  // Pads the message, writes the digest (big-endian) and sets the whole
  // state to zero; Init starts a new message.
  void Final(std::span<uint8_t, kDigestSize> digest);

  // The digest (20 bytes) of the stream's GetLength() bytes, read from its
  // current position; the stream must deliver them all. When it ends early
  // (a file that shrank while being read) this throws
  // CUnexpectedEndOfDataException; errors of the stream propagate. Either
  // leaves a digest that only Init or the next DigestStream makes usable.
  std::vector<uint8_t> DigestStream(TIRStream<char>& stream);

 private:
  void ProcessBlocks(const uint8_t* data, std::size_t blockCount);

  uint32_t m_state[5];
  uint64_t m_bitCount;  // modulo 2^64, as the padding records it
  uint8_t m_buffer[kBlockSize];
};

}  // namespace sgutil
