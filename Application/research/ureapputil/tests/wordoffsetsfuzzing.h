#pragma once
// The body of the fuzz target testing/fuzz/wordoffsets_fuzz.cpp, kept here so that
// the tests run it over their seeds: word offsets over any text. Bytes 0-11
// are paragraphs, words and pad (little-endian, unsigned), byte 12 the
// stop-at-paragraph-end flag and the first of two range ends, byte 13 the
// second; the rest is the text, two bytes a code, paragraphs ending after
// each 0xFB68. Beyond not failing or hanging: the position is even and
// inside [0, max(text length - 2, 0)]; counting word starts over a range
// gives no more words or pad than the range has codes; and the place
// counted for a position inside the text leads back to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkdocument/textdocument.h"
#include "ureapputil/text/wordoffsets.h"

namespace ureapputil::fuzzing {

inline uint32_t ReadWordOffsetValue(const uint8_t* data) {
  return uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
         uint32_t{data[3]} << 24;
}

inline void FuzzWordOffsets(const uint8_t* data, size_t size) {
  if (size < 14) return;
  std::u16string codes;
  for (size_t i = 14; i + 1 < size; i += 2)
    codes.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  fenkdocument::CTextDocument document(codes);
  const uint32_t length = static_cast<uint32_t>(codes.size() * 2);
  const uint32_t last = length >= 2 ? length - 2 : 0;
  const uint32_t position =
      PositionFromWordOffsets(document, ReadWordOffsetValue(data), ReadWordOffsetValue(data + 4),
                              ReadWordOffsetValue(data + 8), (data[12] & 1) != 0);
  if (position % 2 != 0 || position > last) std::abort();

  const uint32_t from = std::min<uint32_t>(2 * data[12], length);
  const uint32_t to = std::min<uint32_t>(from + 2 * data[13], length);
  uint32_t words = 0xFFFFFFFF;
  uint32_t pad = 0xFFFFFFFF;
  CountWordStarts(document, from, to, words, pad);
  if (pad > (to - from) / 2 || words > (to - from) / 2) std::abort();

  // The place of a position: the paragraphs before it, then its words and
  // pad from its paragraph's start.
  const uint32_t at = std::min<uint32_t>(2 * data[13], last);
  if (length < 4 || codes[at / 2] == fenkdocument::CTextDocument::kParagraphEnd) return;
  const uint32_t start = document.GetParagraphStart(at);
  uint32_t paragraphs = 0;
  for (uint32_t p = 0; p < start; p = document.GetParagraphEnd(p)) ++paragraphs;
  CountWordStarts(document, start, at, words, pad);
  if (PositionFromWordOffsets(document, paragraphs, words, pad, false) != at) std::abort();
}

}  // namespace ureapputil::fuzzing
