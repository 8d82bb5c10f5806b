#pragma once
// The bodies of the codec fuzz targets (testing/fuzz/), shared with the tests that
// replay the inputs the fuzzers found. Each decodes untrusted bytes the way
// the library readers do; the codecs' exceptions are the expected outcome of
// bad data and are swallowed, anything else (a crash, a sanitizer report, an
// exception of another family, or two reads of one item that disagree) is
// a fault and ends the process.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mteccodec/mtec3codeccontext.h"
#include "mteccodec/mtec3codecdecompressor.h"
#include "mteccodec/nibblecodeccontext.h"
#include "mteccodec/nibblecodecdecompressor.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace mteccodec::fuzzing {

// Reads at most this much of an item: enough to reach every block kind
// while keeping each run short.
inline constexpr uint32_t kReadLimit = 1 << 20;

inline sgutil::CSession& FuzzSession() {
  static sgutil::CSession* const session = [] {
    sgutil::CSession* made = sgutil::CSessionManager::GetInstance().GetSession(u"codec fuzzing");
    if (!sgcodec::InitializeCodecServices(u"", made)) __builtin_trap();
    sgutil::CSessionManager::GetInstance().SetDefaultSession(made);
    return made;
  }();
  return *session;
}

class CInputStream {
 public:
  CInputStream(const uint8_t* data, size_t size)
      : m_bytes(reinterpret_cast<const char*>(data), size), m_buffer(m_bytes) {
    m_stream.SetBuffer(&m_buffer);
  }
  sgutil::TIRStream<char>& Get() { return m_stream; }

 private:
  std::string m_bytes;
  sgutil::TBasicStringStreamBuffer<char> m_buffer;
  sgutil::TStream<char> m_stream;
};

// Reads the item's first bytes in pieces, then again from a position the
// seed picks; both reads must agree. Throws only what the first read throws.
inline void ReadTwice(sgcodec::CCODECDecompressorStreamAdapter& adapter, uint32_t seed) {
  const uint32_t length = std::min(adapter.GetLength(), kReadLimit);
  std::string first(length, '\0');
  uint32_t done = 0;
  const uint32_t piece = 1 + seed % 9000;
  while (done < length) {
    const uint32_t n = adapter.ReadBytes(first.data() + done, std::min(piece, length - done));
    if (n == 0) __builtin_trap();  // short of the length the header gives
    done += n;
  }
  if (length == 0) return;
  const uint32_t position = seed % length;
  std::string second(length - position, '\0');
  try {
    adapter.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
    if (adapter.ReadBytes(second.data(), length - position) != length - position) __builtin_trap();
  } catch (const sgutil::CException&) {
    __builtin_trap();  // the bytes were decoded once already
  }
  if (second != first.substr(position)) __builtin_trap();
}

inline uint32_t Seed(const uint8_t* data, size_t size) {
  uint32_t seed = 2166136261u;
  for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
  return seed;
}

// A nibble context at the start of the input, decoded through the adapter.
inline void FuzzNibble(const uint8_t* data, size_t size) {
  CInputStream stream(data, size);
  try {
    const auto context = CNIBBLECODECContextCreator().CreateContext(stream.Get(), 0);
    const auto decompressor = CNIBBLECODECDecompressorCreator().CreateDecompressor(context);
    sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream.Get(), 2);
    ReadTwice(adapter, Seed(data, size));
  } catch (const sgutil::CException&) {
  }
}

// Two bytes giving the offset of the coded item from byte 2, then an MTEC3
// context: a whole publication section, read through the session's
// factories.
inline void FuzzMtec3(const uint8_t* data, size_t size) {
  if (size < 2) return;
  sgutil::CSession& session = FuzzSession();
  const uint32_t itemAt = 2 + (data[0] | data[1] << 8);
  CInputStream stream(data, size);
  try {
    const auto context = sgcodec::GetContextFactory(&session)->CreateContext(stream.Get(), 2);
    const auto decompressor =
        sgcodec::GetDecompressorFactory(&session)->CreateDecompressor(context);
    sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream.Get(), itemAt);
    ReadTwice(adapter, Seed(data, size));
  } catch (const sgutil::CException&) {
  }
}

// Two bytes giving the length of a context blob, the blob, then codes: the
// blob's reader and the decoder without the nibble codec in between.
inline void FuzzMtec3Blob(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t blobSize = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  std::vector<uint8_t> blob(data + 2, data + 2 + blobSize);
  // The decoder's input with the 31 bits it may read past the codes.
  std::vector<uint8_t> codes(data + 2 + blobSize, data + size);
  const uint32_t bits = static_cast<uint32_t>(codes.size() * 8);
  codes.resize(codes.size() + 4);
  try {
    const auto context = CMTEC3CODECContext::FromBlob(std::move(blob));
    CMTEC3CODECDecompressor decompressor;
    decompressor.SetContext(context);
    std::vector<uint8_t> output(4096 + 64);
    uint32_t position = 0;
    while (position < bits) {
      uint32_t next = position;
      decompressor.Decompress(output.data(), 4096, codes.data(), position, bits - position, next);
      if (next <= position) __builtin_trap();  // every code takes at least one bit
      position = next;
    }
  } catch (const sgutil::CException&) {
  }
}

}  // namespace mteccodec::fuzzing
