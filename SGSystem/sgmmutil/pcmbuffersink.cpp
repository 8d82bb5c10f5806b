/*
 * Copies each block to its own position in the caller's buffer once the whole block is known to
 * fit, keeping no record of earlier writes.
 */
#include "sgmmutil/pcmbuffersink.h"

#include <algorithm>

namespace sgmmutil {

SG_DEFINE_EXCEPTION(CPCMBufferSinkBufferNotLargeEnoughException, sgutil::CMemException,
                    u"The buffer is not large enough to sink the data.")

CPCMBufferSink::CPCMBufferSink(int16_t* buffer, uint32_t capacity)
    : m_buffer(buffer), m_capacity(capacity) {}

void CPCMBufferSink::SetFormat(const platform::WaveFormatEx*, uint32_t) {}

void CPCMBufferSink::Write(uint32_t position, const int16_t* samples, uint32_t count) {
  // Compared by subtraction, so that no position near the 32-bit limit wraps.
  if (position > m_capacity || count > m_capacity - position) {
    // With capacity 100, position 4294967290 and count 10 would sum to 4, but the first test
    // refuses it.
    throw CPCMBufferSinkBufferNotLargeEnoughException(u"pcmbuffersourcesink", __LINE__);
  }
  std::copy_n(samples, count, m_buffer + position);
}

}  // namespace sgmmutil
