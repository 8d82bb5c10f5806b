#pragma once
// CPCMBufferSink: writes PCM samples into a caller's buffer of a fixed
// capacity (in samples). The buffer is not owned and must outlive the sink.

#include <cstdint>

#include "sgmmutil/ipcmsink.h"
#include "sgutil/core/exception.h"

namespace sgmmutil {

// Samples that would end past the buffer's capacity. Fixed text "The buffer
// is not large enough to sink the data."
SG_DECLARE_EXCEPTION(CPCMBufferSinkBufferNotLargeEnoughException, sgutil::CMemException);

class CPCMBufferSink : public IPCMSink {
 public:
  CPCMBufferSink(int16_t* buffer, uint32_t capacity);
  CPCMBufferSink(const CPCMBufferSink&) = delete;
  CPCMBufferSink& operator=(const CPCMBufferSink&) = delete;

  // Does nothing: the caller sized the buffer from the format already.
  void SetFormat(const platform::WaveFormatEx* format, uint32_t size) override;
  // Copies the samples to buffer + position; throws
  // CPCMBufferSinkBufferNotLargeEnoughException, writing nothing, when
  // position + count exceeds the capacity.
  void Write(uint32_t position, const int16_t* samples, uint32_t count) override;

 private:
  int16_t* m_buffer;
  uint32_t m_capacity;
};

}  // namespace sgmmutil
