#pragma once
// The body of the fuzz target testing/fuzz/wordstart_fuzz.cpp, kept here so that
// the tests run it over their seeds: the compound-word scans over any FENK
// text at any position. Bytes 0-3 are the position, 4-7 the end of the
// shown range (little-endian, signed), 8-9 the byte position of the text's
// first code; the rest is the text, two bytes a code. Beyond not failing,
// an answer that moved is an even position inside the text, before the
// position, the start of a word (itself its own word start) whose word
// holds the position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ureappframework/browser/compoundwordfunctor.h"

namespace ureappframework::fuzzing {

inline int32_t ReadFuzzInt32(const uint8_t* data) {
  return static_cast<int32_t>(uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                              uint32_t{data[3]} << 24);
}

inline void FuzzWordStartAt(const uint8_t* data, size_t size) {
  if (size < 10) return;
  const int32_t position = ReadFuzzInt32(data);
  const int32_t rangeEnd = ReadFuzzInt32(data + 4);
  const int32_t base = static_cast<int32_t>(uint32_t{data[8]} | uint32_t{data[9]} << 8);
  std::u16string text;
  for (size_t at = 10; at + 1 < size; at += 2)
    text.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
  const CCompoundWordFunctor functor;
  const int32_t start = CompoundWordStartAt(text, base, position, rangeEnd, functor);
  // Both scans, from every place, stay inside the text.
  for (size_t from = 0; from <= text.size() && from < 64; ++from) {
    if (functor.ScanToWordEnd(text, from) > text.size() ||
        functor.ScanToWordStart(text, from) > from)
      std::abort();
  }
  if (start == position) return;
  const int64_t offset = int64_t{start} - base;
  if (offset < 0 || offset % 2 != 0 || start > position || position >= rangeEnd ||
      static_cast<uint64_t>(offset / 2) >= text.size()) {
    std::abort();
  }
  if (CompoundWordStartAt(text, base, start, rangeEnd, functor) != start) std::abort();
  size_t wordStart = 0;
  size_t wordEnd = 0;
  if (!functor.GetWordAt(text, static_cast<size_t>((int64_t{position} - base) / 2), wordStart,
                         wordEnd) ||
      int64_t{base} + 2 * static_cast<int64_t>(wordStart) != start) {
    std::abort();
  }
}

}  // namespace ureappframework::fuzzing
