#pragma once
// The body of the fuzz target fuzz/wordoffsets_fuzz.cpp, kept here so that
// the tests run it over their seeds: research-link word offsets over any
// text. Bytes 0-11 are paragraphs, words and pad (little-endian, signed),
// byte 12 the stop-at-paragraph-end flag and the first of two range ends,
// byte 13 the second; the rest is the text, two bytes a code, paragraphs
// ending after each 0xFB68. Beyond not failing or hanging, the position is
// even and inside [0, max(text length - 2, 0)], and counting word starts
// over any range of the text gives a pad no longer than the range.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compositefixtures/compositefixtures.h"
#include "ureappframework/browser/wordoffsets.h"

namespace ureappframework::fuzzing {

inline int32_t ReadWordOffsetInt32(const uint8_t* data) {
  return static_cast<int32_t>(uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                              uint32_t{data[3]} << 24);
}

inline void FuzzWordOffsets(const uint8_t* data, size_t size) {
  if (size < 14) return;
  std::u16string codes;
  for (size_t i = 14; i + 1 < size; i += 2)
    codes.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  compositefixtures::CMemoryDocument document(codes);
  const int32_t length = static_cast<int32_t>(codes.size() * 2);
  const int32_t position =
      PositionFromWordOffsets(document, ReadWordOffsetInt32(data), ReadWordOffsetInt32(data + 4),
                              ReadWordOffsetInt32(data + 8), (data[12] & 1) != 0);
  if (position < 0 || position % 2 != 0 || position > std::max(length - 2, 0)) std::abort();
  const int32_t from = std::min<int32_t>(2 * data[12], length);
  const int32_t to = std::min<int32_t>(from + 2 * data[13], length);
  int32_t words = -1;
  int32_t pad = -1;
  CountWordStarts(document, from, to, words, pad);
  if (words < 0 || pad < 0 || pad > (to - from) / 2 || words > (to - from) / 2) std::abort();
}

}  // namespace ureappframework::fuzzing
