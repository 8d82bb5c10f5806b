#pragma once
// The body of the fuzz target testing/fuzz/appendedcomposite_fuzz.cpp, kept here so
// that the tests run it over their seeds: a composite document built from
// random pieces (literal codes, one code, ranges of a source document
// appended shared or borrowed, at any start and of any length) beside a
// string that models it. Byte 0 is the source's count of codes, then come
// its codes (two bytes each), then one operation per three bytes: the
// kind, then two values. Beyond not failing, the composite's length and
// text equal the model's, pieces cut to what their source holds, reads
// from any place give exactly the model's codes there, and text-unit
// queries stay inside the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compositefixtures/compositefixtures.h"
#include "ureappframework/browser/fenkcompositedocument.h"

namespace ureappframework::fuzzing {

inline void FuzzAppendedComposite(const uint8_t* data, size_t size) {
  if (size < 1) return;
  size_t at = 1;
  std::u16string source;
  for (size_t i = 0; i < data[0] && at + 1 < size; ++i, at += 2)
    source.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
  sgutil::TMngPointer<fenk::IDocument> shared(new compositefixtures::CMemoryDocument(source));
  compositefixtures::CMemoryDocument borrowed(source);
  fenk::CCompositeDocument composite(0);
  std::u16string model;
  const auto range = [&](uint32_t start, uint32_t count) {
    const size_t from = std::min<size_t>(start / 2, source.size());
    return source.substr(from, std::min<size_t>(count, source.size() - from));
  };
  for (; at + 2 < size; at += 3) {
    const uint8_t kind = data[at] % 5;
    // Starts up to beyond the source and odd ones; counts up to past it.
    const uint32_t first = uint32_t{data[at + 1]} * 3;
    const uint32_t second = data[at + 2];
    switch (kind) {
      case 0: {
        const std::u16string codes(second % 9, static_cast<char16_t>(0xFB00 + first % 0x100));
        composite.AppendText(codes);
        model += codes;
        break;
      }
      case 1:
        composite.AppendCode(static_cast<char16_t>(first));
        model += static_cast<char16_t>(first);
        break;
      case 2:
        composite.AppendDocument(shared, second, first);
        model += range(first, second);
        break;
      case 3:
        composite.AppendDocument(borrowed, second, first);
        model += range(first, second);
        break;
      default:
        composite.AppendDocument(shared, UINT32_MAX, first);
        model += range(first, UINT32_MAX);
        break;
    }
  }
  const uint32_t length = composite.GetTextLength();
  if (length != model.size() * 2) std::abort();
  std::u16string read(model.size() + 3, u'\0');
  if (composite.ReadText(read.data(), static_cast<uint32_t>(read.size()), 0) != model.size() ||
      read.compare(0, model.size(), model) != 0)
    std::abort();
  for (size_t i = 0; i < size && i < 64; ++i) {
    const uint32_t position = static_cast<uint32_t>(data[i]) * 2 % (length + 2);
    char16_t codes[5] = {};
    const uint32_t got = composite.ReadText(codes, 5, position);
    const size_t expected = position / 2 < model.size() ? model.size() - position / 2 : 0;
    if (got != std::min<size_t>(5, expected)) std::abort();
    if (model.compare(position / 2, got, codes, got) != 0) std::abort();
    if (composite.GetParagraphEnd(position) > length) std::abort();
    if (composite.GetParagraphStart(position) > length) std::abort();
  }
}

}  // namespace ureappframework::fuzzing
