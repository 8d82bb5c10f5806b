#pragma once
// Drives a whole-text conversion: repeats a step of the session's encoding
// conversion from position 0 with one output until the step reports that
// nothing is left. The output is reserved first (to the input's length
// unless the caller knows better), so a conversion that stays within it
// never grows it.

#include <cstddef>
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

// As RunConversionSteps, taking stretches of plain text in one go:
// plainEnd(position) tells up to where the steps from the position would
// convert character by character with no transform (the position itself
// when nothing is known), and run(position, stop, output) converts the
// characters that start before stop as the steps would, returning where it
// stopped (past stop when a character reaches over it; anywhere before it
// when it leaves the rest to the steps); a step converts what follows. A
// stretch found once serves every position inside it, so the stretches are
// searched once over the text. The output is reserved to reserve units.
template <class Output, class Step, class PlainEnd, class Run>
Output RunConversionStepsAndRuns(std::size_t reserve, Step&& step, PlainEnd&& plainEnd, Run&& run) {
  Output output;
  output.reserve(reserve);
  uint32_t plainUntil = 0;
  for (uint32_t position = 0;;) {
    if (position >= plainUntil) plainUntil = plainEnd(position);
    if (position < plainUntil) position = run(position, plainUntil, output);
    if (!step(position, output)) break;
  }
  return output;
}

}  // namespace fenk::internal
