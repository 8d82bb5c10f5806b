// The clip-time and video-query readers over any text: no crash, no
// overflow, and values either missing or in range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "urectls/mediaparameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  if (const std::optional<int64_t> time = urectls::ParseClipTime(text); time && *time < 0)
    std::abort();
  const urectls::SVideoQuery query = urectls::ParseVideoQuery(text);
  if (query.start < -1 || query.duration < -1 || query.startFrame < -1 || query.frames < -1)
    std::abort();
  if ((query.start == -1) != (query.duration == -1)) std::abort();
  if (query.segmentFormat < 0 || query.segmentFormat > 2) std::abort();
  urectls::DocumentOpenParameters(static_cast<uint32_t>(size), text);
  return 0;
}
