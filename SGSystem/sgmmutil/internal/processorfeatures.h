#pragma once
// Which of the audio decoder's builds for newer processors may run: each is
// chosen at run time, after asking the processor once, and each has a
// portable twin that gives the same values. Tests turn the newer builds off
// to hold the twins to the same output.

namespace sgmmutil::internal {

// Single-instruction variable shifts (BMI2).
bool UseBitShifts();

// 256-bit integer and double vectors (AVX2).
bool UseVectors();

// Test hook: while set, both of the above answer false whatever the
// processor has. Not meant to change while a decoder runs.
void RunPortableCodeOnly(bool portable);

}  // namespace sgmmutil::internal
