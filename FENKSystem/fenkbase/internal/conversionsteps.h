#pragma once
// Drives a whole-text conversion: repeats a step of the session's encoding
// conversion from position 0 with one output until the step reports that
// nothing is left. The output is reserved to the input's length first, so
// a conversion that keeps the length grows it once.

#include <cstdint>

namespace fenk::internal {

// step(position, output) runs one step, writing the next position into
// position, and returns false at the end.
template <class Output, class Step>
Output RunConversionSteps(uint32_t length, Step&& step) {
  Output output;
  output.reserve(length);
  for (uint32_t position = 0; step(position, output);) {
  }
  return output;
}

}  // namespace fenk::internal
