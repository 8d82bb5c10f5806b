#pragma once
// A read-only stream buffer over a string that delivers its bytes in small
// pieces (at most maxRead per read), and optionally fewer of them than its
// length promises (as if the data shrank after the length was taken): reads
// stop at delivered bytes while GetLength still reports the whole string.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil::tests {

class CShortReadBuffer : public IStreamBuffer {
 public:
  CShortReadBuffer(std::string content, uint32_t maxRead,
                   uint32_t delivered = std::numeric_limits<uint32_t>::max())
      : m_content(std::move(content)), m_maxRead(maxRead), m_delivered(delivered) {}

  uint32_t Seek(int32_t offset, int32_t origin) override {
    ValidateSeek(offset, origin);
    const int64_t base = origin == kSeekFromEnd       ? GetLength()
                         : origin == kSeekFromCurrent ? m_position
                                                      : 0;
    m_position = static_cast<uint32_t>(base + offset);
    return m_position;
  }
  uint32_t GetLength() const override { return static_cast<uint32_t>(m_content.size()); }
  uint32_t GetPosition() const override { return m_position; }

  uint32_t ReadBytes(void* destination, uint32_t count) override {
    ++m_reads;
    const uint32_t end = std::min(GetLength(), m_delivered);
    if (m_position >= end) return 0;
    const uint32_t n = std::min({count, m_maxRead, end - m_position});
    std::memcpy(destination, m_content.data() + m_position, n);
    m_position += n;
    return n;
  }

  // Number of ReadBytes calls so far.
  int Reads() const { return m_reads; }

  void WriteBytes(const void*, uint32_t) override { Refuse(); }
  void InsertBytes(const void*, uint32_t) override { Refuse(); }
  uint32_t CopyBytes(IRStreamBuffer&, uint32_t, uint32_t) override { Refuse(); }
  void DeleteBytes(uint32_t) override { Refuse(); }
  void Flush() override {}
  void SetByteLength(uint32_t) override { Refuse(); }

 private:
  [[noreturn]] static void Refuse() { SG_THROW(CNotSupportedException, u"write"); }

  std::string m_content;
  uint32_t m_maxRead;
  uint32_t m_delivered;
  uint32_t m_position = 0;
  int m_reads = 0;
};

}  // namespace sgutil::tests
