#pragma once
// The body of the ATEC decoder's fuzz target (testing/fuzz/atec_fuzz.cpp), shared
// with the test that replays the inputs the fuzzer found. It decodes
// untrusted bytes the way the wave decoder does: the information from the
// header, then the samples into a buffer sized from it. The decoder's own
// exceptions are the expected outcome of bad data and are swallowed;
// anything else (a crash, a sanitizer report, another exception, two
// decodes that disagree, writes out of order) is a fault and ends the
// process. The second decode runs the portable code, so that the code for
// newer processors is held to it on every input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgmmutil/atecaudiocodec.h"
#include "sgmmutil/pcmbuffersink.h"
#include "sgmmutil/streambitsource.h"
#include "sgmmutil/tests/portablecode.h"
#include "sgutil/streams/memstream.h"

namespace sgmmutil::fuzzing {

// Decodes at most this many samples, so that a header announcing hours of
// sound ends in the sink's exception instead of a long run.
inline constexpr uint32_t kSampleLimit = 1 << 15;

// Checks the order and range of the writes before they reach the buffer.
class COrderCheckingSink : public IPCMSink {
 public:
  COrderCheckingSink(int16_t* buffer, uint32_t capacity) : m_sink(buffer, capacity) {}
  void SetFormat(const platform::WaveFormatEx* format, uint32_t size) override {
    if (m_formats++ != 0 || size != 18 || format->formatTag != 1) __builtin_trap();
    m_sink.SetFormat(format, size);
  }
  void Write(uint32_t position, const int16_t* samples, uint32_t count) override {
    if (m_formats != 1 || position != m_next || count == 0) __builtin_trap();
    m_sink.Write(position, samples, count);
    m_next = position + count;
  }

 private:
  CPCMBufferSink m_sink;
  int m_formats = 0;
  uint32_t m_next = 0;
};

inline void FuzzATEC(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  sgutil::TMemStream<char> stream;
  stream.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()),
                static_cast<uint32_t>(bytes.size()));
  CATECAudioCodec codec;
  uint32_t formatSize = 0;
  uint32_t dataBytes = 0;
  {
    CStreamBitSource source(stream);
    if (!codec.GetWaveInfo(source, formatSize, dataBytes)) return;
  }
  // The decoder writes 16-bit samples whatever the header's sample size.
  const uint32_t capacity = std::min(dataBytes, kSampleLimit);
  std::vector<std::vector<int16_t>> decoded(2, std::vector<int16_t>(capacity, 0x5A5A));
  std::vector<uint32_t> counts;
  for (std::vector<int16_t>& buffer : decoded) {
    const testkit::CPortableCodeOnly only(&buffer != &decoded.front());
    stream.SeekToBegin();
    CStreamBitSource source(stream);
    COrderCheckingSink sink(buffer.data(), capacity);
    try {
      counts.push_back(codec.Decode(source, sink));
    } catch (const CPCMBufferSinkBufferNotLargeEnoughException&) {
      counts.push_back(0);
    }
  }
  if (decoded[0] != decoded[1] || counts[0] != counts[1]) __builtin_trap();
}

}  // namespace sgmmutil::fuzzing
