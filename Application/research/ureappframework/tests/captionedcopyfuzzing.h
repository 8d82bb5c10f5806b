#pragma once
// The body of the fuzz target testing/fuzz/captionedcopy_fuzz.cpp, kept here so
// that the tests run it over their seeds: a plain captioned copy of any
// range (first and last from bytes 0-7, little-endian, signed) of a source
// document (the rest of the input, two bytes a code) after a caption of
// byte 8's count of codes, read back at random places. Beyond not failing,
// the copy holds the caption, its separator and exactly the source's codes
// of the range clamped to the text, and no read passes its end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compositefixtures/compositefixtures.h"
#include "ureappframework/browser/captioneddocument.h"

namespace ureappframework::fuzzing {

inline int32_t ReadCopyFuzzInt32(const uint8_t* data) {
  return static_cast<int32_t>(uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                              uint32_t{data[3]} << 24);
}

inline void FuzzCaptionedCopy(const uint8_t* data, size_t size) {
  if (size < 9) return;
  const int32_t first = ReadCopyFuzzInt32(data);
  const int32_t last = ReadCopyFuzzInt32(data + 4);
  const fenk::CFENKString caption(data[8] % 8, u'c');
  std::u16string codes;
  for (size_t i = 9; i + 1 < size; i += 2) {
    // No paragraph-style codes: the copy's prefix would take one over.
    const char16_t code = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    codes.push_back(code >= 0xFA80 && code <= 0xFABD ? u'x' : code);
  }
  sgutil::TMngPointer<fenk::IDocument> source(new compositefixtures::CMemoryDocument(codes, -1));
  const int64_t length = static_cast<int64_t>(codes.size()) * 2;
  if (first > last) return;
  CCaptionedDocument copy(source, {}, {}, {}, first, last, caption, 0, {});
  const int64_t from = std::clamp<int64_t>(first, 0, length) / 2;
  const int64_t to = std::max(from, std::clamp<int64_t>(last, 0, length) / 2);
  std::u16string expected = caption;
  if (!caption.empty()) expected += u'\xFB68';
  expected += codes.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  if (copy.GetTextLength() != expected.size() * 2) std::abort();
  std::u16string read(expected.size() + 4, u'\0');
  const uint32_t got = copy.ReadText(read.data(), static_cast<uint32_t>(read.size()), 0);
  if (got != expected.size() || read.substr(0, got) != expected) std::abort();
  const uint32_t at = expected.empty()
                          ? 0
                          : static_cast<uint32_t>(data[8]) % static_cast<uint32_t>(expected.size());
  if (copy.ReadText(read.data(), 4, 2 * at) > expected.size() - at) std::abort();
}

}  // namespace ureappframework::fuzzing
