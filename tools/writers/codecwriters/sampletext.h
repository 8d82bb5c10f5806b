#pragma once
// Deterministic text that looks enough like a publication's to exercise the
// codecs: sentences of words drawn with a skewed frequency from a made-up
// vocabulary (some of it Greek and Hebrew), with punctuation and paragraph
// breaks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace codecwriters {

// units code units of text from the seed.
std::u16string SampleText(size_t units, uint32_t seed);

}  // namespace codecwriters
